/*
 * Checks the process-wide tenant cache that Pix txids fall back on: how a code becomes a tenant,
 * and where a load takes it from. ensureLoaded has to be awaited before tenant() is read. It asks
 * the device registration first and the stored client code second, then keeps the tenant it found
 * until a reset. A load that found nothing is repeated by the next call.
 */
#include "core/config/device_registration.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/pix_txid.h"

#include <QTest>

using namespace vk;

class PixTxidCacheTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { PixTxidCache::resetForTests(); }
    void cleanup() { PixTxidCache::resetForTests(); }

    void tenantFromCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("tenant");  // 0: none
        // Codes above 1000 are reduced by 1000, so 1012 gives 12, while 57 and 1000 itself stay
        // unchanged.
        QTest::newRow("tenant code") << "1012" << 12;
        QTest::newRow("prefixed") << " vk-1012 " << 12;
        QTest::newRow("prefix and blank, upper case") << "VK 1034" << 34;
        QTest::newRow("small number stays") << "57" << 57;
        QTest::newRow("exactly 1000") << "1000" << 1000;
        QTest::newRow("no digits") << "vk-" << 0;
        QTest::newRow("zero") << "0" << 0;
    }
    void tenantFromCode() {
        QFETCH(QString, code);
        QFETCH(int, tenant);
        QCOMPARE(PixTxidCache::tenantFromCode(code), tenant ? std::optional<int>(tenant) : std::nullopt);
    }

    void registrationFirstThenStoredCodeOnce() {
        vk::test::DataSourceFixture fx;
        vk::test::await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        vk::test::await(PixTxidCache::ensureLoaded());
        QVERIFY(PixTxidCache::isLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(12));

        // Cached: a registration written later does not change it within this process.
        vk::test::await(DeviceRegistrationStore::save(DeviceRegistration{QString(), 30, {}, {}}));
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(12));

        // The reset clears only the value in memory. Both sources are still saved, so the new load
        // must choose, and 30 instead of 12 shows that the registration comes first.
        PixTxidCache::resetForTests();
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(30));
    }

    void registrationWinsOverTheStoredCode() {
        vk::test::DataSourceFixture fx;
        // The two sources give different tenants, 5 here and 7 from the code 1007, so the result
        // tells which one was used.
        vk::test::await(DeviceRegistrationStore::save(DeviceRegistration{QString(), 5, {}, {}}));
        vk::test::await(AuthPreferences::saveCodigoCliente(QStringLiteral("1007")));
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(5));
    }

    void prefixedStoredCodeIsReduced() {
        vk::test::DataSourceFixture fx;
        vk::test::await(AuthPreferences::saveCodigoCliente(QStringLiteral("VK-1007")));
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(7));
        // No tenant is passed, so the 7 in the txid can only come from the cache.
        QCOMPARE(composeVarkendalPixTxid(QStringLiteral("42")),
                 std::optional<QString>(QStringLiteral("VK7P42")));
    }

    void emptyLoadIsTriedAgain() {
        vk::test::DataSourceFixture fx;
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::nullopt);
        vk::test::await(AuthPreferences::saveCodigoCliente(QStringLiteral("1009")));
        vk::test::await(PixTxidCache::ensureLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(9));
    }

    void nothingKnown() {
        vk::test::DataSourceFixture fx;
        vk::test::await(PixTxidCache::ensureLoaded());
        // isLoaded tells that a load has run, not that it found a tenant; callers still have to
        // handle nullopt.
        QVERIFY(PixTxidCache::isLoaded());
        QCOMPARE(PixTxidCache::tenant(), std::nullopt);
    }
};

VK_TEST_CLASS(PixTxidCacheTest)
#include "test_pix_txid_cache.moc"
