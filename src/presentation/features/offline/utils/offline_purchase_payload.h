#pragma once

#include "core/json/json_object.h"
#include "domain/entities/trade_lines.h"
#include "offline/models/offline_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What a finalized offline purchase is queued with.
struct OfflinePurchasePayloadInput {
    QList<PurchaseLine> lines;
    OfflineSupplierRow supplier;  // the chosen one, else the unidentified supplier
    std::optional<OfflinePagamentoRecord> payment;
    bool restricted = false;
    // The receipt code sent as "authCode" (restricted mode only; nothing leaves it out).
    std::optional<QString> authCode;
    QDateTime timestamp;
};

// The queued order's payload, keys in the order the orders sync and the orders tab read:
// type, supplier, supplierId, client_id, total, items, timestamp, then the payee and the
// restricted-mode keys when they apply.
JsonObject buildOfflinePurchasePayload(const OfflinePurchasePayloadInput& input);

// Sum of quantity x unit price, unrounded.
double offlinePurchaseTotal(const QList<PurchaseLine>& lines);

// The workstation's short tag in offline receipt codes: four upper-case hex digits of the
// SHA-256 of the machine id. Every workstation numbers its offline orders from 1, so the tag
// keeps two yards' (or two desks') OFF-12 apart at the cash desk.
QString offlineWorkstationTag(const QString& machineId);
// The code printed on the restricted receipt and sent as the order's "authCode": the tag, "-"
// and the local number ("3FA0-12"); nothing for a number below 1.
std::optional<QString> offlineReceiptCode(const QString& workstationTag, qint64 localNumber);

}  // namespace vk
