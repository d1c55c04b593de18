#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/sales_shell_state.h"
#include "services/notifications/restored_draft_notice.h"

#include <QObject>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesController;

// How the desk takes and gives back its hold on the live weight (the process-wide hub in the
// program).
struct LiveWeightHolds {
    std::function<QCoro::Task<void>()> reter;
    std::function<QCoro::Task<void>()> liberar;
    // The process-wide BalancaPesoAoVivoHub.
    static LiveWeightHolds processHub();
};

// The work of the trading desk around its views: the operation shortcuts (F1 and F2), the
// start-up sequence, the restored-draft notice, the hold on the live weight while operations
// may weigh, the reload when the program comes back to the foreground, and the release of all
// of it when the desk closes. All on the UI thread.
class SalesShellLifecycle : public QObject {
    Q_OBJECT
  public:
    struct Services {
        // The view shown now.
        std::function<SalesView()> currentView;
        // The trading controller; may be null (no loads, no notice).
        SalesController* sales = nullptr;
        LiveWeightHolds holds;
        // Tells the operator about restored drafts; none shows nothing (the flags stay).
        std::function<QCoro::Task<void>(RestoredDrafts)> showRestoredDraftNotice;
        // A snack bar over the desk.
        std::function<void(QString)> showMessage;
    };

    explicit SalesShellLifecycle(Services services, QObject* parent = nullptr);
    // Gives back the hold without waiting, and stops following the program's lifecycle.
    ~SalesShellLifecycle() override;

    // Runs the queued start-up: the footer and company warm-ups, the trading data, then the
    // restored-draft notice and the live-weight hold; the DVR session of the operation.
    void start();

    // --- Shortcuts -----------------------------------------------------------------------------
    // Each operation tab registers its pair on every build; the last tab built owns the keys.
    void registerOperationShortcuts(std::function<void()> selectCounterparty,
                                    std::function<void()> selectDvrPerfil);
    void runSelectCounterparty();
    void runSelectDvrPerfil();
    // F2: the camera profile of the operation, only in operations and only with DVR photos.
    OwnedTask<void> handleSelectDvrPerfilShortcut();

    // --- Start-up steps ---------------------------------------------------------------------------
    OwnedTask<void> showRestoredDraftNoticeIfNeeded();
    // Takes or gives back the one hold of this desk for the view (the current one without it).
    OwnedTask<void> sincronizarBalancaHubOperacoes(std::optional<SalesView> view = std::nullopt);
    // Coming back to the foreground reloads the trading data with force.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    bool hubHeld() const { return m_hubHeld; }
    bool restoredNoticeShown() const { return m_restoredNoticeShown; }
    // Closing the desk: the hold is given back now (also done by the destructor).
    void dispose();

  Q_SIGNALS:
    // The start-up load (with its notice and hold) has finished.
    void startupFinished();

  private:
    OwnedTask<void> runStartupLoad();

    Services m_services;
    std::function<void()> m_selectCounterparty;
    std::function<void()> m_selectDvrPerfil;
    bool m_hubHeld = false;
    bool m_restoredNoticeShown = false;
    bool m_disposed = false;
    bool m_leftForeground = false;
};

}  // namespace vk
