/*
 * Fills the slots of InventoryScreenHooks with lambdas that each start one stock action for the
 * screen passed in. Those that wait for a dialog or a read hand a coroutine to spawn and return at
 * once, while the audit tab and the production history are direct calls. The lambdas capture
 * nothing, so one set of hooks can serve more than one screen.
 */
#include "presentation/features/inventory/view/inventory_stock_hooks.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/inventory/view/inventory_count_history.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_trace_dialog.h"
#include "presentation/features/inventory/view/inventory_transfer_dialogs.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"

namespace vk {

void installInventoryTransferAndTrace(InventoryScreenHooks& hooks) {
    hooks.transfer = [](InventoryScreen& screen, InventoryItem item) {
        InventoryTransferFlow& flow = InventoryTransferFlow::of(screen);
        // The task is spawned on the flow, not on the screen, because the controller it runs in is
        // the flow's child.
        spawn(&flow, flow.controller().handleTransfer(std::move(item)));
    };
    hooks.transferBySelection = [](InventoryScreen& screen) {
        InventoryTransferFlow& flow = InventoryTransferFlow::of(screen);
        spawn(&flow, flow.controller().handleTransferBySelection());
    };
    hooks.traceOrigin = [](InventoryScreen& screen, InventoryItem item) {
        spawn(&screen, showTraceOriginDialog(screen, std::move(item)));
    };
}

void installInventoryCountHistory(InventoryScreenHooks& hooks) {
    hooks.openCountHistory = [](InventoryScreen& screen) {
        spawn(&screen, abrirHistoricoInventarios(screen));
    };
}

void installInventoryPhysicalCount(InventoryScreenHooks& hooks) {
    hooks.runPhysicalCount = [](InventoryScreen& screen) {
        spawn(&screen, runPhysicalInventoryAudit(screen));
    };
}

void installInventoryAuditAndProductionHistory(InventoryScreenHooks& hooks) {
    hooks.auditTab = [](InventoryScreen& screen) -> QWidget* {
        // Needs the screen's data source to be set, as it is dereferenced here. No parent is
        // passed, so the caller has to place the tab.
        return new InventoryAuditTab(*screen.dataSource());
    };
    hooks.openProductionHistory = [](InventoryScreen& screen) { openProductionHistory(screen); };
}

}  // namespace vk
