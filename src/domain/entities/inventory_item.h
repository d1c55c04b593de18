#pragma once

#include <QString>

#include <optional>

namespace vk {

// One stock row of the material catalogue, as the stock screens and the order deletion preview
// show it.
struct InventoryItem {
    QString code;
    QString name;
    QString unit;
    double quantity = 0.0;
    double purchasePrice = 0.0;
    double salePrice = 0.0;
    double averageCost = 0.0;
    // Stock that came in today.
    double stockGainToday = 0.0;
    // The material's server id, when the server gave one above 0.
    std::optional<qint64> materialId;

    bool operator==(const InventoryItem&) const = default;
};

}  // namespace vk
