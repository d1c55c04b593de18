/*
 * Plays an operator at the cash desk screen with clicks and keys, and checks both the labels shown
 * and the exact requests sent. A fake desk answers the screen's HTTP reads from a few plain
 * fields, and its POST handlers change those fields, so the next reload shows the effect of an
 * action. Tests may also set the fields directly before showing the screen or between reloads. The
 * usual order is log in, set the local configuration, prepare the desk, show the screen, then act
 * and wait for the reload. Waiting rests on the history read, the last of a reload's four. The
 * fixture is built afresh for each test row and taken down screen first, because the screen uses
 * the server's data source.
 */
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "core/refresh/app_data_refresh.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_recebimentos_tab.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/root_view.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/visible_widget_lookups.h"
#include "utils/coupon_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSize>

#include <QTest>

#include <optional>

#include <nlohmann/json.hpp>

using namespace vk;

namespace test_caixa_screen_detail {

using test::visibleButton;

// The desk's labels wrap on narrow windows, so their amounts carry no-break joins.
bool showsLabel(QWidget* root, const QString& text) {
    // Expected texts can therefore be written with plain spaces: they go through the same joining
    // as the amounts on the labels before they are compared.
    return test::showsLabel(root, fmt::keepMoneyTogether(text));
}

// A cash desk server: one session and the movements registered through it.
struct FakeCashDesk {
    // Whether a session is open. The open and close handlers set it, and tests set it directly to
    // start with a desk that is already open.
    bool open = false;
    // Opening balance reported by the status read. Opening a session overwrites it; closing leaves
    // it as it was.
    double initial = 0;
    // Movement type and positive value, in the order registered. The direction is in the type's
    // prefix, "entrada_" or "saida_", and the value carries no sign.
    QList<std::pair<QString, double>> movements;
    // While true, new status answers are marked as held and wait for the server's releaseHeld. The
    // other reads are answered as usual, so a reload stops at its first request.
    bool holdStatus = false;

    // The handlers capture this desk's address and read its fields at the time of each request, so
    // the desk must stay in place while the server can be asked. Calling install again puts these
    // answers back after a test has registered its own for one of the paths.
    void install(test::FakeApiServer& server) {
        server.on("GET", "/api/caixa/session/status", [this](const test::RecordedRequest&) {
            // The body is written out when the request arrives. A held answer thus carries the
            // desk as it was then, whatever the fields say by the time it is released.
            nlohmann::ordered_json body = {{"hasOpenSession", open},
                                           {"id", open ? 77 : 0},
                                           {"status", open ? "aberto" : "fechado"},
                                           {"operatorName", open ? "joao" : ""},
                                           {"openedAt", open ? "2026-01-15T09:00:00" : ""},
                                           {"initialBalance", initial}};
            test::FakeResponse r = test::FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
            r.held = holdStatus;
            return r;
        });
        server.on("GET", "/api/caixa/summary", [this](const test::RecordedRequest&) {
            double in = 0, out = 0;
            // Only cash counts here. After a PIX entry of 80.25 and a cash withdrawal of 200 the
            // answer has 0 in and 200 out, which is how an opening balance of 1500 comes to show
            // 1300.
            for (const auto& [type, value] : movements) {
                if (type == "entrada_dinheiro") in += value;
                if (type == "saida_dinheiro") out += value;
            }
            // The three general totals stay at zero whatever was registered, so an amount on a
            // PIX, card or transfer card has to come from the movements list.
            nlohmann::ordered_json body = {{"totalEntradas", 0},
                                           {"totalSaidas", 0},
                                           {"saldoAtual", 0},
                                           {"totalEntradasDinheiro", in},
                                           {"totalSaidasDinheiro", out}};
            return test::FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
        });
        server.on("GET", "/api/caixa/movements", [this](const test::RecordedRequest&) {
            // Starts as an explicit array so that a desk without movements answers "[]"; a
            // default-constructed JSON value would be written as "null".
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            // Ids are given anew on every read, counting from 1 in list order. They stay the same
            // between reloads as long as movements are only appended. The period in the query is
            // not looked at: the whole list comes back for any dates.
            int id = 1;
            for (const auto& [type, value] : movements)
                list.push_back({{"id", id++},
                                {"type", type.toStdString()},
                                {"value", value},
                                {"dateTime", "2026-01-15T10:00:00"}});
            return test::FakeResponse::json(200, QByteArray::fromStdString(list.dump()));
        });
        // The history is always empty, but the request matters: tests count it to know how many
        // reloads there were.
        server.onJson("GET", "/api/caixa/session/history", 200, "[]");
        // Takes the balance from the request, so the reload that follows shows what the screen
        // really sent. A missing "saldo_inicial" reads as 0, while a body that is not JSON makes
        // the parser throw.
        server.on("POST", "/api/caixa/session/open", [this](const test::RecordedRequest& request) {
            const auto body = nlohmann::json::parse(request.body.toStdString());
            open = true;
            initial = body.value("saldo_inicial", 0.0);
            return test::FakeResponse::json(201, R"({"id":77})");
        });
        // Closes whatever session is named. The body is not checked here; the test compares it
        // byte for byte instead.
        server.on("POST", "/api/caixa/session/close", [this](const test::RecordedRequest&) {
            open = false;
            return test::FakeResponse::json(200, R"({"ok":true})");
        });
        // Accepts any movement, with or without an open session and with any value. When a test
        // finds nothing sent, the refusal was therefore the screen's own and not the server's.
        server.on("POST", "/api/caixa/movements", [this](const test::RecordedRequest& request) {
            const auto body = nlohmann::json::parse(request.body.toStdString());
            movements.append(
                {QString::fromStdString(body.value("tipo_movimentacao", "")), body.value("valor", 0.0)});
            return test::FakeResponse::json(201, R"({"ok":true})");
        });
    }
};

}  // namespace test_caixa_screen_detail

// Qt Test runs init() and cleanup() around every data row, so request counts start from nothing in
// each row. Functions ending in _data are paired with their tests by name, wherever they stand in
// the class.
class CaixaScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the fake server, the data source and the login controller. The screen holds references
    // into it, so it has to outlive m_screen.
    std::unique_ptr<test::AuthHarness> m_auth;
    // Kept by value and reset by assignment, so its address, which the server's handlers hold, is
    // the same for the whole run.
    test_caixa_screen_detail::FakeCashDesk m_desk;
    std::unique_ptr<CaixaScreen> m_screen;
    // Held from initTestCase() to cleanupTestCase(), so one instance covers every test of the
    // class.
    std::optional<test::ScopedAppLook> m_look;

    // Separate from showing the screen because one test needs nobody logged in, and another logs
    // in only after the window stands.
    void login() {
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        // A failed check in a helper returns from the helper only. The calling test goes on, with
        // the failure recorded.
        QVERIFY(m_auth->state().user);
    }
    // Changes the active flag and the mode, with the third setting fixed to transfer and cash.
    // Call it before the screen is shown, or follow it with a reload when the screen already
    // stands.
    void setConfig(bool active, const QString& mode) {
        test::await(
            CouponPreferences::setCashLocalConfig(active, mode, QStringLiteral("transferencia_e_dinheiro")));
    }
    // Builds the screen, shows it and returns after the first load has ended. Other services pass
    // through unchanged, but currentUser is always replaced by the harness's login.
    void showScreen(int width = 1366, CaixaRouteParams params = {},
                    CaixaScreenController::Services services = {}, int height = 768) {
        AuthController* auth = m_auth->controller.get();
        // Asks for the login state at each call instead of keeping a user, so a screen shown
        // before a login would still see it.
        services.currentUser = [auth] { return auth->state().user; };
        m_screen = std::make_unique<CaixaScreen>(*m_auth->fx.dataSource, params, services);
        m_screen->resize(width, height);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] { return loaded(); }));
    }
    // The flag for loading is not enough by itself, since it may be off before the first reload
    // has begun. A status or an error has to be there too; an error counts, because a failed read
    // also ends a load.
    bool loaded() const {
        const CaixaScreenState& s = m_screen->controller().state();
        return (s.sessionStatus.has_value() || s.sessionStatusError.has_value()) && !s.loading;
    }
    // The argument is the count from historyRequests(), taken before the action that causes the
    // reload. One more history request shows that a new reload got to its last read, and loaded()
    // that it ended. Taking the count after the click could miss a quick reload and wait in vain.
    void waitReloaded(int statusRequestsBefore) {
        QVERIFY(test::waitFor([&] {
            return m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size() >
                       statusRequestsBefore &&
                   loaded();
        }));
    }
    // One history read per reload makes this the number of reloads so far, the first load
    // included.
    int historyRequests() const {
        return m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size();
    }
    QString snack() { return vk::test::snackText(m_screen.get()); }
    // Returns null when no dialog appears in time. It takes whichever dialog is open, so where one
    // dialog follows another the tests wait for the title of the second instead, or they could get
    // the first one again.
    VarkenDialog* waitDialog() {
        VarkenDialog* dialog = nullptr;
        test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; });
        return dialog;
    }
    // Empty until something was posted to the path, which lets tests use it as a wait condition.
    // With several posts only the newest is seen.
    QByteArray lastBody(const QString& path) {
        const auto sent = m_auth->fx.server.requestsTo("POST", path);
        return sent.isEmpty() ? QByteArray() : sent.last().body;
    }
    void shot(const QString& name) { test::grabToPng(m_screen->window(), QStringLiteral("caixa_") + name); }

    // Posts the keys of `typed` and an Enter to the field at once, as keys that waited in the
    // queue while the program was busy, each with the keyboard's own time `gapMs` after the last.
    static void postBurst(QLineEdit* field, const QString& typed, quint64 gapMs) {
        // Example for "1.500,00" with a gap of 130: the eight characters are stamped 5,000,000 to
        // 5,000,910 and the Enter 5,001,040. With a gap of 10 the Enter is stamped 5,000,080.
        quint64 at = 5'000'000;
        const auto post = [&](int key, const QString& text) {
            // Made on the heap because postEvent takes ownership and deletes the event after
            // delivery.
            auto* event = new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
            // A key event made by hand has the time 0 until it is set, and then all the keys would
            // seem to come at the same moment.
            event->setTimestamp(at);
            QCoreApplication::postEvent(field, event);
            at += gapMs;
        };
        for (const QChar c : typed) {
            // Digits follow each other in Qt's key codes, so '5' becomes Key_0 + 5, which is
            // Key_5. The line edit inserts the event's text, not its key, so a character without a
            // code here would still be typed.
            const int key = c.isDigit()             ? Qt::Key_0 + c.digitValue()
                            : c == QLatin1Char('.') ? int(Qt::Key_Period)
                            : c == QLatin1Char(',') ? int(Qt::Key_Comma)
                                                    : int(Qt::Key_unknown);
            post(key, QString(c));
        }
        post(Qt::Key_Return, QStringLiteral("\r"));
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    // Settings are cleared before the harness is built and again in cleanup(), so a mode set by
    // one row does not reach the next. The desk is emptied before it is installed, which leaves it
    // closed and without movements.
    void init() {
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_auth = std::make_unique<test::AuthHarness>();
        m_auth->fx.signIn();
        m_desk = test_caixa_screen_detail::FakeCashDesk{};
        m_desk.install(m_auth->fx.server);
    }
    // "Abrir Caixa" over keys that waited in the queue: typed 130 ms apart (a person) they open
    // the desk with what was typed; 10 ms apart (a scanner's burst) the guard puts the field
    // back and its Enter confirms nothing, so no session is opened with R$ 0,00.
    void theOpeningTellsTypingFromAScannerByTheKeysOwnTimes_data() {
        QTest::addColumn<quint64>("gapMs");
        QTest::addColumn<bool>("opened");
        QTest::newRow("typed 130 ms apart") << quint64(130) << true;
        QTest::newRow("a burst 10 ms apart") << quint64(10) << false;
    }
    void theOpeningTellsTypingFromAScannerByTheKeysOwnTimes() {
        QFETCH(quint64, gapMs);
        QFETCH(bool, opened);
        login();
        showScreen();
        // The guard is one object for the whole program. Resetting it first drops what earlier
        // tests left in it, and attaching it afterwards makes it watch the keys of this test.
        ScannerEnterGuard::instance().resetForTests();
        ScannerEnterGuard::instance().ensureAttached();
        // A destructor does the detaching so that it happens on every way out: the early return of
        // the typed row, a failed check, and the normal end.
        struct Detach {
            ~Detach() { ScannerEnterGuard::instance().resetForTests(); }
        } detach;
        test::click(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));
        VarkenDialog* dialog = waitDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("caixaSaldoInicialField"));
        QVERIFY(field && field->hasFocus());
        // Becomes null if the dialog is deleted, so the later check can ask about it without
        // touching a dead object.
        QPointer<VarkenDialog> open(dialog);
        postBurst(field, QStringLiteral("1.500,00"), gapMs);
        // Delivers all nine keys in one go. Hardly any time passes between them in either row, so
        // the times stamped on the events are what tells the rows apart.
        QCoreApplication::sendPostedEvents(field);
        if (opened) {
            QVERIFY(test::waitFor([&] { return !lastBody("/api/caixa/session/open").isEmpty(); }));
            // The comparison is on bytes, so the order of the keys and the form "1500.0" count
            // too. Typed with a thousands dot and a decimal comma, the amount has to arrive as a
            // plain number.
            QCOMPARE(lastBody("/api/caixa/session/open"),
                     QByteArray(R"({"usuario_id":8,"usuario":"joao","saldo_inicial":1500.0})"));
            return;
        }
        // The burst's Enter was refused: the dialog stays with the field as it was, nothing sent.
        QVERIFY(open && open->isVisible());
        QCOMPARE(field->text(), QString());
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/session/open").isEmpty());
        // A person's Enter afterwards, on what they then type, still opens it.
        m_clock->advance(ScannerEnterGuard::kIgnoreWindowMs + 1);
        for (const QChar c : QStringLiteral("20,00")) {
            // Each key, and the Enter after the loop, comes 150 ms after the one before by the
            // fake clock. That is slower than the 130 ms which the first row expects to pass as
            // typing.
            m_clock->advance(150);
            QTest::keyClick(field, c.toLatin1());
        }
        m_clock->advance(150);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return !lastBody("/api/caixa/session/open").isEmpty(); }));
        QCOMPARE(lastBody("/api/caixa/session/open"),
                 QByteArray(R"({"usuario_id":8,"usuario":"joao","saldo_inicial":20.0})"));
    }

    void cleanup() {
        // The prepared answer belongs to the whole program, so one left behind would answer the
        // date picker of a later test.
        setDatePickerAnswerForTests({});
        // A test that stopped halfway can leave a dialog open. It is rejected while the screen and
        // its services still exist, since the code waiting for its answer belongs to them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        // The order matters: the screen goes first, then the objects waiting for deleteLater, and
        // after them the data source and controller they may refer to. The clock goes last of the
        // fixture's parts.
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_auth.reset();
        m_clock.reset();
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
    }

    // Opening with "1.500,00", a PIX entry, a cash withdrawal and the closing with the balance shown.
    void operatorRunsTheDay_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void operatorRunsTheDay() {
        QFETCH(QString, look);
        // Applied before the screen is built, so the screen starts in the look of the row.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        login();
        showScreen();
        QVERIFY(
            test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Status do Caixa: FECHADO")));
        // With no session the opening balance is a dash and not R$ 0,00, which would read as a
        // session opened with nothing.
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Saldo inicial: —")));
        QVERIFY(test_caixa_screen_detail::showsLabel(
            m_screen.get(), QStringLiteral("Saldo disponível: R$ 0,00 (no período)")));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Resumo financeiro")));
        for (const char* card : {"Cartão", "Dinheiro", "PIX", "Transferência"})
            QVERIFY2(test_caixa_screen_detail::showsLabel(m_screen.get(), QString::fromUtf8(card)), card);
        shot(QStringLiteral("closed_") + look);

        // Opening: the amount as Brazilians type it, Enter confirms.
        int before = historyRequests();
        // Counted before the click, for waitReloaded() compares against it. The same is done
        // before each later step of the day.
        QPushButton* abrir =
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa"));
        QVERIFY(abrir);
        test::click(abrir);
        VarkenDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Abrir Caixa"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("caixaSaldoInicialField"));
        QVERIFY(field && field->hasFocus());
        // The dot groups thousands and the comma starts the decimals, so this has to reach the
        // server as 1500.0, not as 1.5.
        QTest::keyClicks(field, QStringLiteral("1.500,00"));
        test::grabToPng(dialog, QStringLiteral("caixa_opening_dialog_") + look);
        QTest::keyClick(field, Qt::Key_Return);
        waitReloaded(before);
        QCOMPARE(lastBody("/api/caixa/session/open"),
                 QByteArray(R"({"usuario_id":8,"usuario":"joao","saldo_inicial":1500.0})"));
        QCOMPARE(snack(), QStringLiteral("Caixa aberto com sucesso"));
        QVERIFY(
            test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Status do Caixa: ABERTO")));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                     QStringLiteral("Saldo disponível: R$ 1.500,00")));
        // An open desk takes the button away altogether instead of disabling it.
        QVERIFY(!test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));

        // A PIX entry.
        before = historyRequests();
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Registrar entrada")));
        dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Registrar entrada"));
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("caixaMovimentoValor"));
        auto* method = dialog->findChild<QComboBox*>(QStringLiteral("caixaMovimentoForma"));
        // Cash is offered, and offered first, because a session is open. With a closed desk the
        // list starts at PIX, as amountsNotAboveZeroRecordNothing() checks.
        QCOMPARE(method->currentText(), QStringLiteral("Dinheiro"));
        QTest::keyClicks(value, QStringLiteral("80,25"));
        // The method is chosen with the keyboard: one step down from cash is PIX, so this also
        // fixes the order of the first two entries.
        method->setFocus();
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentText(), QStringLiteral("PIX"));
        test::grabToPng(dialog, QStringLiteral("caixa_movement_dialog_") + look);
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        // Waits for the title, not just for a dialog, as the entry dialog may still be open when
        // "Salvar" has been clicked.
        QVERIFY(test::waitFor([&] {
            auto* d = test::openDialog<VarkenDialog>();
            return d && d->titleLabel()->text() == QStringLiteral("Confirmar movimentação");
        }));
        dialog = test::openDialog<VarkenDialog>();
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Tipo: Entrada (PIX)")));
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Valor: R$ 80,25")));
        test::grabToPng(dialog, QStringLiteral("caixa_confirm_dialog_") + look);
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        waitReloaded(before);
        // There is no "observacao" in the body because no note was typed; the withdrawal below,
        // which has one, sends it.
        QCOMPARE(lastBody("/api/caixa/movements"),
                 QByteArray(R"({"tipo_movimentacao":"entrada_pix","valor":80.25,"usuario":"joao"})"));
        QCOMPARE(snack(), QStringLiteral("Movimentação registrada com sucesso"));
        auto* pixCard = m_screen->findChild<QWidget*>(QStringLiteral("caixaMethodCard_pix"));
        // The symbol and the amount never part when the card wraps.
        QVERIFY(test::findWidgetByText(pixCard, QStringLiteral("Entradas: R$\u00A080,25")));
        // The PIX entry leaves the balance available at the opening amount, because only cash
        // moves it.
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                     QStringLiteral("Saldo disponível: R$ 1.500,00")));

        // A cash withdrawal with a note.
        before = historyRequests();
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Registrar saída")));
        dialog = waitDialog();
        // An amount without decimals is accepted as whole reais: "200" goes out as 200.0.
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("caixaMovimentoValor")),
                         QStringLiteral("200"));
        // The blanks around the note are typed on purpose: the body below has to carry it trimmed,
        // as "troco".
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QStringLiteral("caixaMovimentoObservacao")),
                         QStringLiteral(" troco "));
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] {
            auto* d = test::openDialog<VarkenDialog>();
            return d && d->titleLabel()->text() == QStringLiteral("Confirmar movimentação");
        }));
        test::click(test::openDialog<VarkenDialog>()->actionButton(QStringLiteral("Confirmar")));
        waitReloaded(before);
        QCOMPARE(
            lastBody("/api/caixa/movements"),
            QByteArray(
                R"({"tipo_movimentacao":"saida_dinheiro","valor":200.0,"usuario":"joao","observacao":"troco"})"));
        // 1500.00 from the opening less 200.00 withdrawn in cash gives 1300.00; the 80.25 by PIX
        // stays out of the sum.
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                     QStringLiteral("Saldo disponível: R$ 1.300,00")));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                     QStringLiteral("Saídas dinheiro: R$ 200,00")));
        shot(QStringLiteral("open_") + look);

        // Closing sends the balance shown.
        before = historyRequests();
        test::click(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Fechar caixa")));
        dialog = waitDialog();
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("Deseja fechar o caixa atual?"));
        test::click(dialog->actionButton(QStringLiteral("Fechar caixa")));
        waitReloaded(before);
        // The session id 77 comes from the status read, and the final balance is the one the
        // screen has just shown, with no amount asked for in the dialog.
        QCOMPARE(lastBody("/api/caixa/session/close"),
                 QByteArray(R"({"sessao_id":77,"saldo_final":1300.0})"));
        QCOMPARE(snack(), QStringLiteral("Caixa fechado com sucesso"));
        QVERIFY(
            test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Status do Caixa: FECHADO")));
    }

    // Which actions the operator may use, in the wide toolbar and in the narrow menu.
    void enablingMatrix_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("movements");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("abrir");
        QTest::addColumn<bool>("note");
        // The two widths stand on either side of the switch between layouts: 899 has to be narrow
        // and 900 wide, so a limit moved by one pixel fails a row.
        for (int width : {899, 900}) {
            const QByteArray w = QByteArray::number(width);
            // In each row the values after the mode are: session open, movements allowed, closing
            // allowed, opening offered, note expected. An inactive desk allows none of the three
            // actions.
            QTest::newRow(QByteArray(w + " inactive").constData())
                << width << false << "hibrido" << false << false << false << false << true;
            // In this mode movements are allowed without a session, and there is nothing to open
            // or close.
            QTest::newRow(QByteArray(w + " eletronico closed").constData())
                << width << true << "eletronico" << false << true << false << false << true;
            // A physical desk needs a session first: movements are off and "Abrir Caixa" is the
            // way on. The note about electronic methods is not expected here, as those are not
            // available either.
            QTest::newRow(QByteArray(w + " fisico closed").constData())
                << width << true << "fisico" << false << false << false << true << false;
            QTest::newRow(QByteArray(w + " hibrido open").constData())
                << width << true << "hibrido" << true << true << true << false << false;
        }
    }
    // The route's code goes to the payment by code once, after the first reload; only a
    // settled or already paid code reloads the page and is remembered for the next call.
    void routeCodeHandedOverOnce_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("settles");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<bool>("remembered");
        using R = CaixaPaymentByCodeResult;
        // A confirmed code is remembered only when the payment was settled. With a part still
        // pending it reloads the page but may be read again, while an already paid code is
        // remembered without the service settling anything.
        QTest::newRow("confirmed and settled") << int(R::confirmed) << true << 1 << true;
        QTest::newRow("confirmed, part still pending") << int(R::confirmed) << false << 1 << false;
        QTest::newRow("already paid") << int(R::alreadyPaid) << false << 1 << true;
        QTest::newRow("cancelled") << int(R::cancelled) << false << 0 << false;
        QTest::newRow("error") << int(R::error) << false << 0 << false;
        QTest::newRow("not found") << int(R::notFound) << false << 0 << false;
    }
    void routeCodeHandedOverOnce() {
        QFETCH(int, result);
        QFETCH(bool, settles);
        QFETCH(int, reloads);
        QFETCH(bool, remembered);
        login();
        // Both collections live as long as the program, so code 4000 from an earlier row would
        // otherwise still be there.
        caixaPaymentConfirmedCodesThisSession().clear();
        caixaPaymentConfirmedByThisSession().clear();
        // Shared with the service because the screen, which keeps the service, lives until
        // cleanup() and so outlasts this function's locals.
        auto handed = std::make_shared<QList<std::pair<QString, std::optional<int>>>>();
        // Stays at -1 until the service is called, a value no count of requests can have.
        auto reloadsBefore = std::make_shared<int>(-1);
        CaixaScreenController::Services services;
        services.confirmPaymentByCode =
            [handed, result, settles, this, reloadsBefore](
                QString code, std::optional<int> tenant) -> QCoro::Task<CaixaPaymentByCodeResult> {
            handed->append({code, tenant});
            *reloadsBefore = historyRequests();
            // Stands for a payment settled in full: the code enters the program's set, and the
            // screen has to pick that up from there.
            if (settles) caixaPaymentConfirmedCodesThisSession().insert(QStringLiteral("4000"));
            // Done for every outcome, so the name alone must not make the screen remember a code:
            // the cancelled and pending rows have it and still expect nothing remembered.
            caixaPaymentConfirmedByThisSession().insert(QStringLiteral("4000"), QStringLiteral("Ana"));
            co_return static_cast<CaixaPaymentByCodeResult>(result);
        };
        // A code reader left without a code.
        services.scanCode = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        CaixaRouteParams params;
        params.authCode = QStringLiteral("4000");
        params.pixTenant = 5;
        showScreen(1366, params, services);
        QVERIFY(test::waitFor([&] { return handed->size() == 1 && loaded(); }));
        QCOMPARE(handed->first().first, QStringLiteral("4000"));
        QCOMPARE(handed->first().second, std::optional<int>(5));
        QCOMPARE(*reloadsBefore, 1);  // after the first reload
        QVERIFY(test::waitFor([&] { return loaded() && historyRequests() == 1 + reloads; }));
        QCOMPARE(historyRequests(), 1 + reloads);
        QVERIFY(m_screen->controller().routeCodeConsumed());
        QCOMPARE(m_screen->controller().confirmedCodes().contains(QStringLiteral("4000")), remembered);

        // A second reading of the same code: the screen's memory joins the program's first.
        caixaPaymentConfirmedCodesThisSession().clear();
        test::await(m_screen->controller().confirmPaymentByAuthCode(QStringLiteral("4000"), std::nullopt));
        QCOMPARE(handed->size(), 2);
        QCOMPARE(handed->last().second, std::optional<int>(5));  // the route's tenant applies
        // This leaves the already paid row. In the settled row the service inserts the code by
        // itself, so finding it there would prove nothing about the screen.
        if (remembered && !settles)
            QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("4000")));
        // The reader gave nothing: the empty code still goes on (and ends there).
        test::await(m_screen->controller().scanAndConfirmPayment());
        QCOMPARE(handed->size(), 3);
        QCOMPARE(handed->last().first, QString());
    }

    // With the receivables tab named in the route, the screen must not pay the code itself, or it
    // could be handled twice.
    void routeCodeLeftToTheReceivablesTab() {
        login();
        int handed = 0;
        CaixaScreenController::Services services;
        services.confirmPaymentByCode =
            [&handed](QString, std::optional<int>) -> QCoro::Task<CaixaPaymentByCodeResult> {
            ++handed;
            co_return CaixaPaymentByCodeResult::confirmed;
        };
        CaixaRouteParams params;
        params.authCode = QStringLiteral("4000");
        params.tab = QStringLiteral("recebimentos");
        showScreen(1366, params, services);
        QVERIFY(test::waitFor([&] { return loaded(); }));
        // showScreen() has already waited for the first reload, after which a code meant for the
        // screen would be handed over.
        QCOMPARE(handed, 0);
    }

    void enablingMatrix() {
        QFETCH(int, width);
        QFETCH(bool, active);
        QFETCH(QString, mode);
        QFETCH(bool, open);
        login();
        setConfig(active, mode);
        // Set on the server's side, with no opening through the dialog, so the first status read
        // already finds the session.
        m_desk.open = open;
        showScreen(width);
        QCOMPARE(m_screen->isNarrow(), width < 900);
        for (const char* label : {"Escanear QR Code", "Registrar entrada", "Registrar saída"}) {
            QPushButton* b =
                test_caixa_screen_detail::visibleButton(m_screen.get(), QString::fromUtf8(label));
            QVERIFY2(b, label);
            // Compares with the data column of that name. Reading a QR code follows the same rule
            // as the manual entries and withdrawals, so one column serves all three.
            QTEST(b->isEnabled(), "movements");
        }
        QTEST(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Fechar caixa"))
                  ->isEnabled(),
              "close");
        QVERIFY(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Histórico de sessões"))
                ->isEnabled());
        // Compares whether the button is there at all, unlike the actions above, which stay
        // visible and are only disabled.
        QTEST(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")) != nullptr,
            "abrir");
        QVERIFY(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Hoje"))->isEnabled());
        const bool noteShown = test_caixa_screen_detail::showsLabel(
            m_screen.get(),
            QStringLiteral("Caixa físico fechado: entradas/saídas só em PIX, cartão ou transferência."));
        QFETCH(bool, note);
        // The note is a matter of the narrow menu: the same state at 900 must not show it, even
        // where the column says true.
        QCOMPARE(noteShown, note && width < 900);
        QVERIFY(test_caixa_screen_detail::showsLabel(
            m_screen.get(), QStringLiteral("Configuração: ") +
                                (active ? QStringLiteral("Ativo") : QStringLiteral("Desativado")) +
                                QStringLiteral(" | Modo: ") + mode.toUpper()));
        if (QByteArray(QTest::currentDataTag()).contains("hibrido open") ||
            QByteArray(QTest::currentDataTag()).contains("fisico"))
            shot(QStringLiteral("matrix_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    }

    void narrowMenuCollapses() {
        login();
        showScreen(899);
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Toque para recolher")));
        // The menu starts expanded below 900, so this first click has to collapse it and hide its
        // actions.
        test::click(m_screen->findChild<QPushButton*>(QStringLiteral("caixaMobileActionsHeader")));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Toque para expandir")));
        QVERIFY(
            !test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Registrar entrada")));
    }

    void refusalsSendNothing() {
        // Nobody logged in: the opening is refused after the dialog.
        showScreen();
        test::click(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));
        VarkenDialog* dialog = waitDialog();
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("caixaSaldoInicialField")),
                         QStringLiteral("10"));
        test::click(dialog->actionButton(QStringLiteral("Abrir")));
        QVERIFY(
            test::waitFor([&] { return snack() == QStringLiteral("Usuário inválido para abrir caixa"); }));
        // Cancelled dialog: nothing, and no message.
        SnackBar::current(m_screen.get())->dismiss();
        test::click(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));
        dialog = waitDialog();
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([] { return !test::openDialog<VarkenDialog>(); }));
        // No session to close.
        test::await(m_screen->controller().closeCashSession());
        QCOMPARE(snack(), QStringLiteral("Nenhuma sessão aberta para fechar"));
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/session/open").isEmpty());
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/session/close").isEmpty());
    }

    void inactiveAndPhysicalOnlyRefuseMovements() {
        login();
        setConfig(false, QStringLiteral("hibrido"));
        showScreen();
        // The buttons are disabled in both of these states, so the controller is called directly
        // to reach its own checks.
        test::await(m_screen->controller().registerManualMovement(true));
        QCOMPARE(snack(), QStringLiteral("Caixa desativado nas configurações."));
        setConfig(true, QStringLiteral("fisico"));
        // The new mode was stored while the screen was standing, and the reload makes the screen
        // work with it.
        test::await(m_screen->controller().reloadAll());
        test::await(m_screen->controller().registerManualMovement(false));
        QCOMPARE(snack(), QStringLiteral("Abra o caixa físico para registrar movimentações em dinheiro."));
        // Unlike the opening without a user, these refusals come before any dialog is shown.
        QVERIFY(!test::openDialog<VarkenDialog>());
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/movements").isEmpty());
    }

    void amountsNotAboveZeroRecordNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
    }
    void amountsNotAboveZeroRecordNothing() {
        QFETCH(QString, typed);
        login();
        showScreen();
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Registrar entrada")));
        VarkenDialog* dialog = waitDialog();
        // Electronic methods only while no session is open.
        auto* method = dialog->findChild<QComboBox*>(QStringLiteral("caixaMovimentoForma"));
        QCOMPARE(method->count(), 3);
        QCOMPARE(method->currentText(), QStringLiteral("PIX"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("caixaMovimentoNotaFechado")));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("caixaMovimentoValor")), typed);
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        // No dialog at all may remain, so this covers the confirmation as well as the entry form:
        // an amount that is not above zero ends the action there.
        QVERIFY(test::waitFor([] { return !test::openDialog<VarkenDialog>(); }));
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/movements").isEmpty());
        // The action ends without a message, neither an error nor the success text.
        QCOMPARE(snack(), QString());
    }

    void periodFilter() {
        login();
        showScreen();  // the fake clock's today: 15/01/2026
        QVERIFY(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Início: 15/01/2026")));
        test::click(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Semana")));
        QVERIFY(test::waitFor([this] { return loaded(); }));
        // The week is seven days with today included: 15 January less 6 days is 9 January.
        QCOMPARE(m_screen->controller().state().startDate, QDate(2026, 1, 9));
        const auto last = m_auth->fx.server.requestsTo("GET", "/api/caixa/movements").last();
        QCOMPARE(last.query.queryItemValue("start_date"), QStringLiteral("2026-01-09"));
        QCOMPARE(last.query.queryItemValue("end_date"), QStringLiteral("2026-01-15"));
        // A start after the end moves the end.
        setDatePickerAnswerForTests([](QDate, QDate first, QDate lastDay) {
            return first == QDate(2020, 1, 1) && lastDay == QDate(2027, 1, 15)
                       ? std::optional(QDate(2026, 2, 1))
                       : std::nullopt;
        });
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Início: 09/01/2026")));
        QVERIFY(test::waitFor(
            [this] { return loaded() && m_screen->controller().state().startDate == QDate(2026, 2, 1); }));
        // The start of 1 February lies after the end of 15 January, so the end is pulled along to
        // the same day and the period is never reversed.
        QCOMPARE(m_screen->controller().state().endDate, QDate(2026, 2, 1));
        // An end before the start moves the start.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return std::optional(QDate(2026, 1, 3)); });
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Fim: 01/02/2026")));
        QVERIFY(test::waitFor(
            [this] { return loaded() && m_screen->controller().state().endDate == QDate(2026, 1, 3); }));
        QCOMPARE(m_screen->controller().state().startDate, QDate(2026, 1, 3));
        // Cancelled: nothing changes.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return std::nullopt; });
        const int before = historyRequests();
        test::click(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Fim: 03/01/2026")));
        QCOMPARE(historyRequests(), before);
        QVERIFY(
            test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Início: 03/01/2026")));
    }

    void readsInOrderAndOnlyTheNewestReloadApplies() {
        login();
        showScreen();
        QStringList order;
        for (const auto& r : m_auth->fx.server.requests)
            if (r.path.startsWith("/api/caixa/")) order << r.path;
        // The reads go one after another in this order. The helpers of this class rely on it: a
        // history request means that the three before it were already sent.
        QCOMPARE(order, (QStringList{"/api/caixa/session/status", "/api/caixa/summary",
                                     "/api/caixa/movements", "/api/caixa/session/history"}));
        // An older reload whose answer comes late changes nothing.
        m_desk.holdStatus = true;
        auto older = m_screen->controller().reloadAll();
        // The held request has to have arrived before the desk changes, because that fixes its
        // answer as "fechado".
        QVERIFY(test::waitFor([this] { return m_auth->fx.server.heldCount() == 1; }));
        m_desk.holdStatus = false;
        m_desk.open = true;
        m_desk.initial = 40;
        // The newer reload runs from start to end while the older one still waits for its first
        // answer.
        test::await(m_screen->controller().reloadAll());
        QVERIFY(m_screen->controller().state().isOpenSession());
        m_desk.open = false;  // what the late answer would say was already read; its reload is stale
        m_auth->fx.server.releaseHeld(0);
        // The task cannot be copied, so it is moved into await(), which returns once the stale
        // reload has run out.
        test::await(std::move(older));
        // The late answer says closed; had it been applied, the session would be gone from the
        // state here.
        QVERIFY(m_screen->controller().state().isOpenSession());
        QVERIFY(!m_screen->controller().state().loading);
    }

    // A payment booked on another road (the background scanner, a link, another tab) raises the
    // refresh counter: the open desk shows it after one reload, however many raises came at once.
    void paymentBookedElsewhereMovesTheDeskOnce() {
        login();
        m_desk.open = true;
        m_desk.initial = 1500;
        showScreen();
        // Counts every movement the screen holds, whatever its type.
        const auto cash = [this] { return m_screen->controller().state().movements.size(); };
        QCOMPARE(cash(), 0);
        const int before = historyRequests();
        // Put straight into the server's list, so the screen can learn of it only by reading
        // again.
        m_desk.movements.append({QStringLiteral("entrada_dinheiro"), 935});  // booked by the scanner
        bumpAppDataRefresh();
        bumpAppDataRefresh();  // the same booking told twice in one turn
        waitReloaded(before);
        QVERIFY(test::waitFor([&] { return cash() == 1; }));
        // Nothing more is asked once the reload is done.
        QVERIFY(test::waitFor([this] { return m_auth->fx.server.heldCount() == 0 && loaded(); }));
        // Gives a second reload, if one was queued by the second raise, the chance to start, so
        // that the exact count below would see it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(loaded());
        QCOMPARE(historyRequests(), before + 1);
    }

    // A session status that could not be read is said as such, never as "FECHADO": the desk
    // offers no "Abrir Caixa", opens nothing and says why; the next good reload shows the desk.
    // The screen's side of a failed read; the time-out is the data source's and has its own rows.
    void unreadStatusOpensNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void unreadStatusOpensNothing() {
        QFETCH(int, status);
        login();
        // Replaces only the status answer that init() installed; the summary, movements and
        // history go on answering normally.
        m_auth->fx.server.on("GET", "/api/caixa/session/status",
                             [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        const auto reads = [this] {
            return static_cast<int>(m_auth->fx.server.requestsTo("GET", "/api/caixa/session/status").size());
        };
        AuthController* auth = m_auth->controller.get();
        CaixaScreenController::Services services;
        services.currentUser = [auth] { return auth->state().user; };
        // Built by hand and not with showScreen(), because the wait for the load has to go through
        // finishAfterTimeOuts(), which is given the fake clock and the number of status reads.
        m_screen = std::make_unique<CaixaScreen>(*m_auth->fx.dataSource, CaixaRouteParams{}, services);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [this] { return loaded(); }, reads, status));
        const QString message =
            QStringLiteral("Não foi possível consultar o status do caixa. Tente novamente.");
        QVERIFY2(test::waitFor([&] { return snack() == message; }), qPrintable(snack()));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                     QStringLiteral("Status do Caixa: INDISPONÍVEL")));
        QVERIFY(!test_caixa_screen_detail::showsLabel(m_screen.get(),
                                                      QStringLiteral("Status do Caixa: FECHADO")));
        QVERIFY(!test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));
        if (status == 500) shot(QStringLiteral("status_unread"));
        // The button is not offered, so the controller is asked directly. The wait returns with no
        // dialog answered, which shows that the opening stopped before asking for an amount.
        test::await(m_screen->controller().openCashSession());
        QVERIFY(m_auth->fx.server.requestsTo("POST", "/api/caixa/session/open").isEmpty());

        // The server answers again: the desk reads closed and may be opened.
        m_desk.install(m_auth->fx.server);
        const int before = historyRequests();
        test::await(m_screen->controller().reloadAll());
        waitReloaded(before);
        // A good read has to clear the old error, not just add a status beside it, or the desk
        // would go on as unavailable.
        QVERIFY(!m_screen->controller().state().sessionStatusError);
        QVERIFY(
            test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Status do Caixa: FECHADO")));
        QVERIFY(test_caixa_screen_detail::visibleButton(m_screen.get(), QStringLiteral("Abrir Caixa")));
    }

    // A yard pays out five-digit sums in a day: on a small screen every money value stays whole,
    // the negative balances too, and every button and chip reads whole, in both looks.
    // The sizes of the desk's screens: 1024x768 and 1366x768, then 1366x768 at 150 % (910x512)
    // and 1920x1080 at 200 % (960x540) in device-independent pixels.
    void largeAmountsStayWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("look");
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(910, 512), QSize(960, 540)})
            for (const char* look : {"light", "dark"})
                QTest::addRow("%d_%d_%s", size.width(), size.height(), look)
                    << size.width() << size.height() << QString::fromLatin1(look);
    }
    void largeAmountsStayWhole() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        setConfig(true, QStringLiteral("fisico"));
        login();
        m_desk.open = true;
        m_desk.initial = 12345.67;
        // Chosen so that cash ends below zero: 250.00 in and 15152.37 out give -14902.37, the
        // balance expected on the card. The opening 12345.67 is not part of that figure.
        m_desk.movements = {
            {QStringLiteral("entrada_dinheiro"), 250.00}, {QStringLiteral("saida_dinheiro"), 15152.37},
            {QStringLiteral("entrada_pix"), 98765.43},    {QStringLiteral("saida_pix"), 99999.99},
            {QStringLiteral("saida_cartao"), 45678.90},   {QStringLiteral("saida_transferencia"), 10000.01}};
        showScreen(width, {}, {}, height);
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Saídas: R$ 15.152,37")));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Saldo: -R$ 14.902,37")));
        shot(QStringLiteral("large_amounts_%1x%2_%3").arg(width).arg(height).arg(look));
        const QStringList cut = test::cutLabels(m_screen.get(), QStringLiteral("R$"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

        // The actions, the period filter and the movements' chips read whole, on both tabs.
        const auto checkWhole = [this](const QString& name) {
            shot(name);
            const QStringList faults = test::unreachableButtons(m_screen.get()) +
                                       test::cutLabels(m_screen.get()) +
                                       test::lowContrastTexts(m_screen.get());
            return faults.isEmpty() ? QString()
                                    : name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'));
        };
        // All four widths are 900 or more, so these are looked for in the wide layout, and each
        // must be visible before its size and contrast are judged.
        for (const char* label : {"Escanear QR Code", "Registrar entrada", "Registrar saída", "Fechar caixa",
                                  "Histórico de sessões", "Hoje", "Semana", "Mês"})
            QVERIFY2(test_caixa_screen_detail::visibleButton(m_screen.get(), QString::fromUtf8(label)),
                     label);
        QString faults = checkWhole(QStringLiteral("toolbar_%1x%2_%3").arg(width).arg(height).arg(look));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        auto* tabs = m_screen->findChild<QTabBar*>(QStringLiteral("caixaTabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        // Waits for both the new tab and the end of any load, so the measurements are not taken on
        // a half-filled page.
        QVERIFY(test::waitFor([this] { return m_screen->controller().state().tabIndex == 1 && loaded(); }));
        QVERIFY(test_caixa_screen_detail::showsLabel(m_screen.get(), QStringLiteral("Caixa: ABERTO")));
        faults = checkWhole(QStringLiteral("movements_%1x%2_%3").arg(width).arg(height).arg(look));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The cash desk with the keys, in both looks: from the first action on, every stop shows a
    // ring at 3:1 on what it sits on, none is invisible, and every control has a name.
    void keysShowTheFocus_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void keysShowTheFocus() {
        QFETCH(QString, look);
        test::applyLook(look);
        setConfig(true, QStringLiteral("fisico"));
        login();
        m_desk.open = true;
        m_desk.initial = 1500.0;
        m_desk.movements = {{QStringLiteral("entrada_pix"), 250.0}, {QStringLiteral("saida_dinheiro"), 80.0}};
        showScreen();
        // The keyboard focus belongs to the active window, so the walk through the Tab stops can
        // start only once this one is active.
        m_screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
        // The faults of both checks are collected before anything fails, so one run lists them
        // all.
        QStringList faults = test::tabChainFaults(m_screen.get());
        faults += test::unnamedControls(m_screen.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        shot(QStringLiteral("foco_") + look);
    }

    // A 1366 × 768 screen at a large scale: the band of cards grows with its wrapped lines
    // instead of running under the toolbar, and no control of either tab leaves the window or
    // lies under another.
    void nothingOutOfReachAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("look");
        for (int scale : {125, 150, 200})
            for (const char* look : {"light", "dark"})
                QTest::addRow("%d_%s", scale, look) << scale << QString::fromLatin1(look);
    }
    void nothingOutOfReachAtLargeScales() {
        QFETCH(int, scale);
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        setConfig(true, QStringLiteral("fisico"));
        login();
        m_desk.open = true;
        m_desk.initial = 12345.67;
        m_desk.movements = {{QStringLiteral("entrada_dinheiro"), 250.00},
                            {QStringLiteral("saida_pix"), 99999.99},
                            {QStringLiteral("saida_transferencia"), 10000.01}};
        // The window gets the size in device-independent pixels that the scale leaves, so large
        // scales are tried as small windows without changing the real scale.
        const QSize size = test::windowAtScale(scale);
        showScreen(size.width(), {}, {}, size.height());
        const auto check = [&](const QString& name) {
            test::grabAtScale(m_screen.get(), QStringLiteral("caixa_scale_") + name, scale);
            const QStringList faults =
                test::misplacedControls(m_screen.get()) + test::cutLabels(m_screen.get());
            return faults.isEmpty() ? QString()
                                    : name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'));
        };
        QString faults = check(QStringLiteral("caixa_%1_%2").arg(scale).arg(look));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        auto* tabs = m_screen->findChild<QTabBar*>(QStringLiteral("caixaTabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        QVERIFY(test::waitFor([this] { return m_screen->controller().state().tabIndex == 1 && loaded(); }));
        faults = check(QStringLiteral("movimentacoes_%1_%2").arg(scale).arg(look));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The desk as the program shows it, inside the shell's page under its bar, on a 1366 × 768
    // screen at 150 % and a 1920 × 1080 one at 200 %: the band of cards grows with its wrapped
    // lines and the page scrolls rather than lay the toolbar over the cards; "Abrir Caixa" is
    // reached with Tab, whole and uncovered; nothing is cut or lies under another control.
    void theDeskInTheShellAtLargeScales_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("look");
        // Comes to 960 x 524: half of 1920, and half of the 1048 left after 32 is taken from 1080.
        // The test body recognises the 200 % rows by the width of 960, so the two must change
        // together.
        const QSize fullHd(1920 / 2, (1080 - 32) / 2);
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("1366x768_150_%s", look) << test::windowAtScale(150) << QString::fromLatin1(look);
            QTest::addRow("1920x1080_200_%s", look) << fullHd << QString::fromLatin1(look);
        }
    }
    void theDeskInTheShellAtLargeScales() {
        QFETCH(QSize, window);
        QFETCH(QString, look);
        // The shell takes its look from the theme the operator chose, as the program does.
        test::await(ThemeController::instance().setThemeMode(
            look == QLatin1String("dark") ? AppThemeMode::dark : AppThemeMode::light));
        // The theme controller is shared by the whole program, so the defaults are put back on
        // every way out, a failed check included.
        const auto restore = qScopeGuard([] { test::await(ThemeController::instance().restoreDefaults()); });
        setConfig(true, QStringLiteral("fisico"));
        // These are declared before the view, so they are destroyed after it; the shell and the
        // pages built inside it refer to them.
        InAppNotificationCenter notices;
        RoutePages pages;
        AuthController* auth = m_auth->controller.get();
        SalesLocalDataSource* dataSource = m_auth->fx.dataSource.get();
        pages.setShellFactory([auth, &notices, dataSource]() -> ShellHost* {
            AppShell::Services services;
            services.notices = &notices;
            services.fetchReminders = [dataSource] { return dataSource->fetchEmployeeReminders(); };
            // Runs when the shell is first needed, not here, so the navigator is looked up after
            // RootView has been built.
            return new AppShell(*auth, *dynamic_cast<Router*>(Navigator::instance()), services);
        });
        pages.setFactory(QStringLiteral("caixa"), [auth, dataSource](const RouteMatch&) -> QWidget* {
            CaixaScreenController::Services services;
            services.currentUser = [auth] { return auth->state().user; };
            return new CaixaScreen(*dataSource, {}, services);
        });
        // Signed in once the window stands, as the program starts: the shell is built on the way.
        RootView view(*auth, pages);
        view.resize(window);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        login();
        view.router().go(QStringLiteral("/caixa"));
        // The screen belongs to the view in this test and m_screen stays empty, so loaded() cannot
        // be used. The wait below repeats its condition, but accepts only a real status and no
        // error.
        CaixaScreen* desk = nullptr;
        QVERIFY(test::waitFor([&] {
            desk = view.findChild<CaixaScreen*>();
            if (!desk || !desk->isVisible()) return false;
            const CaixaScreenState& s = desk->controller().state();
            return s.sessionStatus.has_value() && !s.loading;
        }));
        // Makes sure that the content did not force the window larger, for then the checks would
        // run at another size than the row names.
        QCOMPARE(view.size(), window);
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        const QString name =
            QStringLiteral("caixa_shell_%1x%2_%3").arg(window.width()).arg(window.height()).arg(look);
        test::grabAtScale(&view, name, window.width() == 960 ? 200 : 150);
        QStringList faults = test::misplacedControls(&view) + test::cutLabels(&view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        auto* abrir = desk->findChild<QPushButton*>(QStringLiteral("wideAbrirCaixa"));
        QVERIFY(abrir && abrir->isVisible());
        // The walk starts at the tab bar, and the focus widget is read again before each Tab. The
        // limit of 30 ends the loop if the button is never reached, and the comparison after it
        // then fails.
        desk->findChild<QTabBar*>(QStringLiteral("caixaTabs"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 30 && QApplication::focusWidget() != abrir; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), abrir);
        // Lets layout and scrolling that the focus change queued take place before positions are
        // measured.
        QCoreApplication::processEvents();
        const QRect shown(abrir->mapTo(&view, QPoint(0, 0)), abrir->size());
        QVERIFY2(view.rect().contains(shown), qPrintable(name));
        // Being inside the window is not enough: a scroll area could still clip the button. Its
        // visible part must be as large as the button itself.
        QCOMPARE(abrir->visibleRegion().boundingRect(), abrir->rect());
        // Nothing of the toolbar over it.
        for (QPushButton* other : desk->findChildren<QPushButton*>()) {
            if (other == abrir || !other->isVisible()) continue;
            // Both rectangles are in the view's coordinates, since the buttons may have different
            // parents and their own positions could not be compared.
            const QRect box(other->mapTo(&view, QPoint(0, 0)), other->size());
            QVERIFY2(!box.intersects(shown), qPrintable(other->text()));
        }
        test::grabAtScale(&view, name + QStringLiteral("_abrir"), window.width() == 960 ? 200 : 150);
        faults = test::tabChainFaults(desk);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Each opening of the receivables tab reads the list once, whichever road opened it.
    void theReceivablesAreReadOncePerOpening_data() {
        QTest::addColumn<bool>("fromTheRoute");
        QTest::newRow("by a click") << false;
        QTest::newRow("from the route") << true;
    }
    void theReceivablesAreReadOncePerOpening() {
        QFETCH(bool, fromTheRoute);
        // The fake desk does not serve this path, so an empty list is registered before the screen
        // can ask for it.
        m_auth->fx.server.onJson("GET", "/api/caixa/recebimentos", 200, R"({"items":[]})");
        login();
        CaixaRouteParams params;
        if (fromTheRoute) params.tab = QStringLiteral("recebimentos");
        showScreen(1366, params);
        auto* tabs = m_screen->findChild<QTabBar*>(QStringLiteral("caixaTabs"));
        QVERIFY(tabs);
        const auto clickTab = [tabs](int index) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        };
        const auto reads = [this] {
            return static_cast<int>(m_auth->fx.server.requestsTo("GET", "/api/caixa/recebimentos").size());
        };
        // The tab does not exist before it is first opened, hence the null check. A started load
        // is required as well, or the moment before the first one begins would pass for settled.
        const auto settled = [this] {
            CaixaRecebimentosTab* tab = m_screen->recebimentosTab();
            return tab && loaded() && tab->controller().loadsStarted() > 0 &&
                   !tab->controller().loadInFlight();
        };
        // Whatever was queued behind the load runs before the count.
        const auto drain = [] {
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        };
        if (!fromTheRoute) clickTab(2);
        QVERIFY(test::waitFor(settled));
        drain();
        // If a second load was waiting in the queue, drain() has started it, and this wait lets it
        // end, so that the count below would show 2.
        QVERIFY(test::waitFor(settled));
        QCOMPARE(reads(), 1);

        // Away and back: once more.
        clickTab(0);
        clickTab(2);
        // The count is part of the condition because the tab already settled once: settled() alone
        // could be true before the second load has begun.
        QVERIFY(test::waitFor([&] { return reads() >= 2 && settled(); }));
        drain();
        QVERIFY(test::waitFor(settled));
        QCOMPARE(reads(), 2);
    }

    void routeValuesWaitForTheReceivablesTab() {
        login();
        CaixaRouteParams params;
        params.paymentId = 31;
        showScreen(1366, params);
        // The tab is built only when it is opened, so the route's payment id has to be kept by the
        // screen until then.
        QVERIFY(!m_screen->recebimentosTab());
        auto* tabs = m_screen->findChild<QTabBar*>(QStringLiteral("caixaTabs"));
        tabs->setCurrentIndex(2);
        QVERIFY(m_screen->recebimentosTab());
        QCOMPARE(m_screen->recebimentosTab()->inputs().initialPaymentId, std::optional<int>(31));
        // Names are matched without regard to case and with or without accents. Anything unknown,
        // a number such as "3" included, falls back to the first tab.
        QCOMPARE(CaixaScreenController::initialTabIndex(QStringLiteral("MOVIMENTAÇÕES")), 1);
        QCOMPARE(CaixaScreenController::initialTabIndex(QStringLiteral("movimentacoes")), 1);
        QCOMPARE(CaixaScreenController::initialTabIndex(QStringLiteral("RECEBIMENTOS")), 2);
        QCOMPARE(CaixaScreenController::initialTabIndex(QStringLiteral("3")), 0);
        QCOMPARE(CaixaScreenController::initialTabIndex(QStringLiteral("caixa")), 0);
    }
};

VK_TEST_CLASS_IN_PARTS(CaixaScreenTest, 2)
#include "test_caixa_screen.moc"
