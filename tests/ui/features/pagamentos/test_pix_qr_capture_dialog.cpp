/*
 * Drives the dialog that captures a PIX key through a QR code, against a fake server and a fake
 * clock. A test scripts the server's answers first, then starts the dialog as a task and looks the
 * open dialog up from outside, because the task answers only once the dialog has run its course.
 * From there the dialog creates a session, shows its address as a QR code and polls its status
 * until a key arrives, is refused, or the session expires or is cancelled. Checks read the
 * widgets, the requests the server recorded and the task's answer.
 */
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/widgets/pix_qr_capture_dialog.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/qr_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace pix_qr_capture_dialog_test_detail {

// Must stay equal to the url that sessionBody builds for the token "tk1", since the first test
// compares both the decoded QR code and the address label with it.
const QString kUrl = QStringLiteral("https://pix.exemplo.com.br/c/tk1");

// Answer to the request that creates a session. With no expiry the field is left out altogether,
// and the dialog then counts down from five minutes, which the first test sees as "Expira em
// 5:00".
QByteArray sessionBody(const QString& token, const QString& expiry = QString()) {
    QJsonObject body{{"token", token},
                     {"url", QString(QStringLiteral("https://pix.exemplo.com.br/c/") + token)}};
    if (!expiry.isEmpty()) body.insert("expira_em", expiry);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Answer to one poll. Without a key and type both fields are still sent, as empty strings, so a
// pending answer has the same shape as a completed one and differs in the status and the values.
QByteArray statusBody(const QString& status, const QString& key = QString(),
                      const QString& type = QString()) {
    return QJsonDocument(QJsonObject{{"status", status}, {"valor_recebido", key}, {"tipo_chave_pix", type}})
        .toJson(QJsonDocument::Compact);
}

// The payee as the server returns it after a key is stored or made the main one. The key's id 55
// appears both inside the payee and as pix_id, and it is the id that the route for making a key
// the main one carries in its path.
QByteArray payeeBody(bool principal) {
    QJsonObject pix{
        {"id", 55}, {"chave_pix", "ana@exemplo.com"}, {"tipo_chave_pix", "email"}, {"principal", principal}};
    QJsonObject user{
        {"id", 7}, {"nome_completo", "ANA LIMA"}, {"cpf_cnpj", "12345678909"}, {"pix", QJsonArray{pix}}};
    return QJsonDocument(QJsonObject{{"data", user}, {"pix_id", 55}}).toJson(QJsonDocument::Compact);
}

}  // namespace pix_qr_capture_dialog_test_detail

// Qt Test calls init before each test function, and before each row of a data-driven one, and
// cleanup afterwards. Every row therefore starts with a new clock, a server without recorded
// requests and a new window.
class PixQrCaptureDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The dialog works on a reference to this fixture's dataSource, so the fixture has to outlive
    // the dialogs and the window that owns them.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_window;
    using Running = test::RunningTask<std::optional<PixQrCaptureResult>>;

    // Waits until the dialog is on screen and returns it, or returns null when the wait gives up.
    // The result of the wait is dropped on purpose: the pointer itself tells the caller whether it
    // worked.
    PixQrCaptureDialog* openDialog() {
        PixQrCaptureDialog* dialog = nullptr;
        (void)test::waitPaced([&] { return (dialog = test::openDialog<PixQrCaptureDialog>()) != nullptr; },
                              *m_clock);
        return dialog;
    }

    // Opens the dialog over the test window and returns at once with the running task; its done
    // flag and result are read later. The default document has 11 digits, a person's CPF, which
    // decides which keys the dialog accepts. An usuarioId of 0 stands for a payee the server does
    // not know yet.
    std::unique_ptr<Running> start(qint64 usuarioId,
                                   const QString& document = QStringLiteral("12345678909")) {
        return test::startTask(
            showPixQrCaptureDialog(document, m_window.get(), *m_fx->dataSource, usuarioId));
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Signed in before any dialog opens, so the requests of the tests go out from a signed-in
        // session.
        m_fx->signIn();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        // The dialog is a child of this window and the tests check isVisible on its widgets, so
        // the window has to be really on screen before a test begins.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Takes things down in the reverse order of init. A test may end with its dialog still open,
    // as the refused key and the expired session do, so visible dialogs are rejected first, while
    // the window and the data source they use still exist.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        m_window.reset();
        // Objects handed to deleteLater are normally freed by the event loop, which is not running
        // here. Sending the deferred deletions by hand frees them now, before the data source they
        // may refer to goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.reset();
        m_clock.reset();
    }

    // The QR code reads back as the session's address; a poll that hangs while the next tick
    // finds the key completed adds the key once, and the operator keeps it as a plain key.
    void aKeyArrivesOnceEvenWhenPollsOverlap() {
        namespace d = pix_qr_capture_dialog_test_detail;
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        int polls = 0;
        // Both polls get the same completed answer, but the first is held back, so the second
        // overtakes it. The spaces around the key are there to show that it is trimmed before it
        // is displayed and sent.
        m_fx->server.on("GET", "/api/sessao-clientes/tk1", [&](const test::RecordedRequest&) {
            ++polls;
            test::FakeResponse r =
                test::FakeResponse::json(200, d::statusBody("CONCLUIDA", " ana@exemplo.com ", "email"));
            r.held = polls == 1;
            return r;
        });
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/7/pix", 201, d::payeeBody(false));
        auto running = start(7);
        PixQrCaptureDialog* dialog = openDialog();
        QVERIFY(dialog);
        // One held answer means that the first poll has reached the server and is now in flight.
        // Only from this point on can a later poll overlap with it.
        QVERIFY(test::waitPaced([&] { return m_fx->server.heldCount() == 1; }, *m_clock));
        QCOMPARE(dialog->options().title, QStringLiteral("Capturar chave PIX via QR Code"));
        QCOMPARE(test::decodeQr(dialog->qrLabel()->pixmap().toImage()), std::optional<QString>(d::kUrl));
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Expira em 5:00"));
        QCOMPARE(dialog->urlLabel()->text(), d::kUrl);
        QVERIFY(!dialog->newQrButton()->isVisible());
        // The create request names the payee, so the server can tie the session to the record with
        // id 7.
        const QJsonObject created =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/sessao-clientes").first().body)
                .object();
        QCOMPARE(created.value("usuario_pagamento_id").toInt(), 7);
        test::grabToPng(dialog, QStringLiteral("pix_qr_capture_waiting"));

        m_clock->advance(1000);
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Expira em 4:59"));
        m_clock->advance(1000);  // the second poll answers at once
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Chave PIX recebida"))); },
            *m_clock));
        QCOMPARE(question->findChild<QLabel*>(QStringLiteral("pixQrReceivedKey"))->text(),
                 QStringLiteral("Chave: ana@exemplo.com"));
        test::grabToPng(question, QStringLiteral("pix_qr_capture_question"));
        // The late answer of the first poll arrives while the question about the same key is
        // already open. It also says completed, so taking it again would lead to a second question
        // or a second stored key.
        m_fx->server.releaseHeld(0);
        // Four more seconds give a poll timer that was still running time to fire. The count
        // staying at 2 further down shows that polling stopped with the first completed answer.
        m_clock->advance(4000);
        QVERIFY(test::waitPaced([&] { return polls >= 2; }, *m_clock));
        test::click(question->actionButton(QStringLiteral("Nao, apenas cadastrar")));
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_clock));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/pix").size(), 1);
        QCOMPARE(polls, 2);
        const QJsonObject sent =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/pix").first().body)
                .object();
        QCOMPARE(sent.value("chave_pix").toString(), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(sent.value("tipo_chave_pix").toString(), QStringLiteral("email"));
        // The first dereference opens the task's result, which is there because done was awaited.
        // What it holds is itself optional: empty when the operator gives up, filled when a key
        // was captured.
        const std::optional<PixQrCaptureResult>& result = *running->result;
        QVERIFY(result);
        QVERIFY(result->saved);
        QVERIFY(!result->madeMain);
        QCOMPARE(result->payee->integer("id"), 7);
        // A session that ended with a key is finished, so closing the dialog must not send a
        // cancel for it.
        QVERIFY(m_fx->server.requestsTo("POST", "/api/sessao-clientes/tk1/cancelar").isEmpty());
    }

    // A poll the server did not answer is said on the status line, never taken for "nothing
    // received yet"; the QR code stays and the next poll that is answered takes the key.
    void anUnansweredPollIsSaid_data() {
        // Each row carries one status: kAnswered for a poll that is answered as still pending, the
        // others for the ways a read can fail. The answered row is the counterpart that must show
        // no failure.
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void anUnansweredPollIsSaid() {
        namespace d = pix_qr_capture_dialog_test_detail;
        QFETCH(int, status);
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        // Read by the route at each poll. Switching it later turns the same address from failing
        // or pending to completed without registering the route again, so the dialog recovers
        // within one session.
        bool completed = false;
        m_fx->server.on("GET", "/api/sessao-clientes/tk1", [&](const test::RecordedRequest&) {
            if (completed)
                return test::FakeResponse::json(200, d::statusBody("CONCLUIDA", "ana@exemplo.com", "email"));
            if (status == test::kAnswered) return test::FakeResponse::json(200, d::statusBody("PENDENTE"));
            return test::failingAnswer(status);
        });
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/7/pix", 201, d::payeeBody(false));
        auto running = start(7);
        PixQrCaptureDialog* dialog = openDialog();
        QVERIFY(dialog);
        const QString failed = QStringLiteral("Não foi possível consultar a sessão PIX. Tente novamente.");
        const auto polls = [&] { return m_fx->server.requestsTo("GET", "/api/sessao-clientes/tk1").size(); };
        // A label of its own beside the status line: the countdown has to go on showing the time
        // left while the failure is displayed, and both are checked below.
        auto* pollFailure = test::findByName<QLabel>(dialog, QStringLiteral("pixQrPollFailure"));
        if (status == test::kAnswered) {
            // Two requests rather than one, so that the check is not made before a first answer
            // could have had any effect on the label.
            QVERIFY(test::waitPaced([&] { return polls() >= 2; }, *m_clock));
            QVERIFY(!pollFailure->isVisible());
        } else {
            QVERIFY(test::waitPaced([&] { return pollFailure->isVisible(); }, *m_clock));
            QCOMPARE(pollFailure->text(), failed);
            QVERIFY(dialog->statusLabel()->text().startsWith(QStringLiteral("Expira em ")));
            test::grabToPng(dialog, QStringLiteral("pix_qr_capture_poll_failed"));
        }
        QVERIFY(dialog->qrLabel()->isVisible());
        // A failed poll does not end the session, so no new QR code is offered; that button
        // belongs to states in which the session is lost or could not be made.
        QVERIFY(!dialog->newQrButton()->isVisible());
        completed = true;
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Chave PIX recebida"))); },
            *m_clock));
        test::click(question->actionButton(QStringLiteral("Nao, apenas cadastrar")));
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_clock));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/pix").size(), 1);
        QVERIFY(*running->result);
    }

    void yesMakesItTheMainKey() {
        namespace d = pix_qr_capture_dialog_test_detail;
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200,
                            d::statusBody("CONCLUIDA", "ana@exemplo.com", ""));
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/7/pix", 201, d::payeeBody(false));
        m_fx->server.onJson("PATCH", "/api/usuarios-pagamento/pix/55/principal", 200, d::payeeBody(true));
        auto running = start(7);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Chave PIX recebida"))); },
            *m_clock));
        test::click(question->actionButton(QStringLiteral("Sim, definir como padrao")));
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_clock));
        const std::optional<PixQrCaptureResult>& result = *running->result;
        QVERIFY(result && result->saved && result->madeMain);
        QCOMPARE(result->keyType, QStringLiteral("email"));
        // The POST answer has principal false and the PATCH answer has it true, so a true here
        // proves that the payee handed back is the one from the later answer.
        QCOMPARE(result->payee->list("pix").first().boolean("principal"), true);
    }

    // Without a payee on the server the key goes back to the key dialog, unsaved.
    void aPayeeWithoutIdGetsTheKeyBack() {
        namespace d = pix_qr_capture_dialog_test_detail;
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200,
                            d::statusBody("CONCLUIDA", "98765432100", "cpf"));
        // With id 0 no question is asked: the task ends without a click, because there is no
        // record yet that the key could be stored in.
        auto running = start(0);
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_clock));
        const QJsonObject created =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/sessao-clientes").first().body)
                .object();
        // The create request carries no payee id at all for an unknown payee, rather than an id of
        // 0.
        QVERIFY(created.isEmpty());
        const std::optional<PixQrCaptureResult>& result = *running->result;
        QVERIFY(result && !result->saved && !result->payee);
        // The session delivered 98765432100 as a cpf key, but the expected key is 12345678909, the
        // document that start passes in. For a key of type cpf the caller gets the payee's own
        // document.
        QCOMPARE(result->key, QStringLiteral("12345678909"));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/0/pix").isEmpty());
    }

    // A key the record does not allow is shown, not stored.
    void aRefusedKeyIsShownNotAdded() {
        namespace d = pix_qr_capture_dialog_test_detail;
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        // A 14-digit CNPJ key meets a payee whose document is an 11-digit CPF. The answer is a
        // valid completed one, so the refusal comes from the dialog's own rule and not from the
        // server.
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200,
                            d::statusBody("CONCLUIDA", "11222333000181", "cnpj"));
        auto running = start(7);
        PixQrCaptureDialog* dialog = openDialog();
        QVERIFY(test::waitPaced([&] { return dialog->errorLabel()->isVisible(); }, *m_clock));
        QCOMPARE(dialog->errorLabel()->text(),
                 QStringLiteral("Cadastro de pessoa física não aceita chave PIX por CNPJ"));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/pix").isEmpty());
        QVERIFY(dialog->newQrButton()->isVisible());
        // The refusal leaves the dialog open with a new QR code on offer, so the operator can try
        // another key; the task must not have ended.
        QVERIFY(!running->done);
    }

    // 61 seconds are teal, 60 red; at zero the session expires without a cancel request.
    void theSessionExpires() {
        namespace d = pix_qr_capture_dialog_test_detail;
        // The expiry is computed when the request arrives, not when the test is set up, so exactly
        // 61 seconds remain at that moment. It is sent in UTC and, with Qt::ISODate, in whole
        // seconds.
        m_fx->server.on("POST", "/api/sessao-clientes", [this](const test::RecordedRequest&) {
            const QString expiry = m_clock->now().addSecs(61).toUTC().toString(Qt::ISODate);
            return test::FakeResponse::json(201,
                                            pix_qr_capture_dialog_test_detail::sessionBody("tk1", expiry));
        });
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200, d::statusBody("PENDENTE"));
        auto running = start(7);
        // Real events only: the session's minute starts when its answer arrives.
        PixQrCaptureDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test::openDialog<PixQrCaptureDialog>()) && dialog->qrLabel()->isVisible();
        }));
        // The steps walk along the limits: 61 seconds give 1:01 and are not urgent, one second
        // later 1:00 is urgent, 59 more leave 0:01, and the last one brings the countdown to zero.
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Expira em 1:01"));
        QVERIFY(!dialog->controller().statusUrgent());
        m_clock->advance(1000);
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Expira em 1:00"));
        QVERIFY(dialog->controller().statusUrgent());
        m_clock->advance(59000);
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Expira em 0:01"));
        m_clock->advance(1000);
        QVERIFY(dialog->errorLabel()->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Sessao expirada. Gere um novo QR Code."));
        // Both timers have to stop at zero; otherwise polls would go on for a dead session and the
        // countdown would run below zero.
        QVERIFY(!dialog->controller().pollingActive());
        QVERIFY(!dialog->controller().countdownActive());
        QVERIFY(m_fx->server.requestsTo("POST", "/api/sessao-clientes/tk1/cancelar").isEmpty());
        test::grabToPng(dialog, QStringLiteral("pix_qr_capture_expired"));
        QVERIFY(!running->done);
    }

    // Cancelled on the phone, then a new QR from the error; the operator's cancel, pressed
    // twice, sends one cancel request.
    void cancelledOnThePhoneThenByTheOperator() {
        namespace d = pix_qr_capture_dialog_test_detail;
        int sessions = 0;
        // Numbers the sessions, so the first request gets tk1 and the one behind the new QR code
        // gets tk2. The different tokens let the routes below answer one as cancelled and the
        // other as pending.
        m_fx->server.on("POST", "/api/sessao-clientes", [&](const test::RecordedRequest&) {
            ++sessions;
            return test::FakeResponse::json(201, d::sessionBody(QStringLiteral("tk%1").arg(sessions)));
        });
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200, d::statusBody("cancelada"));
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk2", 200, d::statusBody("PENDENTE"));
        m_fx->server.on("POST", "/api/sessao-clientes/tk2/cancelar", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, R"({"ok":true})");
            // Holding the answer keeps the cancel request open until the test lets it go, so its
            // arrival can be observed through heldCount before the dialog finishes.
            r.held = true;
            return r;
        });
        auto running = start(7);
        PixQrCaptureDialog* dialog = openDialog();
        QVERIFY(test::waitPaced([&] { return dialog->errorLabel()->isVisible(); }, *m_clock));
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Solicitacao cancelada."));
        test::click(dialog->newQrButton());
        QVERIFY(test::waitPaced([&] { return sessions == 2 && dialog->qrLabel()->isVisible(); }, *m_clock));
        QCOMPARE(test::decodeQr(dialog->qrLabel()->pixmap().toImage()),
                 std::optional<QString>(QStringLiteral("https://pix.exemplo.com.br/c/tk2")));
        test::click(dialog->cancelButton());
        // The button is disabled within the first click itself, before any answer. That is what
        // makes the second click harmless and keeps the number of cancel requests at one.
        QVERIFY(!dialog->cancelButton()->isEnabled());
        test::click(dialog->cancelButton());
        QVERIFY(test::waitPaced([&] { return m_fx->server.heldCount() == 1; }, *m_clock));
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_clock));
        // The operator's cancel ends the task with an empty answer, unlike closing the owner,
        // after which the task never reports an end.
        QVERIFY(!*running->result);
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/sessao-clientes/tk2/cancelar").size(), 1);
    }

    // The bodies are wrapped in QByteArray because a bare literal would be stored as a QString and
    // not match the column's type. The rows cover an answer that is no object, an object without
    // the address, and a refusal whose own error text is shown as it came.
    void aSessionThatCannotBeCreated_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an object")
            << 200 << QByteArray("[]") << "Nao foi possivel gerar o QR Code. Verifique a conexao com a API.";
        QTest::newRow("without url") << 201 << QByteArray(R"({"token":"tk1"})")
                                     << "Resposta invalida ao criar sessao.";
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"Sessao PIX indisponivel"})")
                                 << "Sessao PIX indisponivel";
    }
    void aSessionThatCannotBeCreated() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_fx->server.onJson("POST", "/api/sessao-clientes", status, body);
        auto running = start(7);
        PixQrCaptureDialog* dialog = openDialog();
        QVERIFY(test::waitPaced([&] { return dialog->errorLabel()->isVisible(); }, *m_clock));
        QCOMPARE(dialog->errorLabel()->text(), message);
        // No session exists after any of these answers, so the button for a new QR code is the way
        // to try again without closing the dialog.
        QVERIFY(dialog->newQrButton()->isVisible());
    }

    // The screen that asked taken away mid-poll: the dialog goes with it, the session is cancelled
    // on the server, and the helper answers nothing (its owner is gone). Either the window itself
    // goes, or only the screen inside it while the window stays.
    void closedMidPollCancelsTheSession_data() {
        QTest::addColumn<bool>("windowStays");
        QTest::newRow("the window goes") << false;
        QTest::newRow("the screen goes, the window stays") << true;
    }
    void closedMidPollCancelsTheSession() {
        namespace d = pix_qr_capture_dialog_test_detail;
        QFETCH(bool, windowStays);
        m_fx->server.onJson("POST", "/api/sessao-clientes", 201, d::sessionBody("tk1"));
        m_fx->server.onJson("GET", "/api/sessao-clientes/tk1", 200, d::statusBody("PENDENTE"));
        m_fx->server.onJson("POST", "/api/sessao-clientes/tk1/cancelar", 200, R"({"ok":true})");
        // In one case the owner is a child widget that can be deleted by itself, in the other it
        // is the window. Both are held by QPointer, which turns null when the widget is destroyed.
        QPointer<QWidget> screen = windowStays ? new QWidget(m_window.get()) : m_window.get();
        auto running = test::startTask(
            showPixQrCaptureDialog(QStringLiteral("12345678909"), screen, *m_fx->dataSource, 7));
        QPointer<PixQrCaptureDialog> dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(test::waitPaced([&] { return dialog->qrLabel()->isVisible(); }, *m_clock));
        // The window is deleted through its unique_ptr, so that cleanup later finds it empty and
        // does not delete it twice.
        if (windowStays)
            delete screen.data();
        else
            m_window.reset();
        QVERIFY(test::waitPaced(
            [&] { return !m_fx->server.requestsTo("POST", "/api/sessao-clientes/tk1/cancelar").isEmpty(); },
            *m_clock));
        QVERIFY(test::waitPaced([&] { return running->ownerGone; }, *m_clock));
        // The task must stay unfinished: code waiting for the answer belongs to a screen that no
        // longer exists and must not be resumed.
        QVERIFY(!running->done);
        QVERIFY(test::waitPaced([&] { return dialog.isNull(); }, *m_clock));
        // A later request on the same client comes back after the cancel's answer was read.
        auto probe = test::startTask(m_fx->dataSource->consultarSessaoClientePix(QStringLiteral("tk1")));
        QVERIFY(test::waitPaced([&] { return probe->done; }, *m_clock));
    }
};

// Q_OBJECT in a source file needs the moc output included after the class, hence the include
// below.
VK_TEST_CLASS(PixQrCaptureDialogTest)
#include "test_pix_qr_capture_dialog.moc"
