#pragma once

namespace vk {

struct InventoryScreenHooks;

// The stock screen's transfers (row menu and actions bar) and its trace button.
void installInventoryTransferAndTrace(InventoryScreenHooks& hooks);
// "Historico inventarios": the recorded counts and their PDFs.
void installInventoryCountHistory(InventoryScreenHooks& hooks);

}  // namespace vk
