#pragma once

#include "core/async/owned_task.h"

#include "core/network/connectivity_diagnostic.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "offline/offline_access_launcher.h"
#include "presentation/features/splash/state/splash_state.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthController;

// The start-up decision of the splash page: restore the session, then, for a restored session,
// make sure the server answers and open the user's home route; without one, open the login page
// at once (the login page diagnoses the connection beside its form). While the server cannot be
// reached the diagnosis stays on screen and an attempt runs every 8 seconds; a 22-second
// watchdog catches an attempt that ends without leaving the page and without a failure to show.
class SplashController : public StateController<SplashState> {
    Q_OBJECT
  public:
    using ConnectivityCheck = std::function<QCoro::Task<ConnectivityDiagnosticResult>()>;

    static constexpr qint64 kAutoRetryMs = 8000;
    static constexpr qint64 kWatchdogMs = 22000;

    using State = SplashState;

    // `check` diagnoses the connection (ConnectivityDiagnostic::check unless given).
    explicit SplashController(AuthController& auth, ConnectivityCheck check = {}, QObject* parent = nullptr);
    ~SplashController() override;

    bool autoRetryActive() const { return m_autoRetry.isActive(); }
    bool watchdogArmed() const { return m_watchdog != 0; }

    // The page is on screen for the first time.
    void start();
    // "Tentar novamente": forget the failure and try again at once.
    void retryNow();
    // "Usar modo offline": the offline entry the view wires (onMessage shows a snack bar).
    void enterOffline();
    void setOfflineEntry(OfflineAccessLauncher::EntryHook hook,
                         std::function<void(const QString&)> onMessage) {
        m_offlineEntry = std::move(hook);
        m_offlineMessage = std::move(onMessage);
    }

    // Errors that mean the server or the network could not be reached.
    static bool isConnectionError(std::exception_ptr error);
    static bool isConnectionErrorText(const QString& text);

  private:
    OwnedTask<void> runStartup();
    OwnedTask<bool> ensureOnlineReady();
    OwnedTask<void> reportConnectivityFailure();
    OwnedTask<void> goAuthenticatedHome();
    OwnedTask<void> watchdogFired();
    void applyConnectivityFailure(const ConnectivityDiagnosticResult& diagnosis);
    void scheduleAutoRetry();
    void stopAutoRetry();
    void armWatchdog();
    void cancelWatchdog();
    void launchStartup();

    AuthController* m_auth;
    ConnectivityCheck m_check;
    ClockTicker m_autoRetry;
    Clock::TimerId m_watchdog = 0;
    OfflineAccessLauncher::EntryHook m_offlineEntry;
    std::function<void(const QString&)> m_offlineMessage;
};

}  // namespace vk
