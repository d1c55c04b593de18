/*
 * Drives the client account entry dialog with key presses and mouse clicks against a fake API
 * server, then checks both the form's state and the requests that reached the server. A test opens
 * the dialog through a coroutine helper, either as a `Running` kept in `m_runs` or over a screen
 * it means to destroy, and waits until the coroutine reports its end. The entries route set up in
 * init() answers with the status held in `m_entryStatus`, read when the request comes. cleanup()
 * has to close the dialogs before it drops the runs, and drop the runs before the fixture, because
 * the coroutines use both.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/state/write_follow_ups.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace vk;

namespace client_account_entry_dialog_test_detail {

using vk::test::openDialog;

// Handling one event can post another, so a single pass may stop halfway; five passes let such
// chains run out. No time is waited here, so whatever depends on a server answer needs waitFor
// instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Waits for the dialog and its button together, so a message box that appears a few events later
// is still found. Returns false when the wait runs out, which lets the caller's QVERIFY fail in
// place of a null dereference here.
bool press(const QString& label) {
    if (!test::waitFor([&] {
            auto* d = openDialog<VarkenDialog>();
            return d && d->actionButton(label);
        }))
        return false;
    QTest::mouseClick(openDialog<VarkenDialog>()->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

// The primary button of the credit decision, whatever the model recommended.
bool pressCreditPrimary() {
    if (!test::waitFor([] { return openDialog<VarkenDialog>() != nullptr; })) return false;
    auto* d = openDialog<VarkenDialog>();
    // The order of the buttons picks the primary one: the last is clicked, so the helper needs no
    // label.
    const auto buttons = d->actionButtons();
    if (buttons.isEmpty()) return false;
    QTest::mouseClick(buttons.last(), Qt::LeftButton);
    settle();
    return true;
}

// The id "7" has to match the `/api/clients/7/...` routes of the fake server. Without an argument
// the client has no known balance, which is not the same as a balance of zero.
ContactSummary ana(std::optional<double> saldo = std::nullopt) {
    ContactSummary c;
    c.id = QStringLiteral("7");
    c.nome = QStringLiteral("Ana Souza");
    c.saldoContaCorrente = saldo;
    return c;
}

// The coroutine writes into this object through a raw pointer, so the object must live until
// `done` is true. A finished run with an empty `answer` is a cancelled dialog; a stored entry
// leaves the balance the server returned.
struct Running {
    bool done = false;
    std::optional<double> answer;
    QCoro::Task<void> runner;
};

// The run stays owned by `runs` until the test's cleanup has closed its dialog.
Running* open(std::vector<std::unique_ptr<Running>>& runs, test::DataSourceFixture& fx, ContactSummary client,
              std::optional<double> saldo = std::nullopt) {
    // The run lives on the heap so that its address stays the same when the vector grows; the
    // coroutine below keeps that address.
    runs.push_back(std::make_unique<Running>());
    Running* r = runs.back().get();
    // The lambda captures nothing and takes its data as parameters, because parameters are kept in
    // the coroutine's frame. Captures would go with the temporary lambda at the end of this
    // statement, while the coroutine is still waiting for the dialog.
    r->runner = [](Running* s, QCoro::Task<std::optional<double>> t) -> QCoro::Task<void> {
        s->answer = co_await t;
        // Set after the answer, so a test that sees `done` can read `answer` at once.
        s->done = true;
    }(r, showClientAccountEntryDialog(nullptr, std::move(client), *fx.dataSource, saldo));
    (void)test::waitFor([] { return openDialog<ClientAccountEntryDialog>() != nullptr; });
    // Gives the new dialog time to take the focus; paymentReadAsTyped() checks the focused field
    // right after this returns.
    settle();
    return r;
}

// The dialog opened over a screen of its own, which the test destroys as a page change does.
struct OverScreen {
    // Owned here until dropScreen() releases it to Qt's deferred deletion.
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    bool ended = false;
    QCoro::Task<void> runner;
};

// Opens the dialog with the screen as its parent and keeps no answer. The coroutine holds a
// pointer to `over` for its last write, so `over` has to outlive it.
void openOver(OverScreen& over, test::DataSourceFixture& fx, ContactSummary client) {
    over.screen->resize(800, 600);
    over.screen->show();
    over.runner = [](OverScreen* o, QCoro::Task<std::optional<double>> t) -> QCoro::Task<void> {
        // Destroying the screen may end the awaited task with an exception. It is caught here so
        // that `ended` is set on both paths; otherwise a test waiting for it would run into its
        // timeout.
        try {
            (void)co_await std::move(t);
        } catch (...) {
            // The screen went: its helper ended where it waited.
        }
        o->ended = true;
    }(&over, showClientAccountEntryDialog(over.screen.get(), std::move(client), *fx.dataSource,
                                          std::nullopt));
    (void)test::waitFor([] { return openDialog<ClientAccountEntryDialog>() != nullptr; });
    settle();
}

// Destroys the screen under the open dialog, as the desk drops a view.
bool dropScreen(OverScreen& over) {
    // Ownership passes to deleteLater() below, so the smart pointer must let go first or the
    // widget would be deleted twice. The QPointer turns null once the widget is destroyed, which
    // is what the wait looks for.
    QPointer<QWidget> screen = over.screen.release();
    screen->hide();
    screen->deleteLater();
    return test::waitFor([&] {
        // processEvents() does not deliver deferred deletions posted at the same loop level, so
        // they are sent by hand. Without this line the screen would stay alive until the wait ran
        // out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen.isNull() && openDialog<ClientAccountEntryDialog>() == nullptr;
    });
}

}  // namespace client_account_entry_dialog_test_detail

class ClientAccountEntryDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::vector<std::unique_ptr<client_account_entry_dialog_test_detail::Running>> m_runs;
    // Read at the time of the request, so a test can change it after init() and before it presses
    // save.
    int m_entryStatus = 200;

    test::FakeApiServer& server() { return m_fx->server; }
    // Looked up afresh on each call, so a closed dialog gives null here and not a stale pointer.
    ClientAccountEntryDialog* dialog() {
        return client_account_entry_dialog_test_detail::openDialog<ClientAccountEntryDialog>();
    }

    // Needs an open dialog and the exact text of an item. Home goes to index 0 and Down is pressed
    // once per index, so an item at index 1 takes one press. An unknown text gives -1, no Down is
    // pressed and the first item stays current; checksInOrder() compares the current text to
    // notice that.
    void chooseType(const QString& rotulo) {
        QComboBox* box = dialog()->typeBox();
        // Walk the list with the keyboard from the top until the wanted kind is current.
        const int wanted = box->findText(rotulo);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < wanted; ++i) QTest::keyClick(box, Qt::Key_Down);
        client_account_entry_dialog_test_detail::settle();
    }

  private Q_SLOTS:
    void init() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_entryStatus = 200;
        // The tests rely on two values of this answer: -120.5 is the balance the dialog must
        // return, and 55 is the movement id that a credit request must be linked to.
        server().on("POST", "/api/clients/7/account-current/entries", [this](const test::RecordedRequest&) {
            if (m_entryStatus != 200) return test::FakeResponse::json(m_entryStatus, R"({"error":"falhou"})");
            return test::FakeResponse::json(200, R"({"saldo_conta_corrente":-120.5,"movimento":{"id":55}})");
        });
    }
    void cleanup() {
        while (auto* d = dialog()) {
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            client_account_entry_dialog_test_detail::settle();
        }
        // The coroutines still write into their runs after the cancel click, so clearing the list
        // has to wait for them.
        for (const auto& r : m_runs) (void)test::waitFor([&] { return r->done; });
        m_runs.clear();
        // Goes last, since the runs were started with a reference to its data source.
        m_fx.reset();
    }

    void checksInOrder_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QString>("error");
        const QString valueError = QStringLiteral("Informe um valor maior que zero.");
        const QString termError = QStringLiteral("Informe o prazo em dias (minimo 1) para o adiantamento.");
        // Value and term are both bad here, and the expected text is the value's: this row proves
        // that the value is checked first. With a good value, the same term "0" gives the term
        // error in the row "term zero".
        QTest::newRow("empty value") << "Adiantamento (debito)"
                                     << ""
                                     << "0" << valueError;
        QTest::newRow("letters") << "Adiantamento (debito)"
                                 << "abc"
                                 << "30" << valueError;
        QTest::newRow("zero") << "Pagamento do cliente (credito)"
                              << "0"
                              << "30" << valueError;
        QTest::newRow("negative") << "Ajuste negativo (debito)"
                                  << "-5"
                                  << "30" << valueError;
        QTest::newRow("term zero") << "Adiantamento (debito)"
                                   << "10"
                                   << "0" << termError;
        QTest::newRow("term letters") << "Adiantamento (debito)"
                                      << "10"
                                      << "x" << termError;
        // The term field opens with an acceptable term, as advanceWithDebtAskedThenLinked() saves
        // without touching it, so this row has to empty the field to reach the error.
        QTest::newRow("term empty") << "Adiantamento (debito)"
                                    << "10"
                                    << "" << termError;
    }
    // A refusal made by the form itself must show its text, leave the save button on for another
    // try and send nothing, not even a credit simulation.
    void checksInOrder() {
        namespace d = client_account_entry_dialog_test_detail;
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, prazo);
        QFETCH(QString, error);
        auto run = d::open(m_runs, *m_fx, d::ana());
        QVERIFY(dialog());
        chooseType(tipo);
        QCOMPARE(dialog()->typeBox()->currentText(), tipo);
        if (!valor.isEmpty()) test::typeText(dialog()->valueField(), valor);
        // The term is written only while its row shows; a client's payment, for one, hides it.
        if (dialog()->termRow()->isVisible()) test::replaceText(dialog()->termField(), prazo);
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        d::settle();
        QCOMPARE(dialog()->errorLabel()->text(), error);
        QVERIFY(dialog()->errorLabel()->isVisible());
        QVERIFY(dialog()->saveButton()->isEnabled());
        QVERIFY(server().requests.isEmpty());
        QVERIFY(!run->done);
    }

    void paymentReadAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");
        // A point followed by three digits separates thousands, so "1.500" is 1500 and not 1.5.
        // The comma marks the cents, so "80,25" is 80.25.
        QTest::newRow("thousands point") << "1.500" << 1500.0;
        QTest::newRow("thousands and cents") << "1.500,00" << 1500.0;
        QTest::newRow("comma") << "80,25" << 80.25;
    }
    void paymentReadAsTyped() {
        namespace d = client_account_entry_dialog_test_detail;
        QFETCH(QString, typed);
        QFETCH(double, sent);
        // The client owes 300, yet no question comes up on the way to the answer: the debt
        // question belongs to advances, not to payments.
        auto run = d::open(m_runs, *m_fx, d::ana(-300));
        QCOMPARE(dialog()->windowTitle(), "Novo lancamento - Ana Souza");
        QCOMPARE(QApplication::focusWidget(), dialog()->valueField());
        // The form opens on a debit kind that needs a term, so the row has to be seen here before
        // the change of kind can be shown to hide it.
        QVERIFY(dialog()->termRow()->isVisible());
        QCOMPARE(dialog()->valueHelp()->text(), "Debito: reduz o saldo do cliente.");
        chooseType("Pagamento do cliente (credito)");
        QVERIFY(!dialog()->termRow()->isVisible());
        QCOMPARE(dialog()->valueHelp()->text(), "Credito: aumenta o saldo do cliente.");
        test::typeText(dialog()->valueField(), typed);
        test::typeText(dialog()->noteField(), "  acerto de março ");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return run->done; }));
        // The answer is the server's balance as sent, not a sum the form made from -300 and the
        // typed amount.
        QCOMPARE(run->answer, std::optional<double>(-120.5));
        const auto posts = server().requestsTo("POST", "/api/clients/7/account-current/entries");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = test::bodyOf(posts.first());
        QCOMPARE(body.value("tipo_movimento").toString(), "PAGAMENTO_CLIENTE");
        QCOMPARE(body.value("valor").toDouble(), sent);
        QCOMPARE(body.value("observacao").toString(), "acerto de março");
        QVERIFY(!body.contains("prazo_dias"));  // the hidden term is not sent
        QCOMPARE(server().requests.size(), 1);  // no credit check for a payment
    }

    void advanceAtTheEdgeSkipsTheQuestion() {
        namespace d = client_account_entry_dialog_test_detail;
        // No simulation available: the flow is skipped and nothing is linked.
        server().onJson("POST", "/api/clients/7/credito/simular", 500, "{}");
        // The balance given to the dialog counts before the one in the client record: -50 would
        // bring up the debt question, but -0.009 is less than one cent of debt and does not.
        auto run = d::open(m_runs, *m_fx, d::ana(-50), -0.009);
        test::typeText(dialog()->valueField(), "200");
        test::replaceText(dialog()->termField(), "15");
        // Return in the term field saves the form as the button does.
        QTest::keyClick(dialog()->termField(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return run->done; }));
        QCOMPARE(run->answer, std::optional<double>(-120.5));
        const auto posts = server().requestsTo("POST", "/api/clients/7/account-current/entries");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = test::bodyOf(posts.first());
        QCOMPARE(body.value("tipo_movimento").toString(), "ADIANTAMENTO");
        QCOMPARE(body.value("prazo_dias").toInt(), 15);
        QCOMPARE(body.value("valor").toDouble(), 200.0);
        for (const auto& r : server().requests) QVERIFY(!r.path.contains("vincular"));
    }

    void advanceWithDebtAskedThenLinked() {
        namespace d = client_account_entry_dialog_test_detail;
        // The id 9 returned by the second route reappears in the path of the link route below, so
        // a link sent for another request would find no answer here.
        server().onJson("POST", "/api/clients/7/credito/simular", 200, R"({"decisao":{"codigo":"APROVAR"}})");
        server().onJson("POST", "/api/clients/7/credito/solicitar", 200,
                        R"({"solicitacaoId":9,"decisao":{"codigo":"APROVAR"}})");
        server().onJson("POST", "/api/clients/7/credito/solicitacoes/9/vincular", 200, "{}");
        // One whole cent is the smallest debt that asks; advanceAtTheEdgeSkipsTheQuestion() covers
        // the other side with -0.009.
        auto run = d::open(m_runs, *m_fx, d::ana(-0.01));
        test::typeText(dialog()->valueField(), "1.000");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        auto* question = d::openDialog<VarkenDialog>();
        QCOMPARE(question->titleLabel()->text(), "Empréstimo com dívida em aberto");
        QVERIFY(
            question->messageLabel()->text().contains("saldo devedor de R$ 0,01 (saldo atual: -R$ 0,01)."));
        QVERIFY(question->messageLabel()->text().contains("novo adiantamento de R$ 1.000,00 mesmo assim?"));
        test::grabToPng(question, QStringLiteral("entry_debt_question"));
        // Refusing the question leaves no request behind, which shows that it is asked before the
        // credit simulation.
        QVERIFY(d::press("Cancelar"));
        QVERIFY(server().requests.isEmpty());
        QVERIFY(dialog()->saveButton()->isEnabled());
        QVERIFY(dialog()->errorLabel()->text().isEmpty());

        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(d::press("Continuar"));
        // The debt question may still be the dialog found just after its button was pressed.
        // Waiting for another title keeps pressCreditPrimary() from clicking a button of the wrong
        // dialog.
        QVERIFY(test::waitFor([] {
            auto* v = d::openDialog<VarkenDialog>();
            return v && v->titleLabel()->text() != "Empréstimo com dívida em aberto";
        }));
        QVERIFY(d::pressCreditPrimary());
        QVERIFY(test::waitFor([&] { return run->done; }));
        QCOMPARE(run->answer, std::optional<double>(-120.5));
        // Counted without a further wait: the link has already been sent when the dialog gives its
        // answer.
        const auto links = server().requestsTo("POST", "/api/clients/7/credito/solicitacoes/9/vincular");
        QCOMPARE(links.size(), 1);
        QCOMPARE(test::bodyOf(links.first()).value("movimentoId").toInt(), 55);
    }

    // The form's screen goes while the server holds the advance: once the entry is stored, its
    // credit request is still linked to the new movement, once.
    void advanceClosedMidRequestIsStillLinked() {
        namespace d = client_account_entry_dialog_test_detail;
        WriteFollowUps followUps;
        WriteFollowUps::setInstance(&followUps);
        // A failing QVERIFY returns from the test at once, so the instance is taken back by a
        // guard. The guard is declared after `followUps` and therefore runs before that object is
        // destroyed.
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        server().onJson("POST", "/api/clients/7/credito/simular", 200, R"({"decisao":{"codigo":"APROVAR"}})");
        server().onJson("POST", "/api/clients/7/credito/solicitar", 200,
                        R"({"solicitacaoId":9,"decisao":{"codigo":"APROVAR"}})");
        server().on("POST", "/api/clients/7/account-current/entries", [](const test::RecordedRequest&) {
            test::FakeResponse response =
                test::FakeResponse::json(200, R"({"saldo_conta_corrente":-120.5,"movimento":{"id":55}})");
            // The server keeps this answer until releaseHeld(), which opens the gap in which the
            // screen can be destroyed.
            response.held = true;
            return response;
        });
        const QString link = QStringLiteral("/api/clients/7/credito/solicitacoes/9/vincular");
        server().onJson("POST", link, 200, "{}");
        // With a balance of 0 there is no debt to ask about, so the first dialog after saving is
        // the credit decision.
        d::OverScreen over;
        d::openOver(over, *m_fx, d::ana(0));
        QVERIFY(dialog());
        test::typeText(dialog()->valueField(), "1.000");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(d::pressCreditPrimary());
        // The entry must have reached the server before the screen goes; otherwise the test could
        // destroy the form before anything was sent.
        QVERIFY(test::waitFor([this] { return server().heldCount() == 1; }));

        QVERIFY(d::dropScreen(over));
        QVERIFY(test::waitFor([&] { return over.ended; }));
        // No link can go out yet, because the movement id it must carry comes with the held
        // answer.
        QVERIFY(server().requestsTo("POST", link).isEmpty());
        server().releaseHeld(0);

        QVERIFY(test::waitFor([&] { return server().requestsTo("POST", link).size() == 1; }));
        // The wait above ends at the first link. These extra passes give a second one time to show
        // up before the exact count.
        d::settle();
        const auto links = server().requestsTo("POST", link);
        QCOMPARE(links.size(), 1);
        QCOMPARE(test::bodyOf(links.first()).value("movimentoId").toInt(), 55);
        QCOMPARE(server().requestsTo("POST", "/api/clients/7/account-current/entries").size(), 1);
    }

    // The entry refused after its form went: the refusal is told on the bell, not dropped.
    void entryRefusedAfterTheFormWentIsTold() {
        namespace d = client_account_entry_dialog_test_detail;
        // Declared before `followUps`, which keeps a pointer to it, so it is destroyed after it.
        InAppNotificationCenter notices;
        WriteFollowUps followUps;
        followUps.setNotices(&notices);
        WriteFollowUps::setInstance(&followUps);
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        server().on("POST", "/api/clients/7/account-current/entries", [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(500, R"({"error":"falhou"})");
            response.held = true;
            return response;
        });
        d::OverScreen over;
        d::openOver(over, *m_fx, d::ana());
        QVERIFY(dialog());
        // A credit adjustment brings no credit decision, so saving sends the entry straight away.
        chooseType("Ajuste positivo (credito)");
        test::typeText(dialog()->valueField(), "12,5");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return server().heldCount() == 1; }));

        QVERIFY(d::dropScreen(over));
        server().releaseHeld(0);

        QVERIFY(test::waitFor([&] { return !notices.items().isEmpty(); }));
        QCOMPARE(notices.items().first().title, QStringLiteral("Lançamento na conta corrente"));
        QCOMPARE(notices.items().first().body,
                 QStringLiteral("Falha ao registrar o lancamento. Tente novamente."));
        QCOMPARE(notices.items().first().kind, InAppNotificationKind::writeFollowUp);
    }

    void creditFlowCancelledKeepsTheForm() {
        namespace d = client_account_entry_dialog_test_detail;
        server().onJson("POST", "/api/clients/7/credito/simular", 200, R"({"decisao":{"codigo":"APROVAR"}})");
        auto run = d::open(m_runs, *m_fx, d::ana(0));
        test::typeText(dialog()->valueField(), "10");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        QVERIFY(d::press("Cancelar"));
        // The entry form stays open, and this wait concerns only the dialog above it. The passes
        // that follow give an entry sent by mistake time to arrive before the check that there is
        // none.
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() == nullptr; }));
        d::settle();
        QVERIFY(server().requestsTo("POST", "/api/clients/7/account-current/entries").isEmpty());
        QVERIFY(!run->done);
        QVERIFY(dialog()->valueField()->isEnabled());
        QCOMPARE(dialog()->valueField()->text(), "10");
    }

    void failureShowsTheText() {
        namespace d = client_account_entry_dialog_test_detail;
        m_entryStatus = 500;
        auto run = d::open(m_runs, *m_fx, d::ana());
        chooseType("Ajuste positivo (credito)");
        test::typeText(dialog()->valueField(), "12,5");
        QTest::mouseClick(dialog()->saveButton(), Qt::LeftButton);
        // The form shows its own wording, not the "falhou" in the server's answer.
        QVERIFY(test::waitFor([this] {
            return dialog()->errorLabel()->text() == "Falha ao registrar o lancamento. Tente novamente.";
        }));
        QVERIFY(dialog()->saveButton()->isEnabled());
        QVERIFY(dialog()->typeBox()->isEnabled());
        QVERIFY(!run->done);
        test::grabToPng(dialog(), QStringLiteral("entry_dialog_error_light"));
        // Switches the look under the open dialog, so the second picture shows the same error in
        // dark. init() puts the light theme back for the next test.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        d::settle();
        test::grabToPng(dialog(), QStringLiteral("entry_dialog_error_dark"));
        QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return run->done; }));
        // Cancelling after a failed save gives an empty answer, so the caller does not take it for
        // a new balance.
        QVERIFY(!run->answer);
    }
};

VK_TEST_CLASS(ClientAccountEntryDialogTest)
#include "test_client_account_entry_dialog.moc"
