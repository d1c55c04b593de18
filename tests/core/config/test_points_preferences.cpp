/*
 * Checks how the point server's host and port are loaded from and saved to a JSON file. The
 * temporary home built before each test puts resolveFilePath() in a throwaway folder, where a test
 * leaves the file missing, writes its bytes by hand or saves through PointsPreferences. The
 * coroutine calls are run to their end with await. Several checks then compare the raw bytes on
 * disk, so key order and spacing count as well as the values.
 */
#include "core/config/points_preferences.h"
#include "core/http/base_url.h"
#include "support/async.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::readFile;
using vk::test::writeFile;

class PointsPreferencesTest : public QObject {
    Q_OBJECT
  private:
    // Replaced for each test, so no file or variable set through one home is carried on by the
    // next test's object; valid only between init() and cleanup().
    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    void init() { m_home = std::make_unique<test::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void fileUnderPerUserDataFolder() {
        const QString path = PointsPreferences::resolveFilePath();
        // The added slash makes the prefix a whole folder name; without it a sibling such as
        // "<home>2/data" would pass too.
        QVERIFY2(path.startsWith(m_home->path() + QLatin1Char('/')), qPrintable(path));
        QVERIFY(path.endsWith(QStringLiteral("/data/point_config.json")));
    }

    void missingFileCreatedWithDefaults_data() {
        QTest::addColumn<QByteArray>("hostEnv");  // "<unset>" leaves it out
        QTest::addColumn<QByteArray>("portEnv");
        QTest::addColumn<QString>("host");  // "<default>": the build's server host
        QTest::addColumn<int>("port");
        QTest::newRow("nothing set") << QByteArray("<unset>") << QByteArray("<unset>") << "<default>" << 5050;
        QTest::newRow("both set") << QByteArray("192.168.0.10") << QByteArray("6000") << "192.168.0.10"
                                  << 6000;
        QTest::newRow("empty host") << QByteArray("") << QByteArray("<unset>") << "<default>" << 5050;
        // Blanks around the host are kept, both in the answer and in the file.
        QTest::newRow("host not trimmed")
            << QByteArray(" caixa1 ") << QByteArray("<unset>") << " caixa1 " << 5050;
        // Text that is no integer falls back to 5050; the load still succeeds and writes a usable
        // port.
        QTest::newRow("port not a number")
            << QByteArray("<unset>") << QByteArray("porta") << "<default>" << 5050;
        // The whole text must be an integer: "50.5" gives 5050, not 50.
        QTest::newRow("port with decimals")
            << QByteArray("<unset>") << QByteArray("50.5") << "<default>" << 5050;
        QTest::newRow("empty port") << QByteArray("<unset>") << QByteArray("") << "<default>" << 5050;
    }
    void missingFileCreatedWithDefaults() {
        QFETCH(QByteArray, hostEnv);
        QFETCH(QByteArray, portEnv);
        QFETCH(QString, host);
        QFETCH(int, port);
        // The marker keeps "set but empty" apart from "not set". Both variables have to be in
        // place before the load, which is when the missing file is created from them.
        if (hostEnv != "<unset>") m_home->setEnv("POINT_SERVER_HOST", hostEnv);
        if (portEnv != "<unset>") m_home->setEnv("POINT_SERVER_PORT", portEnv);
        // The table cannot spell the build's host, so the marker is replaced here, before the
        // comparisons use it.
        if (host == QLatin1String("<default>")) host = defaultServerHost();
        QVERIFY(!host.isEmpty());

        const auto loaded = await(PointsPreferences::loadPointServerConfig());
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->value(QStringLiteral("host")).toString(), host);
        QCOMPARE(loaded->value(QStringLiteral("port")).toInt(), port);
        const QByteArray expected =
            "{\"host\":\"" + host.toUtf8() + "\",\"port\":" + QByteArray::number(port) + "}";
        QCOMPARE(readFile(PointsPreferences::resolveFilePath()), expected);
    }

    void storedObjectAnsweredAsIs() {
        // The extra key shows that the whole stored object is returned, not one rebuilt from host
        // and port.
        writeFile(PointsPreferences::resolveFilePath(), R"({"host":"10.0.0.2","port":7000,"extra":true})");
        const auto loaded = await(PointsPreferences::loadPointServerConfig());
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->value(QStringLiteral("host")).toString(), QStringLiteral("10.0.0.2"));
        QCOMPARE(loaded->value(QStringLiteral("port")).toInt(), 7000);
        QCOMPARE(loaded->value(QStringLiteral("extra")).toBool(), true);
    }

    void unusableFileAnswersNothingAndStays_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("logged");
        // An empty file is not a missing one: it exists, so no defaults are written over it.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blanks") << QByteArray("  \n\t") << false;
        // Valid JSON whose top level is not an object is turned down without the debug line; only
        // the "damaged" row, which does not parse, expects it.
        QTest::newRow("array") << QByteArray(R"(["10.0.0.2",5050])") << false;
        QTest::newRow("text") << QByteArray(R"("10.0.0.2")") << false;
        QTest::newRow("damaged") << QByteArray(R"({"host":)") << true;
    }
    void unusableFileAnswersNothingAndStays() {
        QFETCH(QByteArray, content);
        QFETCH(bool, logged);
        const QString path = PointsPreferences::resolveFilePath();
        writeFile(path, content);
        // The expected message must be registered before the load. QTest fails the test if it
        // never comes, so this also proves that the line is logged.
        if (logged)
            QTest::ignoreMessage(
                QtDebugMsg,
                QRegularExpression(QStringLiteral("^PointsPreferences\\.loadPointServerConfig error: ")));
        QCOMPARE(await(PointsPreferences::loadPointServerConfig()), std::nullopt);
        QCOMPARE(readFile(path), content);
    }

    // A disk that fills during the save leaves the last good address in place.
    void failedSaveKeepsPreviousFile() {
        await(PointsPreferences::savePointServerConfig(QStringLiteral("servidor"), 5051));
        const QByteArray before = readFile(PointsPreferences::resolveFilePath());
        {
            // The limit holds only inside this block, so the comparison below runs without it. The
            // 300-character host makes the new content far longer than the limit of 8, and the
            // save cannot complete.
            const vk::test::FileSizeLimit limit(8);
            await(PointsPreferences::savePointServerConfig(QString(300, QLatin1Char('h')), 5052));
        }
        QCOMPARE(readFile(PointsPreferences::resolveFilePath()), before);
    }

    void saveReplacesFile() {
        await(PointsPreferences::savePointServerConfig(QStringLiteral("servidor"), 5051));
        // The second save replaces the whole content; nothing of the first one is merged in or
        // left behind.
        await(PointsPreferences::savePointServerConfig(QStringLiteral("servidor2"), 5052));
        QCOMPARE(readFile(PointsPreferences::resolveFilePath()),
                 QByteArray(R"({"host":"servidor2","port":5052})"));
        const auto loaded = await(PointsPreferences::loadPointServerConfig());
        QCOMPARE(loaded->value(QStringLiteral("port")).toInt(), 5052);
    }
};

VK_TEST_CLASS(PointsPreferencesTest)
#include "test_points_preferences.moc"
