/*
 * Drives the login session and the connection notice, both held in one AuthState that is replaced
 * as a whole through setState. A login passes from loginWithRetry, which admits one run at a time,
 * to runLogin, which validates the input and loops, and then to attemptLoginOnce, which checks
 * connectivity, authenticates and classifies the outcome. Logout and session expiry end in the
 * same blank state, the latter with a message. The connection methods change just the notice
 * fields, with degraded taking precedence over unstable. Since coroutines suspend between steps,
 * the code reads the state again after a wait before it builds the next one.
 */
#include "presentation/features/auth/controller/auth_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/auth/permission_service.h"
#include "core/config/device_registration.h"
#include "core/network/connectivity_diagnostic.h"
#include "core/time/clock.h"
#include "domain/errors/auth_failure.h"
#include "domain/repositories/auth_repository.h"
#include "domain/usecases/authenticate_user.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/auth_preferences.h"
#include "utils/pix_txid.h"

#include <QPointer>

namespace vk {

namespace auth_controller_detail {

// The kind as text for the telemetry extras. With no default case, a value outside the three
// enumerators leaves the switch and yields a null string.
QString connectivityKindName(ConnectivityKind kind) {
    switch (kind) {
        case ConnectivityKind::ok:
            return QStringLiteral("ok");
        case ConnectivityKind::noInternet:
            return QStringLiteral("noInternet");
        case ConnectivityKind::serverUnavailable:
            return QStringLiteral("serverUnavailable");
    }
    return {};
}

// Stands in as the connectivity check when the constructor receives an empty one.
QCoro::Task<ConnectivityDiagnosticResult> defaultCheck() {
    const ConnectivityDiagnosticResult result = co_await ConnectivityDiagnostic::check();
    co_return result;
}

// A blank state except for its status, so putting it in place also drops the user, the error
// message and any connection notice.
AuthState loggedOut() {
    AuthState state;
    state.status = AuthStatus::unauthenticated;
    return state;
}

}  // namespace auth_controller_detail

// The members keep the order the controller gives them.
static AppErrorReporter::Extra toMap(const AuthTelemetry::Extra& extra) {
    AppErrorReporter::Extra map;
    for (const auto& [key, value] : extra) map.insert(key, value);
    return map;
}

// Returns without awaiting the report, so a login attempt doesn't wait for it. toMap builds the
// map before the task is spawned, from the caller's own list.
void AuthTelemetry::reportLoginConnectionFailure(const QString& message, const QString& funcao,
                                                 const QString& username, const Extra& extra) {
    spawn(AppErrorReporter::reportLoginConnectionFailure(message, funcao, username, toMap(extra)));
}

void AuthTelemetry::report(const QString& message, const QString& origin, const QString& tela,
                           const QString& funcao, const Extra& extra) {
    // The empty first member of ReportOptions leaves that option at its default value; tela,
    // funcao and the extras follow by position, so their order here must match the struct.
    spawn(AppErrorReporter::report(message, origin,
                                   AppErrorReporter::ReportOptions{{}, tela, funcao, toMap(extra)}));
}

void AuthTelemetry::setUsuario(const std::optional<QString>& login) {
    AppErrorReporter::setUsuario(login);
}

void AuthTelemetry::flushPending() {
    spawn(AppErrorReporter::flushPending());
}

// A null telemetry or an empty check is replaced by a default, so later code uses both without
// testing them. authenticateUser and repository get no such replacement and are dereferenced at
// login and logout, so the caller must supply them.
AuthController::AuthController(std::shared_ptr<AuthenticateUser> authenticateUser,
                               std::shared_ptr<AuthRepository> repository,
                               std::shared_ptr<AuthTelemetry> telemetry, ConnectivityCheck check,
                               QObject* parent)
    : StateController(AuthState{}, parent),
      m_authenticateUser(std::move(authenticateUser)),
      m_repository(std::move(repository)),
      m_telemetry(telemetry ? std::move(telemetry) : std::make_shared<AuthTelemetry>()),
      m_check(check ? std::move(check) : ConnectivityCheck(&auth_controller_detail::defaultCheck)) {}

AuthController::~AuthController() = default;

// Starts from the current state, so a connection notice on show survives a failed login. With
// loading true the message appears while the state still counts as busy, which is how a failure
// looks between two attempts of a retrying login.
void AuthController::setLoginFailure(const QString& message, bool loading) {
    AuthState next = state();
    next.status = AuthStatus::unauthenticated;
    next.isLoading = loading;
    next.user.reset();
    next.errorMessage = message;
    setState(next);
}

// Sets degraded and clears unstable in the same state, so listeners don't see both flags raised.
// The title, text and kind come straight from the diagnosis.
void AuthController::setDegraded(const ConnectivityDiagnosticResult& diagnosis) {
    AuthState next = state();
    next.isConnectionDegraded = true;
    next.isConnectionUnstable = false;
    next.connectionTitle = diagnosis.title;
    next.connectionMessage = diagnosis.message;
    next.connectionKind = diagnosis.kind;
    setState(next);
}

// Decides from the message text alone whether a failed authentication is tried again. The text is
// lowercased and searched for fragments: "Conexão recusada" becomes "conexão recusada" and matches
// "conex", which stops short of the accented letter. An empty message isn't retryable.
bool AuthController::isRetryableLoginError(const QString& message) {
    if (message.isEmpty()) return false;
    const QString lower = message.toLower();
    for (const char* word : {"rede", "network", "conex", "socket", "timeout"})
        if (lower.contains(QLatin1String(word))) return true;
    return false;
}

// Runs both start steps in order. When the status has already been settled, the second step isn't
// run from here.
OwnedTask<void> AuthController::bootstrap() {
    if (!settleStartStatus()) co_return;
    co_await finishBootstrap();
}

// The part of the start that needs no waiting: it turns unknown into unauthenticated in one
// synchronous call and marks the cache load as due. Returns false, changing nothing, once the
// status has left unknown.
bool AuthController::settleStartStatus() {
    if (state().status != AuthStatus::unknown) return false;
    AuthState next = state();
    next.status = AuthStatus::unauthenticated;
    next.user.reset();
    next.isLoading = false;
    next.errorMessage.reset();
    setState(next);
    m_tenantCachePending = true;
    return true;
}

OwnedTask<void> AuthController::finishBootstrap() {
    if (!m_tenantCachePending) co_return;
    // Cleared before the wait, so a second call made while the cache loads returns at once. A
    // failed load is swallowed and isn't tried again from here.
    m_tenantCachePending = false;
    try {
        co_await PixTxidCache::ensureLoaded();
    } catch (...) {
    }
}

OwnedTask<void> AuthController::loginWithRetry(std::optional<QString> tenantCode, QString machineId,
                                               QString password, QString username,
                                               std::optional<QString> clientApp, bool enableRetry) {
    // One login at a time, tested before anything else: a second call while one runs (also in
    // the pause between two cycles, when the state shows no loading) changes nothing.
    if (m_loginRunning || state().isLoading) co_return;
    // Raised before the first suspension and lowered after the catch, so it spans every cycle and
    // pause of the run and is released even when runLogin throws.
    m_loginRunning = true;
    try {
        co_await runLogin(std::move(tenantCode), std::move(machineId), std::move(password),
                          std::move(username), std::move(clientApp), enableRetry);
    } catch (...) {
        // Login failures end in the state's message; nothing escapes to the login screen.
    }
    m_loginRunning = false;
}

// Strings are taken by value because the coroutine outlives the call that started it; references
// could dangle after the first co_await.
OwnedTask<void> AuthController::runLogin(std::optional<QString> tenantCode, QString machineId,
                                         QString password, QString username, std::optional<QString> clientApp,
                                         bool enableRetry) {
    const std::shared_ptr<AuthTelemetry> telemetry = m_telemetry;

    // Stays empty when loading throws; the login then goes on with the machine id and no tenant
    // id.
    std::optional<DeviceRegistration> registration;
    try {
        registration = co_await DeviceRegistrationStore::load();
    } catch (...) {
    }
    // The user name is trimmed but the password isn't, since spaces may belong to it. A name of
    // spaces alone therefore counts as empty below, while a password of spaces doesn't.
    const QString user = username.trimmed();
    const QString code = tenantCode.value_or(QString()).trimmed();
    QString deviceId = registration ? registration->deviceId : QString();
    // The stored device id wins. With a registration whose id is empty and a machineId of " M1 ",
    // the attempts receive "M1".
    if (deviceId.isEmpty()) deviceId = machineId.trimmed();
    const std::optional<int> tenantId = registration ? registration->tenantId : std::nullopt;

    if (user.isEmpty() || password.isEmpty()) {
        setLoginFailure(QStringLiteral("Informe usuário e senha."), false);
        co_return;
    }
    // Either a device id or a tenant code is enough to go on. The code takes part in this test
    // alone; the attempts receive the device id and the tenant id.
    if (deviceId.isEmpty() && code.isEmpty()) {
        setLoginFailure(
            QStringLiteral("Não foi possível identificar este aparelho. Feche o app e abra de novo."), false);
        co_return;
    }

    AuthState prepared = state();
    prepared.isLoading = true;
    prepared.errorMessage.reset();
    prepared.status = AuthStatus::unauthenticated;
    // Each pass is one cycle of attempts. Success, a permanent failure or a login without retry
    // ends the loop; a cycle that runs out of time shows a notice, pauses and starts another, with
    // no limit on the number of cycles.
    for (;;) {
        setState(prepared);
        const qint64 start = Clock::instance().monotonicMs();
        bool finished = false;
        // The time is tested before an attempt starts, not during it, so an attempt begun just
        // inside the limit still runs to its end.
        while (Clock::instance().monotonicMs() - start < kLoginCycleMs) {
            const AttemptResult result =
                co_await attemptLoginOnce(user, password, deviceId, tenantId, clientApp, enableRetry);
            if (result == AttemptResult::success) {
                finished = true;
                break;
            }
            // Without retry, a retryable failure ends the login too. Just the loading flag changes
            // here, so the message set by the attempt stays on screen.
            if (result == AttemptResult::permanentFailure || !enableRetry) {
                AuthState next = state();
                next.isLoading = false;
                setState(next);
                finished = true;
                break;
            }
            co_await Clock::instance().sleep(kRetryPauseMs);
        }
        if (finished) break;

        // Loading is off during this pause, yet m_loginRunning still holds, so another login can't
        // start in the meantime.
        AuthState notice = state();
        notice.isLoading = false;
        notice.errorMessage = QStringLiteral("Servidor indisponível. Nova tentativa em 5s...");
        setState(notice);
        AuthTelemetry::Extra extra;
        extra.append({QStringLiteral("username"), user});
        telemetry->report(QStringLiteral("Servidor indisponivel durante tentativas de login."),
                          QStringLiteral("login"), QStringLiteral("login"), QStringLiteral("retry_exhausted"),
                          extra);
        co_await Clock::instance().sleep(kCycleNoticeMs);

        // Read again after the pause, because a connection notice may have changed while it
        // lasted; reusing the earlier copy would undo that change.
        prepared = state();
        prepared.isLoading = true;
        prepared.errorMessage.reset();
    }
    AuthState done = state();
    done.isLoading = false;
    setState(done);
}

// Makes one attempt and sorts its outcome. The try block just records what happened; the tests
// after it act in order: unexpected exception, failed connectivity check, authentication failure,
// success. Every failure path sets its message before returning.
OwnedTask<AuthController::AttemptResult> AuthController::attemptLoginOnce(QString username, QString password,
                                                                          QString deviceId,
                                                                          std::optional<int> tenantId,
                                                                          std::optional<QString> clientApp,
                                                                          bool enableRetry) {
    // Copies: they stay valid for this attempt even if the controller goes.
    const ConnectivityCheck check = m_check;
    const std::shared_ptr<AuthTelemetry> telemetry = m_telemetry;
    const std::shared_ptr<AuthenticateUser> authenticate = m_authenticateUser;
    const QString otherFailureReport = QStringLiteral("Nao foi possivel realizar o login. Tente novamente.");
    const QString otherFailureText = QStringLiteral("Não foi possível realizar o login. Tente novamente.");

    std::optional<ConnectivityDiagnosticResult> diagnosis;
    std::optional<UserAccount> account;
    std::optional<QString> failure;
    bool otherError = false;
    try {
        diagnosis = co_await check();
        // Credentials are sent only after the check answers ok. Otherwise account stays empty and
        // the diagnosis branch below returns before it could be read.
        if (diagnosis->kind == ConnectivityKind::ok)
            account = co_await authenticate->call(username, password, deviceId, tenantId, clientApp);
    } catch (const AuthFailure& error) {
        failure = error.message();
    } catch (...) {
        // Anything that isn't an AuthFailure, from the check or the authentication, lands here and
        // ends the login with a general text, even when retry is enabled.
        otherError = true;
    }

    if (otherError) {
        telemetry->reportLoginConnectionFailure(otherFailureReport, QStringLiteral("authenticate"), username,
                                                {});
        setLoginFailure(otherFailureText, enableRetry);
        co_return AttemptResult::permanentFailure;
    }
    if (diagnosis && diagnosis->kind != ConnectivityKind::ok) {
        AuthTelemetry::Extra extra;
        extra.append({QStringLiteral("kind"), auth_controller_detail::connectivityKindName(diagnosis->kind)});
        telemetry->reportLoginConnectionFailure(diagnosis->message, QStringLiteral("precheck"), username,
                                                extra);
        setLoginFailure(diagnosis->message, enableRetry);
        // Only a missing internet connection is worth another attempt. An unavailable server ends
        // the login at once with the diagnosis text.
        co_return diagnosis->kind == ConnectivityKind::noInternet ? AttemptResult::retryableFailure
                                                                  : AttemptResult::permanentFailure;
    }
    if (failure) {
        // The same test decides both things: a message that reads as a network problem is reported
        // and retried, any other is shown without a connection report.
        const bool retryable = isRetryableLoginError(*failure);
        if (retryable)
            telemetry->reportLoginConnectionFailure(*failure, QStringLiteral("authenticate"), username, {});
        setLoginFailure(*failure, enableRetry);
        co_return retryable ? AttemptResult::retryableFailure : AttemptResult::permanentFailure;
    }

    // Built from scratch rather than from the current state, so signing in also clears an old
    // error and any connection notice.
    AuthState signedIn;
    signedIn.status = AuthStatus::authenticated;
    signedIn.user = account;
    setState(signedIn);
    m_sessionPassword = password;
    const UserAccount user = *account;
    // Ids of zero or below aren't saved. The state is already authenticated here, so a failed save
    // or cache load is swallowed and doesn't undo the login.
    if (user.id > 0) {
        try {
            co_await AuthPreferences::saveUserId(user.id);
        } catch (...) {
        }
    }
    try {
        co_await PixTxidCache::ensureLoaded();
    } catch (...) {
    }
    telemetry->setUsuario(user.usuarioLogin);
    telemetry->flushPending();
    co_return AttemptResult::success;
}

// Signs the user out locally even if storage or the repository fails. If clearSession and
// repository->logout both throw, the caller gets the clearSession exception.
OwnedTask<void> AuthController::logout() {
    const std::shared_ptr<AuthRepository> repository = m_repository;
    const std::shared_ptr<AuthTelemetry> telemetry = m_telemetry;
    // Each step runs even when an earlier one failed; the first failure is passed on at the end.
    std::exception_ptr failure;
    try {
        co_await AuthPreferences::saveUserId(std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await AuthPreferences::clearSession();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        telemetry->setUsuario(std::nullopt);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        co_await repository->logout();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    PermissionService::clear();
    m_sessionPassword.reset();
    setState(auth_controller_detail::loggedOut());
    // Rethrown last, so a caller that catches this finds the permissions, password and state
    // already cleared.
    if (failure) std::rethrow_exception(failure);
}

// Ends the session without the user asking. Unlike logout it swallows every failure, and it leaves
// the reason in the error message. An unauthenticated state returns early, which keeps a login
// message already on show.
OwnedTask<void> AuthController::sessionExpired() {
    if (state().status == AuthStatus::unauthenticated) co_return;
    const std::shared_ptr<AuthRepository> repository = m_repository;
    const std::shared_ptr<AuthTelemetry> telemetry = m_telemetry;
    try {
        co_await repository->logout();
    } catch (...) {
    }
    try {
        co_await AuthPreferences::clearSession();
    } catch (...) {
    }
    try {
        telemetry->setUsuario(std::nullopt);
    } catch (...) {
    }
    PermissionService::clear();
    m_sessionPassword.reset();
    AuthState next = auth_controller_detail::loggedOut();
    next.errorMessage = QStringLiteral("Sessão expirada. Por favor faça login novamente.");
    setState(next);
}

// A milder notice than degraded, so it doesn't replace one. The kind is ok because no fault has
// been diagnosed.
void AuthController::connectionUnstable() {
    if (state().isConnectionDegraded) return;
    AuthState next = state();
    next.isConnectionUnstable = true;
    next.connectionTitle = QStringLiteral("Conexao instavel");
    next.connectionMessage =
        QStringLiteral("A internet oscilou. Voce pode continuar a operacao; algumas buscas podem demorar.");
    next.connectionKind = ConnectivityKind::ok;
    setState(next);
}

// Like connectionUnstable, but runs the check first so the text can name the server when that is
// the side at fault. Results of ok and noInternet both fall back to the general wording.
OwnedTask<void> AuthController::connectionUnstableChecked() {
    if (state().isConnectionDegraded || !m_check) {
        connectionUnstable();
        co_return;
    }
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    if (diagnosis.kind != ConnectivityKind::serverUnavailable) {
        connectionUnstable();
        co_return;
    }
    // The internet answers and the server does not: "the internet wavered" would send the
    // operator to the router while the fault is on the server.
    if (state().isConnectionDegraded) co_return;
    // Taken after the check, and after the second degraded test, since connectionLost may have set
    // that flag while the check was pending.
    AuthState next = state();
    next.isConnectionUnstable = true;
    next.connectionTitle = QStringLiteral("Conexao instavel");
    next.connectionMessage = QStringLiteral("O servidor Varkendal (") +
                             ConnectivityDiagnostic::apiHostLabel(ConnectivityDiagnostic::serverBaseUrl()) +
                             QStringLiteral(
                                 ") esta demorando a responder. Voce pode continuar a operacao; "
                                 "algumas buscas podem demorar.");
    next.connectionKind = ConnectivityKind::serverUnavailable;
    setState(next);
}

// The diagnosis supplies the text and kind but doesn't decide the outcome: the state becomes
// degraded whatever kind comes back.
OwnedTask<void> AuthController::connectionLost() {
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    setDegraded(diagnosis);
}

// Copies the five connection fields by position, so their order must follow the struct's members.
ConnectionNotice AuthController::connectionNotice() const {
    const AuthState& s = state();
    return ConnectionNotice{s.isConnectionUnstable, s.isConnectionDegraded, s.connectionTitle,
                            s.connectionMessage, s.connectionKind};
}

// Tied to the general stateChanged signal, so changed may also run for login changes. With
// receiver as the context object, Qt drops the connection when it is destroyed.
void AuthController::watchConnection(QObject* receiver, std::function<void()> changed) {
    connect(this, &AuthController::stateChanged, receiver, std::move(changed));
}

// Returns without touching the state when neither flag is set, which spares listeners a needless
// update on repeated calls.
void AuthController::connectionRecovered() {
    if (!state().isConnectionDegraded && !state().isConnectionUnstable) return;
    AuthState next = state();
    next.isConnectionDegraded = false;
    next.isConnectionUnstable = false;
    next.connectionTitle.reset();
    next.connectionMessage.reset();
    next.connectionKind.reset();
    setState(next);
}

// Checks again on request: ok clears the notice and gives true, while any other kind refreshes the
// degraded notice with the new diagnosis and gives false.
OwnedTask<bool> AuthController::retryConnection() {
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    if (diagnosis.kind == ConnectivityKind::ok) {
        connectionRecovered();
        co_return true;
    }
    setDegraded(diagnosis);
    co_return false;
}

}  // namespace vk
