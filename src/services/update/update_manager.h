#pragma once

#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "services/update/update_rules.h"

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct AppUpdateCheckResult;
class UpdatePlatform;

// Fields of UpdateUiState to change; an absent one keeps its value. A clear flag empties its
// field and wins over a value given for it.
struct UpdateUiStateChange {
    std::optional<bool> isChecking;
    std::optional<bool> hasReadyUpdate;
    std::optional<bool> isCriticalUpdate;
    std::optional<QString> latestVersion;
    std::optional<QString> releaseNotes;
    std::optional<QDateTime> lastCheckedAt;
    std::optional<QString> lastError;
    std::optional<bool> serverOnline;
    std::optional<int> criticalCountdownSeconds;
    std::optional<bool> isCriticalCountdownActive;
    bool clearLatestVersion = false;
    bool clearReleaseNotes = false;
    bool clearLastError = false;
    bool clearCriticalCountdownSeconds = false;
};

// What the updater tells the screens: a manual check running, an update staged (critical or
// not) with its version and notes, the critical restart's countdown, the last check's end and
// failure, and whether it reached the server (none before any check finished).
struct UpdateUiState {
    QString currentVersion = QStringLiteral(VARKENDAL_VERSION);
    bool isChecking = false;
    bool hasReadyUpdate = false;
    bool isCriticalUpdate = false;
    std::optional<QString> latestVersion;
    std::optional<QString> releaseNotes;
    std::optional<QDateTime> lastCheckedAt;
    std::optional<QString> lastError;
    std::optional<bool> serverOnline;
    std::optional<int> criticalCountdownSeconds;
    bool isCriticalCountdownActive = false;
    bool updateViaMicrosoftStore = false;

    UpdateUiState copyWith(const UpdateUiStateChange& change) const;
    bool operator==(const UpdateUiState&) const = default;
};

// The self-updater: asks the server for the newest version on a schedule, downloads and
// unpacks the package into a staging folder, checks it, and hands it to the external updater
// program, which replaces the program's files once this process has ended. Process-wide (see
// instance()); runs on the UI thread.
class UpdateManager : public StateController<UpdateUiState> {
    Q_OBJECT
  public:
    // The application's version text ("3.4.0+470"), as the build stamps it.
    static QString appVersion();

    // Stand-ins for the two commands (the top bar's own tests).
    using Step = std::function<QCoro::Task<void>()>;
    struct Steps {
        Step launchStagedUpdate;
        Step manualCheck;
    };

    struct Services {
        // The server's answer for the version (a new data source each time); nothing when it
        // could not be asked or named no version.
        std::function<QCoro::Task<std::optional<AppUpdateCheckResult>>(QString)> checkForAppUpdate;
        // The apply-pending question over a mounted screen; true for "ATUALIZAR". Unset or
        // without a screen: false.
        std::function<QCoro::Task<bool>(QString title, QString body)> askApplyPending;
        // The desktop balloon; unset: the desktop notifier.
        std::function<QCoro::Task<void>(QString title, QString text)> showBalloon;
        // Extra certificate authorities the package download trusts (self-hosted servers, tests).
        QList<QSslCertificate> downloadCaCertificates;
        // Unset: the process-wide one.
        UpdatePlatform* platform = nullptr;
        // Ends the process after a successful hand-over; unset: the platform's.
        std::function<void(int code)> endProcess;
    };

    explicit UpdateManager(QObject* parent = nullptr);
    ~UpdateManager() override;

    // The one the program put in place; without one, a manager owned by the application object.
    static UpdateManager& instance();
    // The program's own, owned by its caller and destroyed before the application object (a
    // destroyed manager leaves its place); nullptr leaves the place empty again.
    static void setInstance(UpdateManager* manager);

    void setServices(Services services);
    void setSteps(Steps steps) { m_steps = std::move(steps); }
    void publish(UpdateUiState next) { setState(std::move(next)); }

    // After the root view's first frame: the first call starts the startup check and the
    // 900-second background timer.
    void initialize();
    bool isInitialized() const { return m_initialized; }
    // One check; never fails to its caller.
    QCoro::Task<void> checkNow(UpdateCheckOrigin origin);
    // Installs the staged update. With none staged, clears the ready and critical marks and
    // tells the user so.
    QCoro::Task<void> applyReadyUpdate();
    // Installs a staged update, else runs a manual check.
    QCoro::Task<void> checkAndApplyNow();
    // The exit step: hands any staged package to the updater. False when nothing was started.
    QCoro::Task<bool> handleAppExit();
    // Whether the exit step is still handing over (the process end waits for it).
    bool exitStepRunning() const { return m_exitStepRunning; }

    // Hands the staged folder to the external updater. On success the process ends (through
    // the platform) and true is answered; false when it could not be started.
    QCoro::Task<bool> startUpdater(QString stagedFolder);

    // Files and folders (Windows names beside the program; the platform decides).
    QString resolveEffectiveAppVersion() const;
    QString updatesRootDirectory();
    static bool ensureWritableDirectory(const QString& folder, qint64 stampUs);
    static bool hasPendingUpdate(const QString& folder);
    static std::optional<QString> readStagedTargetVersion(const QString& folder);
    bool isStagedUpdateApplicable(const QString& folder) const;
    static void clearPendingUpdateArtifacts(const QString& folder, const QString& packagePath);
    static QString resolveStagedUpdater(const QString& folder, const QString& updaterName);
    QCoro::Task<bool> downloadAndStage(QString url, QString packagePath, QString stagedFolder,
                                       QString version);
    // The platform's check of the staged package, then its signed product and version: this
    // build's product, and a version newer than the effective one. The signed version, or none
    // for a refused package.
    QCoro::Task<std::optional<QString>> verifyStagedPackage(QString folder);
    QCoro::Task<bool> waitForUpdaterEvidence(QString programFolder, qint64 logSizeBefore);

    void startCriticalCountdown(const QString& stagedFolder, const QString& version);
    void stopCriticalCountdown(bool publish);

    // Automatic-check bookkeeping, for the schedule.
    int consecutiveCheckFailures() const { return m_consecutiveCheckFailures; }
    bool launchInProgress() const { return m_launchInProgress; }
    bool countdownRunning() const { return m_countdownTicker.isActive(); }
    QString stagedDir() const { return m_stagedDir; }

    static constexpr qint64 kEvidenceLimitMs = 20000;
    static constexpr qint64 kEvidencePollMs = 400;

  Q_SIGNALS:
    // A sentence for the user (the screen shows it in a snack bar).
    void message(const QString& text);

  private:
    QCoro::Task<void> runCheck(UpdateCheckOrigin origin);
    QCoro::Task<void> waitWhileChecking();
    QCoro::Task<void> balloon(QString text);
    QCoro::Task<void> showApplyPendingDialog(AppUpdateCheckResult answer, QString stagedFolder);
    QCoro::Task<void> countdownFinished(QString stagedFolder);
    void endProcess(int code);
    void change(const UpdateUiStateChange& change);
    void say(const QString& text);
    UpdatePlatform& platform() const;
    QString programFolder() const;

    Steps m_steps;
    Services m_services;
    bool m_initialized = false;
    bool m_checkInProgress = false;
    bool m_launchInProgress = false;
    bool m_exitStepRunning = false;
    std::optional<qint64> m_lastAutomaticCheckAtMs;
    int m_consecutiveCheckFailures = 0;
    ClockTicker m_backgroundTimer;
    ClockTicker m_countdownTicker;
    int m_countdownSeconds = 0;
    QString m_lastToastedVersion;
    QString m_stagedDir;
};

}  // namespace vk
