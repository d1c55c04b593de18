#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "domain/entities/cashier_payment.h"
#include "domain/entities/credit_records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCurrentAccountOps;

enum class CreditoConcessaoFlowStatus { skipped, completed, cancelled };

struct CreditoConcessaoFlowResult {
    CreditoConcessaoFlowStatus status = CreditoConcessaoFlowStatus::skipped;
    std::optional<CreditoConcessaoSimulacao> simulacao;

    bool operator==(const CreditoConcessaoFlowResult&) const = default;
};

// The check the server's credit model makes before the yard grants a client credit (a
// barter or an advance): simulate, let the operator decide, register the request, and link
// it to the account movement once the grant exists. A server failure never blocks a grant.
class CreditoConcessaoFlow {
  public:
    CreditoConcessaoFlow() = delete;

    // Shows the simulation and answers yes (true), no (false) or nothing (closed otherwise).
    using DecisionPrompt = std::function<QCoro::Task<std::optional<bool>>(CreditoConcessaoSimulacao)>;

    static constexpr const char* kOverrideReason = "Operador confirmou apesar da recomendacao NEGAR";

    // The client's id (the payment's, else the account's "clienteId"/"cliente_id") as text,
    // else the account's "clienteNome"; none when all are empty.
    static std::optional<QString> resolveClientKey(const std::optional<QVariantMap>& clientAccount,
                                                   const CashPaymentLookup& payment);
    // ("PERMUTA", barter sum) or ("ADIANTAMENTO", advance sum) hidden in a purchase's parts.
    static std::optional<std::pair<QString, double>> concessaoNaCompra(
        const QList<CashConfirmationPart>& parts);
    // Owned by context, the calling screen or controller: once it is destroyed the flow ends
    // where it waits (its caller hears OwnerGone).
    static OwnedTask<CreditoConcessaoFlowResult> executarAntesDaConcessao(QString clientKey, QObject* context,
                                                                          SalesCurrentAccountOps& dataSource,
                                                                          std::optional<QString> purpose,
                                                                          QString movementType, double amount,
                                                                          DecisionPrompt decide);
    // Links the registered request to the movement the confirmation created (confirmationAnswer
    // is the server's answer to the confirmation); never fails.
    static QCoro::Task<void> vincularAposConfirmacaoCaixa(QString clientKey, JsonObject confirmationAnswer,
                                                          SalesCurrentAccountOps& dataSource,
                                                          std::optional<qint64> requestId);

    static bool isNegar(const CreditoConcessaoSimulacao& simulacao);
};

}  // namespace vk
