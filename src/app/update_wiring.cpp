#include "app/update_wiring.h"

#include "app/app_context.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/time/clock.h"
#include "domain/entities/app_update_check_result.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/update_apply_pending_dialog.h"
#include "services/update/update_hooks.h"
#include "services/update/update_manager.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWidget>

namespace vk {

namespace update_wiring_detail {

// No answer is the manager's check failure.
QCoro::Task<std::optional<AppUpdateCheckResult>> askServer(QPointer<ConnectionEvents> events,
                                                           QString version) {
    SalesLocalDataSource source(events.data());
    const ReadResult<AppUpdateCheckResult> read = co_await source.checkForAppUpdate(std::move(version));
    if (!read) co_return std::nullopt;
    co_return read.value();
}

QCoro::Task<void> runExitStep() {
    co_await UpdateManager::instance().handleAppExit();
}

// The launch, the 20-second wait for the updater's word and the pauses around them.
constexpr qint64 kExitStepLimitMs = 30000;

// How long after the first frame the updater starts: its first check signs its request with
// this machine's id, which the first start creates and seals in the secrets' store (starting
// the cryptographic library), all on this thread. The login form and the first page need none
// of it, so they come first.
constexpr qint64 kStartAfterFirstFrameMs = 1500;

}  // namespace update_wiring_detail

UpdateSteps registerUpdater(AppContext& app) {
    UpdateManager& updates = UpdateManager::instance();
    UpdateManager::Services services;
    const QPointer<ConnectionEvents> events(&app.connectionEvents());
    services.checkForAppUpdate = [events](QString version) {
        return update_wiring_detail::askServer(events, std::move(version));
    };
    services.askApplyPending = [](QString title, QString body) {
        return showApplyPendingUpdateDialog(QApplication::activeWindow(), std::move(title), std::move(body));
    };
    services.endProcess = [](int code) {
        // The configuration writes are atomic; let the started ones reach the disk first.
        LocalAppConfigStore::waitForPendingWrites();
        PreferenceStore::waitForPendingWrites();
        QCoreApplication::exit(code);
    };
    updates.setServices(std::move(services));
    UpdateSteps steps;
    steps.initialize = [] {
        UpdateManager& manager = UpdateManager::instance();
        Clock::instance().schedule(update_wiring_detail::kStartAfterFirstFrameMs, &manager,
                                   [&manager] { manager.initialize(); });
    };
    steps.backgroundCheck = [] {
        UpdateManager& manager = UpdateManager::instance();
        spawn(manager.checkNow(UpdateCheckOrigin::background));
    };
    steps.exitStep = &update_wiring_detail::runExitStep;
    return steps;
}

void finishUpdaterExitStep(QWidget* window) {
    UpdateManager& updates = UpdateManager::instance();
    if (!updates.exitStepRunning()) return;
    if (window) window->hide();
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    while (updates.exitStepRunning() && elapsed.elapsed() < update_wiring_detail::kExitStepLimitMs)
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
}

}  // namespace vk
