#pragma once

#include "utils/coupon_shared.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// The canonical operation label: "compra", "venda", "sociedade", the trimmed label itself, or
// the fallback when the label is empty.
QString normalizeTransactionLabel(const QString& label, const QString& fallback);

// An existing order's header and item records (any generation of key spellings) as a receipt.
// Reads the cached receipt settings, the trading desk's quantity decimals and the company's
// header lines and style: load those first. Never throws; unreadable numbers count as 0.
CouponData buildCouponDataFromHeaderItems(const QVariantMap& header, const QList<QVariantMap>& items,
                                          const QString& orderNumber);

// The fixed footer of an operation: the product signature for purchases and sales, one
// sentence for partner operations, another for everything else.
QString defaultFooterMessageFor(const QString& operation);
// The footer with the company's message after an empty line; without a message given, the
// cached one of the receipt settings. Never added twice.
QString appendCustomCouponFooterMessage(const QString& footer,
                                        const std::optional<QString>& customMessage = std::nullopt);
QString buildCouponFooterMessage(const QString& operation);
// The receipt with the default footer of its kind and the current custom message.
CouponData refreshCouponFooterMessage(const CouponData& data);

}  // namespace vk
