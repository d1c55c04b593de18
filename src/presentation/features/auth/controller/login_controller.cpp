/*
 * Takes the login form from the first connection check to the page shown after sign-in. On start
 * it launches a check, the session's remaining bootstrap and the load of the remembered login,
 * which may go on to submit by itself when a route is waiting. Submitting diagnoses the
 * connection, logs in through the session controller, and hands copies of what is still needed to
 * a static closing step that checks again, stores preferences and navigates. State changes are
 * made on a copy passed to setState, so the copy has to be taken after a co_await, not before it.
 */
#include "presentation/features/auth/controller/login_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/config/device_registration.h"
#include "core/config/home_screen_preferences.h"
#include "core/machine_id.h"
#include "core/navigation/navigator.h"
#include "offline/offline_access_launcher.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace login_controller_detail {

// Gives the static check the shape of a ConnectivityCheck; the constructor falls back on it when
// it receives an empty function.
QCoro::Task<ConnectivityDiagnosticResult> defaultCheck() {
    const ConnectivityDiagnosticResult result = co_await ConnectivityDiagnostic::check();
    co_return result;
}

// The confirmation used when none is given: it agrees without asking, so an automatic sign-in goes
// straight on to submit.
QCoro::Task<bool> grantAtOnce() {
    co_return true;
}

void navigateTo(const QString& location) {
    if (Navigator* navigator = Navigator::instance())
        navigator->go(location);
    else
        qDebug().noquote() << "LoginController: no navigator for" << location;
}

// Only the text is lower-cased, so new marks must be written in lower case. "Usuário NÃO
// encontrado" becomes "usuário não encontrado" and matches on "não encontrado".
bool mentionsMissingUser(const QString& text) {
    static const char* const kMarks[] = {"404",
                                         "not found",
                                         "nao encontrado",
                                         "não encontrado",
                                         "user not found",
                                         "usuario nao encontrado",
                                         "usuário não encontrado"};
    const QString lower = text.toLower();
    for (const char* mark : kMarks)
        if (lower.contains(QString::fromUtf8(mark))) return true;
    return false;
}

// Storage steps of the login whose failure must not stop it.
QCoro::Task<void> ignoringFailure(QCoro::Task<void> step) {
    // The step is held by value, so the task lives in this coroutine's frame while it is awaited.
    // An exception ends here as a log line and the caller's co_await returns normally.
    try {
        co_await step;
    } catch (...) {
        qDebug().noquote() << "LoginController: storage step failed:"
                           << describeError(std::current_exception());
    }
}

}  // namespace login_controller_detail

// The order of the && matters: lastDiagnosis is dereferenced only after the banner test has
// passed, so that test must keep implying that a diagnosis exists.
bool LoginState::offersOfflineEntry() const {
    return showsConnectivityBanner() && OfflineAccessLauncher::shouldOfferOfflineEntry(lastDiagnosis->kind);
}

QString LoginController::loginFailedFallback() {
    return QStringLiteral(
        "Não foi possível entrar. Verifique a conexão com o servidor, o cadastro deste aparelho e o usuário "
        "e a "
        "senha.");
}

LoginController::LoginController(AuthController& auth, PendingRoute pending, ConnectivityCheck check,
                                 CredentialsConfirmation confirm, QObject* parent)
    : StateController(LoginState{}, parent),
      m_auth(&auth),
      m_pending(std::move(pending)),
      m_check(check ? std::move(check) : ConnectivityCheck(&login_controller_detail::defaultCheck)),
      m_confirm(confirm ? std::move(confirm)
                        : CredentialsConfirmation(&login_controller_detail::grantAtOnce)) {
    // With these two defaults both hooks can be called without a null test; an empty string means
    // that no route is waiting.
    if (!m_pending.peek) m_pending.peek = [] { return QString(); };
    if (!m_pending.take) m_pending.take = [] { return QString(); };
    connect(this, &LoginController::stateChanged, this, &LoginController::followConnectivity);
}

// Runs on every stateChanged and keeps the ticker in step with the banner: running while it shows,
// stopped once it is gone.
void LoginController::followConnectivity() {
    if (!state().showsConnectivityBanner()) {
        m_autoRetry.stop();
        return;
    }
    // A running ticker is left alone because keystrokes change the state too. If each change
    // restarted it, typing a character every 2 s would put off the 8 s retry for as long as the
    // typing lasts.
    if (m_autoRetry.isActive()) return;
    m_autoRetry.start(Clock::instance(), kAutoRetryMs, [this] {
        // A tick that falls into a running check or login is skipped without stopping the ticker,
        // so a later tick tries again.
        if (!state().checkingConnectivity && !state().loading) spawn(refreshConnectivity());
    });
}

void LoginController::retryConnectivity() {
    // A diagnosis started during a login would only repeat the one submit makes itself.
    if (state().checkingConnectivity || state().loading) return;
    // The next automatic try counts from this one.
    m_autoRetry.stop();
    // The state changes of this check reach followConnectivity, which starts the ticker afresh if
    // the banner is still showing.
    spawn(refreshConnectivity());
}

void LoginController::start() {
    spawn(refreshConnectivity());
    // The start-up left its secret-store reads to this page, once it is painted: the rest of
    // the bootstrap, and the home screen the sign-in leads to (read ahead of the sign-in, which
    // waits for it anyway).
    spawn(m_auth->finishBootstrap());
    spawn(HomeScreenPreferences::ensureLoaded());
    // The session outlives the login page, so a message it set earlier, such as the one for an
    // expired session, is copied into the form's own error line here.
    const std::optional<QString> sessionMessage = m_auth->state().errorMessage;
    if (sessionMessage && !sessionMessage->isEmpty()) {
        LoginState next = state();
        next.errorText = *sessionMessage;
        setState(next);
    }
    // This may lead on to submit, which makes its own diagnosis and so need not wait for the check
    // started above.
    spawn(loadRememberedLogin());
}

void LoginController::setUsername(const QString& username) {
    // An unchanged value emits no stateChanged, so a field that echoes the text it was just given
    // causes no further round.
    if (state().username == username) return;
    LoginState next = state();
    next.username = username;
    setState(next);
}

void LoginController::setPassword(const QString& password) {
    if (state().password == password) return;
    LoginState next = state();
    next.password = password;
    setState(next);
}

void LoginController::setRemember(bool remember) {
    if (state().remember != remember) {
        LoginState next = state();
        next.remember = remember;
        setState(next);
    }
    // The choice is stored even when the state already had it, and a storage failure is only
    // logged; the box keeps what the user chose.
    spawn(login_controller_detail::ignoringFailure(AuthPreferences::setRememberMe(remember)));
}

void LoginController::openOfflineAccess() {
    if (state().loading || !m_offlineEntry) return;
    // The offline entry can report after the login page has closed; the guarded pointer then turns
    // the report into a no-op.
    QPointer<LoginController> self(this);
    // Each refusal of the offline entry becomes the form's message line.
    spawn(m_offlineEntry([self](const QString& text) {
        if (!self) return;
        LoginState next = self->state();
        next.errorText = text;
        self->setState(next);
    }));
}

OwnedTask<ConnectivityDiagnosticResult> LoginController::diagnose() {
    // A coroutine lambda reads its captures from the function object it was called on, so the
    // local copy keeps that object alive across the await. confirmAndSubmit copies its hook for
    // the same reason.
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult result = co_await check();
    co_return result;
}

OwnedTask<void> LoginController::refreshConnectivity() {
    {
        LoginState next = state();
        next.checkingConnectivity = true;
        setState(next);
    }
    const ConnectivityDiagnosticResult diagnosis = co_await diagnose();
    // The state is read again after the await; reusing the copy from before it would undo whatever
    // the user typed during the check.
    LoginState next = state();
    next.checkingConnectivity = false;
    next.lastDiagnosis = diagnosis;
    setState(next);
}

OwnedTask<void> LoginController::loadRememberedLogin() {
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    const QString username = stored.username.value_or(QString()).trimmed();
    // Stops only when the box is off and no name is stored. A stored name with the box off still
    // fills the form and switches remember on below.
    if (!stored.remember && username.isEmpty()) co_return;
    LoginState next = state();
    next.username = username;
    next.password = stored.password.value_or(QString());
    next.remember = true;
    setState(next);
    Q_EMIT credentialsFilled();
    // Has to follow setState, because it reads the name and password back from the state.
    tryAutoLoginFromPendingRoute();
}

void LoginController::tryAutoLoginFromPendingRoute() {
    if (state().autoLoginTried || !state().remember) return;
    // The route is only peeked at, so it is still there for finishLogin to take after a successful
    // login.
    if (m_pending.peek().trimmed().isEmpty()) return;
    if (state().username.trimmed().isEmpty() || state().password.isEmpty()) return;
    LoginState next = state();
    // Set before the confirmation is asked, so a second call cannot open another one; a
    // confirmation the user declines uses up the automatic try as well.
    next.autoLoginTried = true;
    setState(next);
    spawn(confirmAndSubmit());
}

OwnedTask<void> LoginController::confirmAndSubmit() {
    const CredentialsConfirmation confirm = m_confirm;
    const bool granted = co_await confirm();
    if (!granted) co_return;
    co_await submit();
}

bool LoginController::validate() const {
    // A validator set by the view replaces the plain test below entirely. Without one, a name of
    // only spaces fails, while the password is taken literally.
    if (m_validate) return m_validate();
    return !state().username.trimmed().isEmpty() && !state().password.isEmpty();
}

void LoginController::stopLoading(const std::optional<QString>& errorText) {
    LoginState next = state();
    next.loading = false;
    // An empty optional leaves the present error text as it is; it does not clear it.
    if (errorText) next.errorText = errorText;
    setState(next);
}

// Answers with the diagnosis when the second check refuses the login, and with nullopt once it has
// navigated. Being static, it works only on its arguments, and steps is held by value in the
// coroutine frame.
OwnedTask<std::optional<ConnectivityDiagnosticResult>> LoginController::finishLogin(AuthController* session,
                                                                                    LoginClosing steps) {
    const ConnectivityDiagnosticResult after = co_await steps.check();
    if (after.kind != ConnectivityKind::ok) {
        try {
            // logout can throw after it has already ended the session, so the exception is logged
            // and the caller still gets the diagnosis.
            co_await session->logout();
        } catch (...) {
            qDebug().noquote() << "LoginController: logout failed:"
                               << describeError(std::current_exception());
        }
        co_return after;
    }

    if (steps.tenantCode && !steps.tenantCode->isEmpty())
        co_await login_controller_detail::ignoringFailure(
            AuthPreferences::saveCodigoCliente(*steps.tenantCode));

    // Both writes of a branch share one try: if the first fails, the second is skipped and the
    // login still goes on to its next page.
    try {
        if (steps.remember) {
            co_await AuthPreferences::saveCredentials(steps.username, steps.password);
            co_await AuthPreferences::setRememberMe(true);
        } else {
            co_await AuthPreferences::clearRememberedLogin();
            co_await AuthPreferences::setRememberMe(false);
        }
    } catch (...) {
        qDebug().noquote() << "LoginController: remembering the login failed";
    }

    // What offline mode left to send is offered before the home page opens. A counting
    // failure never turns the finished login into a failed one.
    if (steps.prompt) {
        try {
            co_await steps.prompt();
        } catch (...) {
            qDebug().noquote() << "LoginController: offline pending check failed:"
                               << describeError(std::current_exception());
        }
    }

    // Taken only after the second check has passed, so a refused login leaves the route waiting
    // for the next attempt. A route of only spaces counts as none and leads to the user's home
    // page.
    const QString pending = steps.pending.take ? steps.pending.take().trimmed() : QString();
    if (!pending.isEmpty()) {
        login_controller_detail::navigateTo(pending);
    } else {
        const QString home = co_await HomeScreenPreferences::resolveRouteForUser(session->state().user);
        login_controller_detail::navigateTo(home);
    }
    co_return std::nullopt;
}

OwnedTask<void> LoginController::submit() {
    // No co_await lies between this test and the setState that raises loading, so on the UI thread
    // a double click cannot start two logins.
    if (state().loading) co_return;
    if (!validate()) co_return;
    {
        LoginState next = state();
        next.loading = true;
        next.errorText.reset();
        setState(next);
    }

    const ConnectivityDiagnosticResult before = co_await diagnose();
    // A failed first check ends here before credentials are read or stored; the diagnosis goes
    // into the state for the banner and the automatic retry.
    if (before.kind != ConnectivityKind::ok) {
        LoginState next = state();
        next.lastDiagnosis = before;
        next.errorText = before.message;
        next.loading = false;
        setState(next);
        co_return;
    }

    // Read after the first check, so edits made during it still count; later edits do not affect
    // this attempt.
    const QString username = state().username.trimmed();
    const QString password = state().password;
    const bool remember = state().remember;
    AuthController* auth = m_auth;
    std::optional<QString> failureText;
    try {
        std::optional<QString> tenantCode;
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        // A missing registration, a missing tenant id or an id of 0 leaves tenantCode empty; ids
        // from 1 up are turned into a code.
        if (registration && registration->tenantId && *registration->tenantId >= 1)
            tenantCode = DeviceRegistration::tenantCodeForId(*registration->tenantId);

        if (remember) {
            co_await login_controller_detail::ignoringFailure(
                AuthPreferences::saveCredentials(username, password));
        }

        QString machineId;
        try {
            machineId = co_await resolveMachineId();
        } catch (...) {
            // A failed lookup does not stop the login: it goes on with an empty machine id.
            machineId.clear();
        }

        try {
            co_await auth->loginWithRetry(tenantCode, machineId, password, username, std::nullopt, true);
        } catch (...) {
            qDebug().noquote() << "LoginController: login failed:" << describeError(std::current_exception());
        }

        // The session's state decides the outcome, so an exception logged above still ends in a
        // message: the session's own, or the fallback when that is empty.
        if (!auth->state().isAuthenticated()) {
            const std::optional<QString> message = auth->state().errorMessage;
            stopLoading(message && !message->isEmpty() ? *message : loginFailedFallback());
            co_return;
        }

        // From here on the session is open, and the router replaces the login page (this
        // controller with it) as soon as it sees that. The closing steps belong to the session,
        // which lives with the program, so they finish however soon the page goes.
        LoginClosing closing{m_check, m_pending, m_postLoginPrompt, tenantCode, username, password, remember};
        const std::optional<ConnectivityDiagnosticResult> refused =
            co_await finishLogin(auth, std::move(closing));
        // The session has already been logged out again at this point; what remains is to show why
        // and free the form.
        if (refused) {
            LoginState next = state();
            next.lastDiagnosis = *refused;
            next.errorText = refused->message;
            next.loading = false;
            setState(next);
            co_return;
        }
    } catch (...) {
        // Reached by failures outside the inner handlers, such as loading the device registration.
        // An error text containing "404" is shown as a missing user, others as a general failure.
        const QString text = describeError(std::current_exception());
        failureText = login_controller_detail::mentionsMissingUser(text)
                          ? QStringLiteral("Usuário não encontrado.")
                          : QStringLiteral("Não foi possível autenticar. Tente novamente.");
    }
    // After a completed login failureText is empty, so this only lowers loading.
    stopLoading(failureText);
}

}  // namespace vk
