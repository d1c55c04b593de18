/*
 * Decides where the application goes when the splash page opens. A run restores the session,
 * checks the connection where the login page won't do it itself, and then either navigates away or
 * puts a diagnosis into the state that the page draws. The running flag in that state keeps two
 * runs from overlapping. Two timers start further work: the retry ticker while a failure is on
 * screen, and the watchdog after a run that ended without one.
 */
#include "presentation/features/splash/controller/splash_controller.h"
#include "core/async/owned_task.h"

#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/config/home_screen_preferences.h"
#include "core/config/points_preferences.h"
#include "core/http/http_error.h"
#include "core/navigation/navigator.h"
#include "offline/offline_access_launcher.h"
#include "presentation/features/auth/controller/auth_controller.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace splash_controller_detail {

QCoro::Task<ConnectivityDiagnosticResult> defaultCheck() {
    const ConnectivityDiagnosticResult result = co_await ConnectivityDiagnostic::check();
    co_return result;
}

void navigateTo(const QString& location) {
    if (Navigator* navigator = Navigator::instance())
        navigator->go(location);
    else
        qDebug().noquote() << "SplashController: no navigator for" << location;
}

}  // namespace splash_controller_detail

// The kind is tested before it is dereferenced, because failureShown() looks only at the message.
bool SplashState::offersOfflineEntry() const {
    return failureShown() && failureKind && OfflineAccessLauncher::shouldOfferOfflineEntry(*failureKind);
}

// An empty check is replaced by the default one here, so the coroutines below call m_check without
// testing it. The AuthController is kept as a plain pointer and not owned, so it has to outlive
// this object.
SplashController::SplashController(AuthController& auth, ConnectivityCheck check, QObject* parent)
    : StateController(SplashState{}, parent),
      m_auth(&auth),
      m_check(check ? std::move(check) : ConnectivityCheck(&splash_controller_detail::defaultCheck)) {}

SplashController::~SplashController() {
    stopAutoRetry();
    cancelWatchdog();
}

void SplashController::launchStartup() {
    spawn(runStartup());
}

// runStartup() cancels this timer once it is past its running check and arms a new one when it
// ends with no failure shown, so the 22 seconds count from the end of a run, not from its start.
void SplashController::start() {
    armWatchdog();
    launchStartup();
}

void SplashController::retryNow() {
    // A run in progress keeps its result; the request is dropped, not queued.
    if (state().running) return;
    State next = state();
    // Without a message failureShown() is false, so the page returns to the progress view. An
    // automatic retry skips this step, and the old diagnosis stays visible while it runs.
    next.failureTitle.reset();
    next.failureMessage.reset();
    next.failureKind.reset();
    setState(next);
    stopAutoRetry();
    armWatchdog();
    launchStartup();
}

void SplashController::enterOffline() {
    if (state().running || !m_offlineEntry) return;
    spawn(m_offlineEntry(m_offlineMessage));
}

OwnedTask<void> SplashController::runStartup() {
    if (state().running) co_return;
    {
        State next = state();
        next.running = true;
        setState(next);
    }
    cancelWatchdog();

    // Keeps an exception until running is false again. Thrown straight out, it would leave the
    // flag set, and later calls would return at the first line.
    std::exception_ptr failure;
    bool closingConnectionError = false;
    try {
        AuthController* auth = m_auth;
        // The desktop's start never waits on the secret store: the status is settled at once and
        // the login page finishes the bootstrap (the tenant cache, read through the keychain)
        // after its first paint. A start that does not lead to that page finishes it here.
        auth->settleStartStatus();
        const bool authenticated = auth->state().isAuthenticated();
        // Without a session the desktop's login page opens at once: it diagnoses the connection
        // itself beside its form, shows what it finds and checks again before the login is sent,
        // so nothing on the way to the form waits for the network.
        const bool loginChecksItself = !authenticated && !AppProductConfig::isColetas();
        // With a session, or in the Coletas product, the bootstrap and the connection check happen
        // here. In the other case online keeps its initial true and the login branch follows
        // without waiting for the network.
        if (!loginChecksItself) co_await auth->finishBootstrap();
        bool online = true;
        if (!loginChecksItself) online = co_await ensureOnlineReady();
        // When online is false neither branch runs: ensureOnlineReady() has already stored the
        // failure and started the retry ticker.
        if (online && authenticated) {
            stopAutoRetry();
            co_await goAuthenticatedHome();
        } else if (online) {
            // Creates the point configuration with its defaults on a first start. The login page
            // does not read it: outside the point mode it opens first, and the file is written
            // (off the UI thread) while it paints.
            const bool pointMode = currentAppMode() == AppMode::point;
            if (pointMode) co_await PointsPreferences::loadPointServerConfig();
            try {
                if (pointMode) {
                    co_await PointsPreferences::loadPointServerConfig();
                }
                stopAutoRetry();
                splash_controller_detail::navigateTo(AppProductConfig::isColetas()
                                                         ? QStringLiteral("/coletas/login")
                                                         : QStringLiteral("/login"));
                if (!pointMode) co_await PointsPreferences::loadPointServerConfig();
            } catch (...) {
                // C++ allows no co_await inside a catch handler, so the handler only sets a flag
                // and the diagnosis is awaited after it.
                if (isConnectionError(std::current_exception()))
                    closingConnectionError = true;
                else
                    qDebug().noquote() << "SplashController: start-up step failed:"
                                       << describeError(std::current_exception());
            }
            if (closingConnectionError) {
                co_await reportConnectivityFailure();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    State next = state();
    next.running = false;
    setState(next);
    // With a failure on screen the retry ticker brings the next attempt; without one only the
    // watchdog would notice that the page was never left.
    if (!state().failureShown()) armWatchdog();
    if (failure) std::rethrow_exception(failure);
}

OwnedTask<bool> SplashController::ensureOnlineReady() {
    // The copy lives in the coroutine frame, so the callable stays alive while its task is
    // suspended.
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    if (diagnosis.kind == ConnectivityKind::ok) co_return true;
    applyConnectivityFailure(diagnosis);
    co_return false;
}

void SplashController::applyConnectivityFailure(const ConnectivityDiagnosticResult& diagnosis) {
    State next = state();
    next.failureTitle = diagnosis.title;
    next.failureMessage = diagnosis.message;
    next.failureKind = diagnosis.kind;
    // The failure is stored before the ticker starts, since a tick does nothing unless a failure
    // is shown.
    setState(next);
    scheduleAutoRetry();
}

// Asks for a fresh diagnosis, because the exception that led here carries no title or kind for the
// page. If the connection is back by then, nothing is shown and runStartup() arms the watchdog.
OwnedTask<void> SplashController::reportConnectivityFailure() {
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    if (diagnosis.kind != ConnectivityKind::ok) applyConnectivityFailure(diagnosis);
}

OwnedTask<void> SplashController::goAuthenticatedHome() {
    // A copy, so the account stays the same across the suspension even if the session state
    // changes.
    const std::optional<UserAccount> user = m_auth->state().user;
    const QString route = co_await HomeScreenPreferences::resolveRouteForUser(user);
    splash_controller_detail::navigateTo(route);
}

void SplashController::scheduleAutoRetry() {
    // Restarting makes the 8 seconds count from the latest failure and keeps a single ticker,
    // however often attempts fail.
    m_autoRetry.stop();
    m_autoRetry.start(Clock::instance(), kAutoRetryMs, [this] {
        if (state().failureShown() && !state().running) launchStartup();
    });
}

void SplashController::stopAutoRetry() {
    m_autoRetry.stop();
}

void SplashController::armWatchdog() {
    cancelWatchdog();
    m_watchdog = Clock::instance().schedule(kWatchdogMs, this, [this] {
        // The timer has fired, so its id is forgotten first; watchdogArmed() then answers false
        // and cancelWatchdog() has nothing to cancel.
        m_watchdog = 0;
        if (!state().failureShown() && !state().running) spawn(watchdogFired());
    });
}

void SplashController::cancelWatchdog() {
    if (m_watchdog) Clock::instance().cancel(m_watchdog);
    m_watchdog = 0;
}

OwnedTask<void> SplashController::watchdogFired() {
    const ConnectivityCheck check = m_check;
    const ConnectivityDiagnosticResult diagnosis = co_await check();
    if (diagnosis.kind == ConnectivityKind::ok) co_return;
    // The failure appears first and the new run follows at once, without waiting for the first
    // retry tick.
    applyConnectivityFailure(diagnosis);
    co_await runStartup();
}

bool SplashController::isConnectionErrorText(const QString& text) {
    // The marks must be lower case, as they are searched in lowered text. Two stop before an
    // accented letter, which keeps them plain ASCII for QLatin1String: "Falha de Conexão" becomes
    // "falha de conexão" and matches "conex".
    static const char* const kMarks[] = {"socket",          "network",          "timeout",
                                         "timed out",       "connection",       "conex",
                                         "host lookup",     "connection error", "failed host",
                                         "receive timeout", "connect timeout",  "servidor indispon"};
    const QString lower = text.toLower();
    for (const char* mark : kMarks)
        if (lower.contains(QLatin1String(mark))) return true;
    return false;
}

// An HttpError counts whatever its text says; other exceptions are judged by their message. The
// handlers are tried in order, so the specific type stands before std::exception.
bool SplashController::isConnectionError(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError&) {
        return true;
    } catch (const std::exception& e) {
        return isConnectionErrorText(QString::fromUtf8(e.what()));
    } catch (...) {
        return isConnectionErrorText(describeError(error));
    }
}

}  // namespace vk
