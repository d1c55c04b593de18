#pragma once

#include "utils/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

struct CashPaymentLookup;

// What a confirmed payment hands to its receipt: who confirmed, when, and the amounts just
// confirmed beside the order's payment as looked up (or a map of the same keys).
struct CaixaPaymentReceiptInputs {
    QString operatorName;
    QDateTime paymentDate;
    QString discountReason;
    QString orderNumber;
    double debtOffset = 0.0;
    double discount = 0.0;
    QVariantMap payment;
    // "method" and "value" (or their other spellings) of each part, in order.
    QList<QVariantMap> paymentParts;
};

struct CaixaPaymentReceiptContent {
    QVariantMap header;
    QList<QVariantMap> items;
};

// The receipt's PIX QR choices, read from the receipt settings.
struct CaixaReceiptQrOptions {
    bool includeAmount = false;
    bool includeOrderTxid = false;
};

namespace caixa_receipt {

// The given order number trimmed, else the payment's "orderNumber", "number", "numero_pedido".
QString orderNumber(const QString& given, const QVariantMap& payment);
// The order's receipt marked as paid and completed with what was confirmed. `order` is the
// server's order ("header" and "items"), none when it no longer returns it; the header is then
// rebuilt from the payment.
CaixaPaymentReceiptContent buildContent(const CaixaPaymentReceiptInputs& inputs, const QString& orderNumber,
                                        const std::optional<QVariantMap>& order,
                                        const std::optional<CaixaReceiptQrOptions>& qr);
// Roll receipts only: 58 mm stays, anything else prints on 80 mm.
CouponFormat receiptFormat(CouponFormat defaultFormat);
// A value read as money: a number as it is, a text with "," taken as "."; 0 when unreadable.
double numberOf(const QVariant& value);

}  // namespace caixa_receipt

// The lookup as the receipt and the notices read it: the server's names for the order, the
// amounts, the client account, and the payee fields the order's payment information carries.
QVariantMap caixaPaymentLookupMap(const CashPaymentLookup& lookup);

}  // namespace vk
