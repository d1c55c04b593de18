/*
 * Tests how AuthController moves between the unknown, unauthenticated and authenticated states,
 * and what a session leaves behind when it ends. Each slot builds its own AuthHarness, drives a
 * controller through awaited coroutines and then reads its state, the stored AuthPreferences or
 * the static PermissionService and PixTxidCache. For the end of a session, signInThroughTheServer
 * sets up a full login and verifySessionForgotten checks that it is gone, apart from what the next
 * login needs. The connection tests set fakeConnectivity() before the call that depends on it.
 */
#include "core/auth/access_control.h"
#include "core/config/device_registration.h"
#include "presentation/features/auth/auth_test_support.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::AuthHarness;
using vk::test::fakeConnectivity;

namespace {
// A harness logged in against the fake server, with a remembered login and a permission set.
void signInThroughTheServer(AuthHarness& h) {
    // The client code and the remembered login are saved before the login starts;
    // verifySessionForgotten later expects 1012 and pw to have outlived the session.
    vk::test::await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
    vk::test::await(AuthPreferences::saveCredentials(QStringLiteral("joao"), QStringLiteral("pw")));
    h.fx.server.onJson(
        "POST", "/acesso_remoto_login", 200,
        R"({"status":"ok","id":21,"usuario":"joao","nome":"Joao","token":"tok-1","api_key":"key-1",)"
        R"("permissoes":["nav.administracao","admin.auditoria"]})");
    vk::test::await(h.startLogin());
    // A failed QCOMPARE or QVERIFY returns from this helper alone, so the calling slot still runs
    // its next lines.
    QCOMPARE(h.state().status, AuthStatus::authenticated);
    QVERIFY(AccessControl::canViewAudit(h.state().user));
}

// Called after a session has ended by logout or by expiry. It checks the places where the login
// left traces: the state, the loaded permissions, the session password, the stored token and user
// id. errorMessage and the connection fields are left to the caller, since the two endings differ
// there.
void verifySessionForgotten(AuthHarness& h) {
    QCOMPARE(h.state().status, AuthStatus::unauthenticated);
    QCOMPARE(h.state().user, std::nullopt);
    QVERIFY(!h.state().isLoading);
    QVERIFY(!PermissionService::isLoaded());
    QVERIFY(!PermissionService::has(QStringLiteral("admin.auditoria")));
    QVERIFY(!AccessControl::canViewAudit(h.state().user));
    QCOMPARE(h.controller->sessionPassword(), std::nullopt);
    QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::nullopt);
    QCOMPARE(vk::test::await(AuthPreferences::getUserId()), std::nullopt);
    // What the next login needs stays.
    QCOMPARE(vk::test::await(AuthPreferences::getApiKey()), std::optional<QString>("key-1"));
    QCOMPARE(vk::test::await(AuthPreferences::getCodigoCliente()), std::optional<QString>("1012"));
    const AuthStoredCredentials remembered = vk::test::await(AuthPreferences::load());
    QVERIFY(remembered.remember);
    QCOMPARE(remembered.password, std::optional<QString>("pw"));
    QCOMPARE(h.telemetry->usuarios.last(), std::nullopt);
}
}  // namespace

class AuthControllerSessionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initialState() {
        AuthHarness h;
        QCOMPARE(h.state(), AuthState{});
        QCOMPARE(h.state().status, AuthStatus::unknown);
    }

    void bootstrapOnce() {
        AuthHarness h;
        vk::test::await(DeviceRegistrationStore::save(DeviceRegistration{QString(), 7, {}, {}}));
        // The spy is attached before bootstrap, so its count covers the one change from unknown to
        // unauthenticated. It must still be 1 after the second bootstrap.
        QSignalSpy changes(h.controller.get(), &AuthController::stateChanged);
        vk::test::await(h.controller->bootstrap());
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(7));

        vk::test::await(h.controller->sessionExpired());  // unauthenticated: nothing to expire
        vk::test::await(h.controller->bootstrap());
        QCOMPARE(changes.count(), 1);
    }

    // The start settles the status without waiting and leaves the tenant cache for later; the
    // rest of the bootstrap runs once, whoever asks for it.
    void bootstrapInTwoSteps() {
        AuthHarness h;
        vk::test::await(DeviceRegistrationStore::save(DeviceRegistration{QString(), 7, {}, {}}));
        QVERIFY(h.controller->settleStartStatus());
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QVERIFY(!PixTxidCache::isLoaded());
        QVERIFY(!h.controller->settleStartStatus());

        vk::test::await(h.controller->finishBootstrap());
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(7));
        // Emptying the cache by hand makes a repeat visible: if either call below ran the work
        // again, the tenant 7 still in the store would be loaded and the last check would fail.
        PixTxidCache::resetForTests();
        vk::test::await(h.controller->finishBootstrap());
        vk::test::await(h.controller->bootstrap());
        QVERIFY(!PixTxidCache::isLoaded());
    }

    void logoutForgetsTheSession() {
        AuthHarness h(AuthHarness::Repository::real);
        signInThroughTheServer(h);
        // Raising the notice first gives the logout something to clear; otherwise the two
        // connection checks at the end would hold even if logout ignored it.
        h.controller->connectionUnstable();
        vk::test::await(h.controller->logout());
        verifySessionForgotten(h);
        QCOMPARE(h.state().errorMessage, std::nullopt);
        QVERIFY(!h.state().isConnectionUnstable);
        QCOMPARE(h.state().connectionTitle, std::nullopt);
    }

    void logoutPassesOnAFailureButEndsLoggedOut() {
        AuthHarness h;
        // A repository whose logout fails.
        struct FailingLogout : vk::test::ScriptedRepository {
            // The co_return is never reached, but it makes this function a coroutine. The
            // exception is then kept in the task and rethrown where it is awaited, instead of
            // leaving the call itself.
            QCoro::Task<void> logout() override {
                throw std::runtime_error("offline");
                co_return;
            }
        };
        auto failing = std::make_shared<FailingLogout>();
        AuthController controller(std::make_shared<AuthenticateUser>(failing), failing, h.telemetry,
                                  &vk::test::fakeCheck);
        vk::test::await(controller.loginWithRetry(std::nullopt, QStringLiteral("m"), QStringLiteral("pw"),
                                                  QStringLiteral("joao")));
        QVERIFY(controller.state().isAuthenticated());
        // Permissions are loaded by hand here, so that isLoaded() being false at the end proves
        // the logout unloaded them.
        PermissionService::setFromLogin(false, QStringList{QStringLiteral("nav.pedidos")}, true, QString());
        bool thrown = false;
        try {
            vk::test::await(controller.logout());
        } catch (const std::runtime_error&) {
            // The flag proves that the exception reached the caller; the checks after it prove
            // that the local session was dropped all the same.
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(controller.state().status, AuthStatus::unauthenticated);
        QCOMPARE(controller.state().user, std::nullopt);
        QVERIFY(!PermissionService::isLoaded());
        QCOMPARE(vk::test::await(AuthPreferences::getUserId()), std::nullopt);
    }

    void sessionExpiryForgetsTheSession() {
        AuthHarness h(AuthHarness::Repository::real);
        signInThroughTheServer(h);
        vk::test::await(h.controller->connectionLost());
        vk::test::await(h.controller->sessionExpired());
        verifySessionForgotten(h);
        // Unlike a logout, which leaves errorMessage empty, an expiry leaves a message asking for
        // a new login.
        QCOMPARE(h.state().errorMessage,
                 std::optional<QString>(QStringLiteral("Sessão expirada. Por favor faça login novamente.")));
        QVERIFY(!h.state().isConnectionDegraded);
        QCOMPARE(h.state().connectionKind, std::nullopt);
    }

    void sessionExpiryWhileLoggedOutKeepsTheMessage() {
        AuthHarness h;
        h.scripted->failWith = QStringLiteral("Usuário não encontrado.");
        vk::test::await(h.startLogin());
        // The state still holds the failed login's message. With nobody logged in, sessionExpired
        // must not overwrite it or call the repository's logout.
        const AuthState before = h.state();
        vk::test::await(h.controller->sessionExpired());
        QCOMPARE(h.state(), before);
        QCOMPARE(h.scripted->logouts, 0);
    }

    void connectionFlags() {
        AuthHarness h;
        QSignalSpy changes(h.controller.get(), &AuthController::stateChanged);
        h.controller->connectionRecovered();  // nothing to clear: no new state
        QCOMPARE(changes.count(), 0);

        h.controller->connectionUnstable();
        QVERIFY(h.state().isConnectionUnstable);
        QVERIFY(!h.state().isConnectionDegraded);
        QCOMPARE(h.state().connectionTitle, std::optional<QString>(QStringLiteral("Conexao instavel")));
        QCOMPARE(h.state().connectionMessage,
                 std::optional<QString>(QStringLiteral(
                     "A internet oscilou. Voce pode continuar a operacao; algumas buscas podem demorar.")));
        QCOMPARE(h.state().connectionKind, std::optional<ConnectivityKind>(ConnectivityKind::ok));

        fakeConnectivity().kind = ConnectivityKind::serverUnavailable;
        const ConnectivityDiagnosticResult down =
            ConnectivityDiagnostic::resultFor(ConnectivityKind::serverUnavailable);
        vk::test::await(h.controller->connectionLost());
        QVERIFY(h.state().isConnectionDegraded);
        QVERIFY(!h.state().isConnectionUnstable);
        QCOMPARE(h.state().connectionTitle, std::optional<QString>(down.title));
        QCOMPARE(h.state().connectionMessage, std::optional<QString>(down.message));
        QCOMPARE(h.state().connectionKind,
                 std::optional<ConnectivityKind>(ConnectivityKind::serverUnavailable));

        // Degraded wins over unstable.
        const AuthState degraded = h.state();
        h.controller->connectionUnstable();
        QCOMPARE(h.state(), degraded);

        QVERIFY(!vk::test::await(h.controller->retryConnection()));
        QCOMPARE(h.state(), degraded);

        fakeConnectivity().kind = ConnectivityKind::ok;
        QVERIFY(vk::test::await(h.controller->retryConnection()));
        // The expected state is copied from the degraded one and changed in four fields, so
        // comparing the whole state also shows that retryConnection touched nothing else.
        AuthState clear = degraded;
        clear.isConnectionDegraded = false;
        clear.connectionTitle.reset();
        clear.connectionMessage.reset();
        clear.connectionKind.reset();
        QCOMPARE(h.state(), clear);

        h.controller->connectionUnstable();
        h.controller->connectionRecovered();
        QCOMPARE(h.state(), clear);
    }

    void retryWhileConnectedIsQuiet() {
        AuthHarness h;
        QSignalSpy changes(h.controller.get(), &AuthController::stateChanged);
        QVERIFY(vk::test::await(h.controller->retryConnection()));
        QCOMPARE(changes.count(), 0);
    }

    void successfulLoginClearsTheConnectionNotice() {
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::noInternet;
        vk::test::await(h.controller->connectionLost());
        QVERIFY(h.state().isConnectionDegraded);
        // The notice is raised while offline and the connection is then restored without telling
        // the controller, so the login alone has to clear it.
        fakeConnectivity().kind = ConnectivityKind::ok;
        vk::test::await(h.startLogin());
        QCOMPARE(h.state().status, AuthStatus::authenticated);
        QVERIFY(!h.state().isConnectionDegraded);
        QCOMPARE(h.state().connectionMessage, std::nullopt);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp: without
// it the meta-object code would not be linked in.
VK_TEST_CLASS(AuthControllerSessionTest)
#include "test_auth_controller_session.moc"
