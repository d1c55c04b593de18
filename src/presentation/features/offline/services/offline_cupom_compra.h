#pragma once

#include "domain/entities/trade_lines.h"
#include "offline/models/offline_rows.h"
#include "utils/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the provisional receipt ("cupom") of a queued offline purchase ("compra") is made from,
// in the order the finalize has it.
struct OfflinePurchaseCouponInput {
    // The receipt code printed under "Pedido (provisorio): " (restricted mode only).
    std::optional<QString> provisionalCode;
    QList<PurchaseLine> lines;
    QList<OfflineMaterialRow> materials;  // only for the lines' units
    QString orderLabel;                   // "OFF-" and the local number
    std::optional<OfflinePagamentoRecord> payee;
    double total = 0.0;
    bool restricted = false;
    QString supplierName;
    QDateTime timestamp;
};

// The footer the provisional receipt carries (before the company's own message).
QString offlineProvisionalFooter(bool restricted, const std::optional<QString>& provisionalCode);

// The unit of a line: by material id first, then by the exact material name, else "".
QString unitForLine(const PurchaseLine& line, const QList<OfflineMaterialRow>& materials);

// The receipt data: in restricted mode without money values, and with the sealed reveal link
// when a reveal password is stored (a link that cannot be built leaves the QR out).
QCoro::Task<CouponData> buildOfflinePurchaseCouponData(OfflinePurchaseCouponInput input);

// Builds and prints the receipt with its provisional footer; printing errors reach the caller.
QCoro::Task<void> imprimirCupomOfflineCompra(OfflinePurchaseCouponInput input);

}  // namespace vk
