/*
 * Checks the preference store against a real file in a temporary home: where the file lies, what
 * survives a restart and how booleans in it are read. Calling resetForTests stands in for the
 * restart, as it makes the store forget what it holds in memory. Calls that read or write values
 * are coroutines and are awaited one after the other.
 */
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

class PreferenceStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    void init() {
        // The new home has to exist before the store is reset, so that the store finds its file
        // there. cleanup goes the other way round and resets the store before the home is
        // destroyed.
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void fileLivesInTheAppDataFolder() {
        QVERIFY(PreferenceStore::resolveFilePath().startsWith(m_home->path()));
        QVERIFY(PreferenceStore::resolveFilePath().endsWith(QLatin1String("/preferences.ini")));
    }

    void valuesSurviveARestart() {
        await(PreferenceStore::setBool(QStringLiteral("flag_v2"), true));
        await(PreferenceStore::setString(QStringLiteral("name_v2"), QStringLiteral("João da Silva")));
        await(PreferenceStore::setString(QStringLiteral("gone_v2"), QStringLiteral("x")));
        await(PreferenceStore::remove(QStringLiteral("gone_v2")));
        QCOMPARE(await(PreferenceStore::getBool(QStringLiteral("flag_v2"))), std::optional(true));

        // From here on the values have to come from the file. This also covers the encoding of the
        // ã and that the removed key stays removed.
        PreferenceStore::resetForTests();
        QCOMPARE(await(PreferenceStore::getBool(QStringLiteral("flag_v2"))), std::optional(true));
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("name_v2"))),
                 std::optional(QStringLiteral("João da Silva")));
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("gone_v2"))), std::optional<QString>());
        QCOMPARE(await(PreferenceStore::getBool(QStringLiteral("absent"))), std::optional<bool>());
    }

    void booleansFromTheFile_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");  // -1: none
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("false") << QByteArray("false") << 0;
        QTest::newRow("one") << QByteArray("1") << 1;
        QTest::newRow("other word") << QByteArray("sim") << -1;
    }
    void booleansFromTheFile() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // Written before the first read of the test; init has just reset the store, so no older
        // value can hide this text.
        test::writeFile(PreferenceStore::resolveFilePath(), "[General]\nflag=" + value + "\n");
        const std::optional<bool> read = await(PreferenceStore::getBool(QStringLiteral("flag")));
        // An unknown word such as "sim" must give no value. Reading it as false would hide that
        // the entry was not understood.
        QCOMPARE(read, expected < 0 ? std::nullopt : std::optional(expected == 1));
    }
};

VK_TEST_CLASS(PreferenceStoreTest)
#include "test_preference_store.moc"
