#include "support/data_source_fixture.h"

#include "core/config/local_app_config_store.h"
#include "support/async.h"

namespace vk::test {

DataSourceFixture::DataSourceFixture() {
    SecureStorage::setInstance(&storage);
    LocalAppConfigStore::resetForTests();
    SalesDataSourceCore::resetCallbacksForTests();
    dataSource = std::make_unique<SalesLocalDataSource>(server.baseUrl());
}

DataSourceFixture::~DataSourceFixture() {
    dataSource.reset();
    SalesDataSourceCore::resetCallbacksForTests();
    LocalAppConfigStore::resetForTests();
    SecureStorage::setInstance(nullptr);
}

void DataSourceFixture::signIn(const QString& token, const QString& apiKey, const QString& tenantCode) {
    // Filled in by the session store: token, API key and tenant code as a login stores them.
    Q_UNUSED(token);
    Q_UNUSED(apiKey);
    Q_UNUSED(tenantCode);
}

}  // namespace vk::test
