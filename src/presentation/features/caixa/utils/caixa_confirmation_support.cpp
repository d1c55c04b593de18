/*
 * Handles what surrounds a confirmed payment: it flattens the dialog's payload into the inputs of
 * a receipt, uploads the pending proofs and turns a caught exception into text. The functions keep
 * no state between calls. The upload answers true when a proof was lost instead of throwing, so
 * the caller can show the notice text without treating the payment as failed.
 */
#include "presentation/features/caixa/utils/caixa_confirmation_support.h"

#include "core/http/http_error.h"
#include "domain/entities/cashier_payment.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/utils/caixa_recebimento_comprovante.h"

namespace vk::caixa_confirmation {

QString proofNotSentText() {
    return QStringLiteral(
        "Pagamento confirmado, mas o comprovante não foi enviado. Anexe-o nos detalhes do recebimento.");
}

QList<QVariantMap> partMaps(const QList<CashConfirmationPart>& parts) {
    QList<QVariantMap> out;
    // Only method and value go into the map; the sender's account name and the note of a part are
    // left out.
    for (const CashConfirmationPart& part : parts)
        out.append(
            QVariantMap{{QStringLiteral("method"), part.method}, {QStringLiteral("value"), part.value}});
    return out;
}

CaixaPaymentReceiptInputs receiptInputs(const CaixaFinancialConfirmPayload& payload,
                                        const QString& orderNumber, const QVariantMap& lookup,
                                        const QString& operatorName) {
    CaixaPaymentReceiptInputs inputs;
    inputs.operatorName = operatorName;
    inputs.paymentDate = payload.dataPagamento;
    inputs.discountReason = payload.motivoDesconto;
    inputs.orderNumber = orderNumber;
    inputs.debtOffset = payload.abatimentoDivida;
    inputs.discount = payload.descontoComercial;
    inputs.payment = lookup;
    inputs.paymentParts = partMaps(payload.paymentParts);
    return inputs;
}

// The pointer must hold an exception, since rethrowing a null one is undefined behaviour.
QString failureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.message();
    } catch (const http::HttpError& e) {
        return e.message().isEmpty() ? QString::fromUtf8(e.what()) : e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

// The order number and payload are taken by value so they live in the coroutine frame across the
// await; the data source is a reference and must outlive the task.
QCoro::Task<bool> uploadProofsAfterConfirm(SalesLocalDataSource& dataSource, QString orderNumber,
                                           qint64 paymentId, CaixaFinancialConfirmPayload payload) {
    if (paymentId <= 0 || payload.comprovantesPendentes.isEmpty()) co_return false;
    try {
        const CaixaComprovanteUploadOutcome uploaded =
            co_await CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
                dataSource, dataSource, orderNumber, paymentId, static_cast<int>(payload.paymentParts.size()),
                payload.comprovantesPendentes);
        co_return !uploaded.notUploaded.isEmpty() || uploaded.detailsError.has_value();
    } catch (...) {
        // The payment already stands at this point, so an exception becomes "not sent" rather than
        // reaching the caller.
        co_return true;
    }
}

}  // namespace vk::caixa_confirmation
