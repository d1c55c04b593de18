#pragma once

#include "domain/entities/inventory_item.h"
#include "presentation/state/load_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the stock screen shows: the last loaded rows, whether a load runs, the failure of the
// last load, and the material whose chart section is pointed at.
struct InventoryScreenState {
    QList<InventoryItem> items;
    bool loading = false;
    std::optional<QString> errorMessage;
    // The list's load: a failed one keeps the rows above and never reads as an empty stock.
    LoadState load;
    // Position in items of the highlighted material (written by the chart).
    std::optional<int> highlightedIndex;

    bool operator==(const InventoryScreenState&) const = default;
};

}  // namespace vk
