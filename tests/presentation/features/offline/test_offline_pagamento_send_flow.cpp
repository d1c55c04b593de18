/*
 * Drives the payee send screen through its forms and dialogs against a fake server and a local
 * store, then checks what was sent and what still waits. SendFlowFixture registers the store and
 * the write follow-ups as global instances, adds payees and opens the screen. A test sets the
 * server's answers, starts a review, saves the form and answers the dialogs that follow. Those
 * dialogs are top-level windows, so helpers poll the application's window list for them by class
 * and object name. Results are read from the recorded requests, the screen's pending list and the
 * stored records.
 */
#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/network/connection_events.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/state/write_follow_ups.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace offline_send_flow_test {

// Digits only. The server answers below carry the same document as 529.982.247-25, so finding the
// payee online means looking past the punctuation.
const QString kAnaCpf = QStringLiteral("52998224725");
const QString kBrunoCpf = QStringLiteral("39053344705");

// The visible window of that class (and object name, when given), or null.
template <class W>
W* shownWindow(const QString& objectName = QString()) {
    // Takes the first match in Qt's list. Hidden windows are passed over because a closed dialog
    // can stay in that list until it is deleted.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* typed = qobject_cast<W*>(w);
        if (typed && typed->isVisible() && (objectName.isEmpty() || typed->objectName() == objectName))
            return typed;
    }
    return nullptr;
}

// Polls shownWindow and returns null when waitFor gives up, so the caller has to check the result
// before using it.
template <class W>
W* waitForWindow(const QString& objectName = QString()) {
    W* found = nullptr;
    test::waitFor([&] {
        found = shownWindow<W>(objectName);
        return found != nullptr;
    });
    return found;
}

OfflinePaymentFormDialog* waitForForm() {
    return waitForWindow<OfflinePaymentFormDialog>(QStringLiteral("offlinePaymentFormDialog"));
}

// The error dialog of a failed push (the form and the challenge dialog are plain dialogs).
VarkenDialog* waitForErrorDialog() {
    return waitForWindow<VarkenDialog>();
}

void closeVisibleDialogs() {
    // Rejects the dialogs visible now, walking a copy of the window list. A dialog that opens in
    // response is not in that copy, so closing a whole chain takes repeated calls.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
}

// Body of the full refusal. The code to type travels in the answer itself: the dialog shows 4821
// from challenge_code, and the next create sends it back as codigo_desafio.
QByteArray challengeAnswer() {
    return R"({"error": "similar", "message": "Dados semelhantes.", "challenge_id": "c1",)"
           R"( "challenge_code": "4821",)"
           R"( "matches": [{"id": "9", "nome_completo": "ANA SOUZA", "cpf_cnpj": "529.982.247-25"}]})";
}

// A similar-payee refusal that lacks the challenge id, its code or both.
QByteArray halfChallengeAnswer(bool withId, bool withCode) {
    // Each optional part brings its own leading comma, so the text is valid JSON for any mix of
    // the two flags. With both false just error and message remain.
    QByteArray body = R"({"error": "similar", "message": "Dados semelhantes.")";
    if (withId) body += R"(, "challenge_id": "c1")";
    if (withCode) body += R"(, "challenge_code": "4821")";
    return body + "}";
}

JsonObject bodyOf(const RecordedRequest& r) {
    return JsonObject::parse(r.body);
}

// Members are destroyed in reverse order, so fx, which holds the home folder and the server,
// outlives the store and the screen. The destructor body drops the screen earlier still.
struct SendFlowFixture {
    test::DataSourceFixture fx;
    OfflineDatabase store{fx.home.file(QStringLiteral("offline.db"))};
    // Where a push says how it went once no screen shows it.
    InAppNotificationCenter bell;
    WriteFollowUps followUps;
    std::unique_ptr<OfflinePagamentosSyncScreen> screen;

    // Both global instances are set before a screen is made, since open() hands the screen nothing
    // but the data source.
    SendFlowFixture() {
        fx.signIn();
        OfflineDatabase::setInstance(&store);
        followUps.setNotices(&bell);
        WriteFollowUps::setInstance(&followUps);
    }
    ~SendFlowFixture() {
        // The order matters: pending I/O ends while the screen and store still exist, then the
        // screen goes, and the global instances are cleared last, so the screen's own teardown can
        // still reach them.
        test::waitFor([] { return PendingIo::count() == 0; });
        screen.reset();
        WriteFollowUps::setInstance(nullptr);
        OfflineDatabase::setInstance(nullptr);
    }

    // Puts a waiting payee in the local store without a request. The name comes back in capitals:
    // "Ana Souza" is expected as ANA SOUZA further down.
    OfflinePagamentoRecord addPayee(const QString& name, const QString& document, const QString& key) {
        OfflinePagamentoService service(nullptr, &store);
        OfflinePagamentoInput in;
        in.nomeCompleto = name;
        in.cpfCnpj = document;
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = key;
        in.tipoChavePix = QStringLiteral("E-mail");
        return await(service.createLocal(in));
    }

    // Returns once the first read has ended, so the review buttons are there to be found. Calling
    // it again replaces the screen and destroys the earlier one.
    OfflinePagamentosSyncScreen& open() {
        screen = std::make_unique<OfflinePagamentosSyncScreen>(fx.dataSource.get());
        screen->show();
        test::waitFor([this] { return !screen->isLoading(); });
        return *screen;
    }

    // Waits until the screen's action ended and its list was read again.
    bool idle() {
        return test::waitFor([this] { return !screen->isBusy() && !screen->isLoading(); });
    }

    // Creates alone: the later POST to /api/usuarios-pagamento/610/pix is not counted, which is
    // why a full run of three attempts gives a size of 3.
    QList<RecordedRequest> creates() const { return fx.server.requestsTo("POST", "/api/usuarios-pagamento"); }

    // Gives an empty text when no bar is up, so a missing message shows as a failed comparison and
    // not as a null access.
    QString snackText() const {
        SnackBar* bar = SnackBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
};

}  // namespace offline_send_flow_test

class OfflinePagamentoSendFlowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // One payee, three creates: refused with a challenge, refused with the server down, then
    // accepted. The challenge data must go with the confirmed push only and not stick to the
    // retry.
    void challengeCodeIsSentThenRetryClearsIt() {
        offline_send_flow_test::SendFlowFixture f;
        const OfflinePagamentoRecord local = f.addPayee(
            QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf, QStringLiteral("ana@exemplo.com"));
        int creates = 0;
        // Answers by running count: 428 with the challenge, then 503, then 201 with id 610. The
        // PIX key then goes to the path that holds this new id.
        f.fx.server.on("POST", "/api/usuarios-pagamento", [&creates](const RecordedRequest&) {
            ++creates;
            if (creates == 1) return FakeResponse::json(428, offline_send_flow_test::challengeAnswer());
            if (creates == 2) return FakeResponse::json(503, R"({"message": "Servidor fora do ar."})");
            return FakeResponse::json(201, R"({"data": {"id": 610}})");
        });
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/610/pix", 201, R"({"data": {"id": 610}})");
        OfflinePagamentosSyncScreen& screen = f.open();

        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Revisar cadastro (ANA SOUZA)"));
        QCOMPARE(screen.status(), std::optional<QString>(QStringLiteral("Revisando ANA SOUZA…")));
        // Saving the form unchanged starts the first push, whose 428 brings up the error dialog.
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));

        VarkenDialog* error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        QPushButton* confirmNew = error->actionButton(QStringLiteral("Continuar cadastro novo"));
        QVERIFY(confirmNew);
        // Leads from the refusal to the code dialog. No create goes out at this point; the second
        // one waits for the code.
        test::click(confirmNew);

        auto* challenge = offline_send_flow_test::waitForWindow<QDialog>(QStringLiteral("challengeDialog"));
        QVERIFY(challenge);
        QCOMPARE(challenge->windowTitle(), QStringLiteral("Confirmação de segurança"));
        QCOMPARE(test::findByName<QLabel>(challenge, QStringLiteral("challengeCode"))->text(),
                 QStringLiteral("4821"));
        // The similar payee from the answer's matches is listed with its name and document as the
        // server wrote them.
        QVERIFY(test::findByText<QLabel>(challenge, QStringLiteral("- ANA SOUZA (529.982.247-25)")));
        auto* input = test::findByName<QLineEdit>(challenge, QStringLiteral("challengeInput"));
        // The field has the focus from the start, so the code can be typed without a click.
        QCOMPARE(challenge->focusWidget(), input);
        // An empty code is refused on the spot; letters never reach the field.
        test::pressKey(input, Qt::Key_Return);
        QVERIFY(challenge->isVisible());
        QCOMPARE(test::findByName<QLabel>(challenge, QStringLiteral("challengeError"))->text(),
                 QStringLiteral("Informe o código para continuar."));
        // The letter is dropped and the digits keep their order: 48a21 leaves 4821.
        test::typeText(input, QStringLiteral("48a21"));
        QCOMPARE(input->text(), QStringLiteral("4821"));
        test::pressKey(input, Qt::Key_Return);

        // The server refuses the confirmed push for another reason; "Tentar novamente" starts over.
        error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        // Two so far: the one refused with the challenge and the one that carried the code. The
        // empty code tried before caused no request.
        QCOMPARE(creates, 2);
        QPushButton* retry = error->actionButton(QStringLiteral("Tentar novamente"));
        QVERIFY(retry);
        test::click(retry);
        // An empty list alone isn't enough: the screen must also have finished its action before
        // the requests and records are read.
        QVERIFY(test::waitFor([&] { return screen.pending().isEmpty() && !screen.isBusy(); }));

        const QList<RecordedRequest> sent = f.creates();
        QCOMPARE(sent.size(), 3);
        // The first create has no challenge to send. The second carries c1 and 4821. The third
        // must be without both again, as it is a new attempt.
        QVERIFY(!offline_send_flow_test::bodyOf(sent[0]).contains("challenge_id") &&
                !offline_send_flow_test::bodyOf(sent[0]).contains("codigo_desafio"));
        QCOMPARE(offline_send_flow_test::bodyOf(sent[1]).text("challenge_id"), QStringLiteral("c1"));
        QCOMPARE(offline_send_flow_test::bodyOf(sent[1]).text("codigo_desafio"), QStringLiteral("4821"));
        QVERIFY(!offline_send_flow_test::bodyOf(sent[2]).contains("challenge_id") &&
                !offline_send_flow_test::bodyOf(sent[2]).contains("codigo_desafio"));
        // The payee is now found under the server's id 610, no longer waiting, and its local id is
        // gone: the record was replaced and not doubled.
        const auto synced = await(f.store.getPagamento(610));
        QVERIFY(synced && !synced->pendingSync);
        QVERIFY(!await(f.store.getPagamento(local.id)));
        QVERIFY(!offline_send_flow_test::shownWindow<QDialog>(QStringLiteral("challengeDialog")));
        // The screen showed each push's outcome: nothing for the bell.
        QVERIFY(f.bell.items().isEmpty());
    }

    // Opened from the bell, the sign-in's prompt or the settings, the screen sends through the
    // program's own data source: a session that expired while sending is told as anywhere else.
    void anExpiredSessionWhileSendingIsTold() {
        offline_send_flow_test::SendFlowFixture f;
        f.addPayee(QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf,
                   QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 403, R"({"message": "Sessão expirada"})");
        // A spy records just what is emitted after it is made, so it has to exist before the push.
        QSignalSpy expired(&f.fx.events, &ConnectionEvents::sessionExpired);
        bool ended = false;
        // Whatever fails, no window of this case is left for the next one.
        const auto closeAll = qScopeGuard([] { offline_send_flow_test::closeVisibleDialogs(); });
        // The task ends once the screen has ended, so it is spawned and not awaited: waiting here
        // would keep the test from reaching the clicks. This function makes its own screen, so
        // f.open() is not used.
        spawn(&f.fx.events, openOfflinePagamentosSync(nullptr, f.fx.dataSource.get()),
              [&ended] { ended = true; });
        auto* screen = offline_send_flow_test::waitForWindow<OfflinePagamentosSyncScreen>();
        QVERIFY(screen);
        QVERIFY(test::waitFor([&] { return !screen->isLoading(); }));

        test::click(test::findByText<QPushButton>(screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        // Told once for the request and once for its resend without the bearer, as before.
        QVERIFY(test::waitFor([&] { return !expired.isEmpty(); }));

        // Whatever the push's failure then asks is answered "no" until the screen has ended.
        QVERIFY(test::waitFor([&] {
            // Done on each poll, since a rejected dialog can be followed by another one.
            offline_send_flow_test::closeVisibleDialogs();
            return ended;
        }));
    }

    // Cancelling at the code dialog ends the whole action: one create was sent, no form comes back
    // and the payee stays in the list.
    void cancelledChallengeStopsAndKeepsThePayee() {
        offline_send_flow_test::SendFlowFixture f;
        f.addPayee(QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf,
                   QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 428, offline_send_flow_test::challengeAnswer());
        OfflinePagamentosSyncScreen& screen = f.open();
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        VarkenDialog* error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        test::click(error->actionButton(QStringLiteral("Continuar cadastro novo")));
        auto* challenge = offline_send_flow_test::waitForWindow<QDialog>(QStringLiteral("challengeDialog"));
        QVERIFY(challenge);
        test::click(test::findByText<QPushButton>(challenge, QStringLiteral("Cancelar")));
        // Comes before the counts. A second push or a reopened form would appear a little later
        // and go unnoticed otherwise.
        QVERIFY(f.idle());
        QCOMPARE(f.creates().size(), 1);
        QCOMPARE(screen.pending().size(), 1);
        QVERIFY(!offline_send_flow_test::shownWindow<OfflinePaymentFormDialog>());
    }

    // The mix with both parts present is left out, since that one opens the code dialog.
    void similarWithoutChallengeReopensTheForm_data() {
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("withCode");
        QTest::addRow("neither id nor code") << false << false;
        QTest::addRow("id without code") << true << false;
        QTest::addRow("code without id") << false << true;
    }
    // A confirmation needs the id and the code together. When one is absent, "Continuar cadastro
    // novo" has nothing to confirm, so the flow returns to the form with a message and sends
    // nothing.
    void similarWithoutChallengeReopensTheForm() {
        QFETCH(bool, withId);
        QFETCH(bool, withCode);
        offline_send_flow_test::SendFlowFixture f;
        f.addPayee(QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf,
                   QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 428,
                           offline_send_flow_test::halfChallengeAnswer(withId, withCode));
        OfflinePagamentosSyncScreen& screen = f.open();
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));

        VarkenDialog* error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        QPushButton* confirmNew = error->actionButton(QStringLiteral("Continuar cadastro novo"));
        QVERIFY(confirmNew);
        test::click(confirmNew);

        // The first form closed before the error dialog came up, so a visible form found now is
        // the reopened one.
        form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        QCOMPARE(
            f.snackText(),
            QStringLiteral("Nao foi possivel obter o codigo de confirmacao. Tente corrigir os dados ou usar "
                           "o cadastro existente."));
        QVERIFY(!offline_send_flow_test::shownWindow<QDialog>(QStringLiteral("challengeDialog")));
        // Reopening the form is no new push; a further create would need another save.
        QCOMPARE(f.creates().size(), 1);
        // The reopened form shows the payee as stored.
        QCOMPARE(test::findByName<QLineEdit>(form, QStringLiteral("nome"))->text(),
                 QStringLiteral("ANA SOUZA"));
        test::click(test::findByText<QPushButton>(form, QStringLiteral("Cancelar")));
        QVERIFY(f.idle());
        QCOMPARE(f.creates().size(), 1);
        QCOMPARE(screen.pending().size(), 1);
    }

    void useExistingOnlineRegistration_data() {
        QTest::addColumn<bool>("found");
        QTest::addRow("the payee the error names") << true;
        QTest::addRow("none online") << false;
    }
    // The create is refused with 409 as a duplicate document and the user chooses the online
    // payee. If the search finds id 88 with the same CPF, the local record gives way to it. If it
    // finds none, the form returns with a message and the payee keeps waiting.
    void useExistingOnlineRegistration() {
        QFETCH(bool, found);
        offline_send_flow_test::SendFlowFixture f;
        const OfflinePagamentoRecord local = f.addPayee(
            QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf, QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 409,
                           R"({"error": "documento_duplicado", "message": "CPF já cadastrado."})");
        f.fx.server.onJson(
            "GET", "/api/usuarios-pagamento", 200,
            found ? R"({"data": [{"id": 88, "cpf_cnpj": "529.982.247-25"}]})" : R"({"data": []})");
        // Answers 404 in both rows, so the online payee can come from the list search alone.
        f.fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 404, "{}");
        OfflinePagamentosSyncScreen& screen = f.open();
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        VarkenDialog* error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        QPushButton* useExisting = error->actionButton(QStringLiteral("Usar cadastro online existente"));
        QVERIFY(useExisting);
        test::click(useExisting);

        if (found) {
            QVERIFY(test::waitFor([&] { return screen.pending().isEmpty() && !screen.isBusy(); }));
            // 88 is the id from the search. It is stored as already in sync, and the record under
            // the local id is gone.
            const auto linked = await(f.store.getPagamento(88));
            QVERIFY(linked && !linked->pendingSync);
            QVERIFY(!await(f.store.getPagamento(local.id)));
        } else {
            form = offline_send_flow_test::waitForForm();
            QVERIFY(form);
            QCOMPARE(f.snackText(),
                     QStringLiteral("Nao encontramos cadastro equivalente no sistema online."));
            test::click(test::findByText<QPushButton>(form, QStringLiteral("Cancelar")));
            QVERIFY(f.idle());
            QCOMPARE(screen.pending().size(), 1);
            QVERIFY(await(f.store.getPagamento(local.id))->pendingSync);
        }
        // Holds for both rows: linking to an existing payee posts no new one.
        QCOMPARE(f.creates().size(), 1);
    }

    // "Usar cadastro online existente", and the screen destroyed (as its window drops it) while the
    // server holds the online search: the payee it finds is not linked, the local one stays waiting.
    void screenGoneWhileTheOnlineSearchIsHeld() {
        offline_send_flow_test::SendFlowFixture f;
        const OfflinePagamentoRecord local = f.addPayee(
            QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf, QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 409,
                           R"({"error": "documento_duplicado", "message": "CPF já cadastrado."})");
        // The searches after the refusal find nobody; the one "Usar cadastro online existente" makes
        // is held, with the payee it would find.
        bool holding = false;
        // The flag is captured by reference, so the test can change the answer for one path
        // between two requests.
        f.fx.server.on("GET", "/api/usuarios-pagamento", [&holding](const RecordedRequest&) {
            if (!holding) return FakeResponse::json(200, R"({"data": []})");
            FakeResponse response =
                FakeResponse::json(200, R"({"data": [{"id": 88, "cpf_cnpj": "529.982.247-25"}]})");
            // A held answer stays with the server until releaseHeld, which fixes the moment: the
            // screen can be destroyed while the request is known to be under way.
            response.held = true;
            return response;
        });
        f.fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 404, "{}");
        OfflinePagamentosSyncScreen& screen = f.open();
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Revisar e enviar")));
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        VarkenDialog* error = offline_send_flow_test::waitForErrorDialog();
        QVERIFY(error);
        // The error dialog is up, so the searches made after the refusal are over. Setting the
        // flag earlier could hold one of those instead.
        holding = true;
        test::click(error->actionButton(QStringLiteral("Usar cadastro online existente")));
        QVERIFY(test::waitFor([&] { return f.fx.server.heldCount() == 1; }));

        // release() takes the screen from the fixture, whose destructor would otherwise delete it
        // a second time. The QPointer turns null once the object is gone.
        const QPointer<OfflinePagamentosSyncScreen> gone(f.screen.release());
        gone->hide();
        gone->deleteLater();
        QVERIFY(test::waitFor([&] {
            // Deferred deletes normally wait for control to return to the event loop, which
            // doesn't happen inside a running test, so they are sent by hand until the pointer is
            // null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return gone.isNull();
        }));
        // Now the answer with payee 88 arrives with no screen left. Waiting for the I/O to end
        // makes sure that anything it would still write is in the store before the checks.
        f.fx.server.releaseHeld(0);
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        QVERIFY(!await(f.store.getPagamento(88)));
        QVERIFY(await(f.store.getPagamento(local.id))->pendingSync);
        QVERIFY(!offline_send_flow_test::shownWindow<OfflinePaymentFormDialog>());
    }

    void reviewAllStopsAtThePayeeStillWaiting() {
        offline_send_flow_test::SendFlowFixture f;
        // Added in the opposite order to the one expected below: ANA SOUZA is reviewed first, so
        // the run does not follow the order of insertion.
        f.addPayee(QStringLiteral("Bruno Lima"), offline_send_flow_test::kBrunoCpf,
                   QStringLiteral("bruno@exemplo.com"));
        f.addPayee(QStringLiteral("Ana Souza"), offline_send_flow_test::kAnaCpf,
                   QStringLiteral("ana@exemplo.com"));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 700}})");
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/700/pix", 201, R"({"data": {"id": 700}})");
        OfflinePagamentosSyncScreen& screen = f.open();
        auto* all = test::findByName<QPushButton>(&screen, QStringLiteral("reviewAll"));
        QVERIFY(all);
        QCOMPARE(all->text(), QStringLiteral("Revisar todos (2)"));

        bool done = false;
        // Wraps the screen's task so that done turns true at its very end, after the last review.
        auto run = [&]() -> QCoro::Task<void> {
            co_await screen.revisarTodos();
            done = true;
        };
        // A QCoro task starts running when it is called, so the first form is already on its way.
        // It is not awaited here because the run needs the clicks that follow.
        auto running = run();

        // The first waiting payee is sent; the run moves on to the next one.
        OfflinePaymentFormDialog* form = offline_send_flow_test::waitForForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Revisar cadastro (ANA SOUZA)"));
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        // Waits for a different form object. The first may still be visible right after the click
        // and would be taken for the second.
        QVERIFY(test::waitFor([&] {
            OfflinePaymentFormDialog* next = offline_send_flow_test::shownWindow<OfflinePaymentFormDialog>();
            return next && next != form;
        }));
        form = offline_send_flow_test::shownWindow<OfflinePaymentFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Revisar cadastro (BRUNO LIMA)"));

        // Cancelled: it stays waiting and the run ends instead of offering it again.
        test::click(test::findByText<QPushButton>(form, QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return done; }));
        QVERIFY(!offline_send_flow_test::shownWindow<OfflinePaymentFormDialog>());
        // The one create belongs to the first payee; cancelling the second form sent nothing.
        QCOMPARE(f.creates().size(), 1);
        QCOMPARE(screen.pending().size(), 1);
        QCOMPARE(screen.pending().front().nomeCompleto, QStringLiteral("BRUNO LIMA"));
        QVERIFY(!screen.isBusy());
        // Removes widgets that were replaced when the list was read again. The button is looked up
        // anew for the same reason: the earlier pointer may belong to a deleted one, and the label
        // now counts 1.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        all = test::findByName<QPushButton>(&screen, QStringLiteral("reviewAll"));
        QVERIFY(all && all->isEnabled());
        QCOMPARE(all->text(), QStringLiteral("Revisar todos (1)"));
    }
};

VK_TEST_CLASS(OfflinePagamentoSendFlowTest)
#include "test_offline_pagamento_send_flow.moc"
