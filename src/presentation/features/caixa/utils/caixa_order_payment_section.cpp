/*
 * Works out what the payment section of a purchase shows, and prepares the change of its payee.
 * section() reads the dialog state and chooses a bank or a PIX panel, calling buildPixQrPayload
 * for the latter. For a chosen payee row, applyRecebedorLocal produces the updated local map,
 * switchesKind tells whether the payout kind changes, and beneficiaryChange builds the order
 * update using that answer. The functions hold no state and leave their arguments unmodified, so
 * the caller has to store what they return.
 */
#include "presentation/features/caixa/utils/caixa_order_payment_section.h"

#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

namespace vk::caixa_order_payment {

using payee_payout::OrderPayoutInfo;
using payee_payout::partyField;

// Does not look at isCompra; section() checks that before calling. The final value, key type and
// txid are each worked out first and passed on as optionals, so a missing one does not by itself
// stop the payload.
std::optional<QString> buildPixQrPayload(const CaixaFinancialConfirmationState& s) {
    if (!s.orderPaymentInfo) return std::nullopt;
    const OrderPayoutInfo info = OrderPayoutInfo::fromMap(*s.orderPaymentInfo);
    if (!info.canRenderPixQr()) return std::nullopt;
    const QString type = payee_payout::resolvePixKeyTypeForPayload(info.tipoChavePix, info.chavePix);
    // An unresolved key type arrives as empty text and is turned into "no type" for the payload
    // builder.
    const std::optional<QString> keyType = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
    const CaixaAmount valor = CaixaFinancialModel::valorFinal(s);
    const std::optional<double> amount =
        valor.isPositive() ? std::optional<double>(valor.toReais()) : std::nullopt;
    const std::optional<QString> txid = resolvePixEmvTxid(s.pixQrIncludeOrderTxid, s.orderNumberHint);
    const QString payload = buildPixEmvPayload(info.chavePix, info.nomePix, amount, keyType, txid);
    // An empty payload becomes nullopt, so callers need to test only the optional.
    if (payload.isEmpty()) return std::nullopt;
    return payload;
}

CaixaOrderPaymentSection section(const CaixaFinancialConfirmationState& s) {
    CaixaOrderPaymentSection out;
    // Returning the untouched struct means kind none, which stands for "no section".
    if (!s.isCompra || !s.orderPaymentInfo) return out;
    const OrderPayoutInfo info = OrderPayoutInfo::fromMap(*s.orderPaymentInfo);
    const bool bank = info.isBank();
    // Bank is decided first, so a bank payee that also carries PIX data gets the bank panel.
    if (!bank && !info.hasPixData()) return out;
    out.kind = bank ? CaixaOrderPaymentSection::Kind::bank : CaixaOrderPaymentSection::Kind::pix;
    out.unfolded = s.showPaymentData;
    out.changeEnabled = !s.changingPayee;
    const QString valor = CaixaFinancialModel::money(CaixaFinancialModel::valorFinal(s));
    if (bank) {
        // Pairs hold pointers into `info`, which outlives the loop, so no value is copied before
        // it is known to be needed. The array order is the display order.
        const std::pair<const char*, const QString*> lines[] = {{"Beneficiário: ", &info.nomePix},
                                                                {"Banco: ", &info.bancoNome},
                                                                {"Código do banco: ", &info.bancoCodigo},
                                                                {"Agência: ", &info.agencia},
                                                                {"Conta: ", &info.conta},
                                                                {"Tipo de conta: ", &info.tipoConta}};
        // The labels are narrow strings with accented letters, hence fromUtf8; reading them as
        // Latin-1 would garble "Beneficiário" and "Agência".
        for (const auto& [label, value] : lines)
            if (!value->isEmpty()) out.bankLines.append(QString::fromUtf8(label) + *value);
        // Set even when the value is zero, unlike the PIX line, which depends on a payload.
        // Returning here leaves the PIX fields at their defaults.
        out.valorLine = QStringLiteral("Valor a pagar: ") + valor;
        return out;
    }
    out.payload = buildPixQrPayload(s);
    if (out.payload) out.valorLine = QStringLiteral("Valor: ") + valor;
    // Name and key are filled even when no payload could be built, so the panel can still show
    // them without a QR.
    out.beneficiario = info.nomePix;
    out.chavePix = info.chavePix;
    // The id is tested before it is dereferenced. Either sign of a photo is enough: id 12 with the
    // flag set and no address gives photoPayeeId 12 and an empty photoUrl.
    if (info.pagamentoId && *info.pagamentoId > 0 && (info.temFoto || !info.fotoUrl.isEmpty())) {
        out.photoPayeeId = info.pagamentoId;
        out.photoName = info.nomePix.isEmpty() ? QStringLiteral("PIX") : info.nomePix;
        out.photoUrl = info.fotoUrl;
    }
    return out;
}

// Works on a copy of the current data, or on an empty map, so keys not written here survive.
// Fields kept under both a snake_case and a camelCase key are written to both, or one spelling
// would still hold the previous payee's value.
QVariantMap applyRecebedorLocal(const std::optional<QVariantMap>& current, const QVariantMap& row) {
    QVariantMap info = current.value_or(QVariantMap());
    const bool bank = payee_payout::isBankRow(row);
    const std::optional<qint64> id = payee_payout::parseInteger(row.value(QStringLiteral("id")));
    // A row without a readable id writes an invalid QVariant, which replaces the previous payee's
    // id instead of leaving it attached to the new name.
    const QVariant idValue = id ? QVariant(*id) : QVariant();
    info.insert(QStringLiteral("pagamento_id"), idValue);
    info.insert(QStringLiteral("pagamentoId"), idValue);
    // Written for both kinds: the bank panel also takes its beneficiary line from nomePix.
    const QString nome = partyField(row, {QStringLiteral("nome_completo"), QStringLiteral("nome_pix")});
    info.insert(QStringLiteral("nome_pix"), nome);
    info.insert(QStringLiteral("nomePix"), nome);
    info.insert(QStringLiteral("cpf_cnpj"), partyField(row, {QStringLiteral("cpf_cnpj")}));
    const QString contato = partyField(row, {QStringLiteral("telefone"), QStringLiteral("contato_pix")});
    info.insert(QStringLiteral("contato_pix"), contato);
    info.insert(QStringLiteral("contatoPix"), contato);
    const QString kind = bank ? QStringLiteral("banco") : QStringLiteral("pix");
    info.insert(QStringLiteral("tipo_pagamento"), kind);
    info.insert(QStringLiteral("tipoPagamento"), kind);
    // Emptied for a bank row so that the old PIX key does not stay beside the new account; the
    // loop over the bank fields does the reverse for a PIX row.
    const QString chave = bank ? QString() : partyField(row, {QStringLiteral("chave_pix")});
    info.insert(QStringLiteral("chave_pix"), chave);
    info.insert(QStringLiteral("chavePix"), chave);
    info.insert(QStringLiteral("tipo_chave_pix"),
                bank ? QString() : partyField(row, {QStringLiteral("tipo_chave_pix")}));
    for (const char* key : {"banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"})
        info.insert(QLatin1String(key), bank ? partyField(row, {QLatin1String(key)}) : QString());
    if (row.contains(QStringLiteral("tem_foto")) || row.contains(QStringLiteral("temFoto"))) {
        const QVariant foto = row.contains(QStringLiteral("tem_foto")) ? row.value(QStringLiteral("tem_foto"))
                                                                       : row.value(QStringLiteral("temFoto"));
        // Only a real boolean true counts; a 1 or the text "true" gives false. When both spellings
        // are present, tem_foto is the one read.
        const bool tem = foto.typeId() == QMetaType::Bool && foto.toBool();
        info.insert(QStringLiteral("tem_foto"), tem);
        info.insert(QStringLiteral("temFoto"), tem);
    }
    const QString foto = partyField(row, {QStringLiteral("foto_url"), QStringLiteral("fotoUrl")});
    if (!foto.isEmpty()) {
        info.insert(QStringLiteral("foto_url"), foto);
        info.insert(QStringLiteral("fotoUrl"), foto);
    }
    return info;
}

// Pass the data as it was before applyRecebedorLocal, which overwrites the payment type and keys
// compared here. Without data, or with data of neither kind, there is nothing to switch from and
// the result is false.
bool switchesKind(const std::optional<QVariantMap>& info, const QVariantMap& row) {
    if (!info) return false;
    const OrderPayoutInfo current = OrderPayoutInfo::fromMap(*info);
    const bool hadBank = current.isBank();
    // A bank payee with a leftover PIX key counts as bank alone. A payment type of "pix" is enough
    // without a key.
    const bool hadPix = !hadBank && (!current.chavePix.isEmpty() || current.tipoPagamento.toLower() == "pix");
    const bool toBank = payee_payout::isBankRow(row);
    return toBank ? hadPix : hadBank;
}

OrderPaymentDataChange beneficiaryChange(const QVariantMap& row, bool kindSwitched) {
    const bool bank = payee_payout::isBankRow(row);
    // Empty text becomes nullopt, so a missing value is told apart from a given one;
    // applyRecebedorLocal writes empty strings instead.
    const auto field = [&row](std::initializer_list<const char*> keys) -> std::optional<QString> {
        QStringList list;
        for (const char* key : keys) list.append(QLatin1String(key));
        const QString text = partyField(row, list);
        if (text.isEmpty()) return std::nullopt;
        return text;
    };
    OrderPaymentDataChange change;
    change.pagamentoId = payee_payout::parseInteger(row.value(QStringLiteral("id")));
    change.pixName = field({"nome_completo", "nome_pix"});
    change.pixContact = field({"telefone", "contato_pix"});
    change.pixCpfCnpj = field({"cpf_cnpj"});
    // Only the fields of the row's own kind are filled. Emptying the other kind is left to
    // clearOtherKind, so kindSwitched should come from switchesKind for the same row.
    if (bank) {
        change.bankName = field({"banco_nome"});
        change.bankCode = field({"banco_codigo"});
        change.bankAgency = field({"agencia"});
        change.bankAccount = field({"conta"});
        change.bankAccountType = field({"tipo_conta"});
    } else {
        change.pixKey = field({"chave_pix"});
        change.pixKeyType = field({"tipo_chave_pix"});
    }
    change.paymentType = bank ? QStringLiteral("banco") : QStringLiteral("pix");
    change.clearOtherKind = kindSwitched;
    return change;
}

}  // namespace vk::caixa_order_payment
