#pragma once

#include "core/json/json_object.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vk {

struct CashPaymentLookup;
struct CashPurchaseItem;
struct CashPurchaseReviewResult;
struct CashConfirmationPart;

// Finding an order's payment at the cashier by its receipt code (typed, scanned or inside a
// link) or by payment id, correcting a purchase before it is paid, and confirming the payment
// (entities in domain/entities/cashier_payment.h). Every failure throws, with the Portuguese
// message to show as ApiError or as the client's HttpError.
class SalesCashierPaymentOps : public virtual SalesDataSourceCore {
  public:
    // One retry, 450 ms later, when the first attempt could not reach the server.
    QCoro::Task<CashPaymentLookup> lookupPaymentByAuthCode(QString code);
    QCoro::Task<CashPaymentLookup> lookupPaymentById(qint64 paymentId);
    // items: the purchase's lines as the cashier corrected them.
    QCoro::Task<CashPurchaseReviewResult> reviewCashPurchase(QString code, QList<CashPurchaseItem> items,
                                                             QString reason, qint64 userId,
                                                             double expectedTotal,
                                                             std::optional<qint64> paymentId = std::nullopt);
    // The server's confirmation object as it answered it; {"status":"confirmed"} when the
    // answer had no object.
    QCoro::Task<JsonObject> confirmCashPayment(QString code, std::optional<qint64> creditRequestId,
                                               QDateTime paymentDate, std::optional<QString> discountReason,
                                               QList<CashConfirmationPart> paymentParts, double debtOffset,
                                               double commercialDiscount, double creditUsed, qint64 userId,
                                               bool useCredit,
                                               std::optional<qint64> paymentId = std::nullopt);

    // The code a cashier typed or scanned, cleaned: a link gives the value of its first code
    // parameter (in the query, else in a query inside the fragment); blanks (U+0020) are
    // removed and letters upper-cased.
    static QString normalizeAuthCode(const QString& raw);
};

}  // namespace vk
