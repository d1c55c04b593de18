/*
 * Turns a payee choice into an order update, and stored payee data into a PIX payload. For the
 * update the picker runs first, its row is compared with the payout form in the details' header,
 * and the resulting change is saved through the details' data source before the details load
 * again. The payload and label builders are static and work from their arguments alone, so they
 * need no flow object.
 */
#include "presentation/features/orders/controller/order_payee_flow.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/caixa_order_payment_section.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QPointer>

#include <exception>

namespace vk {

OrderPayoutData OrderPayoutData::fromHeader(const QVariantMap& header) {
    // The spellings reach valueFromRow in the order written here; which one wins when several are
    // present is decided there.
    const auto read = [&header](std::initializer_list<const char*> keys) {
        QStringList list;
        for (const char* key : keys) list.append(QLatin1String(key));
        return OrdersDetailsController::valueFromRow(header, list);
    };
    OrderPayoutData d;
    d.nome = read({"nome_pix", "pix_nome"});
    d.chave = read({"chave_pix", "pix"});
    d.tipoChave = read({"tipo_chave_pix", "tipoChavePix", "pix_key_type", "pixKeyType"});
    d.contato = read({"contato_pix", "pix_contato"});
    d.documento = read({"cpf_cnpj", "pix_cpf_cnpj"});
    d.bancoNome = read({"banco_nome", "bank_name"});
    d.bancoCodigo = read({"banco_codigo", "bank_code"});
    d.agencia = read({"agencia", "bank_agency"});
    d.conta = read({"conta", "bank_account"});
    d.tipoConta = read({"tipo_conta", "bank_account_type"});
    return d;
}

OrderPayeeFlow::OrderPayeeFlow(OrdersDetailsController& details, PickBeneficiary pick, QObject* parent)
    : QObject(parent), m_details(details), m_pick(std::move(pick)) {}

OwnedTask<void> OrderPayeeFlow::selectAndApplyBeneficiary(QString orderNumber) {
    // Leaves before the flag is touched, so a refused press cannot clear the flag of the run still
    // waiting.
    if (m_running || !m_pick) co_return;
    m_running = true;
    std::exception_ptr failure;
    try {
        // This copy lives in the coroutine's frame, which keeps the callable alive while its task
        // is suspended.
        auto pick = m_pick;
        const std::optional<QVariantMap> row = co_await pick();
        if (row) {
            const QVariantMap header = m_details.state().header.value_or(QVariantMap());
            const OrderPayoutForm before = OrdersDetailsController::payoutForm(header);
            const bool toBank = payee_payout::isBankRow(*row);
            // True only when the order moves between the two forms: a bank row over a pix header
            // or a pix row over a bank header. A bank row over a bank header gives false, as does
            // a header with neither form.
            const bool switched = toBank ? before == OrderPayoutForm::pix : before == OrderPayoutForm::bank;
            const OrderPaymentDataChange change = caixa_order_payment::beneficiaryChange(*row, switched);
            SalesLocalDataSource& source = m_details.dataSource();
            const bool saved = co_await source.updateOrderPaymentData(orderNumber, change);
            Q_EMIT message(saved ? QStringLiteral("Beneficiário atualizado com sucesso.")
                                 : QStringLiteral("Falha ao atualizar beneficiário do pedido."));
            // A failed save skips the load, so the page keeps the header it shows.
            if (saved) m_details.load();
        }
    } catch (...) {
        // Held until the flag is cleared below, otherwise one failure would block later presses.
        failure = std::current_exception();
    }
    m_running = false;
    if (failure) std::rethrow_exception(failure);
}

std::optional<QString> OrderPayeeFlow::buildPixPayload(const OrderPayoutData& data,
                                                       std::optional<double> amount, bool includeOrderTxid,
                                                       const QString& orderNumberParam) {
    const QString name = data.nome.trimmed();
    const QString key = data.chave.trimmed();
    if (name.isEmpty() || key.isEmpty()) return std::nullopt;
    const QString type = payee_payout::resolvePixKeyTypeForPayload(data.tipoChave, key);
    const std::optional<QString> keyType = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
    // Zero and negative amounts become none: 12.5 is passed on, 0 is not.
    const std::optional<double> shown = amount && *amount > 0 ? amount : std::nullopt;
    const std::optional<QString> txid = resolvePixEmvTxid(includeOrderTxid, orderNumberParam);
    const QString payload = buildPixEmvPayload(key, name, shown, keyType, txid);
    // An empty payload becomes none, so callers have one case to test.
    if (payload.isEmpty()) return std::nullopt;
    return payload;
}

QString OrderPayeeFlow::beneficiaryOptionLabel(const QVariantMap& row) {
    using payee_payout::partyField;
    if (payee_payout::isBankRow(row))
        return QStringLiteral("Conta: ") + partyField(row, {QStringLiteral("banco_nome")}) +
               QLatin1Char(' ') + partyField(row, {QStringLiteral("conta")});
    return QStringLiteral("PIX: ") +
           payee_payout::formatPixKeyByType(partyField(row, {QStringLiteral("chave_pix")}),
                                            partyField(row, {QStringLiteral("tipo_chave_pix")}));
}

}  // namespace vk
