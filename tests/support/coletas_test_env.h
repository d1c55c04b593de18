#pragma once

#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/temp_home.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include <QString>

namespace vk::test {

// The collections API on a fake server: a fresh HOME, an in-memory secure store, the stored
// session as a login leaves it, and a machine id that tests can change; a client built with
// api() talks to them.
struct ColetasTestEnv {
    ColetasTestEnv() {
        SecureStorage::setInstance(&storage);
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        AuthPreferences::resetForTests();
        DeviceRegistrationStore::resetForTests();
    }
    ~ColetasTestEnv() {
        AuthPreferences::resetForTests();
        DeviceRegistrationStore::resetForTests();
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        SecureStorage::setInstance(nullptr);
    }
    ColetasTestEnv(const ColetasTestEnv&) = delete;
    ColetasTestEnv& operator=(const ColetasTestEnv&) = delete;

    // Where a collections client of this environment sends its requests and asks for the machine
    // id: the fake server and the machine id below.
    CompanyApiOptions api() {
        CompanyApiOptions options;
        options.baseUrl = server.baseUrl();
        options.machineId = [this]() -> QCoro::Task<QString> {
            if (machineIdFails) throw std::runtime_error("sem registro");
            co_return machineId;
        };
        return options;
    }

    void signIn(const QString& token = QStringLiteral("tok-9"),
                const QString& tenant = QStringLiteral("1012")) {
        if (!token.isEmpty()) await(AuthPreferences::saveSessionToken(token));
        if (!tenant.isEmpty()) await(AuthPreferences::saveCodigoCliente(tenant));
    }

    TempHome home;
    InMemorySecureStorage storage;
    FakeApiServer server;
    QString machineId = QStringLiteral("maq-77");
    bool machineIdFails = false;
};

}  // namespace vk::test
