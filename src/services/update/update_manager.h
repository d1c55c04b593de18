#pragma once

#include "core/state/state_controller.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the updater tells the screens: a manual check running, an update staged (critical or
// not), the critical restart's countdown, and whether the last version check reached the
// server (none before any check finished).
struct UpdateUiState {
    bool isChecking = false;
    bool hasReadyUpdate = false;
    bool isCriticalUpdate = false;
    bool isCriticalCountdownActive = false;
    std::optional<int> criticalCountdownSeconds;
    std::optional<bool> serverOnline;

    bool operator==(const UpdateUiState&) const = default;
};

// The updater's status notifier and its two commands. Until the updater itself is in the
// program nothing is ever checked or staged: the state stays at its start and a manual check
// does nothing. The updater fills the steps and publishes its state here.
class UpdateManager : public StateController<UpdateUiState> {
    Q_OBJECT
  public:
    // The application's version text ("3.4.0+470"), as the build stamps it.
    static QString appVersion();

    using Step = std::function<QCoro::Task<void>()>;
    struct Steps {
        Step launchStagedUpdate;  // starts the external updater on the staged update
        Step manualCheck;         // a check asked for by the user; its messages are its own
    };

    explicit UpdateManager(QObject* parent = nullptr);

    static UpdateManager& instance();
    // nullptr restores the process-wide one.
    static void setInstance(UpdateManager* manager);

    void setSteps(Steps steps) { m_steps = std::move(steps); }
    // The updater's new status.
    void publish(UpdateUiState next) { setState(std::move(next)); }

    // Installs the staged update. With none staged, clears the ready and critical marks and
    // tells the user so.
    QCoro::Task<void> applyReadyUpdate();
    // Installs a staged update, else runs a manual check (isChecking while it runs).
    QCoro::Task<void> checkAndApplyNow();

  Q_SIGNALS:
    // A sentence for the user (the screen shows it in a snack bar).
    void message(const QString& text);

  private:
    Steps m_steps;
};

}  // namespace vk
