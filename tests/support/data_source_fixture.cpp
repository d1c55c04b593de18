#include "support/data_source_fixture.h"

#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "core/network/connection_health.h"
#include "support/async.h"
#include "utils/auth_preferences.h"
#include "utils/company_server_source.h"
#include "utils/preference_store.h"

namespace vk::test {

DataSourceFixture::DataSourceFixture() {
    SecureStorage::setInstance(&storage);
    LocalAppConfigStore::resetForTests();
    PreferenceStore::resetForTests();
    AuthPreferences::resetForTests();
    DeviceRegistrationStore::resetForTests();
    ConnectionHealth::resetForTests();
    // A stable machine id without child processes.
    storage.values.insert(QStringLiteral("varkendal_persisted_device_uuid_v1"),
                          QStringLiteral("machine-test-1"));
    dataSource = std::make_unique<SalesLocalDataSource>(server.baseUrl(), &events);
    // The company profile (receipt and report headers) is asked of this server too, never of
    // the product's public host; a test that cares registers its own answer.
    CompanyServerSource::setInstance(dataSource.get());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/company/profile"), 200, R"({"found":false})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, R"({"found":false})");
}

DataSourceFixture::~DataSourceFixture() {
    dataSource.reset();
    CompanyServerSource::setInstance(nullptr);
    ConnectionHealth::resetForTests();
    AuthPreferences::resetForTests();
    DeviceRegistrationStore::resetForTests();
    PreferenceStore::resetForTests();
    LocalAppConfigStore::resetForTests();
    SecureStorage::setInstance(nullptr);
}

void DataSourceFixture::signIn(const QString& token, const QString& apiKey, const QString& tenantCode) {
    await(AuthPreferences::saveSessionToken(token));
    await(AuthPreferences::saveApiKey(apiKey));
    await(AuthPreferences::saveCodigoCliente(tenantCode));
}

}  // namespace vk::test
