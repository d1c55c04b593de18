/*
 * Runs the credit check around a client grant, in two halves that the caller joins. Before the
 * grant, executarAntesDaConcessao simulates, asks the operator and registers the request. After
 * the cashier's confirmation, vincularAposConfirmacaoCaixa takes the movement id from the server's
 * answer and links it to that request. resolveClientKey and concessaoNaCompra prepare the inputs:
 * whose credit it is, and which type and amount a purchase's parts amount to. Nothing is stored in
 * between, so the caller carries the client key and the request id from one half to the other.
 */
#include "presentation/features/clients/utils/credito_concessao_flow.h"

#include "core/json/variant_kind.h"
#include "infrastructure/sales/ops/current_account_ops.h"

#include <QMetaType>
#include <QVariantList>

#include <cmath>

namespace vk {

namespace credito_concessao_flow_detail {

// A key holding null counts as absent, so the next name in the search gets its turn.
bool present(const QVariantMap& map, const QString& key) {
    return map.contains(key) && map.value(key).isValid() && !map.value(key).isNull();
}

// A part's value as a real: numbers as they are, texts read as Brazilians type them.
double partValue(const CashConfirmationPart& part) {
    // NaN or infinity becomes zero, which the caller skips; a single such part would otherwise
    // spoil the whole sum.
    return std::isfinite(part.value) ? part.value : 0.0;
}

// A movement id is a number in the answer; a text holding digits is not one.
qint64 movementIdOf(const QVariant& value) {
    // Zero stands for "no id". The number passes through a double, which holds whole numbers
    // exactly up to 2^53.
    return variant_kind::isNumber(value) ? static_cast<qint64>(value.toDouble()) : 0;
}

}  // namespace credito_concessao_flow_detail

// Ids come before names, and the payment comes before the account. With payment id 7 and an
// account id of 9 the key is "7".
std::optional<QString> CreditoConcessaoFlow::resolveClientKey(const std::optional<QVariantMap>& clientAccount,
                                                              const CashPaymentLookup& payment) {
    using credito_concessao_flow_detail::present;
    const QVariantMap account = clientAccount.value_or(QVariantMap());
    std::optional<QString> id;
    if (payment.clienteId)
        id = QString::number(*payment.clienteId);
    else if (present(account, QStringLiteral("clienteId")))
        id = account.value(QStringLiteral("clienteId")).toString();
    else if (present(account, QStringLiteral("cliente_id")))
        id = account.value(QStringLiteral("cliente_id")).toString();
    // A blank account id does not end the search; the names are tried next.
    if (id && !id->trimmed().isEmpty()) return id->trimmed();
    // Each name stands in only when the one before it is absent: a blank name is no key.
    std::optional<QString> name = payment.clientName;
    if (!name) name = payment.cliente;
    if (!name && present(account, QStringLiteral("clienteNome")))
        name = account.value(QStringLiteral("clienteNome")).toString();
    if (name && !name->trimmed().isEmpty()) return name->trimmed();
    return std::nullopt;
}

// The sums are kept apart by method name, and a part counts in one of them at most, since the
// barter test comes first.
std::optional<std::pair<QString, double>> CreditoConcessaoFlow::concessaoNaCompra(
    const QList<CashConfirmationPart>& parts) {
    double barter = 0.0;
    double advance = 0.0;
    for (const CashConfirmationPart& part : parts) {
        const QString method = part.method.toLower();
        const double value = credito_concessao_flow_detail::partValue(part);
        // Negative parts are passed over, not subtracted, so a sum can only grow.
        if (value <= 0) continue;
        if (method.contains(QLatin1String("permut")))
            barter += value;
        else if (method.contains(QLatin1String("credito")) ||
                 (method.contains(QLatin1String("conta")) && method.contains(QLatin1String("corrente"))))
            advance += value;
    }
    // Barter wins when both are present: 100 by barter and 50 by credit give ("PERMUTA", 100), and
    // the 50 is not reported. The threshold lies just under one cent, so a rounding residue does
    // not count as a grant.
    if (barter > 0.009) return std::make_pair(QStringLiteral("PERMUTA"), barter);
    if (advance > 0.009) return std::make_pair(QStringLiteral("ADIANTAMENTO"), advance);
    return std::nullopt;
}

bool CreditoConcessaoFlow::isNegar(const CreditoConcessaoSimulacao& simulacao) {
    return simulacao.isNegar();
}

OwnedTask<CreditoConcessaoFlowResult> CreditoConcessaoFlow::executarAntesDaConcessao(
    QString clientKey, [[maybe_unused]] QObject* context, SalesCurrentAccountOps& dataSource,
    std::optional<QString> purpose, QString movementType, double amount, DecisionPrompt decide) {
    const QString key = clientKey.trimmed();
    // Written as a negation so that NaN is turned away with zero and negatives. The result is
    // "skipped", which is different from the operator's refusal.
    if (key.isEmpty() || !(amount > 0)) co_return CreditoConcessaoFlowResult{};
    const std::optional<CreditoConcessaoSimulacao> simulation =
        co_await dataSource.simulateCreditoConcessao(key, purpose, movementType, amount);
    // Without a simulation there is nothing to decide on, so the operator is not asked and the
    // result is "skipped".
    if (!simulation) co_return CreditoConcessaoFlowResult{};
    std::optional<bool> answer;
    if (decide) answer = co_await decide(*simulation);
    // Only an explicit yes goes on. A no, a closed prompt and a missing decide function all end as
    // cancelled, and nothing is registered.
    if (answer != true)
        co_return CreditoConcessaoFlowResult{CreditoConcessaoFlowStatus::cancelled, std::nullopt};
    std::optional<QString> overrideReason;
    // Reached only after the operator said yes, so a NEGAR recommendation here was overridden, and
    // the request has to carry the reason.
    if (isNegar(*simulation)) overrideReason = QString::fromLatin1(kOverrideReason);
    const std::optional<CreditoConcessaoSimulacao> registered =
        co_await dataSource.registrarCreditoSolicitacao(key, simulation->decisaoCodigo, purpose,
                                                        overrideReason, movementType, amount);
    // If registering gives nothing back, the flow is still completed and returns the simulation in
    // its place.
    co_return CreditoConcessaoFlowResult{CreditoConcessaoFlowStatus::completed,
                                         registered ? registered : simulation};
}

QCoro::Task<void> CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(QString clientKey, JsonObject answer,
                                                                     SalesCurrentAccountOps& dataSource,
                                                                     std::optional<qint64> requestId) {
    using credito_concessao_flow_detail::movementIdOf;
    const QString key = clientKey.trimmed();
    // Without a registered request or a client there is nothing to link, so no call is made.
    if (!requestId || *requestId <= 0 || key.isEmpty()) co_return;
    // Only a true boolean says the server linked it already.
    const QVariant linked = answer.variant("creditoSolicitacaoVinculada");
    if (linked.typeId() == QMetaType::Bool && linked.toBool()) co_return;
    // The direct field comes first and the movement list is only the fallback. An id sent as text
    // reads as 0 and so leads to the list as well.
    qint64 movementId = movementIdOf(answer.variant("creditoConcessaoMovimentoId"));
    if (movementId < 1) {
        // The list's first element, when it is a movement object.
        const QVariant movements = answer.variant("creditoConcessaoMovimentos");
        if (movements.typeId() == QMetaType::QVariantList) {
            const QVariantList list = movements.toList();
            if (!list.isEmpty() && list.first().typeId() == QMetaType::QVariantMap)
                movementId = movementIdOf(list.first().toMap().value(QStringLiteral("movimentoId")));
        }
    }
    // No usable id in either place: the request stays unlinked, and the caller is not told.
    if (movementId <= 0) co_return;
    co_await dataSource.vincularCreditoSolicitacao(key, movementId, *requestId);
}

}  // namespace vk
