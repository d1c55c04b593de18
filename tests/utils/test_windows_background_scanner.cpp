#include "core/config/local_app_config_store.h"
#include "platform/native_channel.h"
#include "platform/secure_storage.h"
#include "platform/window_control.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"
#include "utils/background_scanner_logic.h"
#include "utils/coupon_preferences.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/pix_txid.h"
#include "utils/preference_store.h"
#include "utils/scanner_pause_bridge.h"
#include "utils/windows_background_scanner.h"

#include <QTest>

using namespace vk;
using test::await;

namespace test_windows_background_scanner_detail {

// A window runner with the hook: it records the app's calls and answers "start".
struct FakeRunner {
    QStringList calls;
    QVariantList startArguments;
    QList<bool> pauses;
    bool startAnswer = true;

    void install(NativeChannel& channel) {
        const QString name = QString::fromLatin1(kBackgroundScannerChannel);
        channel.setHandler(name, QStringLiteral("start"), [this](const QVariantList& args) {
            calls.append(QStringLiteral("start"));
            startArguments = args;
            return QVariant(startAnswer);
        });
        channel.setHandler(name, QStringLiteral("stop"), [this](const QVariantList&) {
            calls.append(QStringLiteral("stop"));
            return QVariant();
        });
        channel.setHandler(name, QStringLiteral("setPaused"), [this](const QVariantList& args) {
            calls.append(QStringLiteral("setPaused"));
            pauses.append(args.value(0).toMap().value(QStringLiteral("paused")).toBool());
            return QVariant();
        });
        channel.setHandler(name, QStringLiteral("bringToFront"), [this](const QVariantList&) {
            calls.append(QStringLiteral("bringToFront"));
            return QVariant();
        });
    }
};

struct RecordingWindow : WindowControl {
    QStringList steps;
    QCoro::Task<void> ensureInitialized() override {
        steps.append(QStringLiteral("init"));
        co_return;
    }
    QCoro::Task<void> setFullScreen(bool) override { co_return; }
    QCoro::Task<void> show() override {
        steps.append(QStringLiteral("show"));
        co_return;
    }
    QCoro::Task<void> restore() override {
        steps.append(QStringLiteral("restore"));
        co_return;
    }
    QCoro::Task<void> focus() override {
        steps.append(QStringLiteral("focus"));
        co_return;
    }
    QCoro::Task<void> maximize() override { co_return; }
};

}  // namespace test_windows_background_scanner_detail

class WindowsBackgroundScannerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<InMemorySecureStorage> m_storage;
    std::unique_ptr<test::FakeClock> m_clock;
    NativeChannel m_channel;
    test_windows_background_scanner_detail::FakeRunner m_runner;
    test_windows_background_scanner_detail::RecordingWindow m_window;
    bool m_enabled = true;
    QStringList m_opened;

    WindowsBackgroundScanner& scanner() { return WindowsBackgroundScanner::instance(); }
    void bind() {
        scanner().setChannel(&m_channel);
        scanner().setWindowControl([this] { return &m_window; });
        scanner().bind([this] { return m_enabled; },
                       [this](QString code) -> QCoro::Task<void> {
                           m_opened.append(code);
                           co_return;
                       });
    }
    void restartStores() {
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
    }
    // Runs a task that sleeps on the fake clock.
    void run(QCoro::Task<void>&& task) {
        bool done = false;
        auto wrapper = [](QCoro::Task<void> t, bool* flag) -> QCoro::Task<void> {
            co_await std::move(t);
            *flag = true;
        };
        auto running = wrapper(std::move(task), &done);
        QVERIFY(test::waitFor([&] { return done; }, m_clock.get()));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        restartStores();
        m_clock = std::make_unique<test::FakeClock>();
        m_channel.clear();
        m_runner = {};
        m_window.steps.clear();
        m_enabled = true;
        m_opened.clear();
        CupomWedgeDetector::resetForTests();
        PixTxidCache::setTenantForTests(5);
    }
    void cleanup() {
        scanner().resetForTests();
        ScannerPauseBridge::resetForTests();
        CupomWedgeDetector::resetForTests();
        PixTxidCache::resetForTests();
        m_clock.reset();
        restartStores();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_home.reset();
    }

    // The setting, the wedge test and the tenant decide between "start" and "stop".
    void syncFollowsSettingLoginAndTenant_data() {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("tenant");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("started");
        QTest::newRow("all on") << true << true << 5 << QStringList{"start"} << true;
        QTest::newRow("setting off") << false << true << 5 << QStringList{"stop"} << false;
        QTest::newRow("logged out") << true << false << 5 << QStringList{"stop"} << false;
        QTest::newRow("no tenant") << true << true << 0 << QStringList{"stop"} << false;
    }
    void syncFollowsSettingLoginAndTenant() {
        QFETCH(bool, setting);
        QFETCH(bool, enabled);
        QFETCH(int, tenant);
        QFETCH(QStringList, calls);
        QFETCH(bool, started);
        m_runner.install(m_channel);
        QVERIFY(await(CouponPreferences::setWindowsBackgroundScannerEnabled(setting)));
        PixTxidCache::setTenantForTests(tenant > 0 ? std::optional<int>(tenant) : std::nullopt);
        m_enabled = enabled;
        bind();
        test::LogCapture log;
        await(scanner().sync());
        QCOMPARE(m_runner.calls, calls);
        QCOMPARE(scanner().isStarted(), started);
        if (started)
            QCOMPARE(m_runner.startArguments.value(0).toMap().value(QStringLiteral("tenantCode")).toInt(),
                     tenant);
        QCOMPARE(log.contains(QStringLiteral("[BgScanner] tenant indisponível; hook não inicia")),
                 tenant == 0);
    }

    // After login the new sync starts the hook.
    void loginStartsTheHookOnTheNextSync() {
        m_runner.install(m_channel);
        QVERIFY(await(CouponPreferences::setWindowsBackgroundScannerEnabled(true)));
        m_enabled = false;
        bind();
        await(scanner().sync());
        m_enabled = true;
        await(scanner().sync());
        QCOMPARE(m_runner.calls, (QStringList{"stop", "start"}));
    }

    // A runner without the channel: logged at the start, nothing else sent, pauses not forwarded.
    void runnerWithoutTheHook() {
        QVERIFY(await(CouponPreferences::setWindowsBackgroundScannerEnabled(true)));
        bind();
        test::LogCapture log;
        await(scanner().sync());
        QVERIFY(!scanner().isStarted());
        QCOMPARE(log.lines().filter(QStringLiteral("[BgScanner] plugin ausente (runner sem hook)")).size(),
                 1);
        m_runner.install(m_channel);  // the hook shows up only now: pauses still are not sent
        CupomWedgeDetector::setPaused(true);
        QCoreApplication::processEvents();
        QVERIFY(m_runner.pauses.isEmpty());
    }

    // The pause reaches the hook only while it is started.
    void pauseForwardedOnlyWhileStarted() {
        m_runner.install(m_channel);
        bind();
        CupomWedgeDetector::setPaused(true);
        QCoreApplication::processEvents();
        QVERIFY(m_runner.pauses.isEmpty());
        await(scanner().start(5));
        CupomWedgeDetector::setPaused(true);
        CupomWedgeDetector::setPaused(false);
        QVERIFY(test::waitFor([&] { return m_runner.pauses.size() == 2; }));
        QCOMPARE(m_runner.pauses, (QList<bool>{true, false}));
    }

    void scans_data() {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<bool>("opens");
        const QVariantMap own{{"code", " VK5P123 "}, {"tenantMatch", true}};
        const QVariantMap ownDisplayCode{{"code", "VK1005P123"}, {"tenantMatch", true}};
        const QVariantMap runnerSaysNo{{"code", "VK5P123"}, {"tenantMatch", false}};
        const QVariantMap foreign{{"code", "VK7P123"}, {"tenantMatch", true}};
        const QVariantMap digits{{"code", "123"}, {"tenantMatch", true}};
        QTest::newRow("own txid") << QVariant(own) << true;
        QTest::newRow("own txid by display code") << QVariant(ownDisplayCode) << true;
        QTest::newRow("tenantMatch false") << QVariant(runnerSaysNo) << false;
        QTest::newRow("bare text") << QVariant(QStringLiteral("VK5P123")) << false;
        QTest::newRow("foreign tenant") << QVariant(foreign) << false;
        QTest::newRow("order digits") << QVariant(digits) << false;
    }
    void scans() {
        QFETCH(QVariant, arguments);
        QFETCH(bool, opens);
        m_runner.install(m_channel);
        bind();
        test::LogCapture log;
        QVERIFY(m_channel.callApp(QString::fromLatin1(kBackgroundScannerChannel), QStringLiteral("onScan"),
                                  arguments));
        if (opens) {
            QVERIFY(test::waitFor([&] { return !m_opened.isEmpty(); }, m_clock.get()));
            QCOMPARE(m_opened, QStringList{arguments.toMap().value("code").toString().trimmed()});
            QCOMPARE(m_runner.calls, QStringList{"bringToFront"});
        } else {
            QVERIFY(test::waitFor(
                [&] {
                    return log.contains(
                        QStringLiteral("[BgScanner] ignorado (tenant diferente ou payload inválido)"));
                },
                m_clock.get()));
            m_clock->advance(200);
            QVERIFY(m_opened.isEmpty());
            QVERIFY(m_runner.calls.isEmpty());
        }
    }

    // Own code but codes are not taken now (logged out): nothing, not even the window.
    void ownScanWhileLoggedOutDoesNothing() {
        m_runner.install(m_channel);
        m_enabled = false;
        bind();
        run(scanner().handleScan(QStringLiteral("VK5P123"), true));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_runner.calls.isEmpty());
    }

    // "onActivation" brings the window forward and opens 80 ms later, without tenant or login checks.
    void activationOpensAfterTheWindowComesForward() {
        m_enabled = false;
        bind();  // no runner: the window manager brings the window
        QVERIFY(m_channel.callApp(QString::fromLatin1(kBackgroundScannerChannel),
                                  QStringLiteral("onActivation"), QStringLiteral(" 4000 ")));
        QVERIFY(test::waitFor([&] { return m_window.steps.contains(QStringLiteral("focus")); }));
        m_clock->advance(79);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(test::waitFor([&] { return !m_opened.isEmpty(); }, m_clock.get()));
        QCOMPARE(m_opened, QStringList{QStringLiteral("4000")});
        QCOMPARE(m_window.steps, (QStringList{"init", "show", "restore", "focus"}));
    }

    void ignoredMethodsAndEmptyCodes() {
        m_runner.install(m_channel);
        bind();
        const QString name = QString::fromLatin1(kBackgroundScannerChannel);
        m_channel.callApp(name, QStringLiteral("somethingElse"), QStringLiteral("VK5P1"));
        m_channel.callApp(name, QStringLiteral("onActivation"), QStringLiteral("   "));
        m_channel.callApp(name, QStringLiteral("onScan"), QVariantMap{{"code", "  "}, {"tenantMatch", true}});
        m_clock->advance(500);
        QCoreApplication::processEvents();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_runner.calls.isEmpty());
    }

    void decisions_data() {
        QTest::addColumn<int>("local");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("payload");
        QTest::addColumn<bool>("open");
        QTest::newRow("own") << 5 << "VK5P00123" << true << true;
        QTest::newRow("display code") << 1005 << "VK5P00123" << true << true;
        QTest::newRow("other tenant") << 6 << "VK5P00123" << true << false;
        QTest::newRow("no local tenant") << 0 << "VK5P00123" << true << false;
        QTest::newRow("digits") << 5 << "00123" << false << false;
    }
    void decisions() {
        QFETCH(int, local);
        QFETCH(QString, text);
        QFETCH(bool, payload);
        QFETCH(bool, open);
        QCOMPARE(isWindowsBackgroundScannerPayload(text), payload);
        QCOMPARE(
            shouldOpenCaixaFromBackgroundScan(local > 0 ? std::optional<qint64>(local) : std::nullopt, text),
            open);
    }
};

VK_TEST_CLASS(WindowsBackgroundScannerTest)
#include "test_windows_background_scanner.moc"
