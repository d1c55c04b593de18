#include "services/termo_digital/sigvel_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace vk;
using vk::test::await;

class SigvelPreferencesTest : public QObject {
    Q_OBJECT
  private:
    std::optional<test::TempHome> m_home;

    static std::optional<QString> raw(const QString& key) { return await(PreferenceStore::getString(key)); }

  private Q_SLOTS:
    void init() {
        m_home.emplace();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void savesTrimmedAndReadsBackAfterARestart() {
        QVERIFY(await(
            SigvelPreferences::salvarPreferido(QStringLiteral("  abc-123  "), QStringLiteral(" Tablet 1 "))));
        QCOMPARE(raw(SigvelPreferences::kDeviceUuid).value_or(QString()), QStringLiteral("abc-123"));
        QCOMPARE(raw(SigvelPreferences::kDeviceNome).value_or(QString()), QStringLiteral("Tablet 1"));
        PreferenceStore::resetForTests();
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()),
                 QStringLiteral("abc-123"));
        QCOMPARE(await(SigvelPreferences::carregarDeviceNome()).value_or(QString()),
                 QStringLiteral("Tablet 1"));
    }

    void blankNameRemovesTheNameEntry() {
        await(SigvelPreferences::salvarPreferido(QStringLiteral("a"), QStringLiteral("Velho")));
        QVERIFY(await(SigvelPreferences::salvarPreferido(QStringLiteral("b"), QStringLiteral("   "))));
        QCOMPARE(raw(SigvelPreferences::kDeviceUuid).value_or(QString()), QStringLiteral("b"));
        QVERIFY(!raw(SigvelPreferences::kDeviceNome));
        QVERIFY(await(SigvelPreferences::salvarPreferido(QStringLiteral("c"))));
        QVERIFY(!await(SigvelPreferences::carregarDeviceNome()));
    }

    void blankIdentifierOrClearRemovesBoth_data() {
        QTest::addColumn<bool>("viaBlank");
        QTest::newRow("blank identifier") << true;
        QTest::newRow("limpar") << false;
    }
    void blankIdentifierOrClearRemovesBoth() {
        QFETCH(bool, viaBlank);
        await(SigvelPreferences::salvarPreferido(QStringLiteral("a"), QStringLiteral("Tab")));
        const bool ok =
            viaBlank ? await(SigvelPreferences::salvarPreferido(QStringLiteral("  "), QStringLiteral("X")))
                     : await(SigvelPreferences::limpar());
        QVERIFY(ok);
        QVERIFY(!raw(SigvelPreferences::kDeviceUuid));
        QVERIFY(!raw(SigvelPreferences::kDeviceNome));
    }

    void storedBlanksReadAsNothing() {
        await(PreferenceStore::setString(SigvelPreferences::kDeviceUuid, QStringLiteral("   ")));
        await(PreferenceStore::setString(SigvelPreferences::kDeviceNome, QStringLiteral("")));
        QVERIFY(!await(SigvelPreferences::carregarDeviceUuid()));
        QVERIFY(!await(SigvelPreferences::carregarDeviceNome()));
        await(PreferenceStore::setString(SigvelPreferences::kDeviceUuid, QStringLiteral(" x ")));
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("x"));
    }

    // A file that cannot be written is told, and the choice before it stays in force.
    void failedWriteKeepsThePreviousChoice() {
        QVERIFY(await(SigvelPreferences::salvarPreferido(QStringLiteral("a"), QStringLiteral("Tab A"))));
        const QString folder = QFileInfo(PreferenceStore::resolveFilePath()).absolutePath();
        QDir(folder).removeRecursively();
        test::writeFile(folder, "ocupado");
        QVERIFY(!await(SigvelPreferences::salvarPreferido(QStringLiteral("b"), QStringLiteral("Tab B"))));
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("a"));
        QCOMPARE(await(SigvelPreferences::carregarDeviceNome()).value_or(QString()), QStringLiteral("Tab A"));
        QVERIFY(!await(SigvelPreferences::limpar()));
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("a"));
        QFile::remove(folder);
    }
};

VK_TEST_CLASS(SigvelPreferencesTest)
#include "test_sigvel_preferences.moc"
