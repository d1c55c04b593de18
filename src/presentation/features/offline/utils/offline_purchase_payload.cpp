/*
 * Builds the JSON payload a finalized offline purchase is queued with, and the receipt code that
 * identifies it. The code is formed from a workstation tag and the order's local number, and
 * reaches the payload through the input's authCode. Everything is computed from the arguments,
 * with no stored state.
 */
#include "presentation/features/offline/utils/offline_purchase_payload.h"

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "offline/storage/offline_database.h"

namespace vk {

double offlinePurchaseTotal(const QList<PurchaseLine>& lines) {
    double sum = 0.0;
    for (const PurchaseLine& l : lines) sum += l.quantity * l.unitPrice;
    return sum;
}

// Keys are written in the order the header promises, so a new key's place among these assignments
// matters.
JsonObject buildOfflinePurchasePayload(const OfflinePurchasePayloadInput& input) {
    Json payload = Json::object();
    payload["type"] = "purchase";
    payload["supplier"] = toStd(input.supplier.name);
    payload["supplierId"] = input.supplier.id;
    payload["client_id"] = input.supplier.id;
    payload["total"] = offlinePurchaseTotal(input.lines);
    Json items = Json::array();
    for (const PurchaseLine& l : input.lines) {
        Json item = Json::object();
        item["material"] = toStd(l.material);
        if (l.materialId)
            item["material_id"] = *l.materialId;
        else
            item["material_id"] = nullptr;
        item["quantity"] = l.quantity;
        item["unitPrice"] = l.unitPrice;
        item["saleUnitPrice"] = l.saleUnitPrice;
        item["valor_venda"] = l.saleUnitPrice;
        item["total"] = l.quantity * l.unitPrice;
        items.push_back(std::move(item));
    }
    payload["items"] = std::move(items);
    payload["timestamp"] = toStd(offlineStoreTimeText(input.timestamp));
    // A payee chosen for this purchase wins over the supplier's own. The fallback sends only the
    // id, without payment details, and ignores ids of 0 or below.
    if (input.payment) {
        payload["pagamento_id"] = input.payment->id;
        payload["payment"] = input.payment->toPayloadMap().json();
    } else if (input.supplier.pagamentoId && *input.supplier.pagamentoId > 0) {
        payload["pagamento_id"] = *input.supplier.pagamentoId;
    }
    if (input.restricted) {
        payload["modo_restrito"] = true;
        if (input.authCode && !input.authCode->trimmed().isEmpty())
            payload["authCode"] = toStd(input.authCode->trimmed());
    }
    return JsonObject(std::move(payload));
}

QString offlineWorkstationTag(const QString& machineId) {
    // Trimming and lower-casing come first, so " PC-01 " and "pc-01" give the same tag.
    const QByteArray digest = crypto::sha256(machineId.trimmed().toLower().toUtf8());
    return QString::fromLatin1(digest.toHex().left(4)).toUpper();
}

std::optional<QString> offlineReceiptCode(const QString& workstationTag, qint64 localNumber) {
    if (localNumber < 1) return std::nullopt;
    const QString tag = workstationTag.trimmed();
    // Without a tag the code is the bare number: 12 gives "12".
    if (tag.isEmpty()) return QString::number(localNumber);
    return tag + QLatin1Char('-') + QString::number(localNumber);
}

}  // namespace vk
