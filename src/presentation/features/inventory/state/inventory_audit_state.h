#pragma once

#include "presentation/features/inventory/data/inventory_audit.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the stock audit tab shows: the last audit that loaded, the period it covers, and the
// search, kind and order the list is seen through.
struct InventoryAuditState {
    bool loading = false;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> periodStart;
    std::optional<QDateTime> periodEnd;
    AuditMovementKind kindFilter = AuditMovementKind::todos;
    InventoryAuditSortOrder sortOrder = InventoryAuditSortOrder::nameAsc;
    QString search;
    // In the server's order.
    QList<InventoryAuditItem> items;
    InventoryAuditSummary summary;

    bool hasPeriod() const { return periodStart || periodEnd; }
    bool operator==(const InventoryAuditState&) const = default;
};

}  // namespace vk
