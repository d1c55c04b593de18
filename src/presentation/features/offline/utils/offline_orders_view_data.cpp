/*
 * Turns a queued order's stored status and JSON payload into the texts and item rows the offline
 * orders list shows. The payload is read leniently: broken JSON gives an empty list and a bad
 * field gives a default, so one damaged order does not stop the display. Parsed items are later
 * matched against the material catalogue to find the unit for their quantity text.
 */
#include "presentation/features/offline/utils/offline_orders_view_data.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

namespace vk {

namespace offline_orders_view_detail {

// Absent, null and unreadable all end as 0, which for a total makes lineTotal() fall back to
// quantity times unit price.
double readNumber(const Json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end() || it->is_null()) return 0.0;
    return json::readNumber(*it).value_or(0.0);
}

std::optional<qint64> readInteger(const Json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end() || it->is_null()) return std::nullopt;
    // Integers and whole-number texts count as ids: 12 and " 12 " both give 12. A float is tried
    // through its JSON text, so 12.0 becomes "12.0", fails the conversion and gives none.
    if (it->is_number_integer()) return it->get<qint64>();
    QString text;
    if (it->is_string())
        text = QString::fromStdString(it->get<std::string>());
    else if (it->is_number_float())
        text = QString::fromStdString(it->dump());
    else
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString readText(const Json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end() || it->is_null()) return QString();
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    // Values of other types appear as their JSON text, so the number 12 reads as "12".
    return QString::fromStdString(it->dump());
}

}  // namespace offline_orders_view_detail

QString offlineOrderStatusLabel(OfflineOrderSyncStatus status) {
    switch (status) {
        case OfflineOrderSyncStatus::pending:
            return QStringLiteral("Aguardando envio");
        case OfflineOrderSyncStatus::syncing:
            return QStringLiteral("Enviando…");
        case OfflineOrderSyncStatus::synced:
            return QStringLiteral("Concluido · gravado online");
        case OfflineOrderSyncStatus::failed:
            return QStringLiteral("Falhou");
        case OfflineOrderSyncStatus::dismissed:
            return QStringLiteral("Nao enviado (descartado)");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new status lacks a label.
    return QString();
}

// An order being sent is not open, so it cannot change under the running send; a dismissed one is
// not open either.
bool offlineOrderIsOpen(OfflineOrderSyncStatus status) {
    return status == OfflineOrderSyncStatus::pending || status == OfflineOrderSyncStatus::failed;
}

bool offlineOrderIsCompleted(OfflineOrderSyncStatus status) {
    return status == OfflineOrderSyncStatus::synced;
}

QString offlineCompletedBannerText(int completed) {
    const QString tail = QStringLiteral(
        " Pedidos concluidos nao podem ser editados nem excluidos no modo offline. Para alterar, abra "
        "Compras na "
        "versao online.");
    if (completed == 1) return QStringLiteral("1 pedido concluido foi gravado no banco online.") + tail;
    return QString::number(completed) +
           QStringLiteral(" pedidos concluidos foram gravados no banco online.") + tail;
}

QList<OfflineOrderItemView> offlineOrderItems(const QString& payloadJson) {
    namespace d = offline_orders_view_detail;
    QList<OfflineOrderItemView> out;
    // With exceptions turned off, invalid JSON comes back as a discarded value, which is tested
    // next, instead of throwing.
    const Json payload = Json::parse(payloadJson.toStdString(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) return out;
    const auto items = payload.find("items");
    if (items == payload.end() || !items->is_array()) return out;
    for (const Json& item : *items) {
        // Entries that are not objects are dropped, so a view's index can differ from its index in
        // the array.
        if (!item.is_object()) continue;
        OfflineOrderItemView view;
        view.material = d::readText(item, "material");
        view.quantity = d::readNumber(item, "quantity");
        view.unitPrice = d::readNumber(item, "unitPrice");
        view.total = d::readNumber(item, "total");
        view.materialId = d::readInteger(item, "material_id");
        out.append(view);
    }
    return out;
}

std::optional<QString> unitForMaterialId(const OfflineOrderItemView& item,
                                         const QList<OfflineMaterialRow>& materials) {
    if (item.materialId) {
        for (const OfflineMaterialRow& m : materials)
            if (m.materialId == *item.materialId) return m.unit;
    }
    // Also reached when the id is no longer in the catalogue. The name must match exactly,
    // including case.
    for (const OfflineMaterialRow& m : materials)
        if (m.name == item.material) return m.unit;
    return std::nullopt;
}

QString offlineOrderItemQuantityText(const OfflineOrderItemView& item,
                                     const QList<OfflineMaterialRow>& materials) {
    const std::optional<QString> unit = unitForMaterialId(item, materials);
    // A material may be found yet have a blank unit, so having a value is not enough to skip the
    // KG fallback.
    if (unit && !unit->trimmed().isEmpty()) return formatOfflineQuantityWithUnit(*unit, item.quantity);
    return formatOfflineQuantity(item.quantity) + QStringLiteral(" KG");
}

}  // namespace vk
