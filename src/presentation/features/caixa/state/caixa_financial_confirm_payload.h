#pragma once

#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/utils/caixa_recebimento_comprovante.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the cashier confirmed in the financial confirmation dialog; the caller sends it with
// confirmCashPayment and uploads the proofs once the server accepted it.
struct CaixaFinancialConfirmPayload {
    // Only parts with a value above 0, in slot order; sender and note only for a sale.
    QList<CashConfirmationPart> paymentParts;
    double abatimentoDivida = 0.0;
    double descontoComercial = 0.0;
    QString motivoDesconto;
    bool utilizarCredito = false;
    double valorCreditoUtilizado = 0.0;
    QDateTime dataPagamento;
    QList<CaixaPendingComprovante> comprovantesPendentes;
    std::optional<qint64> creditoSolicitacaoId;

    bool operator==(const CaixaFinancialConfirmPayload&) const = default;
};

}  // namespace vk
