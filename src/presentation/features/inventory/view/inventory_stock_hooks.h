#pragma once

namespace vk {

struct InventoryScreenHooks;

// The stock screen's transfers (row menu and actions bar) and its trace button.
void installInventoryTransferAndTrace(InventoryScreenHooks& hooks);
// "Historico inventarios": the recorded counts and their PDFs.
void installInventoryCountHistory(InventoryScreenHooks& hooks);
// "Inventario fisico": the count session of chosen materials, applied as stock adjustments.
void installInventoryPhysicalCount(InventoryScreenHooks& hooks);

// The "Auditoria" tab and "Histórico produção": the read-only views of stock movements and
// recorded productions.
void installInventoryAuditAndProductionHistory(InventoryScreenHooks& hooks);

}  // namespace vk
