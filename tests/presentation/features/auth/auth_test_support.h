#pragma once

// Fakes shared by the session controller tests.
#include "core/auth/permission_service.h"
#include "core/network/connectivity_diagnostic.h"
#include "data/repositories/auth_repository_impl.h"
#include "domain/errors/auth_failure.h"
#include "domain/usecases/authenticate_user.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "support/data_source_fixture.h"
#include "utils/pix_txid.h"

#include <memory>
#include <stdexcept>

namespace vk::test {

// What the login told the error telemetry.
class RecordingTelemetry : public AuthTelemetry {
  public:
    struct Entry {
        QString message;
        QString origin;
        QString tela;
        QString funcao;
        QString username;
        Extra extra;
    };
    QList<Entry> connectionFailures;
    QList<Entry> reports;
    QList<std::optional<QString>> usuarios;
    int flushes = 0;

    void reportLoginConnectionFailure(const QString& message, const QString& funcao, const QString& username,
                                      const Extra& extra) override {
        connectionFailures.append(
            {message, QStringLiteral("login"), QStringLiteral("login"), funcao, username, extra});
    }
    void report(const QString& message, const QString& origin, const QString& tela, const QString& funcao,
                const Extra& extra) override {
        reports.append({message, origin, tela, funcao, QString(), extra});
    }
    void setUsuario(const std::optional<QString>& login) override { usuarios.append(login); }
    void flushPending() override { ++flushes; }
};

// A repository whose answer the test sets.
class ScriptedRepository : public AuthRepository {
  public:
    int calls = 0;
    int logouts = 0;
    std::optional<QString> failWith;  // raised as AuthFailure
    bool failOther = false;
    UserAccount user;
    // The permission list the login answer grants, applied as the real repository does before
    // the session is signed in; none leaves the permissions as they are.
    std::optional<QStringList> grants;

    QCoro::Task<UserAccount> authenticate(QString, QString, QString, std::optional<int>,
                                          std::optional<QString>) override {
        ++calls;
        if (failOther) throw std::runtime_error("disk full");
        if (failWith) throw AuthFailure(*failWith);
        if (grants) PermissionService::setFromLogin(false, *grants, true, user.privilegio);
        UserAccount result = user;
        co_return result;
    }
    QCoro::Task<void> logout() override {
        ++logouts;
        co_return;
    }
};

// The connection diagnosis the controller sees.
struct FakeConnectivity {
    ConnectivityKind kind = ConnectivityKind::ok;
    int calls = 0;
};
inline FakeConnectivity& fakeConnectivity() {
    static FakeConnectivity state;
    return state;
}
inline QCoro::Task<ConnectivityDiagnosticResult> fakeCheck() {
    ++fakeConnectivity().calls;
    const ConnectivityDiagnosticResult result = ConnectivityDiagnostic::resultFor(fakeConnectivity().kind);
    co_return result;
}

// A controller over a fake server (real repository) or a scripted repository, with a fresh
// workstation, telemetry that records and the diagnosis the test sets.
struct AuthHarness {
    enum class Repository { real, scripted };

    DataSourceFixture fx;
    std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
    std::shared_ptr<ScriptedRepository> scripted = std::make_shared<ScriptedRepository>();
    std::shared_ptr<AuthRepository> repository;
    std::unique_ptr<AuthController> controller;

    explicit AuthHarness(Repository kind = Repository::scripted) {
        PermissionService::resetForTests();
        PixTxidCache::resetForTests();
        fakeConnectivity() = FakeConnectivity{};
        scripted->user.id = 8;
        scripted->user.usuarioLogin = QStringLiteral("joao");
        if (kind == Repository::real)
            repository = std::make_shared<AuthRepositoryImpl>(
                std::make_shared<AuthRemoteDataSource>(QStringList{fx.server.baseUrl()}),
                std::make_shared<UserManagementDataSource>(fx.server.baseUrl()));
        else
            repository = scripted;
        controller = std::make_unique<AuthController>(std::make_shared<AuthenticateUser>(repository),
                                                      repository, telemetry, &fakeCheck);
    }
    ~AuthHarness() {
        controller.reset();
        PermissionService::resetForTests();
        PixTxidCache::resetForTests();
    }

    const AuthState& state() const { return controller->state(); }

    // Starts a login as the login screen does; the task runs until it waits.
    QCoro::Task<void> startLogin(bool enableRetry = true, const QString& username = QStringLiteral(" joao "),
                                 const QString& password = QStringLiteral("pw")) {
        return controller->loginWithRetry(std::nullopt, QStringLiteral("machine-1"), password, username,
                                          std::nullopt, enableRetry);
    }
};

}  // namespace vk::test
