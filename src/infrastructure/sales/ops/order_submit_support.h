#pragma once

// Pieces of order submission shared by the submit and edit sources; include from .cpp only.
#include "core/json/json.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/trade_lines.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::order_submit {

// The weight-discount keys of a line, appended to item (nothing when there is no real discount).
void appendPesoDesconto(Json& item, std::optional<double> descontoPeso, std::optional<double> pesoBruto,
                        std::optional<ItemPesoDescontoTipo> tipo);

// "<prefix><microseconds since the epoch>-<suffix>": the request id the server logs.
QString requestId(const QString& prefix, const QString& suffix);

// Whether an answer asks the operator to confirm: the lenient test (any flag spelling true) and
// the strict one (only the first present spelling counts).
bool asksConfirmationLenient(const Json& answer);
bool asksConfirmationStrict(const Json& answer);
// The first present of "requires_confirmation" / "requiresConfirmation" is true.
bool firstConfirmationFlagTrue(const Json& object);

// The confirmation request for an answer, its text in the server's key order.
ProvisionalRequiredException provisionalFrom(const Json& answer);

OrderSubmissionResult parseSubmissionResponse(const Json& answer, const QString& type);
QList<InsertedOrderItem> parseInsertedOrderItems(const Json& value);

// The payment record derived from a payout map (empty when there is nothing to store).
Json buildOrderPaymentPersistPayload(const std::optional<QString>& authCode, const Json& payout);

// Posts the payment record of a stored order; failures propagate (callers ignore them). With the
// idempotency key the order was posted with, the record carries a key derived from it, the same
// on every resend of that order (IdempotencyKey::derived), so the server can tell a repeat.
QCoro::Task<void> tryPersistOrderPayment(http::HttpClient& client, qint64 orderNumber, Json payout,
                                         std::optional<QString> authCode,
                                         std::optional<QString> orderKey = std::nullopt);

// Posts a new order; see the submit source for the answer and recovery rules.
QCoro::Task<OrderSubmissionResult> submitOrder(http::HttpClient& client, QString type, QString path,
                                               Json body, std::optional<QString> idempotencyKey,
                                               std::optional<Json> orderPaymentPayload);

}  // namespace vk::order_submit
