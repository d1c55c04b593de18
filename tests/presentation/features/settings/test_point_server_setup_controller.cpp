/*
 * Tests the controller of the screen where the main computer's address is typed: loading it,
 * saving it and refusing a blank host. Results are seen in four places: the controller's state,
 * its notice signal, the paths recorded by the navigator and the settings read back from the
 * store. Each test has a temporary home and a new navigator, created before the controller and
 * dropped after it.
 */
#include "core/config/points_preferences.h"
#include "presentation/features/settings/controller/point_server_setup_controller.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "ui/support/recording_navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::await;

class PointServerSetupControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // The controller is not handed a navigator, so this one must exist before a test saves; the
    // paths it was sent to are then read from gone.
    std::unique_ptr<test::RecordingNavigator> m_nav;

    // With nothing stored this gives an empty map, so a lookup yields empty text or 0 and the
    // comparison fails instead of reading an empty optional.
    QVariantMap stored() { return await(PointsPreferences::loadPointServerConfig()).value_or(QVariantMap()); }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        // Values set on the machine that runs the tests must not take the place of the stored
        // ones.
        m_home->unsetEnv("POINT_SERVER_HOST");
        m_home->unsetEnv("POINT_SERVER_PORT");
        m_nav = std::make_unique<test::RecordingNavigator>();
    }
    void cleanup() {
        m_nav.reset();
        m_home.reset();
    }

    void loadFillsStoredValues() {
        await(PointsPreferences::savePointServerConfig(QStringLiteral("10.0.0.9"), 6001));
        PointServerSetupController c;
        // The spy is attached before load, so the single change counted below covers all fields at
        // once. The stored number 6001 appears as text in the state.
        QSignalSpy changed(&c, &PointServerSetupController::stateChanged);
        QVERIFY(!c.state().loaded);
        await(c.load());
        QCOMPARE(c.state(),
                 (PointServerSetupState{QStringLiteral("10.0.0.9"), QStringLiteral("6001"), true, false}));
        QCOMPARE(changed.count(), 1);
    }

    void missingMembersFallBack() {
        // The file is valid JSON but has neither host nor port, and each then takes its own
        // default.
        test::writeFile(PointsPreferences::resolveFilePath(), R"({"other":1})");
        PointServerSetupController c;
        await(c.load());
        QCOMPARE(c.state().host, QStringLiteral("127.0.0.1"));
        QCOMPARE(c.state().port, QStringLiteral("5002"));
    }

    // The host is trimmed. A port that is blank or not a number does not stop the save but is
    // stored as 5002, and "12a" is not cut down to 12.
    void saveStoresTellsAndOpensTheLogin_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storedHost");
        QTest::addColumn<int>("storedPort");
        QTest::newRow("typed") << " 192.168.0.10 "
                               << "5003"
                               << "192.168.0.10" << 5003;
        QTest::newRow("port blank") << "10.1.1.1"
                                    << " "
                                    << "10.1.1.1" << 5002;
        QTest::newRow("port not a number") << "10.1.1.1"
                                           << "12a"
                                           << "10.1.1.1" << 5002;
    }
    void saveStoresTellsAndOpensTheLogin() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, storedHost);
        QFETCH(int, storedPort);
        PointServerSetupController c;
        await(c.load());
        QSignalSpy notices(&c, &PointServerSetupController::notice);
        QList<bool> savingSeen;
        connect(&c, &PointServerSetupController::stateChanged, this, [&] { savingSeen << c.state().saving; });
        c.setHost(host);
        c.setPort(port);
        // Setting host and port can report changes too; they are cleared so that only the changes
        // made by save are compared.
        savingSeen.clear();
        await(c.save());
        // Exactly two changes: saving goes up once at the start and comes down once at the end.
        QCOMPARE(savingSeen, (QList<bool>{true, false}));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Configuração salva"));
        QCOMPARE(m_nav->gone, QStringList{QStringLiteral("/login")});
        QCOMPARE(stored().value("host").toString(), storedHost);
        QCOMPARE(stored().value("port").toInt(), storedPort);
    }

    void blankHostIsRefused() {
        await(PointsPreferences::savePointServerConfig(QStringLiteral("10.0.0.9"), 6001));
        PointServerSetupController c;
        await(c.load());
        // Blanks alone count as no host. save must then stop before it stores or navigates.
        c.setHost(QStringLiteral("   "));
        QSignalSpy notices(&c, &PointServerSetupController::notice);
        await(c.save());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Informe o IP do computador principal"));
        QVERIFY(m_nav->gone.isEmpty());
        // The early way out must not leave the screen marked as saving.
        QVERIFY(!c.state().saving);
        // The address stored before the attempt is still there.
        QCOMPARE(stored().value("host").toString(), QStringLiteral("10.0.0.9"));
    }
};

VK_TEST_CLASS(PointServerSetupControllerTest)
#include "test_point_server_setup_controller.moc"
