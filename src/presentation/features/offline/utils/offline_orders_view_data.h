#pragma once

#include "offline/models/offline_rows.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// "Aguardando envio", "Enviando…", "Concluido · gravado online", "Falhou",
// "Nao enviado (descartado)".
QString offlineOrderStatusLabel(OfflineOrderSyncStatus status);
// Pending or failed: it may still be edited or deleted.
bool offlineOrderIsOpen(OfflineOrderSyncStatus status);
// Recorded on the server.
bool offlineOrderIsCompleted(OfflineOrderSyncStatus status);
// The banner over the list when n orders are completed (n >= 1).
QString offlineCompletedBannerText(int completed);

// One item of a queued order's payload.
struct OfflineOrderItemView {
    QString material;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double total = 0.0;
    std::optional<qint64> materialId;

    // The stored total when above 0, else quantity times unit price.
    double lineTotal() const { return total > 0 ? total : quantity * unitPrice; }
};

// The payload's "items" (none when the payload or the array is missing); numbers as numbers or
// texts with a point as decimal mark, anything unreadable as 0.
QList<OfflineOrderItemView> offlineOrderItems(const QString& payloadJson);
// The unit of the item's material: by id when it reads as one, else by exact name; none else.
std::optional<QString> unitForMaterialId(const OfflineOrderItemView& item,
                                         const QList<OfflineMaterialRow>& materials);
// "12,50 KG" with the unit, else the quantity and " KG".
QString offlineOrderItemQuantityText(const OfflineOrderItemView& item,
                                     const QList<OfflineMaterialRow>& materials);

}  // namespace vk
