/*
 * Follows a device's registration through saving, loading and a simulated restart. Ordinary fields
 * go to a configuration file in a temporary home, while the session token goes to an in-memory
 * secure storage that the test can inspect or make fail. Each test gets a fresh home and storage,
 * and restart() clears what the stores hold in memory so that the next load has to come from those
 * two places. The saved file is read back after pending writes have finished.
 */
#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

class DeviceRegistrationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Owned here, while SecureStorage is given the bare pointer; cleanup() therefore detaches it
    // before this is destroyed.
    std::unique_ptr<InMemorySecureStorage> m_storage;

    // Stands in for a new start of the application: memory is dropped, file and secure storage
    // stay.
    void restart() {
        LocalAppConfigStore::resetForTests();
        DeviceRegistrationStore::resetForTests();
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        restart();
    }
    void cleanup() {
        restart();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_home.reset();
    }

    void tenantCode_data() {
        QTest::addColumn<int>("tenantId");
        QTest::addColumn<QString>("code");
        // The code is the id plus 1000, not a 10 put before it: 123456 gives 124456.
        QTest::newRow("12") << 12 << "1012";
        QTest::newRow("1") << 1 << "1001";
        QTest::newRow("999") << 999 << "1999";
        QTest::newRow("large") << 123456 << "124456";
    }
    void tenantCode() {
        QFETCH(int, tenantId);
        QFETCH(QString, code);
        QCOMPARE(DeviceRegistration::tenantCodeForId(tenantId), code);
    }

    // Provisioned by hand in the workstation's configuration file.
    void loadFromConfigurationFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<int>("tenantId");        // -1: none
        QTest::addColumn<QString>("tenantCode");  // "-": none
        QTest::newRow("no file") << QByteArray() << false << "" << -1 << "-";
        QTest::newRow("other settings only")
            << QByteArray("{\"quick_notes_text\": \"x\"}") << false << "" << -1 << "-";
        QTest::newRow("id as number")
            << QByteArray(
                   "{\"device_registration_tenant_id\": 12, \"device_registration_device_id\": \" dev-1 \"}")
            << true << "dev-1" << 12 << "1012";
        QTest::newRow("id as text") << QByteArray("{\"device_registration_tenant_id\": \" 7 \"}") << true
                                    << "" << 7 << "1007";
        // A code written out wins over the derived 1012 and loses its blanks.
        QTest::newRow("explicit code")
            << QByteArray(
                   "{\"device_registration_tenant_id\": 12, \"device_registration_tenant_code\": \" 2050 \"}")
            << true << "" << 12 << "2050";
        // Zero is kept as an id, but yields no code and does not count as a tenant.
        QTest::newRow("tenant 0 has no code")
            << QByteArray("{\"device_registration_tenant_id\": 0}") << true << "" << 0 << "-";
        // A tenant id that is no number is dropped on its own; the device id beside it still makes
        // a registration.
        QTest::newRow("unreadable id") << QByteArray(
                                              "{\"device_registration_tenant_id\": \"doze\", "
                                              "\"device_registration_device_id\": \"dev-2\"}")
                                       << true << "dev-2" << -1 << "-";
    }
    void loadFromConfigurationFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(QString, deviceId);
        QFETCH(int, tenantId);
        QFETCH(QString, tenantCode);
        // The first row writes nothing, so load() meets a missing file rather than an empty one.
        if (!file.isEmpty()) test::writeFile(LocalAppConfigStore::resolveFilePath(), file);
        const std::optional<DeviceRegistration> reg = await(DeviceRegistrationStore::load());
        QCOMPARE(reg.has_value(), present);
        if (!reg) return;
        QCOMPARE(reg->deviceId, deviceId);
        QCOMPARE(reg->tenantId, tenantId < 0 ? std::nullopt : std::optional(tenantId));
        QCOMPARE(reg->tenantCode,
                 tenantCode == QLatin1String("-") ? std::nullopt : std::optional(tenantCode));
        QCOMPARE(reg->hasTenant(), tenantId >= 1);
        QCOMPARE(reg->sessionToken, std::optional<QString>());
    }

    void sessionTokenStaysInSecureStorage() {
        DeviceRegistration reg;
        reg.deviceId = QStringLiteral("dev-9");
        reg.tenantId = 12;
        reg.tenantCode = QStringLiteral("1012");
        // The blanks show that the token is trimmed on its way to storage.
        reg.sessionToken = QStringLiteral(" token-secreto ");
        await(DeviceRegistrationStore::save(reg));
        // Saving may return before the file is written, so reading it at once could miss the
        // fields.
        LocalAppConfigStore::waitForPendingWrites();

        const QByteArray file = test::readFile(LocalAppConfigStore::resolveFilePath());
        QVERIFY(file.contains("device_registration_tenant_id"));
        QVERIFY(!file.contains("token-secreto"));
        QVERIFY(!file.contains("device_registration_tenant_code"));  // the id already gives it
        QCOMPARE(m_storage->values.value(DeviceRegistrationStore::kSessionTokenSecureKey),
                 QStringLiteral("token-secreto"));

        restart();
        DeviceRegistration expected = reg;
        expected.sessionToken = QStringLiteral("token-secreto");
        // The file holds no code, so an equal 1012 here was worked out again from id 12.
        QCOMPARE(await(DeviceRegistrationStore::load()), std::optional(expected));

        // Clearing the token removes it from the secure storage.
        expected.sessionToken.reset();
        await(DeviceRegistrationStore::save(expected));
        QVERIFY(!m_storage->values.contains(DeviceRegistrationStore::kSessionTokenSecureKey));
        restart();
        QCOMPARE(await(DeviceRegistrationStore::load()), std::optional(expected));
    }

    void unreadableSecureStorageGivesNoTokenAndTriesAgain() {
        test::writeFile(LocalAppConfigStore::resolveFilePath(), "{\"device_registration_tenant_id\": 12}");
        m_storage->values.insert(DeviceRegistrationStore::kSessionTokenSecureKey, QStringLiteral("tok"));
        // A failing secure store costs the token alone; the registration from the file is still
        // returned.
        m_storage->failReads = true;
        std::optional<DeviceRegistration> reg = await(DeviceRegistrationStore::load());
        QVERIFY(reg);
        QCOMPARE(reg->sessionToken, std::optional<QString>());
        // The failed read must not be remembered as an answer: the next load, with no restart
        // between, asks again and finds the token.
        m_storage->failReads = false;
        reg = await(DeviceRegistrationStore::load());
        QCOMPARE(reg->sessionToken, std::optional(QStringLiteral("tok")));
        // Once read it is not asked for again.
        m_storage->failReads = true;
        reg = await(DeviceRegistrationStore::load());
        QCOMPARE(reg->sessionToken, std::optional(QStringLiteral("tok")));
    }
};

VK_TEST_CLASS(DeviceRegistrationTest)
#include "test_device_registration.moc"
