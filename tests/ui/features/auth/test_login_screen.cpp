/*
 * Runs the login page and its controller against a local fake server, from typed keys to the
 * stored login and the route that is opened. init() points the public probes and the ping at that
 * server before it builds the AuthController. The handlers read the network flags at each request,
 * so a test can take the server down midway. showPage() normally waits for the first connectivity
 * diagnosis, because a failed one hides the form. A submit diagnoses, posts the login, diagnoses
 * again and ends in the recording navigator. cleanup() lets running work finish before it destroys
 * anything.
 */
#include "core/config/device_registration.h"
#include "core/config/home_screen_preferences.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/theme/contrast.h"
#include "data/repositories/auth_repository_impl.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/auth/view/login_screen_mobile.h"
#include "presentation/widgets/connectivity_icon.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/offline_password_dialog_driver.h"
#include "ui/support/recording_navigator.h"
#include "utils/auth_preferences.h"
#include "utils/pix_txid.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace vk;

namespace test_login_screen_detail {

// The home route is worked out from the user in this reply. Tests ask resolveRouteSync() for it
// instead of naming a path, so a change of role or permissions here needs no change there.
const QByteArray kLoginOk =
    R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza",)"
    R"("privilegio":"gerente","token":"tok-new","api_key":"key-new","permissoes":["nav.pedidos"]})";

// Accepts null, so a child that does not exist counts as not shown.
bool shown(QWidget* w) {
    return w && w->isVisible();
}

// Stands in for a post-login prompt with nothing to ask; co_return is what makes it a coroutine
// with a finished task.
QCoro::Task<void> nothingLeft() {
    co_return;
}

// The co_return is not reached, but its presence makes this a coroutine. The exception is
// therefore kept in the task and comes out where the task is awaited, not where the function is
// called.
QCoro::Task<void> countingFails() {
    throw std::runtime_error("contagem");
    co_return;
}

}  // namespace test_login_screen_detail

// The login page against a fake server that answers the login, the ping and both public probes.
class LoginScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::shared_ptr<AuthRepository> m_repository;
    std::unique_ptr<AuthController> m_auth;
    std::unique_ptr<test::RecordingNavigator> m_nav;
    std::unique_ptr<LoginScreenMobile> m_page;
    // The link waiting to be opened after the login. The page looks at it and takes it through the
    // two callbacks built in showPage().
    QString m_pending;
    // This flag and the next two are read inside the server's handlers, so a new value takes
    // effect from the following request on.
    bool m_internet = true;
    bool m_serverUp = true;
    // Lets the ping succeed until a login request has arrived and fail afterwards, which separates
    // the diagnosis before the login from the one after it.
    bool m_failPingAfterLogin = false;
    int m_confirmations = 0;

    test::FakeApiServer& server() { return m_fx->server; }
    // Looks up by type and object name and gives null when either differs, so a renamed widget in
    // the page has to be renamed in these tests as well.
    template <typename T>
    T* child(const char* name) {
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }
    const LoginState& state() { return m_page->controller().state(); }
    int loginRequests() { return server().requestsTo("POST", "/acesso_remoto_login").size(); }
    // The connection diagnosis against this test's server: a diagnosis left running by a test
    // asks that test's server, gone or not, never the product's public host.
    LoginController::ConnectivityCheck diagnosis() {
        // The lambda keeps its own copy of the address and does not capture this, so it can still
        // be called when the fixture no longer exists.
        const QString url = server().baseUrl();
        return [url] { return ConnectivityDiagnostic::check(url); };
    }

    // Pass false when the test holds back the ping's reply: the default wait needs a finished
    // diagnosis and would run into its timeout.
    void showPage(bool waitForTheDiagnosis = true) {
        // The first callback looks at the link without using it up; the second hands it over and
        // clears it, so the same link cannot be followed twice.
        LoginController::PendingRoute pending{[this] { return m_pending; },
                                              [this] {
                                                  const QString taken = m_pending;
                                                  m_pending.clear();
                                                  return taken;
                                              }};
        // Not a coroutine itself: it counts the question at once and returns the task made by
        // grant(), so the captured this is not needed after the call returns.
        LoginController::CredentialsConfirmation confirm = [this]() -> QCoro::Task<bool> {
            ++m_confirmations;
            return grant();
        };
        m_page = std::make_unique<LoginScreenMobile>(*m_auth, pending, diagnosis(), confirm);
        m_page->resize(1000, 700);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // "Not checking" is also true before the first diagnosis has begun, so a stored result is
        // required as well.
        if (waitForTheDiagnosis)
            QTRY_VERIFY(!state().checkingConnectivity && state().lastDiagnosis.has_value());
    }
    static QCoro::Task<bool> grant() { co_return true; }

    void clickRemember() {
        auto* box = child<QCheckBox>("loginRemember");
        // Clicks at the left edge, on the tick box itself. The widget can be wider than its label,
        // and a click in the middle could land where a check box does not react.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Clears the field first, because a remembered login may have filled it and the keys would be
    // added to that text.
    void type(const char* field, const QString& text) {
        auto* edit = child<QLineEdit>(field);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        // These two keep static state that outlives a test, so a login made by the previous test
        // would otherwise leak into this one.
        PermissionService::resetForTests();
        HomeScreenPreferences::resetForTests();
        m_pending.clear();
        m_internet = true;
        m_serverUp = true;
        m_failPingAfterLogin = false;
        m_confirmations = 0;
        // The first probe expects exactly 204 and the second a 200. With m_internet off both
        // answer 500, which is how these tests have no internet while the fake server still runs.
        server().on("GET", "/generate_204", [this](const test::RecordedRequest&) {
            return test::FakeResponse{m_internet ? 204 : 500, {}};
        });
        server().on("HEAD", "/site", [this](const test::RecordedRequest&) {
            return test::FakeResponse{m_internet ? 200 : 500, {}};
        });
        server().on("GET", "/api/ping", [this](const test::RecordedRequest&) {
            // With m_failPingAfterLogin set and no login request yet, the inner condition is false
            // and the ping answers 200. After the first login request it is true and the answer
            // becomes 503.
            const bool up = m_serverUp && !(m_failPingAfterLogin && loginRequests() > 0);
            return test::FakeResponse::json(up ? 200 : 503,
                                            up ? R"({"status":"ok"})" : R"({"status":"down"})");
        });
        server().onJson("POST", "/acesso_remoto_login", 200, test_login_screen_detail::kLoginOk);
        // The probe addresses have to be stored before a diagnosis can run; without them it would
        // ask the public defaults.
        vk::test::await(LocalAppConfigStore::writeString(
            QStringLiteral("network_probe_204_url"), server().baseUrl() + QStringLiteral("/generate_204")));
        vk::test::await(LocalAppConfigStore::writeString(QStringLiteral("network_probe_site_url"),
                                                         server().baseUrl() + QStringLiteral("/site")));
        // The 12 given here comes back as "tenant_id":12 in the login body and as the tenant held
        // by the Pix cache.
        vk::test::await(
            DeviceRegistrationStore::save(DeviceRegistration{QStringLiteral("reg-dev"), 12, {}, {}}));
        m_repository = std::make_shared<AuthRepositoryImpl>(
            std::make_shared<AuthRemoteDataSource>(QStringList{server().baseUrl()}),
            std::make_shared<UserManagementDataSource>(server().baseUrl()));
        // The controller gets the same local diagnosis as the page, so a check it starts by itself
        // stays on the fake server too.
        m_auth =
            std::make_unique<AuthController>(std::make_shared<AuthenticateUser>(m_repository), m_repository,
                                             std::make_shared<test::RecordingTelemetry>(), diagnosis());
        // Awaited, so the page is built on a settled signed-out state. The test of the unfinished
        // start replaces this controller with one that has not been through bootstrap.
        vk::test::await(m_auth->bootstrap());
        m_nav = std::make_unique<test::RecordingNavigator>();
    }
    void cleanup() {
        // A diagnosis the test left running (a failed login diagnoses the connection) ends first:
        // it would read the probe addresses after the workstation's settings are reset below, and
        // ask the public defaults.
        if (m_page) QTRY_VERIFY_WITH_TIMEOUT(!state().checkingConnectivity, 15000);
        // Waits for background reads and writes, which could otherwise land in the settings of the
        // next test.
        QTRY_VERIFY_WITH_TIMEOUT(PendingIo::count() == 0, 15000);
        // Torn down from user to used: the page holds a reference to the controller, the
        // controller uses the repository, and the server inside the fixture goes last.
        m_page.reset();
        m_nav.reset();
        m_auth.reset();
        m_repository.reset();
        PermissionService::resetForTests();
        m_fx.reset();
    }

    // A start that opened this page without waiting leaves its secret-store reads to it (the
    // tenant cache, the home screen of the sign-in): done once the page is painted.
    void thePaintedPageFinishesTheStart() {
        // A fresh controller without bootstrap() stands for the start that did not wait. The two
        // caches are emptied next, so the values seen at the end must have been read after the
        // page was shown.
        m_auth =
            std::make_unique<AuthController>(std::make_shared<AuthenticateUser>(m_repository), m_repository,
                                             std::make_shared<test::RecordingTelemetry>(), diagnosis());
        PixTxidCache::resetForTests();
        HomeScreenPreferences::resetForTests();
        QVERIFY(m_auth->settleStartStatus());
        showPage();
        QTRY_COMPARE(PixTxidCache::tenant(), std::optional<int>(12));
        QTRY_VERIFY(HomeScreenPreferences::isLoaded());
    }

    void formTexts() {
        showPage();
        QVERIFY(test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        QVERIFY(test_login_screen_detail::shown(child<QLineEdit>("loginPassword")));
        QCOMPARE(child<QLineEdit>("loginPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QCheckBox>("loginRemember")->text(), QStringLiteral("Lembrar usuário e senha"));
        QCOMPARE(child<QPushButton>("loginSubmit")->text(), QStringLiteral("Entrar"));
        QCOMPARE(child<QToolButton>("loginOfflineCorner")->toolTip(), QStringLiteral("Acessar offline"));
        QVERIFY(!test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QVERIFY(!child<QCheckBox>("loginRemember")->isChecked());
        const QStringList labels = [this] {
            QStringList out;
            for (auto* l : m_page->findChildren<QLabel*>()) out << l->text();
            return out;
        }();
        QVERIFY(labels.contains(QStringLiteral("Usuário")));
        QVERIFY(labels.contains(QStringLiteral("Senha")));
        // The brackets match the end of one tag and the start of the next: each half of the name
        // sits in its own piece of rich text.
        QVERIFY(child<QLabel>("loginTitle")->text().contains(QStringLiteral(">Varken<")));
        QVERIFY(child<QLabel>("loginTitle")->text().contains(QStringLiteral(">dal_<")));
        // A screen reader names every control, the offline corner's cloud included.
        const QStringList unnamed = test::unnamedControls(m_page.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    // "Lembrar usuário e senha" is seen on the card's dark green in both looks, ticked or not: in
    // the light look the application draws a box's edge for a light window, which vanished there.
    void theRememberBoxStandsOutOnTheCard_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("ticked");
        // Two looks times two states give four rows. The row's tag, such as "dark, ticked", also
        // goes into the picture's file name, so the pictures do not overwrite each other.
        for (const char* look : {"light", "dark"})
            for (const bool ticked : {false, true})
                QTest::addRow("%s%s", look, ticked ? ", ticked" : "") << QString::fromLatin1(look) << ticked;
    }
    void theRememberBoxStandsOutOnTheCard() {
        QFETCH(QString, look);
        QFETCH(bool, ticked);
        // Declared before the look is changed, so its destructor puts the old one back even when a
        // failed check leaves the function early.
        test::ScopedAppLook restore;
        test::applyLook(look);
        showPage();
        auto* box = child<QCheckBox>("loginRemember");
        QVERIFY(box && box->isVisible());
        if (ticked) clickRemember();
        QCOMPARE(box->isChecked(), ticked);
        vk::test::grabToPng(m_page.get(), QStringLiteral("login_lembrar_") + QTest::currentDataTag());
        // The box as it shows on the card, the card's own green around it.
        const QImage shown = m_page->grab(QRect(box->mapTo(m_page.get(), QPoint(0, 0)), box->size()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // initFrom() copies the box's size and state, so the style can tell where it draws the
        // indicator. The rectangle is relative to the box, as is the grabbed image, and can be
        // used on the pixels directly.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(!indicator.isEmpty());
        // Must equal the green the page paints on its card. If that colour changes, the search for
        // it below fails before any contrast is measured.
        const QColor card(0x12, 0x3D, 0x27);
        bool onTheCard = false;
        // Scans the top row of the picture for the exact green, which proves that the card really
        // is the background the contrast is measured against.
        for (int x = 0; x < shown.width() && !onTheCard; ++x) onTheCard = QColor(shown.pixel(x, 0)) == card;
        QVERIFY(onTheCard);
        // A contrast ratio of 1 means two equal colours, so the search for the strongest pixel
        // starts there. The best pixel of the indicator must reach 3.0, the WCAG minimum for parts
        // of controls; one clear edge or tick is enough.
        double strongest = 1.0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                strongest = std::max(strongest, contrastRatio(QColor(shown.pixel(x, y)), card));
        QVERIFY2(strongest >= 3.0, qPrintable(QString::number(strongest)));
    }

    // The keys start in "Usuário"; with a remembered user filled in, in "Senha", so Enter logs in.
    void firstFocus_data() {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("field");
        QTest::newRow("nobody remembered") << false << QStringLiteral("loginUsername");
        QTest::newRow("user remembered") << true << QStringLiteral("loginPassword");
    }
    void firstFocus() {
        QFETCH(bool, remembered);
        QFETCH(QString, field);
        // The saved login and the remember flag are both stored before the page exists, because
        // the page reads them as it starts.
        if (remembered) {
            vk::test::await(
                AuthPreferences::saveCredentials(QStringLiteral("old"), QStringLiteral("old-pw")));
            vk::test::await(AuthPreferences::setRememberMe(true));
        }
        showPage();
        // The remembered login arrives asynchronously, so the focus is checked after the name has
        // been filled in.
        if (remembered) QTRY_COMPARE(child<QLineEdit>("loginUsername")->text(), QStringLiteral("old"));
        QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(field.toLatin1().constData()));
    }

    void emptyFieldsAreRefused() {
        showPage();
        // Three blanks count as an empty name. Enter in this field just moves on to the password;
        // Enter there submits, and both messages appear together without a request being sent.
        type("loginUsername", QStringLiteral("   "));
        QTest::keyClick(child<QLineEdit>("loginUsername"), Qt::Key_Return);
        QVERIFY(child<QLineEdit>("loginPassword")->hasFocus());
        QTest::keyClick(child<QLineEdit>("loginPassword"), Qt::Key_Return);
        QCOMPARE(child<QLabel>("loginUsernameError")->text(), QStringLiteral("Informe usuário"));
        QCOMPARE(child<QLabel>("loginPasswordError")->text(), QStringLiteral("Informe senha"));
        QVERIFY(test_login_screen_detail::shown(child<QLabel>("loginUsernameError")));
        QVERIFY(test_login_screen_detail::shown(child<QLabel>("loginPasswordError")));
        QVERIFY(!state().loading);
        QCOMPARE(loginRequests(), 0);
    }

    void loginLandsOnTheHomeRoute() {
        showPage();
        // The blanks around the name are trimmed: the request and the stored login both have
        // "joao".
        type("loginUsername", QStringLiteral(" joao "));
        type("loginPassword", QStringLiteral("pw"));
        clickRemember();
        QVERIFY(state().remember);
        QTest::keyClick(child<QLineEdit>("loginPassword"), Qt::Key_Return);
        // Checked before the event loop runs again, so no reply can have arrived. The page has to
        // lock its buttons during the key press itself, or a quick second press could start
        // another login.
        QVERIFY(state().loading);
        QVERIFY(!child<QPushButton>("loginSubmit")->isEnabled());
        QVERIFY(!child<QToolButton>("loginOfflineCorner")->isEnabled());
        QTRY_VERIFY(!m_nav->gone.isEmpty());
        // The navigator's whole list is compared, so a second navigation would fail here as well
        // as a wrong route.
        QCOMPARE(m_nav->gone, QStringList{HomeScreenPreferences::resolveRouteSync(m_auth->state().user)});
        QTRY_VERIFY(!state().loading);
        QVERIFY(m_auth->state().isAuthenticated());
        const auto request = server().requestsTo("POST", "/acesso_remoto_login").first();
        QVERIFY(request.body.contains(R"("usuario":"joao")"));
        QVERIFY(request.body.contains(R"("senha":"pw")"));
        QVERIFY(request.body.contains(R"("tenant_id":12)"));
        const AuthStoredCredentials stored = vk::test::await(AuthPreferences::load());
        QVERIFY(stored.remember);
        QCOMPARE(stored.username, std::optional<QString>("joao"));
        QCOMPARE(stored.password, std::optional<QString>("pw"));
        QCOMPARE(vk::test::await(AuthPreferences::getCodigoCliente()), std::optional<QString>("1012"));
        QCOMPARE(state().errorText, std::nullopt);
    }

    // A password manager types user, password and Enter in one fast stream, as a scanner would:
    // the scanner guard the root view installs leaves the password as typed and the user in.
    void passwordTypedQuicklyLogsIn() {
        // The guard is one object shared by the whole application. It is reset before use and
        // again before the checks, so a failed check cannot leave it attached for other tests.
        ScannerEnterGuard::instance().resetForTests();
        ScannerEnterGuard::instance().ensureAttached();
        showPage();
        type("loginUsername", QStringLiteral("joao"));
        QTest::keyClick(child<QLineEdit>("loginUsername"), Qt::Key_Return);
        QVERIFY(child<QLineEdit>("loginPassword")->hasFocus());
        // keyClicks() adds no delay between the keys, which makes them as fast as a scanner's. The
        // guard must not mistake the password and its Enter for a scanned code.
        QTest::keyClicks(child<QLineEdit>("loginPassword"), QStringLiteral("Segredo2024x"));
        QTest::keyClick(child<QLineEdit>("loginPassword"), Qt::Key_Return);
        ScannerEnterGuard::instance().resetForTests();
        QCOMPARE(child<QLineEdit>("loginPassword")->text(), QStringLiteral("Segredo2024x"));
        QTRY_VERIFY(m_auth->state().isAuthenticated());
        // The login's closing steps write the remembered login: they end before the next test.
        QTRY_VERIFY(!m_nav->gone.isEmpty());
        QCOMPARE(loginRequests(), 1);
        QVERIFY(server()
                    .requestsTo("POST", "/acesso_remoto_login")
                    .first()
                    .body.contains(R"("senha":"Segredo2024x")"));
    }

    void rememberIsStoredBeforeTheServerIsAsked() {
        // The refusal shows the order: the login fails, yet the name and password are stored
        // afterwards, so storing them does not depend on the server's approval.
        server().onJson("POST", "/acesso_remoto_login", 401, R"({"error":"usuario_senha_invalidos"})");
        showPage();
        type("loginUsername", QStringLiteral("maria"));
        type("loginPassword", QStringLiteral("x1"));
        clickRemember();
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_VERIFY(!state().loading && loginRequests() == 1);
        // The server sends just an error code; the sentence shown is the application's wording for
        // it.
        QCOMPARE(child<QLabel>("loginError")->text(), QStringLiteral("Usuario ou senha invalidos."));
        QVERIFY(test_login_screen_detail::shown(child<QLabel>("loginError")));
        QVERIFY(m_nav->gone.isEmpty());
        const AuthStoredCredentials stored = vk::test::await(AuthPreferences::load());
        QCOMPARE(stored.username, std::optional<QString>("maria"));
        QCOMPARE(stored.password, std::optional<QString>("x1"));
    }

    void successWithTheBoxOffForgetsTheRememberedLogin() {
        vk::test::await(AuthPreferences::saveCredentials(QStringLiteral("old"), QStringLiteral("old-pw")));
        vk::test::await(AuthPreferences::setRememberMe(true));
        showPage();
        // Waits for the stored login to be read. Clicking earlier would tick the box rather than
        // clear it.
        QTRY_VERIFY(state().remember);
        QCOMPARE(child<QLineEdit>("loginUsername")->text(), QStringLiteral("old"));
        QCOMPARE(child<QLineEdit>("loginPassword")->text(), QStringLiteral("old-pw"));
        QVERIFY(child<QCheckBox>("loginRemember")->isChecked());
        clickRemember();
        QVERIFY(!state().remember);
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_COMPARE(m_nav->gone.size(), 1);
        QTRY_VERIFY(!state().loading);
        // Once the login has succeeded with the box off, both the flag and the old password must
        // be gone. Leaving "old-pw" behind would keep a password the person chose not to have
        // remembered.
        const AuthStoredCredentials stored = vk::test::await(AuthPreferences::load());
        QVERIFY(!stored.remember);
        QCOMPARE(stored.password, std::nullopt);
    }

    // The router replaces the login page the moment the session opens; the steps after the login
    // (the tenant code, the remembered login, the offline prompt, the home page) still run.
    void closingStepsRunAfterThePageIsReplaced() {
        showPage();
        QStringList steps;
        m_page->controller().setPostLoginPrompt([this, &steps]() -> QCoro::Task<void> {
            // Records how many navigations had happened when the prompt ran. "gone 0" proves that
            // the prompt comes before the home page opens.
            steps << QStringLiteral("prompt, gone %1").arg(m_nav->gone.size());
            return test_login_screen_detail::nothingLeft();
        });
        // Turns null when the page is really destroyed, which can be watched after m_page has
        // given it up.
        QPointer<LoginScreenMobile> page(m_page.get());
        connect(m_auth.get(), &AuthController::stateChanged, this, [this] {
            // release() empties m_page, so a later state change does not do this twice.
            // deleteLater() waits for the event loop, because the signal may come from a call that
            // is still running in the page's own controller.
            if (m_auth->state().isAuthenticated() && m_page) m_page.release()->deleteLater();
        });
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        clickRemember();
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_VERIFY(!page);
        QTRY_COMPARE(m_nav->gone, QStringList{HomeScreenPreferences::resolveRouteSync(m_auth->state().user)});
        QCOMPARE(steps, QStringList{QStringLiteral("prompt, gone 0")});
        const AuthStoredCredentials stored = vk::test::await(AuthPreferences::load());
        QVERIFY(stored.remember);
        QCOMPARE(stored.password, std::optional<QString>("pw"));
        QCOMPARE(vk::test::await(AuthPreferences::getCodigoCliente()), std::optional<QString>("1012"));
        QVERIFY(m_auth->state().isAuthenticated());
    }

    // Counting what offline mode left behind fails: the login still ends on the home page.
    void aFailingOfflinePromptNeverFailsTheLogin() {
        showPage();
        // The exception must stop at the prompt: the route opens as usual, and no error text is
        // left on the page.
        m_page->controller().setPostLoginPrompt([] { return test_login_screen_detail::countingFails(); });
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_COMPARE(m_nav->gone, QStringList{HomeScreenPreferences::resolveRouteSync(m_auth->state().user)});
        QTRY_VERIFY(!state().loading);
        QCOMPARE(state().errorText, std::nullopt);
        QVERIFY(m_auth->state().isAuthenticated());
    }

    void secondDiagnosisFailingLogsOut() {
        // The page opens normally because no login has been requested yet. The ping fails from the
        // login request on, so the server accepts the user and the check after it does not.
        m_failPingAfterLogin = true;
        showPage();
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_VERIFY(loginRequests() == 1 && !state().loading);
        QVERIFY(m_nav->gone.isEmpty());
        QCOMPARE(m_auth->state().status, AuthStatus::unauthenticated);
        // The server had already granted a session, so the stored token has to be removed again or
        // the next start could find a login the person was told had failed.
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::nullopt);
        // Asks the diagnosis for the result it builds for this kind and address, so the expected
        // sentence is not written out a second time.
        const ConnectivityDiagnosticResult down =
            ConnectivityDiagnostic::resultFor(ConnectivityKind::serverUnavailable, server().baseUrl());
        QCOMPARE(child<QLabel>("loginError")->text(), down.message);
        QCOMPARE(state().lastDiagnosis->kind, ConnectivityKind::serverUnavailable);
        // The form gives way to the banner with the offline choice.
        QVERIFY(!test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        QVERIFY(!test_login_screen_detail::shown(child<QPushButton>("loginSubmit")));
        QVERIFY(test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QCOMPARE(child<QLabel>("loginBannerTitle")->text(), QStringLiteral("Servidor indisponivel"));
        m_page->resize(1366, 768);
        test::grabToPng(m_page.get(), QStringLiteral("login_screen_mobile_offline_entry"));
    }

    void firstDiagnosisFailingBlocksTheSubmit() {
        showPage();
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        // Taken down after the page has found the server, so what stops the login is the check
        // made by the submit and not the one from the start.
        m_serverUp = false;
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        QTRY_VERIFY(!state().loading);
        QCOMPARE(loginRequests(), 0);
        QCOMPARE(child<QLabel>("loginError")->text(),
                 ConnectivityDiagnostic::resultFor(ConnectivityKind::serverUnavailable, server().baseUrl())
                     .message);
    }

    // The form is there at once: the first diagnosis runs beside it, and what the person typed
    // meanwhile stays when it finds the server.
    void theFormIsUsableWhileTheFirstDiagnosisRuns() {
        // Replaces the ping from init() with one whose reply is held back, which keeps the first
        // diagnosis running for as long as the test needs.
        server().on("GET", "/api/ping", [](const test::RecordedRequest&) {
            test::FakeResponse held = test::FakeResponse::json(200, R"({"status":"ok"})");
            held.held = true;
            return held;
        });
        showPage(false);
        QTRY_COMPARE(server().heldCount(), 1);
        QVERIFY(state().checkingConnectivity);
        QVERIFY(test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        QVERIFY(test_login_screen_detail::shown(child<QLineEdit>("loginPassword")));
        QVERIFY(test_login_screen_detail::shown(child<QPushButton>("loginSubmit")));
        QVERIFY(!test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>("loginUsername"));
        // Types straight into the fields instead of using type(), which clears the text and sets
        // the focus itself and would hide a focus that is missing.
        QTest::keyClicks(child<QLineEdit>("loginUsername"), QStringLiteral("joao"));
        QTest::keyClick(child<QLineEdit>("loginUsername"), Qt::Key_Return);
        QTest::keyClicks(child<QLineEdit>("loginPassword"), QStringLiteral("pw"));
        server().releaseHeld(0);
        QTRY_VERIFY(!state().checkingConnectivity && state().lastDiagnosis.has_value());
        QCOMPARE(state().lastDiagnosis->kind, ConnectivityKind::ok);
        QCOMPARE(child<QLineEdit>("loginUsername")->text(), QStringLiteral("joao"));
        QCOMPARE(child<QLineEdit>("loginPassword")->text(), QStringLiteral("pw"));
        // The end of the diagnosis must not put the focus back on the first field, or the rest of
        // a password being typed would land in the name.
        QVERIFY(child<QLineEdit>("loginPassword")->hasFocus());
        QVERIFY(!m_page->controller().autoRetryActive());
    }

    // A diagnosis that found no server is tried again every 8 seconds, or at once from the
    // banner's "Tentar novamente"; the form comes back when the server answers.
    void theBannerTriesAgainUntilTheServerAnswers_data() {
        QTest::addColumn<bool>("byTheButton");
        QTest::newRow("sozinho, 8 s depois") << false;
        QTest::newRow("Tentar novamente") << true;
    }
    void theBannerTriesAgainUntilTheServerAnswers() {
        QFETCH(bool, byTheButton);
        // Created before the page, so the page's retry timer runs on this clock and the 8 seconds
        // pass at once through advance().
        test::FakeClock clock;
        m_serverUp = false;
        showPage();
        QVERIFY(test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QVERIFY(!test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        auto* retry = child<QPushButton>("loginBannerRetry");
        QVERIFY(test_login_screen_detail::shown(retry));
        QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
        QVERIFY(retry->isEnabled());
        QVERIFY(m_page->controller().autoRetryActive());
        // Pings sent during the start are counted first, so the check after the retry can ask for
        // exactly one more.
        const qsizetype pings = server().requestsTo("GET", "/api/ping").size();

        // Still down at the next try: the banner stays, and so does the schedule.
        if (byTheButton)
            QTest::mouseClick(retry, Qt::LeftButton);
        else
            clock.advance(LoginController::kAutoRetryMs);
        QTRY_COMPARE(server().requestsTo("GET", "/api/ping").size(), pings + 1);
        QTRY_VERIFY(!state().checkingConnectivity);
        QVERIFY(test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QVERIFY(m_page->controller().autoRetryActive());

        m_serverUp = true;
        if (byTheButton)
            QTest::mouseClick(retry, Qt::LeftButton);
        else
            clock.advance(LoginController::kAutoRetryMs);
        QTRY_VERIFY(test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        QVERIFY(!test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QVERIFY(test_login_screen_detail::shown(child<QPushButton>("loginSubmit")));
        // A good diagnosis ends the schedule; otherwise the page would go on asking the server
        // behind a form that already works.
        QVERIFY(!m_page->controller().autoRetryActive());
        // The page's timers are on this test's clock: the page goes first.
        QTRY_VERIFY(PendingIo::count() == 0);
        m_page.reset();
    }

    void noInternetAtStartShowsTheOrangeBanner() {
        // Both probes fail while the ping would still answer 200. The missing internet has to be
        // what the diagnosis reports.
        m_internet = false;
        showPage();
        QCOMPARE(state().lastDiagnosis->kind, ConnectivityKind::noInternet);
        QVERIFY(!test_login_screen_detail::shown(child<QLineEdit>("loginUsername")));
        QVERIFY(!test_login_screen_detail::shown(child<QLineEdit>("loginPassword")));
        QVERIFY(!test_login_screen_detail::shown(child<QPushButton>("loginSubmit")));
        QVERIFY(test_login_screen_detail::shown(child<QFrame>("loginConnectivityBanner")));
        QCOMPARE(child<QLabel>("loginBannerTitle")->text(), QStringLiteral("Sem internet"));
        QCOMPARE(child<QLabel>("loginBannerMessage")->text(),
                 ConnectivityDiagnostic::resultFor(ConnectivityKind::noInternet).message);
        // Searched inside the banner, so another connectivity icon elsewhere on the page cannot be
        // taken for it.
        auto* icon = child<QFrame>("loginConnectivityBanner")->findChild<ConnectivityIcon*>();
        QCOMPARE(icon->symbol(), ConnectivityIcon::Symbol::wifiOff);
        QCOMPARE(icon->color(), ConnectivityIcon::warningOrange());
        auto* offline = child<QPushButton>("loginBannerOffline");
        QVERIFY(test_login_screen_detail::shown(offline));
        QCOMPARE(offline->text(), QStringLiteral("Usar modo offline"));
        m_page->resize(1366, 768);
        test::grabToPng(m_page.get(), QStringLiteral("login_screen_mobile"));
        // Both ways in ask the offline password first; cancelled, nothing happens.
        QTest::mouseClick(offline, Qt::LeftButton);
        QVERIFY(vk::test::cancelOfflinePasswordDialog());
        QVERIFY(test_login_screen_detail::shown(child<QToolButton>("loginOfflineCorner")));
        QTest::mouseClick(child<QToolButton>("loginOfflineCorner"), Qt::LeftButton);
        QVERIFY(vk::test::cancelOfflinePasswordDialog());
        QVERIFY(m_nav->gone.isEmpty());
    }

    void sessionMessageIsShown() {
        // An expired session leaves its message for the login page.
        server().onJson("POST", "/acesso_remoto_login", 200, test_login_screen_detail::kLoginOk);
        // The session is opened and then expired before the page exists. The message must
        // therefore be kept by the controller and picked up when the page is built.
        vk::test::await(m_auth->loginWithRetry(std::nullopt, QStringLiteral("m"), QStringLiteral("pw"),
                                               QStringLiteral("joao")));
        vk::test::await(m_auth->sessionExpired());
        showPage();
        QCOMPARE(child<QLabel>("loginError")->text(),
                 QStringLiteral("Sessão expirada. Por favor faça login novamente."));
    }

    // The automatic login needs both a remembered login and a link that is not blank: "   " counts
    // as no link. With both in place it asks for confirmation once, logs in once and opens the
    // link instead of the home page.
    void autoLoginOnlyWithRememberAndAPendingLink_data() {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("autoLogin");
        QTest::newRow("remembered, link waiting") << true << "/sales/orders/77" << true;
        QTest::newRow("remembered, no link") << true << "" << false;
        QTest::newRow("remembered, blank link") << true << "   " << false;
        QTest::newRow("not remembered, link waiting") << false << "/sales/orders/77" << false;
    }
    void autoLoginOnlyWithRememberAndAPendingLink() {
        QFETCH(bool, remember);
        QFETCH(QString, pending);
        QFETCH(bool, autoLogin);
        vk::test::await(AuthPreferences::saveCredentials(QStringLiteral("joao"), QStringLiteral("pw")));
        vk::test::await(AuthPreferences::setRememberMe(remember));
        // Clearing the flag is followed by removing the stored login, so this row starts with
        // nothing to fill in.
        if (!remember) vk::test::await(AuthPreferences::clearRememberedLogin());
        m_pending = pending;
        showPage();
        if (autoLogin) {
            QTRY_COMPARE(m_nav->gone, QStringList{"/sales/orders/77"});
            QCOMPARE(m_confirmations, 1);
            QCOMPARE(loginRequests(), 1);
            QVERIFY(m_pending.isEmpty());  // taken
            QTRY_VERIFY(!state().loading);
        } else {
            // The expected outcome is that no login starts, so there is no event to wait for; a
            // short fixed pause gives a wrong one time to appear.
            QTest::qWait(50);
            QCOMPARE(m_confirmations, 0);
            QCOMPARE(loginRequests(), 0);
            QVERIFY(m_nav->gone.isEmpty());
        }
        QCOMPARE(child<QCheckBox>("loginRemember")->isChecked(), remember);
    }

    void unexpectedErrorMentioningAMissingUser() {
        // The remembered page cannot be read: the submit ends with the wording for that error.
        LoginController::PendingRoute broken{[] { return QString(); },
                                             []() -> QString { throw std::runtime_error("user not found"); }};
        // The first callback reports no link, so no automatic login begins. The second throws when
        // the link is taken after the login, so the login request has gone out and the submit
        // still ends in an error. The thrown text "user not found" is what selects the wording
        // checked below.
        m_page = std::make_unique<LoginScreenMobile>(*m_auth, broken, diagnosis());
        m_page->show();
        QTRY_VERIFY(state().lastDiagnosis.has_value());
        type("loginUsername", QStringLiteral("joao"));
        type("loginPassword", QStringLiteral("pw"));
        QTest::mouseClick(child<QPushButton>("loginSubmit"), Qt::LeftButton);
        // Waits for the request as well as for the end of loading, so the error is known to come
        // after the server has answered.
        QTRY_VERIFY(loginRequests() == 1 && !state().loading);
        QCOMPARE(child<QLabel>("loginError")->text(), QStringLiteral("Usuário não encontrado."));
        QVERIFY(m_nav->gone.isEmpty());
    }
};

// As the class is defined in this .cpp, its .moc has to be included after it.
VK_TEST_CLASS(LoginScreenTest)
#include "test_login_screen.moc"
