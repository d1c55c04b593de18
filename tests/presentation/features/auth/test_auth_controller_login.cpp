/*
 * Runs AuthController logins to their end and checks the state shown, the retry timing, the
 * telemetry and what is stored for the session. Tests that ask for the real repository talk to a
 * fake HTTP server; the others use a scripted repository whose answer they set. The connectivity
 * answer and its call counter are one shared object that the AuthHarness constructor resets, so a
 * test must set the kind after building the harness. Where timing matters, a FakeClock is created
 * before the harness and advanced by hand.
 */
#include "core/config/device_registration.h"
#include "presentation/features/auth/auth_test_support.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::AuthHarness;
using vk::test::fakeConnectivity;

namespace {
// Shown in the pause between two retry cycles. The 5s in the text matches the 5000 ms the tests
// advance to reach the next cycle.
const QString kNotice = QStringLiteral("Servidor indisponível. Nova tentativa em 5s...");
}

// Logins that finish by themselves are awaited. Those that retry are kept in a local task while
// the test moves the clock, because awaiting them would wait for time that nobody advances.
class AuthControllerLoginTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Covers the whole path from the request body to the state, the permissions, the stored
    // preferences and the telemetry.
    void loginAgainstTheServer() {
        AuthHarness h(AuthHarness::Repository::real);
        vk::test::await(
            DeviceRegistrationStore::save(DeviceRegistration{QStringLiteral("reg-dev"), 12, {}, {}}));
        h.fx.server.onJson(
            "POST", "/acesso_remoto_login", 200,
            R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza",)"
            R"("privilegio":"gerente","token":"tok-new","api_key":"key-new","permissoes":["nav.pedidos"]})");
        QSignalSpy changes(h.controller.get(), &AuthController::stateChanged);
        vk::test::await(h.startLogin());

        const auto r = h.fx.server.requestsTo("POST", "/acesso_remoto_login").first();
        // The saved registration wins over the id passed by startLogin: "machine-1" appears
        // nowhere, and "reg-dev" fills both machine_id and mac. The user name typed as " joao " is
        // sent trimmed.
        QCOMPARE(r.body,
                 QByteArray(R"({"usuario":"joao","senha":"pw","client_app":"erp","machine_id":"reg-dev",)"
                            R"("mac":"reg-dev","tenant_id":12})"));
        QCOMPARE(h.state().status, AuthStatus::authenticated);
        QVERIFY(!h.state().isLoading);
        QCOMPARE(h.state().errorMessage, std::nullopt);
        QCOMPARE(h.state().user->id, 21);
        QCOMPARE(h.state().user->displayName(), QStringLiteral("João Souza"));
        QCOMPARE(h.state().user->permissoes, QStringList{"nav.pedidos"});
        QVERIFY(PermissionService::has(QStringLiteral("nav.pedidos")));
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::optional<QString>("tok-new"));
        QCOMPARE(vk::test::await(AuthPreferences::getApiKey()), std::optional<QString>("key-new"));
        QCOMPARE(vk::test::await(AuthPreferences::getUserId()), std::optional<int>(21));
        QCOMPARE(h.controller->sessionPassword(), std::optional<QString>("pw"));
        // The server's answer holds no tenant, so the 12 comes from the device registration.
        QCOMPARE(PixTxidCache::tenant(), std::optional<int>(12));
        QCOMPARE(h.telemetry->usuarios, (QList<std::optional<QString>>{QStringLiteral("joao")}));
        QCOMPARE(h.telemetry->flushes, 1);
        QCOMPARE(fakeConnectivity().calls, 1);
        QVERIFY(changes.count() >= 2);  // loading, then signed in
    }

    // A refusal can arrive with an error status or as 200 with success set to false. The two
    // wrong-credential messages differ only in their accents, so each row also shows which path
    // produced its text.
    void failedLoginShowsTheServerMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"error":"usuario_senha_invalidos"})") << "Usuario ou senha invalidos.";
        QTest::newRow("refused without text")
            << 200 << QByteArray(R"({"success":false})") << "Usuário ou senha inválidos.";
        QTest::newRow("unknown user")
            << 404 << QByteArray(R"({"error":"nao_encontrado"})") << "Usuário não encontrado.";
        QTest::newRow("collections only")
            << 403 << QByteArray(R"({"error":"usuario_somente_coletas"})")
            << "Usuário com permissão negada para o ERP. Este login é exclusivo do app "
               "Varkendal Coletas.";
    }
    // The server did answer, so none of these count as connection trouble: even with retry enabled
    // there is one request and no connection failure is recorded. No user, permissions or password
    // may remain afterwards.
    void failedLoginShowsTheServerMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        AuthHarness h(AuthHarness::Repository::real);
        h.fx.server.onJson("POST", "/acesso_remoto_login", status, body);
        vk::test::await(h.startLogin());
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(message));
        QVERIFY(!h.state().isLoading);
        QCOMPARE(h.state().user, std::nullopt);
        QVERIFY(!PermissionService::isLoaded());
        QCOMPARE(h.fx.server.requestsTo("POST", "/acesso_remoto_login").size(), 1);  // a refusal is final
        QVERIFY(h.telemetry->connectionFailures.isEmpty());
        QCOMPARE(h.controller->sessionPassword(), std::nullopt);
    }

    void refusedBeforeTrying_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank username") << "  "
                                        << "pw"
                                        << "m"
                                        << "Informe usuário e senha.";
        QTest::newRow("empty password") << "joao"
                                        << ""
                                        << "m"
                                        << "Informe usuário e senha.";
        QTest::newRow("no device, no tenant")
            << "joao"
            << "pw"
            << "  "
            << "Não foi possível identificar este aparelho. Feche o app e abra de novo.";
    }
    // The tenant code is a single space in each row, so it can't stand in for a missing device id.
    // Both counters stay at 0, which shows that input is checked before the connection is tested
    // and before the repository is called.
    void refusedBeforeTrying() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, machineId);
        QFETCH(QString, message);
        AuthHarness h;
        vk::test::await(h.controller->loginWithRetry(QStringLiteral(" "), machineId, password, username));
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(message));
        QVERIFY(!h.state().isLoading);
        QCOMPARE(fakeConnectivity().calls, 0);
        QCOMPARE(h.scripted->calls, 0);
    }

    // An empty device id is refused when the tenant code is blank too; a tenant code by itself is
    // enough to go on.
    void tenantCodeAloneIdentifiesTheDevice() {
        AuthHarness h;
        vk::test::await(h.controller->loginWithRetry(QStringLiteral("1012"), QString(), QStringLiteral("pw"),
                                                     QStringLiteral("joao")));
        QCOMPARE(h.state().status, AuthStatus::authenticated);
    }

    // Attempts fall at seconds 0 to 9, ten in all. Second 10 brings the notice and no attempt, and
    // after five more seconds attempt 11 opens the next cycle. It still fails, so the login
    // succeeds one second later, on attempt 12.
    void noInternetRetriesInCycles() {
        vk::test::FakeClock clock;
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::noInternet;
        const QString noInternet = ConnectivityDiagnostic::resultFor(ConnectivityKind::noInternet).message;
        auto running = h.startLogin();
        // Polls the event loop, because the first check need not have happened by the time
        // startLogin returns.
        QTRY_COMPARE(fakeConnectivity().calls, 1);
        QVERIFY(h.state().isLoading);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(noInternet));

        // One attempt a second for ten seconds.
        for (int second = 1; second < 10; ++second) {
            clock.advance(1000);
            QCOMPARE(fakeConnectivity().calls, second + 1);
            QVERIFY(h.state().isLoading);
        }
        // The summary report is sent once, when the cycle is used up. Single failed checks are
        // recorded separately, one for each attempt.
        QVERIFY(h.telemetry->reports.isEmpty());
        clock.advance(1000);
        QCOMPARE(fakeConnectivity().calls, 10);
        QVERIFY(!h.state().isLoading);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(kNotice));
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QCOMPARE(h.telemetry->reports.size(), 1);
        const auto& report = h.telemetry->reports.first();
        QCOMPARE(report.message, QStringLiteral("Servidor indisponivel durante tentativas de login."));
        QCOMPARE(report.origin, QStringLiteral("login"));
        QCOMPARE(report.tela, QStringLiteral("login"));
        QCOMPARE(report.funcao, QStringLiteral("retry_exhausted"));
        QCOMPARE(report.extra, (AuthTelemetry::Extra{{"username", "joao"}}));

        QCOMPARE(h.telemetry->connectionFailures.size(), 10);
        const auto& precheck = h.telemetry->connectionFailures.first();
        QCOMPARE(precheck.message, noInternet);
        QCOMPARE(precheck.funcao, QStringLiteral("precheck"));
        QCOMPARE(precheck.username, QStringLiteral("joao"));
        QCOMPARE(precheck.extra, (AuthTelemetry::Extra{{"kind", "noInternet"}}));

        // The notice stays five seconds, then the next cycle starts.
        clock.advance(4999);
        // One millisecond before the pause ends nothing may have moved; the next millisecond
        // starts the new cycle.
        QVERIFY(!h.state().isLoading);
        QCOMPARE(fakeConnectivity().calls, 10);
        clock.advance(1);
        QVERIFY(h.state().isLoading);
        QCOMPARE(fakeConnectivity().calls, 11);

        // The internet comes back: the next attempt logs in.
        fakeConnectivity().kind = ConnectivityKind::ok;
        clock.advance(1000);
        QCOMPARE(h.state().status, AuthStatus::authenticated);
        QVERIFY(!h.state().isLoading);
        // Failed connection checks stop an attempt before it reaches the repository, so the
        // repository sees only the attempt that succeeds.
        QCOMPARE(h.scripted->calls, 1);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Retry is enabled here, yet this kind ends the login after one check. The await returns
    // although the clock is never advanced, so no delay is involved.
    void serverUnavailableStopsAtOnce() {
        vk::test::FakeClock clock;
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::serverUnavailable;
        vk::test::await(h.startLogin());
        QCOMPARE(fakeConnectivity().calls, 1);
        QCOMPARE(h.state().errorMessage,
                 std::optional<QString>(
                     ConnectivityDiagnostic::resultFor(ConnectivityKind::serverUnavailable).message));
        QVERIFY(!h.state().isLoading);
        QCOMPARE(h.telemetry->connectionFailures.first().extra,
                 (AuthTelemetry::Extra{{"kind", "serverUnavailable"}}));
        QCOMPARE(h.scripted->calls, 0);
    }

    // Uses the kind that would otherwise be retried, so only the disabled flag can explain the
    // single attempt.
    void withoutRetryOneAttempt() {
        vk::test::FakeClock clock;
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::noInternet;
        vk::test::await(h.startLogin(false));
        QCOMPARE(fakeConnectivity().calls, 1);
        QVERIFY(!h.state().isLoading);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // The scripted failures differ only in their text, so the wording alone decides whether to
    // retry. Upper-case "TIMEOUT" must match as well.
    void authFailures_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retried");
        QTest::newRow("unknown user") << "Usuário não encontrado." << false;
        QTest::newRow("timeout") << "Connection TIMEOUT" << true;
        QTest::newRow("no connection")
            << "Sem conexao com o sistema. Verifique a internet e tente de novo." << true;
        QTest::newRow("network") << "Falha de rede" << true;
        QTest::newRow("socket") << "SocketException" << true;
        QTest::newRow("wrong password") << "Usuario ou senha invalidos." << false;
    }
    // A retried failure shows its message while loading stays on, and a second call follows one
    // second later. With the failure then removed, the attempt after that logs in. A refused login
    // stays at one call however far the clock moves.
    void authFailures() {
        QFETCH(QString, message);
        QFETCH(bool, retried);
        vk::test::FakeClock clock;
        AuthHarness h;
        h.scripted->failWith = message;
        auto running = h.startLogin();
        QTRY_COMPARE(h.scripted->calls, 1);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(message));
        QCOMPARE(h.state().isLoading, retried);
        QCOMPARE(h.telemetry->connectionFailures.size(), retried ? 1 : 0);
        if (retried) QCOMPARE(h.telemetry->connectionFailures.first().funcao, QStringLiteral("authenticate"));
        clock.advance(1000);
        QCOMPARE(h.scripted->calls, retried ? 2 : 1);

        h.scripted->failWith.reset();
        clock.advance(1000);
        QCOMPARE(h.state().status, retried ? AuthStatus::authenticated : AuthStatus::unauthenticated);
    }

    // An exception other than AuthFailure ends the login even with retry enabled. Its own text,
    // "disk full", is replaced by a fixed message, which the state shows with accents and the
    // telemetry receives without.
    void otherErrorEndsTheLogin() {
        AuthHarness h;
        h.scripted->failOther = true;
        vk::test::await(h.startLogin());
        QCOMPARE(
            h.state().errorMessage,
            std::optional<QString>(QStringLiteral("Não foi possível realizar o login. Tente novamente.")));
        QVERIFY(!h.state().isLoading);
        QCOMPARE(h.scripted->calls, 1);
        QCOMPARE(h.telemetry->connectionFailures.first().message,
                 QStringLiteral("Nao foi possivel realizar o login. Tente novamente."));
    }

    // A second call while a login runs must return without a signal, a state change or another
    // check. The call with empty fields matters because it would normally set an input error, so
    // the running login has to be noticed before the input is checked.
    void oneLoginAtATime() {
        vk::test::FakeClock clock;
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::noInternet;
        auto running = h.startLogin();
        QTRY_COMPARE(fakeConnectivity().calls, 1);
        const AuthState during = h.state();
        QSignalSpy changes(h.controller.get(), &AuthController::stateChanged);
        vk::test::await(h.startLogin(true, QStringLiteral("outro"), QStringLiteral("x")));
        vk::test::await(h.controller->loginWithRetry(std::nullopt, QString(), QString(), QString()));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(h.state(), during);
        QCOMPARE(fakeConnectivity().calls, 1);

        // Also in the pause between two cycles, when the state shows no loading.
        clock.advance(10000);
        // Loading is off during the pause although the login is still running, so the loading flag
        // alone can't be what turns a second call away.
        QVERIFY(!h.state().isLoading);
        const int calls = fakeConnectivity().calls;
        vk::test::await(h.startLogin(true, QStringLiteral("outro"), QStringLiteral("x")));
        QCOMPARE(fakeConnectivity().calls, calls);
        QCOMPARE(h.state().errorMessage, std::optional<QString>(kNotice));

        // Destroyed during the pause, so the five seconds that follow end the wait without
        // starting a cycle.
        h.controller.reset();
        clock.advance(5000);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // The controller is destroyed while its login waits for the next attempt. Twenty seconds would
    // cover a full cycle, the pause and part of the next, yet the waiting task must neither check
    // again nor leave a timer behind.
    void controllerGoneEndsTheCycles() {
        vk::test::FakeClock clock;
        AuthHarness h;
        fakeConnectivity().kind = ConnectivityKind::noInternet;
        auto running = h.startLogin();
        QTRY_COMPARE(fakeConnectivity().calls, 1);
        h.controller.reset();
        clock.advance(20000);
        QCOMPARE(fakeConnectivity().calls, 1);
        QCOMPARE(clock.pendingTimers(), 0);
    }
};

VK_TEST_CLASS(AuthControllerLoginTest)
#include "test_auth_controller_login.moc"
