#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/secure_storage.h"
#include "support/fake_api_server.h"
#include "support/temp_home.h"

#include <memory>

namespace vk::test {

// A data source on a fake server over loopback, with a fresh HOME and an in-memory secure store;
// it tells the expired session and the connection's alerts on `events`.
struct DataSourceFixture {
    DataSourceFixture();
    ~DataSourceFixture();

    // A session as after a login (token, API key, tenant), so "/api/" requests pass the guard.
    void signIn(const QString& token = QStringLiteral("tok-123"),
                const QString& apiKey = QStringLiteral("key-abc"),
                const QString& tenantCode = QStringLiteral("1012"));

    TempHome home;
    InMemorySecureStorage storage;
    FakeApiServer server;
    ConnectionEvents events;
    std::unique_ptr<SalesLocalDataSource> dataSource;
};

}  // namespace vk::test
