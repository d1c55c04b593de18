#pragma once

#include "core/async/owned_task.h"

#include "core/network/connectivity_diagnostic.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "offline/offline_access_launcher.h"
#include "presentation/features/auth/state/login_state.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthController;

// The login screen's steps: the remembered login, the connection check before and after the
// login, the login itself through the session controller, and where to go afterwards.
class LoginController : public StateController<LoginState> {
    Q_OBJECT
  public:
    using ConnectivityCheck = std::function<QCoro::Task<ConnectivityDiagnosticResult>()>;
    // The page a link asked for before the login: peek reads it, take reads and forgets it.
    struct PendingRoute {
        std::function<QString()> peek;
        std::function<QString()> take;
    };
    // Asks the operating system to confirm the user before remembered credentials are used.
    using CredentialsConfirmation = std::function<QCoro::Task<bool>()>;
    // Checks the form and marks the invalid fields; true when it may be sent.
    using FormValidator = std::function<bool()>;

    // Shown when a failed login carries no message of its own.
    static QString loginFailedFallback();
    // While the banner shows a failed diagnosis, the connection is diagnosed again this often,
    // so the form comes back by itself once the server answers.
    static constexpr qint64 kAutoRetryMs = 8000;

    LoginController(AuthController& auth, PendingRoute pending = {}, ConnectivityCheck check = {},
                    CredentialsConfirmation confirm = {}, QObject* parent = nullptr);

    void setFormValidator(FormValidator validator) { m_validate = std::move(validator); }
    // The offline entry (password dialog and checks) the view wires; without it the offline
    // button does nothing.
    void setOfflineEntry(OfflineAccessLauncher::EntryHook hook) { m_offlineEntry = std::move(hook); }
    // Awaited after a successful login, before the home page: the offer to send what offline
    // mode left behind. Its errors are logged, never shown as a login failure.
    using PostLoginPrompt = std::function<QCoro::Task<void>()>;
    void setPostLoginPrompt(PostLoginPrompt prompt) { m_postLoginPrompt = std::move(prompt); }

    // The page is on screen: check the connection, finish the session's bootstrap, show the
    // session's message, fill in the remembered login (and sign in by itself when a link waits
    // for it).
    void start();
    void setUsername(const QString& username);
    void setPassword(const QString& password);
    // The remember box: stored at once; off also forgets the remembered login.
    void setRemember(bool remember);
    OwnedTask<void> submit();
    void openOfflineAccess();

    OwnedTask<void> refreshConnectivity();
    // The banner's "Tentar novamente": diagnose again now (nothing while a diagnosis runs).
    void retryConnectivity();
    bool autoRetryActive() const { return m_autoRetry.isActive(); }
    OwnedTask<void> loadRememberedLogin();

  Q_SIGNALS:
    // The remembered login was put into the state; the fields show it.
    void credentialsFilled();

  private:
    void tryAutoLoginFromPendingRoute();
    OwnedTask<void> confirmAndSubmit();
    OwnedTask<ConnectivityDiagnosticResult> diagnose();
    // What the login does once the session is open: the second connection check (a refusal
    // closes the session again and is answered), the remembered login, the offline prompt, the
    // next page. Owned by the session, not by this controller, which goes with the login page.
    struct LoginClosing {
        ConnectivityCheck check;
        PendingRoute pending;
        PostLoginPrompt prompt;
        std::optional<QString> tenantCode;
        QString username;
        QString password;
        bool remember = false;
    };
    static OwnedTask<std::optional<ConnectivityDiagnosticResult>> finishLogin(AuthController* session,
                                                                              LoginClosing steps);
    void stopLoading(const std::optional<QString>& errorText);
    void followConnectivity();
    bool validate() const;

    AuthController* m_auth;
    PendingRoute m_pending;
    ConnectivityCheck m_check;
    CredentialsConfirmation m_confirm;
    FormValidator m_validate;
    OfflineAccessLauncher::EntryHook m_offlineEntry;
    PostLoginPrompt m_postLoginPrompt;
    ClockTicker m_autoRetry;
};

}  // namespace vk
