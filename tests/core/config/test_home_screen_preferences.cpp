/*
 * Checks how the home screen choice is turned into text and back, and how HomeScreenPreferences
 * keeps it between the secure store and memory. The tests write to or break an in-memory store,
 * call load, ensureLoaded or save, and then compare cached, isLoaded and the stored text. Because
 * the cached choice is static, init and cleanup reset it around each test.
 */
#include "core/config/home_screen_preferences.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace vk;
using vk::test::await;

// Lets addColumn and QFETCH carry the enum through Qt's meta-type system. The macro has to stand
// outside any namespace, hence the full name.
Q_DECLARE_METATYPE(vk::AppHomeScreen)

class HomeScreenPreferencesTest : public QObject {
    Q_OBJECT
  private:
    InMemorySecureStorage m_storage;
    const QString kKey = QStringLiteral("app_home_screen");

  private Q_SLOTS:
    void init() {
        m_storage.values.clear();
        m_storage.failReads = false;
        m_storage.failWrites = false;
        SecureStorage::setInstance(&m_storage);
        HomeScreenPreferences::resetForTests();
    }
    void cleanup() {
        // The static instance points at a member of this object, so it is taken away before the
        // object can go.
        SecureStorage::setInstance(nullptr);
        HomeScreenPreferences::resetForTests();
    }

    void fromStorage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AppHomeScreen>("expected");
        QTest::newRow("empty") << "" << AppHomeScreen::operacoes;
        QTest::newRow("blanks") << "   " << AppHomeScreen::operacoes;
        QTest::newRow("operacoes") << "operacoes" << AppHomeScreen::operacoes;
        QTest::newRow("operations") << "operations" << AppHomeScreen::operacoes;
        QTest::newRow("OPERATIONS") << " OPERATIONS " << AppHomeScreen::operacoes;
        QTest::newRow("pedidos") << "pedidos" << AppHomeScreen::pedidos;
        QTest::newRow("PEDIDOS") << "PEDIDOS" << AppHomeScreen::pedidos;
        QTest::newRow("balanceiro with blanks") << "  balanceiro\n" << AppHomeScreen::balanceiro;
        QTest::newRow("Financeiro") << "Financeiro" << AppHomeScreen::financeiro;
        QTest::newRow("dashboard") << "dashboard" << AppHomeScreen::dashboard;
        // A known menu word that is not a home screen: unknown text gives the default and not an
        // error.
        QTest::newRow("unknown") << "estoque" << AppHomeScreen::operacoes;
        QTest::newRow("accented") << "operações" << AppHomeScreen::operacoes;
    }
    void fromStorage() {
        QFETCH(QString, text);
        QFETCH(AppHomeScreen, expected);
        QCOMPARE(appHomeScreenFromStorage(text), expected);
    }

    void namesRoundTrip() {
        for (auto s : {AppHomeScreen::dashboard, AppHomeScreen::operacoes, AppHomeScreen::pedidos,
                       AppHomeScreen::balanceiro, AppHomeScreen::financeiro})
            QCOMPARE(appHomeScreenFromStorage(appHomeScreenName(s)), s);
        // The round trip alone cannot prove this name, because any unknown text also reads back as
        // operacoes.
        QCOMPARE(appHomeScreenName(AppHomeScreen::operacoes), QStringLiteral("operacoes"));
    }

    void loadReadsStoredChoice() {
        m_storage.values.insert(kKey, QStringLiteral("PEDIDOS"));
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::pedidos);
        QVERIFY(HomeScreenPreferences::isLoaded());
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::pedidos);
    }

    // Finding nothing still counts as loaded, so isLoaded tells that a load took place, not that a
    // choice was stored.
    void nothingStoredGivesOperacoes() {
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::operacoes);
        QVERIFY(HomeScreenPreferences::isLoaded());
    }

    void ensureLoadedReadsOnce() {
        m_storage.values.insert(kKey, QStringLiteral("financeiro"));
        await(HomeScreenPreferences::ensureLoaded());
        // Changed behind the cache: if the second ensureLoaded read the store again, cached would
        // become dashboard.
        m_storage.values.insert(kKey, QStringLiteral("dashboard"));
        await(HomeScreenPreferences::ensureLoaded());
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::financeiro);
    }

    void failingReadGivesOperacoes() {
        // A valid choice other than the default is stored, so operacoes in the checks below can
        // only come from the failed read.
        m_storage.values.insert(kKey, QStringLiteral("pedidos"));
        m_storage.failReads = true;
        // Has to be set before the call. It also makes the test fail when the message does not
        // appear, so the logging is checked too.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^HomeScreenPreferences\\.load: .+")));
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::operacoes);
        QVERIFY(HomeScreenPreferences::isLoaded());
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::operacoes);
    }

    void saveStoresName() {
        await(HomeScreenPreferences::save(AppHomeScreen::balanceiro));
        QCOMPARE(m_storage.values.value(kKey), QStringLiteral("balanceiro"));
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::balanceiro);
        QVERIFY(HomeScreenPreferences::isLoaded());
    }

    // The choice is put in memory even when the store refuses it, so it holds for the running
    // session. The store stays empty, and a second read would therefore give operacoes; the last
    // check would catch that.
    void failingSaveKeepsCachedChoice() {
        m_storage.failWrites = true;
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^HomeScreenPreferences\\.save: .+")));
        await(HomeScreenPreferences::save(AppHomeScreen::dashboard));
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::dashboard);
        QVERIFY(HomeScreenPreferences::isLoaded());
        QVERIFY(!m_storage.values.contains(kKey));
        // Already loaded: start-up does not read the store again and loses nothing.
        await(HomeScreenPreferences::ensureLoaded());
        QCOMPARE(HomeScreenPreferences::cached(), AppHomeScreen::dashboard);
    }
};

VK_TEST_CLASS(HomeScreenPreferencesTest)
#include "test_home_screen_preferences.moc"
