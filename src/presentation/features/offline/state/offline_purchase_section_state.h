#pragma once

#include "domain/entities/trade_lines.h"
#include "offline/models/offline_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The offline purchase being composed, and what the tab loaded to compose it.
struct OfflinePurchaseSectionState {
    QList<OfflineSupplierRow> suppliers;
    QList<OfflinePagamentoRecord> pagamentos;
    std::optional<OfflineSupplierRow> unknownSupplier;
    QList<OfflineMaterialRow> materials;
    std::optional<OfflineSupplierRow> selectedSupplier;
    std::optional<QString> activePriceTable;
    std::optional<OfflinePagamentoRecord> selectedPayment;
    QList<PurchaseLine> lines;
    std::optional<QString> editingLineId;
    bool loading = true;
    bool saving = false;
    bool showValues = true;
    bool restricted = false;
    qint64 nextLocalOrderNumber = 1;
    std::optional<QDateTime> catalogUpdatedAt;
    std::optional<QString> editingOrderUuid;
    std::optional<qint64> editingOrderLocalNumber;

    // No lines, supplier, payee or edited order.
    bool isEmpty() const {
        return lines.isEmpty() && !selectedSupplier && !selectedPayment && !editingOrderUuid;
    }

    bool operator==(const OfflinePurchaseSectionState&) const = default;
};

}  // namespace vk
