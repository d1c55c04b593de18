/*
 * Drives a sales desk controller against a fake server and checks what finalizing a purchase, a
 * sale or a partner operation sends, what it leaves on the desk and which message the operator
 * gets. A test first sets the server's answers, then fills the desk through the controller or
 * reopens an order, awaits a finalize call, and last reads the recorded requests and the desk
 * state. An answer set later for the same method and path takes the place of the earlier one, so
 * the order of setup matters. Failed submissions have to leave the lines on the desk for another
 * try, while stored ones clear them.
 */
#include "core/json/json_object.h"
#include "domain/errors/provisional_required_exception.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;
using vk::test::SalesHarness;

namespace test_sales_submissions_detail {

// Turns the outcome of a task into text, so that a failure can be compared in one QCOMPARE. The
// three outcomes cannot be mixed up: a submission failure gives its bare message, another
// std::exception gets the prefix "other: ", and a task that succeeds gives a marker that matches
// no expected message.
template <class Task>
QString failureOf(Task&& task) {
    try {
        // The task is moved from and used up here, and its result is dropped. Tests that need the
        // result await the task themselves.
        await(std::move(task));
    } catch (const SalesSubmissionException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

// The parsed body keeps JSON types apart, so Json(7) and Json("7") are different expectations in
// the checks below.
Json bodyOf(const RecordedRequest& r) {
    return parseJson(r.body);
}

// A register with Joao (7) and Ana (8); the details answer by id.
void serveRegister(SalesHarness& h,
                   QByteArray joaoDetail = R"({"id":7,"nome":"Joao","telefone":"119","pagamento_id":3})") {
    // The list gives ids as strings while the details give numbers. A supplier picked by name
    // therefore has to be turned from "7" into the number 7 before it goes out as client_id.
    h.fx.server.onJson(
        "GET", "/api/clients", 200,
        R"([{"id":"7","nome":"Joao"},{"id":"8","nome":"Ana"},{"id":"9","nome":"Não identificado"}])");
    // Joao's default payee is 3. Paying 3 leaves the register alone, while paying 5 counts as a
    // change and leads to an upsert.
    h.fx.server.onJson("GET", "/api/clients/7", 200, joaoDetail);
    h.fx.server.onJson("GET", "/api/clients/8", 200, R"({"id":8,"nome":"Ana","pagamento_id":4})");
    // Answered even for tests that expect no write, so that a missing upsert shows as a request
    // count of 0 and not as a failed request.
    h.fx.server.onJson("POST", "/api/clients/upsert", 200, "{}");
}

// The stored item's id, 91, is what the photo upload must carry. An answer without insertedItems,
// as in the photo test at the end, forces the controller to read the items back from the order.
const QByteArray kStored =
    R"({"orderNumber":700,"authCode":"Z9","insertedItems":[{"id":91,"ordem_item":1}]})";
// Sent with status 409, this body makes the sale end in ProvisionalRequiredException, not in an
// ordinary submission failure.
const QByteArray kAskConfirm = R"({"warnings":[{"requires_confirmation":true,"material":"Cobre"}]})";

// The timestamp is fixed, so two calls with the same payee give equal input and a second attempt
// repeats the first one exactly.
FinalizePurchaseInput payTo(qint64 payee) {
    FinalizePurchaseInput in;
    in.pagamentoId = payee;
    in.timestamp = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    return in;
}

}  // namespace test_sales_submissions_detail

// Every test builds its own harness, so desk and server answers start afresh. A slot whose name
// ends in _data supplies the rows for the slot of the same name, and Qt Test runs that slot once
// per row.
class SalesSubmissionsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Done when: a purchase survives a restart, is stored once despite a dropped first answer,
    // and its draft is gone; the next purchase gets a new key.
    void purchaseStoredOnceAcrossADroppedAnswer() {
        SalesHarness h(true);
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Joao"));
        h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        h.controller->addSaleLine(QStringLiteral("Ferro"), 12, 5, 1.1);
        // Queued work has to run before the restart, because the line counted after it can come
        // only from the stored draft.
        drainQueued();
        h.restart();
        await(h.controller->loadInitialData());
        QCOMPARE(h.state().purchases.size(), 1);

        // Captured by reference in the handler, so setting it to false later changes the answer
        // without registering the path again.
        bool drop = true;
        h.fx.server.on("POST", "/api/orders", [&](const RecordedRequest&) {
            if (drop) {
                FakeResponse dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            return FakeResponse::json(201, test_sales_submissions_detail::kStored);
        });
        // With the connection dropped, the client cannot know whether the order was stored. The
        // message therefore ends with advice to look in Pedidos first; its beginning is left open
        // here.
        const QString first = test_sales_submissions_detail::failureOf(
            h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3)));
        QVERIFY2(first.endsWith(QStringLiteral(
                     " Se a compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo.")),
                 qPrintable(first));
        // Both flags must fall after a failure, otherwise the second attempt would be turned away
        // as a finalization still in progress.
        QVERIFY(!h.controller->isFinalizing() && !h.state().isFinalizingOperation);
        QCOMPARE(h.state().purchases.size(), 1);  // still on the desk
        // The key has to outlive the failed attempt, since it ties the retry to the first request.
        // It is copied now because success clears it.
        const QString key = *h.controller->purchaseSubmissionKey();

        drop = false;
        const OrderSubmissionResult r =
            await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3)));
        QCOMPARE(r.orderNumber, 700);
        // Two is a lower bound: the dropped request may be repeated below the controller. What
        // counts is that each of the posts carries the same key, so a server that honours it can
        // recognise the repeats.
        const auto posts = h.fx.server.requestsTo("POST", "/api/orders");
        QVERIFY(posts.size() >= 2);
        for (const RecordedRequest& p : posts) QCOMPARE(QString::fromUtf8(p.header("Idempotency-Key")), key);
        QVERIFY(test_sales_submissions_detail::bodyOf(posts.last())["client_id"] == Json(7));
        // Success clears the purchase side as a whole: lines, supplier and key. A leftover key
        // would be sent with the next purchase.
        QVERIFY(h.state().purchases.isEmpty());
        QVERIFY(!h.state().selectedSupplier.has_value());
        QVERIFY(!h.controller->purchaseSubmissionKey().has_value());
        QVERIFY(!h.controller->isFinalizing());
        // The same payee is not written again; the sale and its draft are untouched.
        QCOMPARE(h.requests("POST", "/api/clients/upsert"), 0);
        QCOMPARE(h.state().sales.size(), 1);
        // The draft is removed in the background. Queued work runs first because it may start a
        // write, then the pending writes are awaited; reading the store earlier could still find
        // the old draft.
        drainQueued();
        PreferenceStore::waitForPendingWrites();
        QVERIFY(!await(PreferenceStore::getString(QString::fromLatin1(sales_orders::kPurchaseDraftKey))));
        // The counterpart of the check above: storing a purchase removes its own draft and must
        // not touch the sale's.
        QVERIFY(await(PreferenceStore::getString(QString::fromLatin1(sales_orders::kSaleDraftKey))));
        // The photos of the stored line go up with the server's item.
        QVERIFY(QTest::qWaitFor([&] { return !h.photos->uploadedItems.isEmpty(); }, 5000));
        // 91 comes from insertedItems in the server's answer, where ordem_item 1 stands for the
        // first line.
        QCOMPARE(h.photos->uploadedItems.first().id, 91);

        // The supplier was cleared by the success before, so this purchase goes out without one
        // and is stored all the same.
        h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 1, 30);
        await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3)));
        const auto after = h.fx.server.requestsTo("POST", "/api/orders");
        // With the old key, a server that honours it would take this purchase for a repeat of the
        // first and not store it.
        QVERIFY(QString::fromUtf8(after.last().header("Idempotency-Key")) != key);
    }

    // Reopening an order turns finalizing into a PUT on that order's path. No new order may be
    // posted, or the purchase would exist twice.
    void reopenedPurchaseIsUpdated() {
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        // The answer holds no order number, so the 321 in the result has to come from the order
        // being edited.
        h.fx.server.onJson("PUT", "/api/orders/321", 200, R"({"ok":true})");
        const JsonObject order(Json::parse(
            R"({"header":{"orderNumber":"321","fornecedor":"Joao"},"items":[{"id":5,"material":"Cobre","quantity":2,"unitPrice":30}]})"));
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("321"), order)));
        const OrderSubmissionResult r =
            await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(5)));
        QCOMPARE(r.orderNumber, 321);
        // Two units at 30 give 60, worked out from the lines of the reopened order.
        QCOMPARE(r.total, 60.0);
        QCOMPARE(r.itemCount, 1);
        QCOMPARE(r.type, QStringLiteral("purchase"));
        QCOMPARE(h.requests("POST", "/api/orders"), 0);
        QCOMPARE(h.requests("PUT", "/api/orders/321"), 1);
        // A repeated update lands on the same order, so it needs no key against double storing.
        QVERIFY(!h.fx.server.requestsTo("PUT", "/api/orders/321").first().hasHeader("Idempotency-Key"));
        // Edit mode must end with the success, otherwise the next purchase would overwrite order
        // 321.
        QVERIFY(!h.state().editingOrderNumber.has_value());
        // Another default payee is replaced, the whole register sent back.
        const auto upserts = h.fx.server.requestsTo("POST", "/api/clients/upsert");
        QCOMPARE(upserts.size(), 1);
        const Json sent = test_sales_submissions_detail::bodyOf(upserts.first());
        // The register is written with ids as strings, although the detail answer gave 7 as a
        // number.
        QVERIFY(sent["id"] == Json("7"));
        QVERIFY(sent["pagamento_id"] == Json("5"));
        // The purchase knows nothing of this phone number. Its presence shows that the record read
        // from the server is sent back with its other fields, not just with the new payee.
        QVERIFY(sent["telefone"] == Json("119"));
        QVERIFY(sent["nome"] == Json("Joao"));
    }

    // An order reopened while the desk's first load is still waiting for the server: the
    // load's draft restore leaves the edit alone, and "Finalizar" updates that order.
    void orderReopenedWhileTheDeskLoadsIsUpdated() {
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        // The held answer stops the desk's load halfway and leaves a window in which the order can
        // be reopened.
        h.fx.server.on("GET", "/api/orders/next-number", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, R"({"nextNumber":42})");
            r.held = true;
            return r;
        });
        h.fx.server.onJson("PUT", "/api/orders/321", 200, R"({"ok":true})");
        // The controller is passed as a parameter and not captured. Parameters are copied into the
        // coroutine's frame, while captures would live in the temporary lambda, which is gone by
        // the time the load resumes.
        auto load = vk::test::startTask([](SalesController* c) -> QCoro::Task<bool> {
            co_await c->loadInitialData();
            co_return true;
        }(h.controller.get()));
        // The load must have reached the server before the order is reopened; without this wait
        // the two might simply run one after the other.
        QVERIFY(QTest::qWaitFor([&] { return h.fx.server.heldCount() == 1; }, 10000));

        const JsonObject order(Json::parse(
            R"({"header":{"orderNumber":"321","fornecedor":"Joao"},"items":[{"id":5,"material":"Cobre","quantity":2,"unitPrice":30}]})"));
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("321"), order)));
        // Released only once the edit is in place, so the rest of the load runs over a desk that
        // is already editing.
        h.fx.server.releaseHeld(0);
        QVERIFY(QTest::qWaitFor([&] { return load->done; }, 10000));

        QCOMPARE(h.state().editingOrderNumber, std::optional<QString>(QStringLiteral("321")));
        QCOMPARE(h.state().editingFlow, std::optional<SaleFlowType>(SaleFlowType::purchase));
        // The late answer says 42, but the desk must keep showing the number of the order being
        // edited.
        QCOMPARE(h.state().nextOrderNumber, std::optional<qint64>(321));
        // One line means that the load neither added lines to the edit nor emptied it.
        QCOMPARE(h.state().purchases.size(), 1);
        const OrderSubmissionResult r =
            await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(5)));
        QCOMPARE(r.orderNumber, 321);
        QCOMPARE(h.requests("POST", "/api/orders"), 0);
        QCOMPARE(h.requests("PUT", "/api/orders/321"), 1);
    }

    // The first column picks the setup and the second gives the exact text. The last two rows
    // share a message but take different paths: an update answered with 500 and a new order
    // answered with 422.
    void purchaseFailures_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no line") << "empty"
                                 << "Adicione ao menos um item de compra antes de finalizar.";
        // The supplier's name is selected, but the client list answers 500, so no id can be found
        // for it. The purchase has to stop there, before an order goes out.
        QTest::newRow("register unreachable") << "lookup"
                                              << "Selecione um fornecedor valido com ID antes de finalizar.";
        QTest::newRow("update refused")
            << "update"
            << "Falha ao registrar a compra. Verifique os dados e tente novamente.";
        QTest::newRow("server refuses")
            << "refused"
            << "Falha ao registrar a compra. Verifique os dados e tente novamente.";
    }
    void purchaseFailures() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        SalesHarness h;
        h.serveDesk();
        if (situation == QLatin1String("lookup"))
            h.fx.server.onJson("GET", "/api/clients", 500, "{}");
        else
            test_sales_submissions_detail::serveRegister(h);
        // Both order paths are set to fail in every row; the state of the desk decides which of
        // them is used.
        h.fx.server.onJson("PUT", "/api/orders/44", 500, "{}");
        h.fx.server.onJson("POST", "/api/orders", 422, R"({"error":"dados"})");
        if (situation != QLatin1String("empty")) {
            h.controller->selectSupplier(QStringLiteral("Joao"));
            h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        }
        // Loading order 44 puts the desk in edit mode, so this row fails on the PUT and never
        // depends on the POST answer.
        if (situation == QLatin1String("update")) {
            const JsonObject order(Json::parse(
                R"({"header":{"orderNumber":"44","fornecedor":"Joao"},"items":[{"material":"Cobre","quantity":2}]})"));
            QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("44"), order)));
        }
        // A copy taken after the setup. Comparing the whole state afterwards covers lines,
        // supplier, edit mode and the finalizing flag at once, so a failure that changes a single
        // field is caught.
        const SalesState before = h.state();
        QCOMPARE(test_sales_submissions_detail::failureOf(
                     h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3))),
                 message);
        QVERIFY(!h.controller->isFinalizing());
        QCOMPARE(h.state(), before);
    }

    // A purchase paid to another payee makes it the supplier's default, sending the register
    // back whole: only from the whole register. A register that could not be read, or only
    // the short record a search stands in with, sends nothing, and the operator is told; the
    // purchase itself is stored either way.
    void defaultPayeeOnlyFromTheWholeRegister_data() {
        // The status is the answer to reading Joao's full record. It can also be the special value
        // kTimeOut, which stands for no answer in time. The last column is the notice, empty where
        // none is expected.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("upserted");
        QTest::addColumn<QString>("aviso");
        const QString notUpdated = QStringLiteral("O pagamento padrão de Joao não foi atualizado: ");
        const QString unread =
            notUpdated + QStringLiteral("Não foi possível consultar o cadastro do cliente. Tente novamente.");
        QTest::newRow("500") << 500 << false << unread;
        QTest::newRow("503") << 503 << false << unread;
        QTest::newRow("time-out") << test::kTimeOut << false << unread;
        // A 404 is a definite answer, unlike a 500, so the notice differs: the client list still
        // knows Joao, but with id and name alone. Writing that back would lose fields such as the
        // phone.
        QTest::newRow("no register, only the short record")
            << 404 << false << notUpdated + QStringLiteral("cadastro completo indisponível.");
        // Without this row the others would also pass if the upsert were never sent at all.
        QTest::newRow("control: the whole register") << 200 << true << QString();
    }
    void defaultPayeeOnlyFromTheWholeRegister() {
        QFETCH(int, status);
        QFETCH(bool, upserted);
        QFETCH(QString, aviso);
        // Declared before the harness, so it exists when the controller is built and is destroyed
        // after it.
        test::FakeClock clock;
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        // Set after serveRegister so that it replaces the good answer for this one path; the list
        // still answers and the supplier's id is still found.
        if (status != 200)
            h.fx.server.on("GET", "/api/clients/7", [status](const RecordedRequest&) {
                return status == 404 ? FakeResponse::json(404, "{}") : test::failingAnswer(status);
            });
        h.fx.server.onJson("POST", "/api/orders", 201, test_sales_submissions_detail::kStored);
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Joao"));
        h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        // Started, not awaited, because the clock has to be moved while the task runs. Awaiting it
        // here would leave nobody to move the clock in the time-out row.
        auto run = test::startTask(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(5)));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return run->done; }, [&] { return h.requests("GET", "/api/clients/7"); }, status));
        // The result may be read only after the check above: QVERIFY leaves the test if the task
        // is not done. The reference points into run, which must stay alive as long as r is used.
        const OrderSubmissionResult& r = *run->result;
        QCOMPARE(r.orderNumber, 700);
        // The order number is checked in every row, so trouble with the register shows up as a
        // notice and never as a failed purchase.
        QCOMPARE(r.aviso.value_or(QString()), aviso);
        const auto upserts = h.fx.server.requestsTo("POST", "/api/clients/upsert");
        QCOMPARE(!upserts.isEmpty(), upserted);
        if (upserted) {
            const Json sent = test_sales_submissions_detail::bodyOf(upserts.first());
            QVERIFY(sent["pagamento_id"] == Json("5"));
            QVERIFY(sent["telefone"] == Json("119"));
        }
    }

    void overlappingPurchasesStoreOneOrder() {
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        h.fx.server.onJson("POST", "/api/orders", 201, test_sales_submissions_detail::kStored);
        h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        // The task runs up to its first wait as soon as it is called. The flag is therefore
        // already set on the next line, and no second call can slip in between.
        auto first = h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3));
        QVERIFY(h.state().isFinalizingOperation);
        // The refused call must not clear the flag on its way out, since it belongs to the first
        // purchase, which is still running.
        QCOMPARE(test_sales_submissions_detail::failureOf(
                     h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3))),
                 QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde."));
        // A new sale cannot start either.
        h.controller->addSaleLine(QStringLiteral("Ferro"), 12, 5, 1.1);
        // Purchases and sales share one guard, so the sale gets the same message although it has
        // its own lines and its own path.
        QCOMPARE(test_sales_submissions_detail::failureOf(h.controller->finalizeSaleAllowNegative(
                     std::nullopt, QDateTime::currentDateTime(), std::nullopt, false, std::nullopt)),
                 QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde."));
        // The first purchase is unharmed by the two refusals and ends normally, with one post in
        // total.
        QCOMPARE(await(std::move(first)).orderNumber, 700);
        QCOMPARE(h.requests("POST", "/api/orders"), 1);
        QVERIFY(!h.state().isFinalizingOperation);
    }

    // A supplier missing from the register is created first, then looked up again for its id, and
    // only then is the order sent.
    void unknownSupplierIsRegistered() {
        SalesHarness h;
        h.serveDesk();
        bool registered = false;
        // The list stays empty until the upsert arrives. The id 12 can therefore be learned only
        // by reading the list again after the registration.
        h.fx.server.on("GET", "/api/clients", [&](const RecordedRequest&) {
            return FakeResponse::json(
                200, registered ? QByteArray(R"([{"id":"12","nome":"Novo"}])") : QByteArray("[]"));
        });
        h.fx.server.on("POST", "/api/clients/upsert", [&](const RecordedRequest&) {
            registered = true;
            return FakeResponse::json(200, "{}");
        });
        // The register read back for the payee is another record: the payee is not written.
        h.fx.server.onJson("GET", "/api/clients/12", 200, R"({"id":99,"nome":"Outro"})");
        h.fx.server.onJson("POST", "/api/orders", 201, test_sales_submissions_detail::kStored);
        // The blanks around the name are deliberate input: the register must receive "Novo"
        // without them.
        h.controller->selectSupplier(QStringLiteral(" Novo "));
        h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3)));
        const auto upserts = h.fx.server.requestsTo("POST", "/api/clients/upsert");
        // The one upsert is the registration itself. Writing the payee would have made a second
        // one, and here it must not happen because the record read back has id 99, not 12.
        QCOMPARE(upserts.size(), 1);
        QVERIFY(test_sales_submissions_detail::bodyOf(upserts[0])["nome"] == Json("Novo"));
        QVERIFY(test_sales_submissions_detail::bodyOf(upserts[0])["tipo"] == Json("sistema"));
        QVERIFY(test_sales_submissions_detail::bodyOf(
                    h.fx.server.requestsTo("POST", "/api/orders").first())["client_id"] == Json(12));
    }

    // Done when: a sale refused for stock is stored on the retry with negative stock allowed,
    // a fresh key and its barter days.
    void saleRefusedForStockIsStoredOnTheRetry() {
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        // The handler looks for the field's presence, not its value, so the first attempt has to
        // leave it out altogether to be refused.
        h.fx.server.on("POST", "/api/sales", [&](const RecordedRequest& r) {
            if (test_sales_submissions_detail::bodyOf(r).contains("allow_negative_stock"))
                return FakeResponse::json(201, test_sales_submissions_detail::kStored);
            return FakeResponse::json(409, test_sales_submissions_detail::kAskConfirm);
        });
        h.controller->selectClient(QStringLiteral("Ana"));
        h.controller->addSaleLine(QStringLiteral("Ferro"), 12, 5, 1.1);
        const QDateTime when(QDate(2026, 3, 2), QTime(9, 0));
        bool asked = false;
        // Caught by type, because failureOf would flatten this exception to text, and callers need
        // the type to know that they should ask for confirmation. Any other exception escapes and
        // fails the test.
        try {
            await(h.controller->finalizeSale(std::nullopt, when, std::nullopt, true, 30));
        } catch (const ProvisionalRequiredException&) {
            asked = true;
        }
        QVERIFY(asked);
        // The refusal ends the attempt: the flag falls so that the retry is let in, and the line
        // stays so that there is something to send.
        QVERIFY(!h.state().isFinalizingOperation);
        QCOMPARE(h.state().sales.size(), 1);
        const OrderSubmissionResult r =
            await(h.controller->finalizeSaleAllowNegative(std::nullopt, when, std::nullopt, true, 30));
        QCOMPARE(r.orderNumber, 700);
        const auto posts = h.fx.server.requestsTo("POST", "/api/sales");
        QCOMPARE(posts.size(), 2);
        // Unlike the dropped connection, a 409 is a clear answer, and the retry has a different
        // body. Under the old key the server could take it for a repeat of the refused request.
        QVERIFY(posts[0].header("Idempotency-Key") != posts[1].header("Idempotency-Key"));
        const Json retry = test_sales_submissions_detail::bodyOf(posts[1]);
        QVERIFY(retry["allow_negative_stock"] == Json(true));
        // The 30 is the last argument of the call, passed together with true for the barter flag.
        // It has to be given again on the retry.
        QVERIFY(retry["prazo_dias"] == Json(30));
        QVERIFY(retry["client_id"] == Json(8));
        QVERIFY(h.state().sales.isEmpty());
        QVERIFY(!h.state().selectedClient.has_value());
    }

    void editedSaleRefused() {
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        h.fx.server.onJson("PUT", "/api/orders/X-9", 500, "{}");
        const JsonObject order(Json::parse(
            R"({"header":{"orderNumber":"X-9","clientName":"Ana"},"items":[{"material":"Ferro","material_id":12,"quantity":2,"unitPrice":1}]})"));
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("X-9"), order)));
        const QDateTime when = QDateTime::currentDateTime();
        // Both calls fail on the same PUT, yet the wording differs: finalizeSale speaks of
        // registering the sale, and finalizeSaleAllowNegative of updating it.
        QCOMPARE(test_sales_submissions_detail::failureOf(
                     h.controller->finalizeSale(std::nullopt, when, std::nullopt, false, std::nullopt)),
                 QStringLiteral("Falha ao registrar a venda. Verifique os dados e tente novamente."));
        QCOMPARE(test_sales_submissions_detail::failureOf(h.controller->finalizeSaleAllowNegative(
                     std::nullopt, when, std::nullopt, false, std::nullopt)),
                 QStringLiteral("Falha ao atualizar a venda. Verifique os dados e tente novamente."));
        // The line survives two failures, so the third attempt below needs no reloading of the
        // order.
        QCOMPARE(h.state().sales.size(), 1);
        // Replaces the 500 set above, as if the server had recovered.
        h.fx.server.onJson("PUT", "/api/orders/X-9", 200, "{}");
        const OrderSubmissionResult r =
            await(h.controller->finalizeSale(std::nullopt, when, std::nullopt, true, std::nullopt));
        QCOMPARE(r.orderNumber, 0);  // not numeric
        // The last PUT is the one to read, since the two refused attempts are recorded before it.
        QVERIFY(test_sales_submissions_detail::bodyOf(
                    h.fx.server.requestsTo("PUT", "/api/orders/X-9").last())["is_permuta"] == Json(true));
    }

    // An edited partner operation is stored first; the old order goes only after that.
    void partnerEditStoresThenDeletesTheOldOrder_data() {
        // An empty failure means the operation succeeds. The warning covers the case in between,
        // where the new order is stored but the old one could not be removed.
        QTest::addColumn<int>("postStatus");
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("warning");
        QTest::newRow("stored and deleted") << 201 << 200 << QString() << QString();
        QTest::newRow("the store fails: nothing deleted")
            << 500 << 200
            << QStringLiteral(
                   "Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.")
            << QString();
        QTest::newRow("the deletion fails: both stay")
            << 201 << 500 << QString()
            << QStringLiteral("Operação gravada, mas o pedido anterior 55 não pôde ser excluído.");
    }
    void partnerEditStoresThenDeletesTheOldOrder() {
        QFETCH(int, postStatus);
        QFETCH(int, deleteStatus);
        QFETCH(QString, failure);
        QFETCH(QString, warning);
        SalesHarness h;
        h.serveDesk();
        // The deletion would succeed in the row where storing fails, so a count of 0 there shows
        // that the controller did not ask for it.
        h.fx.server.onJson("DELETE", "/api/orders/55", deleteStatus, "{}");
        h.fx.server.onJson("POST", "/api/partner-transactions", postStatus, R"({"orderNumber":61})");
        // The header names a socio, which makes this a partner operation; a fornecedor gives a
        // purchase, and a clientName a sale.
        const JsonObject order(Json::parse(
            R"({"header":{"orderNumber":"55","socio":"Zé","timestamp":"2024-05-01 10:00:00"},"items":[{"material":"Cobre","quantity":3,"price":4}]})"));
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("55"), order)));
        const QList<JsonObject> noExpenses;
        if (!failure.isEmpty()) {
            QCOMPARE(test_sales_submissions_detail::failureOf(
                         h.controller->finalizePartnerTransaction(noExpenses, JsonObject())),
                     failure);
            // Deleting before the new order is stored would lose the operation altogether. After a
            // failed store, the line and the edit mode remain for another try.
            QCOMPARE(h.requests("DELETE", "/api/orders/55"), 0);
            QCOMPARE(h.state().partnerLines.size(), 1);
            QVERIFY(h.controller->isEditingPartner());
            QVERIFY(!h.controller->partnerEditWarning());
            return;
        }
        const OrderSubmissionResult r =
            await(h.controller->finalizePartnerTransaction(noExpenses, JsonObject()));
        QCOMPARE(r.orderNumber, 61);
        int postAt = -1;
        int deleteAt = -1;
        // The requests are recorded in the order they arrive, so the indexes show which came
        // first. The start value of -1 makes the comparison below fail when no deletion was sent.
        for (int i = 0; i < h.fx.server.requests.size(); ++i) {
            const RecordedRequest& req = h.fx.server.requests.at(i);
            if (req.method == QLatin1String("POST") && req.path == QLatin1String("/api/partner-transactions"))
                postAt = i;
            if (req.method == QLatin1String("DELETE") && req.path == QLatin1String("/api/orders/55"))
                deleteAt = i;
        }
        QVERIFY(postAt >= 0);
        QVERIFY(deleteAt > postAt);
        const Json sent = test_sales_submissions_detail::bodyOf(h.fx.server.requests.at(postAt));
        QVERIFY(!sent.contains("orderNumber"));  // a new order; the old one still exists then
        QVERIFY(sent.contains("timestamp"));
        const Json deletion = test_sales_submissions_detail::bodyOf(h.fx.server.requests.at(deleteAt));
        QVERIFY(deletion["motivo"] == Json("regravar pedido em edição"));
        // The deletion repeats the order number in its body as confirmation, besides naming it in
        // the path.
        QVERIFY(deletion["confirmation"] == Json("55"));
        // A failed deletion is not thrown, because the operation is already stored; it is reported
        // through this warning. No warning and an empty one count as the same here.
        QCOMPARE(h.controller->partnerEditWarning().value_or(QString()), warning);
        QVERIFY(h.state().partnerLines.isEmpty());
        QCOMPARE(h.state().partnerShare, 0.5);
        // Editing ends even when the deletion failed. If it went on, finalizing again would store
        // the operation a second time.
        QVERIFY(!h.controller->isEditingPartner());
    }

    // Photos need the ids of the stored items. When the answer to the order lacks them, the
    // controller reads the order's details until they appear, waiting longer between reads.
    void photosWaitForTheStoredItemsOnTheClock() {
        test::FakeClock clock;
        SalesHarness h;
        h.serveDesk();
        test_sales_submissions_detail::serveRegister(h);
        h.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber":800})");
        int reads = 0;
        // The first two reads find nothing and the third finds item 31, so two waits are needed.
        h.fx.server.on("GET", "/api/orders/800/details", [&](const RecordedRequest&) {
            ++reads;
            return FakeResponse::json(
                200, reads < 3 ? QByteArray("[]") : QByteArray(R"([{"id":31,"ordem_item":1}])"));
        });
        h.controller->selectSupplier(QStringLiteral("Joao"));
        // The returned line id is what ties the photos to the stored item in the checks at the
        // end.
        const QString line = h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        // Finalizing returns before the photos are up, so a slow upload does not hold back the
        // operator.
        await(h.controller->finalizePurchase(test_sales_submissions_detail::payTo(3)));
        // The first read needs no movement of the clock; the waits lie between the reads.
        QVERIFY(QTest::qWaitFor([&] { return reads == 1; }, 5000));
        // Virtual time moves on until the third read finds the items (after 250 + 500 ms).
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Each poll moves virtual time by 50 ms, so fifteen steps cover the 750 ms. The
                // 10000 below is real time and serves merely as a limit.
                clock.advance(50);
                return !h.photos->uploadedItems.isEmpty();
            },
            10000));
        QCOMPARE(reads, 3);
        // A lower bound, because the steps may carry the clock a little past 250 + 500 ms before
        // the upload is noticed.
        QVERIFY(clock.now() >= QDateTime(QDate(2026, 1, 15), QTime(10, 0)).addMSecs(750));
        QCOMPARE(h.photos->ensuredOffline, QStringList{line});
        QCOMPARE(h.photos->uploadedLines, QStringList{line});
        QCOMPARE(h.photos->uploadedItems.first().id, 31);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code must be included below;
// without it the test would not link.
VK_TEST_CLASS(SalesSubmissionsTest)
#include "test_sales_submissions.moc"
