#pragma once

#include <QString>

namespace vk {

// Where a queued purchase stands on its way to the server.
enum class OfflineOrderSyncStatus { pending, syncing, synced, failed, dismissed };

namespace OfflineOrderSyncStatuses {
// The stored name: "pending", "syncing", "synced", "failed", "dismissed".
QString name(OfflineOrderSyncStatus status);
// Trimmed and lower-cased; any other text, the empty one included, is pending.
OfflineOrderSyncStatus parse(const QString& text);
}  // namespace OfflineOrderSyncStatuses

// How a payee is paid.
enum class OfflinePaymentKind { pix, conta, none };

namespace OfflinePaymentKinds {
// "pix", "conta", and the empty text for none.
QString name(OfflinePaymentKind kind);
// Trimmed and lower-cased: "pix", "conta", anything else none.
OfflinePaymentKind parse(const QString& text);
}  // namespace OfflinePaymentKinds

// The system supplier that takes purchases made without a chosen supplier.
namespace OfflineCatalogConstants {
// The name trimmed and lower-cased is "nao identificado" or "não identificado".
bool isUnknownSupplierName(const QString& name);
}  // namespace OfflineCatalogConstants

}  // namespace vk
