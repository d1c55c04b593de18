/*
 * Runs SystemColorScheme against a fake settings portal on a throwaway D-Bus daemon and checks
 * that a ThemeController in system mode changes with it. The fake is exported on one connection
 * and followPortal is given another, so reads and change signals really cross the bus.
 * SystemColorScheme is a singleton and its last answer goes through LocalAppConfigStore, so both
 * are reset around every test, with a temporary home under them. A restart of the program is
 * imitated in-process by rereading the store and then asking the scheme for what it remembers.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;

namespace system_color_scheme_test_detail {

// The desktop portal's settings interface as a desk's portal serves it.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
  public:
    // The tests use 0 for no preference, 1 for dark and 2 for light. Setting it only changes what
    // the next Read answers; a change signal has to be emitted by the test itself.
    uint scheme = 0;
    bool wrapTwice = true;  // the older portals' form
    // Counts calls for any key, not just the colour scheme.
    int reads = 0;

    // With wrapTwice, value(1) is a variant holding a variant holding uint 1; without it, a
    // variant holding uint 1. The inner QDBusVariant goes through QVariant::fromValue because
    // passing it straight to the constructor would copy it instead of nesting it.
    QDBusVariant value(uint v) const {
        return wrapTwice ? QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(v))))
                         : QDBusVariant(QVariant(v));
    }

  public Q_SLOTS:
    // The slot's name and argument types are the D-Bus method's signature as callers see it, so
    // renaming it or changing a type breaks the call.
    QDBusVariant Read(const QString& ns, const QString& key) {
        ++reads;
        if (ns == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return value(scheme);
        // Other keys get a text value, not a D-Bus error.
        return QDBusVariant(QVariant(QString()));
    }

  Q_SIGNALS:
    // Exported with ExportAllSignals, so a plain Q_EMIT on the object is sent out on the bus.
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);
};

// A private session bus, so the test never meets the machine's own.
class PrivateBus {
  public:
    PrivateBus() {
        // Without --nofork the daemon would detach and the destructor could no longer kill it
        // through m_daemon.
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // On failure the address stays empty, which the tests take as the sign to skip.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Connections are closed by name while the daemon still runs, then the daemon is killed and
    // waited for, so that m_daemon isn't destroyed with a live child.
    ~PrivateBus() {
        for (const QString& name : m_names) QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // Qt keeps connections in a process-wide table by name, and a name already there gives back
    // the existing connection. Service and client therefore need different names to be two peers
    // on the bus.
    QDBusConnection connect(const QString& name) {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }
    QString address;

  private:
    QProcess m_daemon;
    QStringList m_names;
};

}  // namespace system_color_scheme_test_detail

class SystemColorSchemeTest : public QObject {
    Q_OBJECT
    // The last answer is kept in the settings file of this home.
    std::unique_ptr<test::TempHome> m_home;

    // The settings file read again, as the next start reads it.
    static void restart() {
        // The order matters: the last answer must reach the disk before the store forgets what it
        // holds, and the store must be loaded again before useRemembered looks for that answer.
        LocalAppConfigStore::waitForPendingWrites();
        LocalAppConfigStore::resetForTests();
        test::await(LocalAppConfigStore::ensureLoaded());
        SystemColorScheme::instance().resetForTests();
        SystemColorScheme::instance().useRemembered();
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
    }
    void cleanup() {
        // Pending writes are finished while the temporary home still exists; the home goes last.
        SystemColorScheme::instance().resetForTests();
        LocalAppConfigStore::waitForPendingWrites();
        LocalAppConfigStore::resetForTests();
        m_home.reset();
    }

    void portalValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("no preference") << QVariant(0u) << false;
        QTest::newRow("prefer dark") << QVariant(1u) << true;
        QTest::newRow("prefer light") << QVariant(2u) << false;
        QTest::newRow("unknown") << QVariant(7u) << false;
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << false;
        // The doubly wrapped form must be unwrapped down to the number, as value() sends it by
        // default.
        QTest::newRow("dark, wrapped") << QVariant::fromValue(QDBusVariant(QVariant(1u))) << true;
    }
    void portalValues() {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        // Compares "is dark" only, so every value but 1 needs just to be something other than
        // dark.
        QCOMPARE(SystemColorScheme::fromPortalValue(value) == ThemeBrightness::dark, dark);
    }

    // The desk's dark preference is read at start and followed after; "Sistema" goes with it.
    void followsThePortal() {
        namespace d = system_color_scheme_test_detail;
        // Declared first so that it is destroyed last, after the portal object and the connections
        // that use it.
        d::PrivateBus bus;
        if (bus.address.isEmpty()) QSKIP("dbus-daemon is not installed");
        d::FakePortalSettings portal;
        portal.scheme = 1;
        QDBusConnection service = bus.connect(QStringLiteral("vk-portal-service"));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QDBusConnection client = bus.connect(QStringLiteral("vk-portal-client"));
        QVERIFY(client.isConnected());

        SystemColorScheme& scheme = SystemColorScheme::instance();
        // Never initialized, so it keeps the default system mode, in which its look depends on the
        // scheme.
        ThemeController theme;
        QCOMPARE(theme.state().themeMode, AppThemeMode::system);
        QSignalSpy looks(&theme, &ThemeController::stateChanged);
        test::await(scheme.followPortal(client));
        QCOMPARE(portal.reads, 1);
        QCOMPARE(scheme.brightness(), ThemeBrightness::dark);
        QCOMPARE(looks.count(), 1);

        // Another setting changing is not the colour scheme.
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("accent-color"), portal.value(1));
        // From here values are wrapped once, so the same client has to understand both forms.
        portal.wrapTwice = false;
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"), portal.value(2));
        // The signal arrives through the event loop, hence the retrying compare. Signals from one
        // sender keep their order, so the accent-color one has already been delivered by now; the
        // two changes counted are to dark and to light.
        QTRY_COMPARE(scheme.brightness(), ThemeBrightness::light);
        QCOMPARE(looks.count(), 2);
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"), portal.value(1));
        QTRY_COMPARE(scheme.brightness(), ThemeBrightness::dark);
    }

    // A session bus with no portal on it: light, and the start does not hang on it.
    void noPortalMeansLight() {
        namespace d = system_color_scheme_test_detail;
        d::PrivateBus bus;
        if (bus.address.isEmpty()) QSKIP("dbus-daemon is not installed");
        QDBusConnection client = bus.connect(QStringLiteral("vk-portal-lonely"));
        QVERIFY(client.isConnected());
        test::await(SystemColorScheme::instance().followPortal(client));
        QCOMPARE(SystemColorScheme::instance().brightness(), ThemeBrightness::light);
        // No bus at all: nothing to ask.
        test::await(SystemColorScheme::instance().followPortal(QDBusConnection(QStringLiteral("vk-no-bus"))));
        QCOMPARE(SystemColorScheme::instance().brightness(), ThemeBrightness::light);
    }

    // The next start wears the portal's last answer before it asks again; the new answer, or no
    // portal at all, corrects it and is kept in turn.
    void theLastAnswerLeadsTheNextStart() {
        namespace d = system_color_scheme_test_detail;
        d::PrivateBus bus;
        if (bus.address.isEmpty()) QSKIP("dbus-daemon is not installed");
        d::FakePortalSettings portal;
        portal.scheme = 1;
        QDBusConnection service = bus.connect(QStringLiteral("vk-portal-kept-service"));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QDBusConnection client = bus.connect(QStringLiteral("vk-portal-kept-client"));
        QVERIFY(client.isConnected());
        SystemColorScheme& scheme = SystemColorScheme::instance();

        // The home is new, so nothing is remembered and the start is light until the portal
        // answers.
        restart();
        QCOMPARE(scheme.brightness(), ThemeBrightness::light);
        test::await(scheme.followPortal(client));
        QCOMPARE(scheme.brightness(), ThemeBrightness::dark);

        restart();
        // Checked before followPortal, so the dark can only come from the settings file.
        QCOMPARE(scheme.brightness(), ThemeBrightness::dark);
        QSignalSpy changes(&scheme, &SystemColorScheme::changed);
        test::await(scheme.followPortal(client));
        // The portal repeats the remembered answer, so nothing is announced.
        QCOMPARE(changes.count(), 0);
        portal.scheme = 2;
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"), portal.value(2));
        QTRY_COMPARE(scheme.brightness(), ThemeBrightness::light);

        // The light kept here came by signal, not by a read, so followed changes must be filed
        // too.
        restart();
        QCOMPARE(scheme.brightness(), ThemeBrightness::light);
        portal.scheme = 1;
        test::await(scheme.followPortal(client));
        // Only the name leaves the bus; the daemon and the client's connection stay up. The dark
        // just read is still remembered at the next start, until asking finds no portal and light
        // replaces it, in the file as well.
        QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
        restart();
        QCOMPARE(scheme.brightness(), ThemeBrightness::dark);
        test::await(scheme.followPortal(client));
        QCOMPARE(scheme.brightness(), ThemeBrightness::light);
        restart();
        QCOMPARE(scheme.brightness(), ThemeBrightness::light);
    }
};

VK_TEST_CLASS(SystemColorSchemeTest)
#include "test_system_color_scheme.moc"
