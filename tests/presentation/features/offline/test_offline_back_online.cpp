/*
 * Covers what happens to work saved offline once the server is reachable again: the prompt after
 * login, the sending of queued orders and payees, the choices offered when the server refuses an
 * order, and the offline settings screen. Most tests use BackOnlineFixture, which joins a fake
 * server, a seeded local store and a sync controller whose dialogs are answered from a script.
 * Orders are queued first, then the controller or screen loads them, sends them, and the test
 * compares requests, result lines and stored status. Each order travels under its uuid as the
 * Idempotency-Key header, which lets the tests tell which order a request carried.
 */
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "offline/offline_pending_counts.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/controller/offline_mode_settings_controller.h"
#include "presentation/features/offline/controller/offline_orders_sync_controller.h"
#include "presentation/features/offline/controller/offline_post_login_sync_prompt.h"
#include "presentation/features/offline/view/offline_mode_settings_screen.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/state/write_follow_ups.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <stdexcept>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace offline_back_online_test {

// A one-item purchase at a unit price of 3, so a quantity of 2 totals 6. Material 1 and supplier 7
// are the ones the fixture puts in the catalog. The timestamp is fixed, so two calls with the same
// quantity give identical payloads, which the duplicate tests rely on.
Json backOnlinePayload(double quantity) {
    Json i = Json::object();
    i["material"] = "Cobre";
    i["material_id"] = 1;
    i["quantity"] = quantity;
    i["unitPrice"] = 3.0;
    i["total"] = quantity * 3.0;
    Json p = Json::object();
    p["type"] = "purchase";
    p["supplier"] = "Silva";
    p["supplierId"] = 7;
    p["client_id"] = 7;
    p["total"] = quantity * 3.0;
    p["items"] = Json::array({i});
    p["timestamp"] = "2026-03-05T09:30:00.000";
    return p;
}

// This and the helpers below wrap a ready value in a task. Being free functions with by-value
// parameters, they keep their data in the coroutine frame and not in the captures of the lambda
// that calls them, so the task does not depend on that lambda staying alive.
QCoro::Task<std::optional<OfflineSyncResolution>> boChosen(std::optional<OfflineSyncResolution> r) {
    co_return r;
}
QCoro::Task<bool> boSaid(bool yes) {
    co_return yes;
}
QCoro::Task<int> boCounted(int n) {
    co_return n;
}
QCoro::Task<int> boCountFails() {
    throw std::runtime_error("contagem");
    // Never reached, but its presence makes this function a coroutine. Without it the exception
    // would leave the call itself instead of being stored in the task.
    co_return 0;
}
// The log is written through a pointer and must outlive the task; the text is copied into it.
QCoro::Task<void> boNoted(QStringList* log, QString what) {
    *log << what;
    co_return;
}

// Stands in for the sync screen: it owns the server, the store and the controller, answers the
// controller's questions from a script and records what would have been shown.
struct BackOnlineFixture {
    DataSourceFixture fx;
    OfflineDatabase store;
    // Answers for the error dialog, used from the front. An empty entry, or an exhausted queue,
    // stands for a dialog closed without a choice.
    std::deque<std::optional<OfflineSyncResolution>> choices;
    QStringList dialogs;
    QStringList snacks;
    // What the controller is told when it asks whether the screen is still shown; a test sets it
    // to false in the middle of a run.
    bool open = true;
    // Declared last, hence destroyed first: the controller holds pointers to the data source and
    // the store above.
    std::unique_ptr<OfflineOrdersSyncController> sync;

    // Signs in, stores a user id and fills the catalog. Without the catalog, supplier 7 and
    // material 1 in the payloads would refer to nothing in the store, and the settings tests would
    // have no refresh date to read.
    BackOnlineFixture() {
        fx.signIn();
        await(AuthPreferences::saveUserId(42));
        OfflineSupplierRow silva;
        silva.id = 7;
        silva.name = QStringLiteral("Silva");
        OfflineSupplierRow unknown;
        unknown.id = 99;
        unknown.name = QStringLiteral("Não identificado");
        // The catch-all supplier is in the catalog but cannot be picked.
        unknown.isSelectable = false;
        await(store.replaceCatalog({OfflineMaterialRow{1, QStringLiteral("COB"), QStringLiteral("Cobre"),
                                                       QStringLiteral("KG"), 3, 9}},
                                   {silva, unknown}));
    }

    // Stores an order for supplier 7 and returns its uuid. The list comes newest first, so its
    // front is the order just inserted.
    QString queue(double quantity) {
        await(store.insertOrder(JsonObject(backOnlinePayload(quantity)), 7, QStringLiteral("Silva"),
                                quantity * 3));
        return await(store.listOrders()).front().uuid;
    }

    // Creates the controller and loads the list, so the returned object already has its orders
    // ticked. Orders queued later need another reload(). The fixture keeps ownership, and a second
    // call destroys the controller returned by the first.
    OfflineOrdersSyncController& build() {
        OfflineOrdersSyncController::Ui ui;
        ui.errorDialog = [this](OfflineSyncErrorInfo info, QString label) {
            // Recorded before an answer is taken, so dialogs.size() also counts the dialogs that
            // were closed without a choice.
            dialogs << label + QStringLiteral(" | ") + info.message;
            std::optional<OfflineSyncResolution> next;
            if (!choices.empty()) {
                next = choices.front();
                choices.pop_front();
            }
            return boChosen(next);
        };
        // Discarding an order is confirmed at once, so a scripted skip goes straight through.
        ui.confirmDismiss = [](QString, QString, QString) { return boSaid(true); };
        ui.showSnack = [this](const QString& text, int ms) {
            // The duration is appended after an at sign, so text and time are checked in one
            // comparison.
            snacks << text + QLatin1Char('@') + QString::number(ms);
        };
        ui.stillShown = [this] { return open; };
        sync = std::make_unique<OfflineOrdersSyncController>(
            OfflineOrdersSyncController::Deps{fx.dataSource.get(), &store}, ui);
        await(sync->reload());
        return *sync;
    }

    // Turns the outcomes into short lines in the order they were reported, such as "ok 701" for a
    // sent order or "falha " followed by the message. A missing number reads as 0 and a missing
    // message as nothing.
    QStringList resultLines() const {
        QStringList out;
        for (const OfflineSyncProgress& r : sync->state().results)
            out << (r.success ? QStringLiteral("ok ") + QString::number(r.serverOrderNumber.value_or(0))
                              : QStringLiteral("falha ") + r.message.value_or(QString()));
        return out;
    }
};

}  // namespace offline_back_online_test

using namespace offline_back_online_test;

class OfflineBackOnlineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void sendsOnlyTheTickedOnesInListOrder() {
        BackOnlineFixture f;
        InAppNotificationCenter bell;
        WriteFollowUps followUps;
        followUps.setNotices(&bell);
        WriteFollowUps::setInstance(&followUps);
        // Declared after followUps, so it runs first on leaving the test, also when a check fails,
        // and the global pointer is cleared before the object it points to is gone.
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        const QString a = f.queue(1);
        const QString b = f.queue(2);
        const QString c = f.queue(3);
        int number = 700;
        f.fx.server.on("POST", "/api/orders", [&number](const RecordedRequest&) {
            // The number is raised before use, so the first request gets 701 and the second 702.
            return FakeResponse::json(201,
                                      QByteArray("{\"orderNumber\": ") + QByteArray::number(++number) + "}");
        });
        OfflineOrdersSyncController& s = f.build();
        QCOMPARE(s.state().orders.size(), 3);
        QCOMPARE(s.state().selectedUuids.size(), 3);  // every listed order starts ticked
        // Unticks the middle order, so a run that took the first two or the last two would be
        // noticed as well.
        s.setSelected(b, false);
        QVERIFY(s.canSendSelected());
        await(s.syncSelected(false));
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 2);
        // The key equals the order's uuid, which identifies the order without looking into the
        // request body.
        QCOMPARE(posts[0].header("Idempotency-Key"), c.toUtf8());  // newest first
        QCOMPARE(posts[1].header("Idempotency-Key"), a.toUtf8());
        QCOMPARE(f.resultLines(), (QStringList{QStringLiteral("ok 701"), QStringLiteral("ok 702")}));
        QCOMPARE(s.state().orders.size(), 1);  // the list was read again
        QCOMPARE(s.state().orders[0].uuid, b);
        QVERIFY(!s.state().syncing);
        QVERIFY(!s.state().statusText);
        // The screen showed each outcome: nothing for the bell.
        QVERIFY(bell.items().isEmpty());
    }

    // Back online after a login: the prompt counts what the store holds, the payee goes first,
    // then "Enviar todos" sends each purchase once; the one the server refuses as a duplicate is
    // left out with "Não enviar este pedido", and the store and the bell's counts agree.
    void promptSendsThePayeeThenEveryOrder() {
        BackOnlineFixture f;
        // The same two counting calls feed the prompt below and the checks at the end, so both see
        // what the store really holds.
        const OfflinePendingCounts counts{[&f] { return f.store.countPendingSync(); },
                                          [&f] { return f.store.countPendingPagamentoSync(); }};
        const QString first = f.queue(1);
        const QString second = f.queue(2);
        OfflinePagamentoService payees(f.fx.dataSource.get(), &f.store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.cpfCnpj = QStringLiteral("52998224725");
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = QStringLiteral("ana@exemplo.com");
        in.tipoChavePix = QStringLiteral("E-mail");
        // Gets a local id for now. The record is expected to move to the server's id 610 once it
        // has been sent.
        const OfflinePagamentoRecord local = await(payees.createLocal(in));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 610}})");
        // The PIX key goes in a second request, addressed with the id that the first answer
        // returned.
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/610/pix", 201, R"({"data": {"id": 610}})");
        f.fx.server.on("POST", "/api/orders", [&second](const RecordedRequest& r) {
            // Told apart by key and not by arrival order, so the refusal hits the second order
            // whenever it is sent.
            return r.header("Idempotency-Key") == second.toUtf8()
                       ? FakeResponse::json(409, R"({"message": "Pedido duplicado"})")
                       : FakeResponse::json(201, R"({"orderNumber": 801})");
        });
        f.choices = {OfflineSyncResolution::skip};

        QStringList log;
        OfflinePostLoginSyncPrompt::Ui ui;
        ui.countOrders = [&counts] { return counts.countPendingSync(); };
        ui.countPayees = [&counts] { return counts.countPendingPagamentoSync(); };
        ui.confirm = [&log](QString title, QString message, QString confirm, QString) {
            log << title + QLatin1Char('|') + message + QLatin1Char('|') + confirm;
            return boSaid(true);
        };
        // The outer lambda only logs and hands back the task of an inner lambda without captures.
        // The service pointer is passed as a parameter and so lives in the coroutine frame;
        // captures would be read from the lambda object, which may be gone when the task resumes.
        ui.openPayees = [&]() -> QCoro::Task<void> {
            log << QStringLiteral("cadastros");
            return [](OfflinePagamentoService* service) -> QCoro::Task<void> {
                for (const OfflinePagamentoRecord& p : co_await service->listPendingForSync())
                    co_await service->pushPendingToServer(p);
            }(&payees);
        };
        OfflineOrdersSyncController& sync = f.build();
        ui.openOrders = [&]() -> QCoro::Task<void> {
            log << QStringLiteral("pedidos");
            return [](OfflineOrdersSyncController* screen) -> QCoro::Task<void> {
                // Reads the list again, as opening the screen would, and then sends everything
                // regardless of ticks.
                co_await screen->reload();
                co_await screen->syncSelected(true);  // "Enviar todos"
            }(&sync);
        };
        await(OfflinePostLoginSyncPrompt::showIfNeeded(std::move(ui)));

        // The whole log is compared, which fixes both the wording with its plurals and the order:
        // question, payees, orders.
        QCOMPARE(log, (QStringList{QStringLiteral("Dados offline para enviar|Você tem 2 pedidos offline e "
                                                  "1 cadastro PIX/conta aguardando envio online.\n\n"
                                                  "Deseja enviar agora?|Enviar agora"),
                                   QStringLiteral("cadastros"), QStringLiteral("pedidos")}));
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").size(), 1);
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].header("Idempotency-Key"), second.toUtf8());  // newest first
        QCOMPARE(posts[1].header("Idempotency-Key"), first.toUtf8());
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.dialogs[0].startsWith(QStringLiteral("Silva · ")));
        // The refused order is the newer one, so its failure comes first, and the run still goes
        // on to the older order.
        QCOMPARE(f.resultLines(), (QStringList{QStringLiteral("falha Pedido descartado (nao enviado)."),
                                               QStringLiteral("ok 801")}));
        QCOMPARE(int(await(f.store.getOrder(first))->status), int(OfflineOrderSyncStatus::synced));
        QCOMPARE(int(await(f.store.getOrder(second))->status), int(OfflineOrderSyncStatus::dismissed));
        QVERIFY(sync.state().orders.isEmpty());
        // After sending, the local id finds nothing and the record is stored under 610 with its
        // pending flag cleared.
        QVERIFY(!await(f.store.getPagamento(local.id)));
        const auto sent = await(f.store.getPagamento(610));
        QVERIFY(sent && !sent->pendingSync);
        QCOMPARE(await(counts.countPendingSync()), 0);
        QCOMPARE(await(counts.countPendingPagamentoSync()), 0);
    }

    // Each row gives the choice, the start of the result line, the total number of requests and
    // the stored status. The first request is always refused, so 2 requests mean that the choice
    // led to a second try and 1 means that it did not.
    void eachChoiceOfTheErrorDialog_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("status");
        QTest::newRow("retry") << int(OfflineSyncResolution::retry) << "ok 900" << 2
                               << int(OfflineOrderSyncStatus::synced);
        QTest::newRow("skip") << int(OfflineSyncResolution::skip) << "falha Pedido descartado (nao enviado)."
                              << 1 << int(OfflineOrderSyncStatus::dismissed);
        QTest::newRow("without payee") << int(OfflineSyncResolution::sendWithoutPayment) << "ok 900" << 2
                                       << int(OfflineOrderSyncStatus::synced);
        // -1 stands for closing the dialog. The order ends as failed, not dismissed, which sets it
        // apart from an explicit skip.
        QTest::newRow("cancelled") << -1 << "falha" << 1 << int(OfflineOrderSyncStatus::failed);
    }
    void eachChoiceOfTheErrorDialog() {
        QFETCH(int, choice);
        QFETCH(QString, result);
        QFETCH(int, posts);
        QFETCH(int, status);
        BackOnlineFixture f;
        const QString uuid = f.queue(1);
        int calls = 0;
        f.fx.server.on("POST", "/api/orders", [&calls](const RecordedRequest&) {
            return ++calls == 1 ? FakeResponse::json(400, R"({"message": "Material inexistente"})")
                                : FakeResponse::json(201, R"({"orderNumber": 900})");
        });
        OfflineOrdersSyncController& s = f.build();
        // A negative number becomes an empty optional; the others are cast back to the enum they
        // were taken from.
        f.choices.push_back(choice < 0 ? std::nullopt : std::optional(OfflineSyncResolution(choice)));
        await(s.syncSelected(true));
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/orders").size(), posts);
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.dialogs[0].startsWith(QStringLiteral("Silva · ")));
        // Compares only the beginning, since the cancelled row leaves the message after "falha"
        // open.
        QVERIFY(f.resultLines().at(0).startsWith(result));
        QCOMPARE(int(await(f.store.getOrder(uuid))->status), status);
    }

    void useExistingWithoutAMatchAsksAgain() {
        BackOnlineFixture f;
        f.queue(1);
        // Refuses each attempt in the same way, so the run ends only because the second scripted
        // answer is empty.
        f.fx.server.onJson("POST", "/api/orders", 409, R"({"message": "Pagamento duplicado"})");
        OfflineOrdersSyncController& s = f.build();
        f.choices = {OfflineSyncResolution::useExistingOnlineRegistration, std::nullopt};
        await(s.syncSelected(true));
        // No payee on the order: nothing to link; the snack, then the same error again.
        QCOMPARE(f.snacks,
                 QStringList{QStringLiteral("Nao encontramos cadastro equivalente no sistema online.@4000")});
        QCOMPARE(f.dialogs.size(), 2);
        // The two requests show that the order is sent again after the failed lookup, and that
        // second refusal is what opens the second dialog.
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/orders").size(), 2);
    }

    // "Usar cadastro online existente" over a payee search the server did not answer: the order
    // stays queued and the failure is said; it is never "no match", so no second error dialog
    // offers "Enviar sem pagamento" for a payee the server may well have.
    void useExistingOverAnUnansweredSearch_data() {
        QTest::addColumn<int>("status");
        // The shared rows include one in which the server does answer, told apart below by
        // kAnswered. It proves that a found match is used.
        test::addReadRows();
    }
    void useExistingOverAnUnansweredSearch() {
        QFETCH(int, status);
        test::FakeClock clock;
        BackOnlineFixture f;
        OfflinePagamentoService payees(f.fx.dataSource.get(), &f.store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.cpfCnpj = QStringLiteral("52998224725");
        const OfflinePagamentoRecord local = await(payees.createLocal(in));
        Json payload = backOnlinePayload(1);
        // Links the order to the local payee. queue() has no parameter for this, so the order is
        // inserted by hand.
        payload["pagamento_id"] = local.id;
        await(f.store.insertOrder(JsonObject(payload), 7, QStringLiteral("Silva"), 3));
        const QString uuid = await(f.store.listOrders()).front().uuid;
        int posts = 0;
        f.fx.server.on("POST", "/api/orders", [&posts](const RecordedRequest&) {
            // Refused once for the payee; a further attempt would succeed, so a request made after
            // an unanswered search would show up in posts.
            return ++posts == 1 ? FakeResponse::json(409, R"({"message": "Pagamento duplicado"})")
                                : FakeResponse::json(201, R"({"orderNumber": 900})");
        });
        f.fx.server.on("GET", "/api/usuarios-pagamento", [status](const RecordedRequest&) {
            if (status == test::kAnswered)
                return FakeResponse::json(200, R"({"data": [{"id": 88, "cpf_cnpj": "529.982.247-25"}]})");
            return test::failingAnswer(status);
        });
        OfflineOrdersSyncController& s = f.build();
        f.choices = {OfflineSyncResolution::useExistingOnlineRegistration, std::nullopt};
        // Runs in the background so that the fake clock can be moved past the time-outs. Progress
        // is measured by the number of payee searches, as those are the requests that may go
        // unanswered.
        auto run = test::startTask(test::finished(QCoro::Task<void>(s.syncSelected(true))));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return run->done; },
            [&] { return int(f.fx.server.requestsTo("GET", "/api/usuarios-pagamento").size()); }, status));
        // Holds for both outcomes: a match is sent without asking again, and an unanswered search
        // ends this order's attempt. The second scripted answer stays unused.
        QCOMPARE(f.dialogs.size(), 1);
        if (status == test::kAnswered) {
            QCOMPARE(f.resultLines(), QStringList{QStringLiteral("ok 900")});
            QCOMPARE(posts, 2);
            QCOMPARE(int(await(f.store.getOrder(uuid))->status), int(OfflineOrderSyncStatus::synced));
            return;
        }
        const QString failed =
            QStringLiteral("Não foi possível consultar os cadastros Conta/PIX online. Tente novamente.");
        QCOMPARE(f.snacks, QStringList{failed + QStringLiteral("@4000")});
        QCOMPARE(f.resultLines(), QStringList{QStringLiteral("falha ") + failed});
        // Only the refused request went out, and the local payee is still stored, so both can be
        // tried again later.
        QCOMPARE(posts, 1);
        QVERIFY(int(await(f.store.getOrder(uuid))->status) != int(OfflineOrderSyncStatus::synced));
        QVERIFY(await(f.store.getPagamento(local.id)));
    }

    // The order out when the screen closed is still marked sent, and the bell says so, as the
    // screen no longer shows it.
    void closingMidRunStopsAfterTheCurrentOrder() {
        // Queues two orders and closes the screen while the first one is with the server. The run
        // must finish that order's bookkeeping and leave the other alone.
        BackOnlineFixture f;
        InAppNotificationCenter bell;
        WriteFollowUps followUps;
        followUps.setNotices(&bell);
        WriteFollowUps::setInstance(&followUps);
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        f.queue(1);
        f.queue(2);
        OfflineOrdersSyncController* controller = nullptr;
        f.fx.server.on("POST", "/api/orders", [&f](const RecordedRequest&) {
            // Set inside the server's handler, which is after the request left and before the
            // controller sees the answer.
            f.open = false;  // the operator closed the screen while this one was sent
            return FakeResponse::json(201, R"({"orderNumber": 5})");
        });
        controller = &f.build();
        await(controller->syncSelected(true));
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        // The stored order is looked up by the key that was sent, so the check does not assume
        // which of the two went first.
        const std::optional<OfflineOrderRow> sent =
            await(f.store.getOrder(QString::fromUtf8(posts.first().header("Idempotency-Key"))));
        QVERIFY(sent);
        QCOMPARE(int(sent->status), int(OfflineOrderSyncStatus::synced));
        // Exactly one notice, unlike sendsOnlyTheTickedOnesInListOrder, where the screen stays
        // open and the bell remains empty.
        QCOMPARE(bell.items().size(), 1);
        QCOMPARE(bell.items().first().title, QStringLiteral("Envio de pedidos offline"));
        QCOMPARE(bell.items().first().body, QStringLiteral("Pedido offline ") + sent->displayLabel() +
                                                QStringLiteral(" enviado como pedido 5."));
    }

    // The same load finalized twice: the second is marked before anything is sent and waits
    // unticked; a different load, a dropped original or one made long before is not marked.
    void likelyDuplicatesAreMarked_data() {
        // Every row compares against an original of quantity 2 for supplier 7 made at 09:30. Three
        // minutes later still counts as a repeat and 240 minutes later does not; the limit between
        // them is not fixed here.
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("supplierId");
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<bool>("originalDropped");
        QTest::addColumn<bool>("marked");
        QTest::addRow("same load minutes later") << 2.0 << qint64(7) << 3 << false << true;
        QTest::addRow("other quantity") << 2.5 << qint64(7) << 3 << false << false;
        QTest::addRow("other supplier") << 2.0 << qint64(8) << 3 << false << false;
        QTest::addRow("hours later") << 2.0 << qint64(7) << 240 << false << false;
        QTest::addRow("original dropped") << 2.0 << qint64(7) << 3 << true << false;
    }
    void likelyDuplicatesAreMarked() {
        QFETCH(double, quantity);
        QFETCH(qint64, supplierId);
        QFETCH(int, minutesLater);
        QFETCH(bool, originalDropped);
        QFETCH(bool, marked);
        // Builds a stored order directly, without a database. The payload takes only the quantity,
        // so its supplier stays 7 and its timestamp stays the same; a different supplier or time
        // is visible in the row's own fields alone.
        const auto row = [](const QString& uuid, qint64 number, double q, qint64 supplier, QDateTime at) {
            OfflineOrderRow r;
            r.uuid = uuid;
            r.localOrderNumber = number;
            r.supplierId = supplier;
            r.supplierName = QStringLiteral("Maria");
            r.total = q * 3;
            r.payloadJson = QString::fromUtf8(dumpJson(backOnlinePayload(q)));
            r.createdAt = at;
            return r;
        };
        const QDateTime at(QDate(2026, 3, 5), QTime(9, 30));
        OfflineOrderRow first = row(QStringLiteral("a"), 1, 2.0, 7, at);
        // A dismissed original will not be sent, so a second order for the same load is no longer
        // a repeat.
        if (originalDropped) first.status = OfflineOrderSyncStatus::dismissed;
        const OfflineOrderRow second =
            row(QStringLiteral("b"), 2, quantity, supplierId, at.addSecs(minutesLater * 60));
        const QHash<QString, QString> found =
            OfflineOrdersSyncController::likelyDuplicates({second, first}, {second, first});
        // The result maps the repeat's uuid to the label of its original. For an unmarked order
        // value() returns an empty text, which is the other expected result.
        QCOMPARE(found.value(QStringLiteral("b")), marked ? QStringLiteral("OFF-1") : QString());
        QVERIFY(!found.contains(QStringLiteral("a")));  // the original is never the repeat
    }

    // Takes the duplicate rule through the real screen: the repeat is listed with a warning,
    // starts unticked and is left behind when the selected orders are sent.
    void duplicateWaitsUntickedOnScreen() {
        BackOnlineFixture f;
        f.queue(2);
        f.queue(2);  // finalized again after a restart: the same load
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 40})");
        OfflineOrdersSyncScreen::Services services;
        services.dataSource = f.fx.dataSource.get();
        services.store = &f.store;
        OfflineOrdersSyncScreen screen(services);
        screen.resize(900, 640);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().state().orders.size() == 2; }));
        const QList<OfflineOrderRow> orders = screen.controller().state().orders;
        // Finds the second order by its label, so the test does not depend on the order of the
        // list.
        const QString repeat =
            orders[0].displayLabel() == QStringLiteral("OFF-2") ? orders[0].uuid : orders[1].uuid;
        // One tick for two orders: the original remains selected and only the repeat has to be
        // ticked by hand.
        QCOMPARE(screen.controller().state().selectedUuids.size(), 1);
        QVERIFY(!screen.controller().state().selectedUuids.contains(repeat));
        QVERIFY(test::waitFor(
            [&] { return test::findByText<QLabel>(&screen, QStringLiteral("OFF-2 · Silva")) != nullptr; }));
        bool warned = false;
        // Each row has such a subtitle and only the repeat's carries the warning, so all of them
        // are searched.
        for (QLabel* l : screen.findChildren<QLabel*>(QStringLiteral("offlineSyncSubtitle")))
            warned = warned || l->text().contains(QStringLiteral("⚠ Possível duplicado de OFF-1"));
        QVERIFY(warned);
        test::grabToPng(&screen, QStringLiteral("offline_orders_sync_duplicate"));
        QTest::mouseClick(screen.sendSelectedButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            // Both conditions are needed: syncing is also false before the run begins, and a
            // result can appear while the run is still going.
            return !screen.controller().state().results.isEmpty() && !screen.controller().state().syncing;
        }));
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/orders").size(), 1);
        // Still pending and not dismissed, so the operator can decide to send it later.
        QCOMPARE(int(await(f.store.getOrder(repeat))->status), int(OfflineOrderSyncStatus::pending));
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("OFF-1 enviado como pedido 40")));
    }

    // Success joins the local label and the server's number, failure joins the label and the
    // message; no controller is needed for either.
    void resultTextNamesTheOffNumber() {
        OfflineSyncProgress ok;
        ok.success = true;
        ok.serverOrderNumber = 812;
        ok.orderLabel = QStringLiteral("OFF-3");
        QCOMPARE(OfflineOrdersSyncController::resultText(ok),
                 QStringLiteral("OFF-3 enviado como pedido 812"));
        OfflineSyncProgress failed;
        failed.message = QStringLiteral("Pedido descartado (nao enviado).");
        failed.orderLabel = QStringLiteral("OFF-4");
        QCOMPARE(OfflineOrdersSyncController::resultText(failed),
                 QStringLiteral("OFF-4 · Falha: Pedido descartado (nao enviado)."));
    }

    // A payload in restricted mode takes the supplier name typed by the operator, trimmed, and
    // leaves out the amount although the row holds a total of 50. With an empty payload the
    // placeholder name becomes "Fornecedor não informado" and the amount is shown.
    void restrictedLabelHasNoTotal() {
        OfflineOrderRow r;
        r.supplierName = QStringLiteral("Não identificado");
        r.payloadJson = QStringLiteral("{\"supplier\":\"  Sucata Zé \",\"modo_restrito\":true}");
        r.total = 50;
        r.createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
        QCOMPARE(OfflineOrdersSyncController::orderLabel(r), QStringLiteral("Sucata Zé · 05/03/2026 09:30"));
        r.payloadJson = QStringLiteral("{}");
        QCOMPARE(OfflineOrdersSyncController::orderLabel(r),
                 QStringLiteral("Fornecedor não informado · 05/03/2026 09:30 · R$ 50,00"));
    }

    // Walks through the screen with the mouse and the keyboard, first with nothing queued and then
    // with two orders of which one is sent.
    void syncScreenOnScreen() {
        BackOnlineFixture f;
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 31})");
        OfflineOrdersSyncScreen::Services services;
        services.dataSource = f.fx.dataSource.get();
        services.store = &f.store;
        OfflineOrdersSyncScreen empty(services);
        empty.show();
        // The empty text and the disabled buttons mean something only once loading has ended.
        QVERIFY(test::waitFor([&] { return !empty.controller().state().loading; }));
        QVERIFY(test::findByText<QLabel>(&empty, QStringLiteral("Nenhum pedido aguardando envio.")));
        QVERIFY(!empty.sendAllButton()->isEnabled());
        QVERIFY(!empty.sendSelectedButton()->isEnabled());
        empty.close();

        // Different quantities, so the second order is not taken for a repeat and both start
        // ticked.
        f.queue(1);
        f.queue(2);
        OfflineOrdersSyncScreen screen(services);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().state().orders.size() == 2; }));
        // Every waiting order starts ticked; the boxes show once the layout has placed them.
        QList<QCheckBox*> ticks;
        QVERIFY(test::waitFor([&] {
            // Cleared on each poll, as the condition runs repeatedly and would otherwise collect
            // the same boxes again.
            ticks.clear();
            for (QCheckBox* b : screen.findChildren<QCheckBox*>(QStringLiteral("offlineSyncTick")))
                if (b->isVisible()) ticks << b;
            return ticks.size() == 2;
        }));
        QVERIFY(ticks[0]->isChecked() && ticks[1]->isChecked());
        // Unticks the newer order, the first in the list. The box pointers gathered above are used
        // again below, so a tick must not rebuild the rows.
        QTest::mouseClick(ticks[0], Qt::LeftButton);
        QCOMPARE(screen.controller().state().selectedUuids.size(), 1);
        // Ticking with the keyboard keeps the box (and the focus) where it was.
        ticks[1]->setFocus();
        // With the other box unticked as well, nothing is selected and the send button has to
        // switch off.
        QTest::keyClick(ticks[1], Qt::Key_Space);
        QCOMPARE(screen.controller().state().selectedUuids.size(), 0);
        QVERIFY(!screen.sendSelectedButton()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), ticks[1]);
        // Ticks the older order again, which is why the result further down names OFF-1.
        QTest::keyClick(ticks[1], Qt::Key_Space);
        QCOMPARE(screen.controller().state().selectedUuids.size(), 1);
        test::grabToPng(&screen, QStringLiteral("offline_orders_sync"));
        QTest::mouseClick(screen.sendSelectedButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return !screen.controller().state().results.isEmpty() && !screen.controller().state().syncing;
        }));
        // The result names the OFF number of the receipt with the server's number it became.
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("OFF-1 enviado como pedido 31")));
        // The unticked order stays in the list after the run.
        QCOMPARE(screen.controller().state().orders.size(), 1);
        test::grabToPng(&screen, QStringLiteral("offline_orders_sync_done"));
    }

    // A long queue gets its rows a batch at a time as the list is scrolled; "Enviar todos"
    // still sends every listed order.
    void longQueueGrowsAsItScrolls() {
        BackOnlineFixture f;
        // The quantities run from 1 to 45 and never repeat, so no order is marked as a likely
        // duplicate and left unticked.
        for (int i = 0; i < 45; ++i) f.queue(1 + i);
        OfflineOrdersSyncScreen::Services services;
        services.dataSource = f.fx.dataSource.get();
        services.store = &f.store;
        OfflineOrdersSyncScreen screen(services);
        screen.resize(900, 700);
        screen.show();
        // Counts visible boxes only, since a row can exist before the layout has shown it.
        const auto visibleTicks = [&] {
            int n = 0;
            for (QCheckBox* b : screen.findChildren<QCheckBox*>(QStringLiteral("offlineSyncTick")))
                if (b->isVisible()) ++n;
            return n;
        };
        // The first batch holds 40 rows, so 5 of the 45 orders have none yet.
        QVERIFY(test::waitFor([&] { return visibleTicks() == 40; }));
        QCOMPARE(screen.controller().state().orders.size(), 45);
        // The selection belongs to the controller and not to the boxes, so it already includes the
        // 5 orders without a row.
        QCOMPARE(screen.controller().state().selectedUuids.size(), 45);
        auto* bar = screen.findChild<QScrollArea*>(QStringLiteral("offlineSyncScroll"))->verticalScrollBar();
        QVERIFY(test::waitFor([&] {
            // The scroll range is known only after the layout has run; moving the bar before that
            // would have no effect. The condition therefore retries until there is room and then
            // scrolls.
            if (bar->maximum() <= bar->value()) return false;
            bar->setValue(bar->maximum());
            return true;
        }));
        QVERIFY(test::waitFor([&] { return visibleTicks() == 45; }));
        // In list order: the last row built is the last order listed.
        const QList<QFrame*> rows = screen.findChildren<QFrame*>(QStringLiteral("offlineSyncOrder"));
        // Each row carries its order's uuid as a property, which ties the widget to the entry in
        // the list.
        QCOMPARE(rows.last()->property("orderUuid").toString(),
                 screen.controller().state().orders.last().uuid);
    }

    // A part with a count of 0 is left out, each part has its own singular and plural, and two
    // zeros give an empty message.
    void promptMessage_data() {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("payees");
        QTest::addColumn<QString>("text");
        const QString q = QStringLiteral(" aguardando envio online.\n\nDeseja enviar agora?");
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("one order") << 1 << 0 << "Você tem 1 pedido offline" + q;
        QTest::newRow("one of each") << 1 << 1 << "Você tem 1 pedido offline e 1 cadastro PIX/conta" + q;
        QTest::newRow("several") << 2 << 3 << "Você tem 2 pedidos offline e 3 cadastros PIX/conta" + q;
        QTest::newRow("payees only") << 0 << 3 << "Você tem 3 cadastros PIX/conta" + q;
    }
    void promptMessage() {
        QFETCH(int, orders);
        QFETCH(int, payees);
        QFETCH(QString, text);
        QCOMPARE(OfflinePostLoginSyncPrompt::message(orders, payees), text);
        QStringList log;
        // Answers the prompt once with yes and once with no. The callbacks are moved into the
        // call, so they are built afresh on each pass.
        for (const bool yes : {true, false}) {
            log.clear();
            OfflinePostLoginSyncPrompt::Ui ui;
            ui.countOrders = [orders] { return boCounted(orders); };
            ui.countPayees = [payees] { return boCounted(payees); };
            ui.confirm = [&log, yes](QString title, QString, QString confirm, QString cancel) {
                log << title + QLatin1Char('|') + confirm + QLatin1Char('|') + cancel;
                return boSaid(yes);
            };
            ui.openPayees = [&log] { return boNoted(&log, QStringLiteral("cadastros")); };
            ui.openOrders = [&log] { return boNoted(&log, QStringLiteral("pedidos")); };
            await(OfflinePostLoginSyncPrompt::showIfNeeded(std::move(ui)));
            QStringList expected;
            // With nothing pending the question is not asked at all, so the log stays empty for
            // both answers.
            if (orders || payees) expected << QStringLiteral("Dados offline para enviar|Enviar agora|Depois");
            // Payees open ahead of orders, and each screen opens only if it has something to send.
            if (yes && payees) expected << QStringLiteral("cadastros");
            if (yes && orders) expected << QStringLiteral("pedidos");
            QCOMPARE(log, expected);
        }
    }

    // A failed count must not pass for "nothing to send": showIfNeeded lets the exception through,
    // and the caller decides what to do with it.
    void promptCountingErrorReachesTheCaller() {
        OfflinePostLoginSyncPrompt::Ui ui;
        ui.countOrders = [] { return boCountFails(); };
        ui.countPayees = [] { return boCounted(0); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 await(OfflinePostLoginSyncPrompt::showIfNeeded(std::move(ui))));
    }

    // Goes through the password card and then the restricted mode card on one screen, reading the
    // shared message label after each attempt.
    void settingsPasswordAndRestrictedCards() {
        BackOnlineFixture f;
        OfflineModeSettingsScreen::Services services;
        services.deps.store = &f.store;
        services.deps.dataSource = f.fx.dataSource.get();
        OfflineModeSettingsScreen screen(services);
        screen.resize(1366, 768);
        screen.show();
        // The date and the pending text come from the store, so the labels are checked only after
        // the load has finished.
        QVERIFY(test::waitFor([&] { return !screen.controller().state().loading; }));
        QVERIFY(test::findByText<QLabel>(&screen,
                                         QStringLiteral("Defina uma senha para entrar no modo offline.")));
        // The optional can be dereferenced because the fixture has already filled the catalog,
        // which sets the date.
        const QDateTime refreshed = *await(f.store.catalogUpdatedAt());
        QVERIFY(test::findByText<QLabel>(&screen,
                                         QStringLiteral("Última atualização: ") + fmt::dateTime(refreshed)));
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("Nenhum pedido pendente.")));
        QLabel* message = screen.findChild<QLabel*>(QStringLiteral("offlineSettingsMessage"));

        // Differ only by a trailing blank.
        QTest::keyClicks(screen.field(QStringLiteral("offlineNewPassword")), QStringLiteral("1234"));
        QTest::keyClicks(screen.field(QStringLiteral("offlineConfirmPassword")), QStringLiteral("1234 "));
        QTest::mouseClick(screen.button(QStringLiteral("offlineSavePassword")), Qt::LeftButton);
        // The passwords are compared exactly as typed, without trimming.
        QVERIFY(test::waitFor([&] { return message->text() == QStringLiteral("As senhas não coincidem."); }));
        // Three characters, twice: refused, and the fields keep their text.
        test::replaceText(screen.field(QStringLiteral("offlineNewPassword")), QStringLiteral("123"));
        test::replaceText(screen.field(QStringLiteral("offlineConfirmPassword")), QStringLiteral("123"));
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(screen.button(QStringLiteral("offlineSavePassword")), Qt::LeftButton);
            QVERIFY(test::waitFor([&] {
                return message->text() == QStringLiteral("A senha offline deve ter pelo menos 4 caracteres.");
            }));
        }
        // A refused save leaves the text in place, whereas the successful one further down empties
        // the field.
        QCOMPARE(screen.field(QStringLiteral("offlineNewPassword"))->text(), QStringLiteral("123"));
        test::replaceText(screen.field(QStringLiteral("offlineNewPassword")), QStringLiteral("4321"));
        test::replaceText(screen.field(QStringLiteral("offlineConfirmPassword")), QStringLiteral("4321"));
        QTest::mouseClick(screen.button(QStringLiteral("offlineSavePassword")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return message->text() == QStringLiteral("Senha offline salva."); }));
        QCOMPARE(screen.field(QStringLiteral("offlineNewPassword"))->text(), QString());
        // Asks the password store itself, so a success message without a saved password would not
        // be enough.
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("4321"))));
        QVERIFY(test::findByText<QLabel>(
            &screen, QStringLiteral("Senha já definida. Informe uma nova para alterar.")));

        // Restricted on without any reveal password: refused, the flag stays off.
        // On its box: the switch spans the card, and only the box and its text take a click.
        auto* restrictedSwitch = screen.findChild<QCheckBox*>(QStringLiteral("offlineRestrictedSwitch"));
        QTest::mouseClick(restrictedSwitch, Qt::LeftButton, {}, QPoint(8, restrictedSwitch->height() / 2));
        // The hint reacts to the switch at once, before anything is saved.
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("offlineRestrictedHint"))->text(),
                 QStringLiteral("Obrigatorio: defina a senha para exibir o cupom na pagina."));
        QTest::mouseClick(screen.button(QStringLiteral("offlineSaveRestricted")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return message->text() ==
                   QStringLiteral(
                       "Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina.");
        }));
        // Reads the saved setting and not the box, which is still ticked on screen after the
        // refusal.
        QVERIFY(!await(OfflineRestrictedSettingsStore::isRestricted()));
        test::grabToPng(&screen, QStringLiteral("offline_mode_settings"));
    }

    // A refresh that cannot reach the server must end with a message, stop the busy state and
    // leave the old catalog date both in the store and on screen.
    void settingsRefreshWhileUnreachable() {
        BackOnlineFixture f;
        const QDateTime before = *await(f.store.catalogUpdatedAt());
        f.fx.server.on("GET", "*", [](const RecordedRequest&) {
            FakeResponse r;
            // Drops the connection for any GET, so the refresh gets no answer at all, not even an
            // error status.
            r.dropConnection = true;
            return r;
        });
        OfflineModeSettingsController c({f.fx.dataSource.get(), &f.store, {}});
        await(c.loadMeta());
        await(c.refreshCatalog());
        QVERIFY(c.state().message);
        QVERIFY(!c.state().refreshing);
        QCOMPARE(*await(f.store.catalogUpdatedAt()), before);
        QCOMPARE(c.state().catalogUpdatedAt, std::optional<QDateTime>(before));
    }

    // The counts on the link cards have to be read again when a screen opened from them closes,
    // because orders may have been sent or dropped there.
    void settingsLinkCardsCountAgainAfterASendScreen() {
        BackOnlineFixture f;
        f.queue(1);
        OfflineModeSettingsScreen::Services services;
        services.deps.store = &f.store;
        // Takes the place of the send screen: it dismisses the one queued order and returns. As in
        // promptSendsThePayeeThenEveryOrder, the inner lambda gets its pointer as a parameter so
        // that it lives in the coroutine frame.
        services.openOrders = [&f](QWidget*) -> QCoro::Task<void> {
            return [](OfflineDatabase* store) -> QCoro::Task<void> {
                const QList<OfflineOrderRow> rows = co_await store->listOrders();
                co_await store->dismissOrder(rows.front().uuid);
            }(&f.store);
        };
        OfflineModeSettingsScreen screen(services);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().loading; }));
        QLabel* badge = screen.findChild<QLabel*>(QStringLiteral("offlineOrdersLinkBadge"));
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("1"));
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("1 pedido(s) aguardando envio.")));
        // A count of 0 hides the badge instead of showing a zero.
        QVERIFY(!screen.findChild<QLabel*>(QStringLiteral("offlinePayeesLinkBadge"))->isVisible());
        QTest::mouseClick(screen.button(QStringLiteral("offlineOrdersLink")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            // Waits for the new count and for the end of loading, so the labels checked next are
            // already up to date.
            return screen.controller().state().pendingOrders == 0 && !screen.controller().state().loading;
        }));
        QVERIFY(!badge->isVisible());
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("Nenhum pedido pendente.")));
    }
};

// As Q_OBJECT is used in a .cpp file, the .moc file has to be included after the class.
VK_TEST_CLASS(OfflineBackOnlineTest)
#include "test_offline_back_online.moc"
