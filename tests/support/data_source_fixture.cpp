#include "support/data_source_fixture.h"

#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/network/connection_health.h"
#include "support/async.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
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
    SalesDataSourceCore::resetCallbacksForTests();
    dataSource = std::make_unique<SalesLocalDataSource>(server.baseUrl());
    // The company profile (receipt and report headers) is asked of this server too, never of
    // the product's public host; a test that cares registers its own answer.
    CompanyPreferences::setBaseUrlForTests(server.baseUrl());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/company/profile"), 200, R"({"found":false})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, R"({"found":false})");
}

DataSourceFixture::~DataSourceFixture() {
    // An exchange still on its way (a refresh the closed screen started, a save) ends before the
    // data source and the server go: cut off there, the chain awaiting it would stay suspended for
    // good. An answer the test holds never comes, so those are not waited for.
    (void)waitFor([this] { return PendingIo::count() <= server.openHeldCount(); });
    dataSource.reset();
    CompanyPreferences::setBaseUrlForTests(QString());
    SalesDataSourceCore::resetCallbacksForTests();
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
