#pragma once

#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <exception>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What the cash desk's two ways of confirming a payment (the receivables tab and the payment by
// code) share: the notice of a proof that did not reach the server, the parts as the confirmation
// dialog takes them, the receipt offered after it, and a failure's own words for the log.
namespace caixa_confirmation {

QString proofNotSentText();
// {"method", "value"} of each part, in order.
QList<QVariantMap> partMaps(const QList<CashConfirmationPart>& parts);
// The receipt offered once a confirmation went through: the dialog's answer, the order, the
// payment as looked up and the operator who confirmed it.
CaixaPaymentReceiptInputs receiptInputs(const CaixaFinancialConfirmPayload& payload,
                                        const QString& orderNumber, const QVariantMap& lookup,
                                        const QString& operatorName);
// A state error's message, else the failure's text form; "" for an unknown one.
QString failureMessage(std::exception_ptr failure);

// After the server confirmed a payment, each step failing on its own: the proofs the cashier
// picked, uploaded to the order; true when one did not reach the server.
QCoro::Task<bool> uploadProofsAfterConfirm(SalesLocalDataSource& dataSource, QString orderNumber,
                                           qint64 paymentId, CaixaFinancialConfirmPayload payload);

}  // namespace caixa_confirmation

}  // namespace vk
