#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/auth/state/auth_state.h"
#include "presentation/state/connection_face.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthenticateUser;
class AuthRepository;

// What the login tells the error telemetry. The default sends to AppErrorReporter without
// waiting; tests put their own.
class AuthTelemetry {
  public:
    using Extra = QList<QPair<QString, QString>>;
    virtual ~AuthTelemetry() = default;
    virtual void reportLoginConnectionFailure(const QString& message, const QString& funcao,
                                              const QString& username, const Extra& extra);
    virtual void report(const QString& message, const QString& origin, const QString& tela,
                        const QString& funcao, const Extra& extra);
    virtual void setUsuario(const std::optional<QString>& login);
    virtual void flushPending();
};

// Owns the session state of the program. The splash screen starts it (bootstrap), the login
// screen logs in through loginWithRetry, the data source's process-wide callbacks report an
// expired session and connection trouble to it, and the degraded-connection overlay retries
// through retryConnection. Lives for the whole process; everything runs on the UI thread.
class AuthController : public StateController<AuthState>, public ConnectionFace {
    Q_OBJECT
  public:
    using ConnectivityCheck = std::function<QCoro::Task<ConnectivityDiagnosticResult>()>;

    // Timing of the login cycles.
    static constexpr qint64 kLoginCycleMs = 10000;  // attempts are repeated for this long
    static constexpr qint64 kRetryPauseMs = 1000;   // between two attempts of a cycle
    static constexpr qint64 kCycleNoticeMs = 5000;  // the notice shown between cycles

    // `check` diagnoses the connection (ConnectivityDiagnostic::check unless given).
    AuthController(std::shared_ptr<AuthenticateUser> authenticateUser,
                   std::shared_ptr<AuthRepository> repository,
                   std::shared_ptr<AuthTelemetry> telemetry = nullptr, ConnectivityCheck check = {},
                   QObject* parent = nullptr);
    ~AuthController() override;

    // The password of the logged-in session, kept in memory only, for server operations that
    // ask for it again; none when logged out.
    std::optional<QString> sessionPassword() const { return m_sessionPassword; }

    // The first call makes the status unauthenticated and loads the tenant number of the PIX ids;
    // later calls do nothing. The same in two steps: settleStartStatus, at once, then
    // finishBootstrap.
    OwnedTask<void> bootstrap();
    // The status part of bootstrap, without waiting: true when it moved the status from unknown.
    // The tenant load it leaves reads the secret store (the keychain, over the session bus), so
    // the start can choose the login page first and finish once that page is on screen.
    bool settleStartStatus();
    // What settleStartStatus left: the tenant cache (failures ignored). Does nothing when nothing
    // is left, so every caller may ask.
    OwnedTask<void> finishBootstrap();
    // Logs in, repeating attempts for as long as the failure may pass (no internet, network
    // errors): cycles of 10 s with 1 s pauses and a 5 s notice between cycles, until an attempt
    // succeeds, fails for good, or the controller is gone. A call while a login runs changes
    // nothing. Never throws: the outcome is in the state.
    OwnedTask<void> loginWithRetry(std::optional<QString> tenantCode, QString machineId, QString password,
                                   QString username, std::optional<QString> clientApp = std::nullopt,
                                   bool enableRetry = true);
    // Forgets the session and the permissions; the remembered login, the API key and the tenant
    // code stay. The state ends logged out even when a storage step fails; that failure is then
    // thrown.
    OwnedTask<void> logout() override;
    // The server refused the session: as logout, with the message for the login screen. Does
    // nothing while logged out.
    OwnedTask<void> sessionExpired();
    // Soft connection alert; never replaces a degraded notice.
    void connectionUnstable();
    // A soft alert from the request pipeline: the connectivity check runs first, so that a
    // server that stops answering while the internet probe still does is named as the server.
    OwnedTask<void> connectionUnstableChecked();
    // Hard connection alert or lost connection: diagnoses and shows the degraded notice.
    OwnedTask<void> connectionLost();
    // Clears the connection notice, when there is one.
    void connectionRecovered() override;
    // Diagnoses again: true (and the notice cleared) when the server answers.
    OwnedTask<bool> retryConnection() override;
    // The connection overlay's view of the state.
    ConnectionNotice connectionNotice() const override;
    void watchConnection(QObject* receiver, std::function<void()> changed) override;

    // Failures worth another attempt: texts about the network, connections, sockets, time-outs.
    static bool isRetryableLoginError(const QString& message);

  private:
    enum class AttemptResult { success, retryableFailure, permanentFailure };

    OwnedTask<void> runLogin(std::optional<QString> tenantCode, QString machineId, QString password,
                             QString username, std::optional<QString> clientApp, bool enableRetry);
    OwnedTask<AttemptResult> attemptLoginOnce(QString username, QString password, QString deviceId,
                                              std::optional<int> tenantId, std::optional<QString> clientApp,
                                              bool enableRetry);
    void setLoginFailure(const QString& message, bool loading);
    void setDegraded(const ConnectivityDiagnosticResult& diagnosis);

    std::shared_ptr<AuthenticateUser> m_authenticateUser;
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<AuthTelemetry> m_telemetry;
    ConnectivityCheck m_check;
    std::optional<QString> m_sessionPassword;
    bool m_loginRunning = false;
    bool m_tenantCachePending = false;
};

}  // namespace vk
