/*
 * Runs the splash page's start-up against a fake clock, a scripted connectivity check and a test
 * login, and records where it navigates. Without a session the page goes to the login and never
 * asks for the connection; with a restored one it opens the user's home only once the check
 * succeeds, and otherwise shows a diagnosis and retries on a timer. Tests change the scripted
 * connection while the page lives, move the clock by hand and then read the controller's state,
 * the number of checks and the recorded routes. Nothing waits for real retry or watchdog
 * intervals.
 */
#include "core/config/home_screen_preferences.h"
#include "core/config/points_preferences.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "platform/secure_storage.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/widgets/connectivity_icon.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/offline_password_dialog_driver.h"
#include "ui/support/recording_navigator.h"
#include "ui/support/scripted_connectivity.h"
#include "utils/auth_preferences.h"
#include "utils/pix_txid.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

using namespace vk;

namespace test_splash_screen_detail {

// Finds a button by its caption, hidden ones included, so callers combine it with shown() when
// visibility matters. A changed caption makes it return null.
QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Null counts as not shown, so a negated check accepts both a hidden widget and one that was never
// created.
bool shown(QWidget* w) {
    return w && w->isVisible();
}

// Calls back at the first paint of the widget it watches.
class FirstPaintWatch : public QObject {
  public:
    // The filter sees the event before the widget does, so the callback observes the state as it
    // was just before the first drawing.
    FirstPaintWatch(QWidget* widget, std::function<void()> painted) : m_painted(std::move(painted)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // exchange empties m_painted before the callback runs, so it is called once even if it
        // causes another paint. Returning false below lets the widget paint as usual.
        if (event->type() == QEvent::Paint && m_painted) std::exchange(m_painted, nullptr)();
        return false;
    }

  private:
    std::function<void()> m_painted;
};

// Calls back when the screens go somewhere, before anything else runs.
class WatchingNavigator : public test::RecordingNavigator {
  public:
    // Records first and calls back second, still inside go(), so the callback sees the new route
    // in `gone` and runs before control returns to the screen.
    void go(const QString& location) override {
        RecordingNavigator::go(location);
        if (onGo) onGo();
    }
    std::function<void()> onGo;
};

// The test's secret store, counting what is asked of it.
class CountingStorage : public SecureStorage {
  public:
    // Puts itself in place as the global store for its lifetime; the destructor puts the wrapped
    // one back. The wrapped store must therefore outlive this object.
    explicit CountingStorage(SecureStorage& inner) : m_inner(inner) { SecureStorage::setInstance(this); }
    ~CountingStorage() override { SecureStorage::setInstance(&m_inner); }
    // A plain function that hands on the inner task, not a coroutine itself, so the count rises at
    // the call, whether or not the task is awaited. Writes and removals pass through uncounted.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        return m_inner.read(std::move(key));
    }
    QCoro::Task<void> write(QString key, QString value) override {
        return m_inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override { return m_inner.remove(std::move(key)); }
    int reads = 0;

  private:
    SecureStorage& m_inner;
};

}  // namespace test_splash_screen_detail

class SplashScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::AuthHarness> m_auth;
    std::unique_ptr<test::RecordingNavigator> m_nav;
    // A plain value that stays in place for the whole class. The page receives only check(), yet
    // later changes to kind and delayMs take effect on its next check, which the retry and
    // watchdog tests depend on.
    test::ScriptedConnectivity m_net;
    // Built on the controller owned by m_auth, so the page has to be destroyed before it.
    std::unique_ptr<SplashScreen> m_page;

    // The start waits for the first paint. One pass of the event loop shows the page, and the
    // second gives work queued during the first its turn.
    void showPage() {
        m_page = std::make_unique<SplashScreen>(*m_auth->controller, m_net.check());
        m_page->resize(800, 600);
        m_page->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    const SplashController::State& state() { return m_page->controller().state(); }
    // A session the start-up restores: the page makes sure the server answers before it opens
    // the user's home route, and shows the diagnosis while it does not.
    QString restoreSession() {
        // Completes the login before a page exists, then asks the app's own resolver for the home
        // route, so the tests do not hard-code it.
        vk::test::await(m_auth->startLogin(false));
        return HomeScreenPreferences::resolveRouteSync(m_auth->state().user);
    }

  private Q_SLOTS:
    // The clock comes first, so that it is in place before anything that may start a timer.
    // Assigning a new m_net clears the kind, the delay and the call count of the row before. The
    // home preference is reset because one test saves a choice that would otherwise carry over to
    // the next.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_auth = std::make_unique<test::AuthHarness>();
        m_nav = std::make_unique<test::RecordingNavigator>();
        m_net = test::ScriptedConnectivity{};
        HomeScreenPreferences::resetForTests();
    }
    // The page goes first, while its controller, the navigator and the clock still exist; the
    // clock goes last, after everything that may hold a timer on it.
    void cleanup() {
        m_page.reset();
        m_nav.reset();
        m_auth.reset();
        m_clock.reset();
    }

    // Without a session the login opens at once, whatever the connection: the login page
    // diagnoses it beside its form, so the splash does not wait for the server.
    void withoutASessionTheLoginOpensAtOnce_data() {
        // The enum travels as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::newRow("server answers") << int(ConnectivityKind::ok);
        QTest::newRow("no internet") << int(ConnectivityKind::noInternet);
        QTest::newRow("server down") << int(ConnectivityKind::serverUnavailable);
    }
    void withoutASessionTheLoginOpensAtOnce() {
        QFETCH(int, kind);
        m_net.kind = ConnectivityKind(kind);
        // The clock is never advanced here, so a start that waited for the check would not reach
        // the login at all. The zero calls below show that the check is not even begun.
        m_net.delayMs = 5000;
        showPage();
        QTRY_COMPARE(m_nav->gone, QStringList{"/login"});
        QCOMPARE(m_net.calls, 0);
        QCOMPARE(m_auth->state().status, AuthStatus::unauthenticated);
        // The first start writes the point configuration with its defaults, behind the login.
        QTRY_VERIFY(QFile::exists(PointsPreferences::resolveFilePath()));
        QTRY_VERIFY(!state().running);
        // Opening the login leaves no retry timer, but the watchdog remains armed although the
        // route has been handed over.
        QVERIFY(!m_page->controller().autoRetryActive());
        QVERIFY(m_page->controller().watchdogArmed());
    }

    // On a first start nothing on the way to the login asks the secret store (the keychain,
    // over the session bus on a desk) or waits for the disk: the tenant cache waits for the login
    // page, the point configuration's defaults are written behind it.
    void theLoginOpensWithoutAskingTheSecretStore() {
        // Both are static and may hold data from an earlier test, which would make the "not loaded
        // yet" check below meaningless.
        AuthPreferences::resetForTests();
        PixTxidCache::resetForTests();
        test_splash_screen_detail::CountingStorage storage(m_auth->fx.storage);
        // Created after m_nav, this navigator is the one that receives the routes from here on, so
        // the test reads its `gone`.
        test_splash_screen_detail::WatchingNavigator nav;
        // All three start with values that fail the checks below, so they pass only if the
        // callback really ran.
        int readsAtLogin = -1;
        bool cacheAtLogin = true;
        bool pointFileAtLogin = true;
        // Samples at the very moment of navigation. Checking afterwards would be too late, because
        // the point file is written soon after the login opens.
        nav.onGo = [&] {
            readsAtLogin = storage.reads;
            cacheAtLogin = PixTxidCache::isLoaded();
            pointFileAtLogin = QFile::exists(PointsPreferences::resolveFilePath());
        };
        showPage();
        QTRY_COMPARE(nav.gone, QStringList{"/login"});
        QCOMPARE(readsAtLogin, 0);
        QVERIFY(!cacheAtLogin);
        QVERIFY(!pointFileAtLogin);
        QCOMPARE(m_auth->state().status, AuthStatus::unauthenticated);
        QTRY_VERIFY(QFile::exists(PointsPreferences::resolveFilePath()));

        // Runs the part of the start that was put off. It loads the cache and reads the store,
        // which also proves that the counter works and that the zero above was a real result.
        vk::test::await(m_auth->controller->finishBootstrap());
        QVERIFY(PixTxidCache::isLoaded());
        QVERIFY(storage.reads > 0);
    }

    // The start (the stored session, read through the keychain) waits for the page to be on
    // screen: at its first paint nothing has begun, and the login opens after it.
    void theStartBeginsOnceThePageIsPainted() {
        // Built by hand and not through showPage(), because the watch has to be installed before
        // the first show().
        m_page = std::make_unique<SplashScreen>(*m_auth->controller, m_net.check());
        bool painted = false;
        // Starts as true, so the check passes only when the callback ran and found neither a
        // running start nor a route.
        bool begunBeforePaint = true;
        test_splash_screen_detail::FirstPaintWatch watch(m_page.get(), [&] {
            painted = true;
            begunBeforePaint = state().running || !m_nav->gone.isEmpty();
        });
        m_page->resize(800, 600);
        m_page->show();
        QTRY_VERIFY(painted);
        QVERIFY(!begunBeforePaint);
        QTRY_COMPARE(m_nav->gone, QStringList{"/login"});
    }

    void progressTextWhileStarting() {
        const QString home = restoreSession();
        // The delay runs on the fake clock, so the check stays open and the progress view can be
        // examined at leisure until the clock moves by 1000 ms.
        m_net.delayMs = 1000;
        showPage();
        QVERIFY(state().running);
        auto* text = m_page->findChild<QLabel*>(QStringLiteral("splashStartingText"));
        QVERIFY(test_splash_screen_detail::shown(text));
        QCOMPARE(text->text(), QStringLiteral("Inicializando Varkendal..."));
        QVERIFY(!test_splash_screen_detail::shown(
            test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Tentar novamente"))));
        m_clock->advance(1000);
        QTRY_COMPARE(m_nav->gone, QStringList{home});
    }

    // Each kind of failure has its own icon and title; the message is compared with the diagnosis'
    // own text.
    void failureShowsTheDiagnosisAndRetriesEvery8Seconds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QString>("title");
        QTest::newRow("no internet") << int(ConnectivityKind::noInternet)
                                     << int(ConnectivityIcon::Symbol::wifiOff) << "Sem internet";
        QTest::newRow("server down") << int(ConnectivityKind::serverUnavailable)
                                     << int(ConnectivityIcon::Symbol::cloudOff) << "Servidor indisponivel";
    }
    void failureShowsTheDiagnosisAndRetriesEvery8Seconds() {
        QFETCH(int, kind);
        QFETCH(int, symbol);
        QFETCH(QString, title);
        const QString home = restoreSession();
        m_net.kind = ConnectivityKind(kind);
        showPage();
        QTRY_VERIFY(state().failureShown());
        const ConnectivityDiagnosticResult expected = ConnectivityDiagnostic::resultFor(m_net.kind);
        auto* titleLabel = m_page->findChild<QLabel*>(QStringLiteral("splashFailureTitle"));
        auto* messageLabel = m_page->findChild<QLabel*>(QStringLiteral("splashFailureMessage"));
        QCOMPARE(titleLabel->text(), title);
        QCOMPARE(messageLabel->text(), expected.message);
        auto* icon = m_page->findChild<ConnectivityIcon*>();
        QCOMPARE(int(icon->symbol()), symbol);
        // A missing connection is a warning in orange, while an unreachable server takes the
        // theme's error colour.
        QCOMPARE(icon->color(), m_net.kind == ConnectivityKind::noInternet
                                    ? ConnectivityIcon::warningOrange()
                                    : themeOf(m_page.get()).colors.error);
        QVERIFY(test_splash_screen_detail::shown(
            test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Tentar novamente"))));
        QVERIFY(test_splash_screen_detail::shown(
            test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Usar modo offline"))));
        QVERIFY(!test_splash_screen_detail::shown(
            m_page->findChild<QLabel*>(QStringLiteral("splashStartingText"))));
        // While the diagnosis is shown the retry timer takes over from the watchdog, so the two
        // never check side by side.
        QVERIFY(m_page->controller().autoRetryActive());
        QVERIFY(!m_page->controller().watchdogArmed());
        QCOMPARE(m_net.calls, 1);

        // Tests the exact edge of the interval. One millisecond before it there is still one
        // check; the next millisecond brings the second, and another full interval the third. The
        // timer thus keeps going after each failed attempt.
        m_clock->advance(SplashController::kAutoRetryMs - 1);
        QCOMPARE(m_net.calls, 1);
        m_clock->advance(1);
        QCOMPARE(m_net.calls, 2);
        m_clock->advance(SplashController::kAutoRetryMs);
        QCOMPARE(m_net.calls, 3);
        QVERIFY(m_nav->gone.isEmpty());

        // The cable is back: the next tick opens the user's home.
        m_net.kind = ConnectivityKind::ok;
        m_clock->advance(SplashController::kAutoRetryMs);
        QTRY_COMPARE(m_nav->gone, QStringList{home});
        QVERIFY(!m_page->controller().autoRetryActive());
    }

    void retryButtonIsDisabledWhileAnAttemptRuns() {
        const QString home = restoreSession();
        m_net.kind = ConnectivityKind::noInternet;
        showPage();
        QTRY_VERIFY(state().failureShown());
        // The first check had no delay. Setting one now keeps the attempt started by the tick
        // open, so the buttons can be examined while it runs.
        m_net.delayMs = 3000;
        m_clock->advance(SplashController::kAutoRetryMs);  // the tick starts an attempt
        QVERIFY(state().running);
        auto* retry =
            test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Tentar novamente"));
        // An attempt started by the timer leaves the diagnosis and its buttons on screen, only
        // disabled, unlike one started by the user further down.
        QVERIFY(test_splash_screen_detail::shown(retry));
        QVERIFY(!retry->isEnabled());
        QVERIFY(!test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Usar modo offline"))
                     ->isEnabled());
        // Qt ignores a click on a disabled button, so the count stays at 2: the first check and
        // the one from the tick.
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(m_net.calls, 2);
        m_clock->advance(3000);
        QTRY_VERIFY(!state().running);
        QVERIFY(retry->isEnabled());

        // Pressed now: the progress shows at once and an attempt runs.
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(!state().failureShown());
        QVERIFY(state().running);
        QVERIFY(test_splash_screen_detail::shown(
            m_page->findChild<QLabel*>(QStringLiteral("splashStartingText"))));
        // The user's attempt stops the automatic one, so no tick can start a second check while
        // this one is open.
        QVERIFY(!m_page->controller().autoRetryActive());
        QCOMPARE(m_net.calls, 3);
        m_net.kind = ConnectivityKind::ok;
        m_clock->advance(3000);
        QTRY_COMPARE(m_nav->gone, QStringList{home});
    }

    void offlineButtonOpensTheOfflineMode() {
        // The home route is not kept, because this test must not end in any navigation.
        restoreSession();
        m_net.kind = ConnectivityKind::serverUnavailable;
        showPage();
        QTRY_VERIFY(state().failureShown());
        QTest::mouseClick(
            test_splash_screen_detail::buttonWithText(m_page.get(), QStringLiteral("Usar modo offline")),
            Qt::LeftButton);
        // The offline password comes first; cancelled, the page stays.
        QVERIFY(vk::test::cancelOfflinePasswordDialog());
        QVERIFY(m_nav->gone.isEmpty());
    }

    void watchdogChecksAgainAfter22Seconds() {
        const QString home = restoreSession();
        showPage();
        QTRY_COMPARE(m_nav->gone, QStringList{home});
        // Going to the home route does not disarm the watchdog, which is what lets it act on a
        // page that never went away.
        QVERIFY(m_page->controller().watchdogArmed());
        const int before = m_net.calls;

        // Still on the page 22 seconds later with the server now gone: the watchdog shows it.
        m_net.kind = ConnectivityKind::serverUnavailable;
        // The clock has not moved since the page was shown, so the full interval is still ahead:
        // no check one millisecond before its end, and one on it.
        m_clock->advance(SplashController::kWatchdogMs - 1);
        QCOMPARE(m_net.calls, before);
        m_clock->advance(1);
        QTRY_VERIFY(state().failureShown());
        QTRY_VERIFY(!state().running);
        QCOMPARE(m_net.calls, before + 2);  // the watchdog's diagnosis, then the attempt's
        QVERIFY(m_page->controller().autoRetryActive());
        // The failure appears on the page itself; the route opened earlier is neither repeated nor
        // replaced.
        QCOMPARE(m_nav->gone, QStringList{home});
    }

    void watchdogFindingTheServerDoesNothingFurther() {
        const QString home = restoreSession();
        showPage();
        QTRY_COMPARE(m_nav->gone, QStringList{home});
        const int before = m_net.calls;
        m_clock->advance(SplashController::kWatchdogMs);
        // Only the watchdog's own check is added. A good result starts no attempt, so there is no
        // second check as in the failing case, and no second navigation. The watchdog fires once
        // and is then no longer armed.
        QCOMPARE(m_net.calls, before + 1);
        QVERIFY(!state().failureShown());
        QVERIFY(!state().running);
        QCOMPARE(m_nav->gone, QStringList{home});
        QVERIFY(!m_page->controller().watchdogArmed());
    }

    void restoredSessionGoesToTheHomeRoute() {
        // The permission must be on the scripted user before the login, which is when the session
        // takes its user.
        m_auth->scripted->user.permissoes = QStringList{QStringLiteral("nav.pedidos")};
        vk::test::await(m_auth->startLogin(false));
        QVERIFY(m_auth->state().isAuthenticated());
        vk::test::await(HomeScreenPreferences::save(AppHomeScreen::pedidos));
        // Resolved after the save, so the expected route takes the stored choice into account.
        const QString home = HomeScreenPreferences::resolveRouteSync(m_auth->state().user);
        showPage();
        QTRY_COMPARE(m_nav->gone, QStringList{home});
    }

    void disposedDuringTheStartNeitherNavigatesNorCrashes() {
        restoreSession();
        m_net.delayMs = 1000;
        showPage();
        QVERIFY(state().running);
        // Destroys the page while its check is still open. Moving the clock far past the 1000 ms
        // delay then gives a forgotten callback the chance to fire, and the zero pending timers
        // show that retry and watchdog ended with the page.
        m_page.reset();
        m_clock->advance(60000);
        QCoreApplication::processEvents();
        QVERIFY(m_nav->gone.isEmpty());
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    // The texts mix English and Portuguese, with accented words among them. "disk full" is the
    // counterexample: an error that has nothing to do with the connection must not be taken for
    // one.
    void connectionErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("connection");
        QTest::newRow("socket") << "SocketException: refused" << true;
        QTest::newRow("timeout") << "Receive Timeout" << true;
        QTest::newRow("conexao") << "Falha de conexão" << true;
        QTest::newRow("host lookup") << "Failed host lookup: x" << true;
        QTest::newRow("server") << "Servidor indisponível" << true;
        QTest::newRow("other") << "disk full" << false;
    }
    void connectionErrors() {
        QFETCH(QString, text);
        QFETCH(bool, connection);
        QCOMPARE(SplashController::isConnectionErrorText(text), connection);
        // Sends the same text through a thrown-style exception. toStdString() encodes it as UTF-8,
        // so "conexão" is recognised only if the accent survives the way back from what().
        QCOMPARE(SplashController::isConnectionError(
                     std::make_exception_ptr(std::runtime_error(text.toStdString()))),
                 connection);
    }
};

VK_TEST_CLASS(SplashScreenTest)
#include "test_splash_screen.moc"
