/*
 * Builds the data of a paid order's receipt, and flattens a payment lookup into the kind of map
 * this building reads. The header starts from the server's order or, without one, from the
 * payment, and is then completed step by step: status, operator, methods, amounts, payee. Later
 * steps read what earlier ones wrote, so their order matters. Values are mostly looked up under
 * several spellings and written back under several, so that readers of different names find the
 * same value. For most amounts the figure just confirmed comes first, then the payment's, then the
 * header's.
 */
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"

#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "domain/entities/cashier_payment.h"

#include <QMetaType>

namespace vk {

namespace caixa_payment_receipt_detail {

// Amounts up to this count as nothing, which absorbs the tiny rests of adding doubles; one cent,
// 0.01, is still above it.
constexpr double kAboveZero = 0.009;

using variant_kind::isNumber;

// Tests presence, not content: an empty text in a map counts as present, so firstOf stops at it
// and does not try the next key.
bool present(const QVariant& value) {
    return value.isValid() && !value.isNull();
}

// The first present value under the keys of one map.
QVariant firstOf(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (present(value)) return value;
    }
    return {};
}

QString textOf(const QVariant& value) {
    return present(value) ? value.toString() : QString();
}

// Keeps "missing or unreadable" apart from a real 0; the remaining debt depends on this, as a debt
// of 0 is worth printing.
std::optional<double> readableNumber(const QVariant& value) {
    if (!present(value)) return std::nullopt;
    return json::readNumberVariant(value);
}

// First present of the payment's keys, then of the header's.
QVariant paymentThenHeader(const QVariantMap& payment, std::initializer_list<const char*> paymentKeys,
                           const QVariantMap& header, std::initializer_list<const char*> headerKeys) {
    // The choice goes by presence, not by size: a payment discount of 0 wins over a header
    // discount of 5.
    const QVariant fromPayment = firstOf(payment, paymentKeys);
    if (present(fromPayment)) return fromPayment;
    return firstOf(header, headerKeys);
}

// Overwrites each key, so the spellings cannot disagree after the call.
void writeAll(QVariantMap& header, std::initializer_list<const char*> keys, const QVariant& value) {
    for (const char* key : keys) header.insert(QString::fromLatin1(key), value);
}

// Anything that is not a list gives no entries, and entries that are not maps are dropped, so
// callers can test just for an empty result.
QList<QVariantMap> mapEntries(const QVariant& list) {
    QList<QVariantMap> out;
    if (list.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& entry : list.toList())
        if (entry.typeId() == QMetaType::QVariantMap) out.append(entry.toMap());
    return out;
}

// One header field and the payment keys that may fill it, tried in order.
struct PayeeField {
    const char* headerKey;
    std::initializer_list<const char*> sources;
};

}  // namespace caixa_payment_receipt_detail

namespace caixa_receipt {

// Missing and unreadable both become 0, which the callers then treat as "not given" by comparing
// with the threshold.
double numberOf(const QVariant& value) {
    return caixa_payment_receipt_detail::readableNumber(value).value_or(0.0);
}

QString orderNumber(const QString& given, const QVariantMap& payment) {
    using namespace caixa_payment_receipt_detail;
    const QString trimmed = given.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    return textOf(firstOf(payment, {"orderNumber", "number", "numero_pedido"})).trimmed();
}

CouponFormat receiptFormat(CouponFormat defaultFormat) {
    return defaultFormat == CouponFormat::mm58 ? CouponFormat::mm58 : CouponFormat::mm80;
}

// Pure assembly: the inputs stay untouched and nothing is printed or saved. The paid sum has to be
// known before the original value is derived, and the debt offset before the remaining debt.
CaixaPaymentReceiptContent buildContent(const CaixaPaymentReceiptInputs& inputs, const QString& number,
                                        const std::optional<QVariantMap>& order,
                                        const std::optional<CaixaReceiptQrOptions>& qr) {
    using namespace caixa_payment_receipt_detail;
    const QVariantMap& payment = inputs.payment;
    CaixaPaymentReceiptContent out;
    if (order) {
        const QVariant header = order->value(QStringLiteral("header"));
        if (header.typeId() == QMetaType::QVariantMap) out.header = header.toMap();
        out.items = mapEntries(order->value(QStringLiteral("items")));
    }
    QVariantMap& h = out.header;
    const QString kind = textOf(payment.value(QStringLiteral("kind")));
    // "pedido" stands in only for a missing kind; a kind that is present is used as it came.
    const QString kindOrPedido =
        present(payment.value(QStringLiteral("kind"))) ? kind : QStringLiteral("pedido");
    // Also reached when an order came back but its header was empty or not a map, so the receipt
    // still has a number, a client and a total.
    if (h.isEmpty()) {
        h.insert(QStringLiteral("orderNumber"), number);
        h.insert(QStringLiteral("clientName"), textOf(firstOf(payment, {"name", "clientName"})));
        h.insert(QStringLiteral("total"), firstOf(payment, {"valorFinal", "value", "total"}));
        h.insert(QStringLiteral("type"), kindOrPedido);
    }
    // The order's own items win; the payment's list serves only when the order gave none.
    if (out.items.isEmpty()) out.items = mapEntries(payment.value(QStringLiteral("items")));

    h.insert(QStringLiteral("alreadyPaid"), true);
    // Replaces whatever status the order carried, so an order read while still open is shown as
    // paid.
    writeAll(h, {"status_pagamento", "statusPagamento", "paymentStatus", "status"}, QStringLiteral("pago"));
    if (!present(h.value(QStringLiteral("orderNumber")))) h.insert(QStringLiteral("orderNumber"), number);
    if (textOf(h.value(QStringLiteral("type"))).trimmed().isEmpty())
        h.insert(QStringLiteral("type"), kindOrPedido);

    // The payment's code only fills a gap: a header with a non-blank authenticationCode keeps its
    // own.
    const QString authCode = textOf(firstOf(payment, {"authCode", "codigo"})).trimmed();
    if (!authCode.isEmpty() && textOf(h.value(QStringLiteral("authenticationCode"))).trimmed().isEmpty())
        writeAll(h, {"authenticationCode", "authCode"}, authCode);

    // A cashier's receipt never shows the restricted mode.
    writeAll(h, {"modoRestrito", "modo_restrito", "restrictedPurchase"}, false);

    const QString operatorName = inputs.operatorName.trimmed();
    // With a blank operator, the names already in the header stay.
    if (!operatorName.isEmpty()) writeAll(h, {"operatorName", "operador", "usuario", "nome"}, operatorName);

    // Parts without a method are skipped and the later ones move up. Parts "pix", blank,
    // "dinheiro" give forma_pagamento = pix and forma_pagamento_2 = dinheiro.
    QStringList methods;
    for (const QVariantMap& part : inputs.paymentParts) {
        const QString method =
            textOf(firstOf(part, {"method", "forma", "forma_pagamento", "paymentMethod"})).trimmed();
        if (!method.isEmpty()) methods << method;
    }
    // The payment's own method is used only when no part named one.
    if (methods.isEmpty()) {
        const QString fallback =
            textOf(firstOf(payment, {"forma_pagamento", "paymentMethod", "tipo_pagamento"})).trimmed();
        if (!fallback.isEmpty()) methods << fallback;
    }
    if (!methods.isEmpty()) {
        writeAll(h, {"forma_pagamento", "formaPagamento"}, methods.at(0));
        const char* const further[] = {"forma_pagamento_2", "forma_pagamento_3", "forma_pagamento_4"};
        // The receipt header has four method fields, the first written above; from a fifth method
        // on, nothing is written, though its amount still counts in the paid sum.
        for (int i = 1; i < methods.size() && i < 4; ++i)
            h.insert(QString::fromLatin1(further[i - 1]), methods.at(i));
    }

    // An invalid date writes nothing, so dates the header already has survive.
    if (inputs.paymentDate.isValid())
        writeAll(h, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao"},
                 inputs.paymentDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    // Adds up the confirmed parts: 60 and 40 give 100. Unreadable parts add 0.
    double paid = 0.0;
    for (const QVariantMap& part : inputs.paymentParts)
        paid += numberOf(firstOf(part, {"value", "valor", "amount"}));
    // Without usable parts the header's total is taken, then the payment's. Here only real numbers
    // count; a total held as text is passed over.
    if (paid <= kAboveZero) {
        const QVariant headerTotal = h.value(QStringLiteral("total"));
        const QVariant paymentTotal = firstOf(payment, {"total", "amount", "valor"});
        if (isNumber(headerTotal))
            paid = headerTotal.toDouble();
        else if (isNumber(paymentTotal))
            paid = paymentTotal.toDouble();
    }
    if (paid > kAboveZero) writeAll(h, {"valorPago", "valor_pago", "valorRecebido"}, paid);

    // The confirmed discount wins. Only when it is about zero are the payment's and the header's
    // asked, and a result of zero leaves the header as it was.
    double discount = inputs.discount;
    if (discount <= kAboveZero)
        discount =
            numberOf(paymentThenHeader(payment, {"descontoComercial", "valor_desconto", "valorDesconto"}, h,
                                       {"descontoComercial", "valor_desconto"}));
    if (discount > kAboveZero)
        writeAll(h, {"descontoComercial", "valorDesconto", "valor_desconto"}, discount);

    QString reason = inputs.discountReason.trimmed();
    if (reason.isEmpty())
        reason = textOf(paymentThenHeader(payment, {"motivoDesconto", "motivo_desconto"}, h,
                                          {"motivoDesconto", "motivo_desconto"}))
                     .trimmed();
    if (!reason.isEmpty()) writeAll(h, {"motivoDesconto", "motivo_desconto"}, reason);

    // A value found here is kept as the original; it is derived further down only when this is
    // about zero.
    double original = numberOf(paymentThenHeader(payment, {"valorOriginal", "valor_original"}, h,
                                                 {"valorOriginal", "valor_original"}));

    // Same precedence as the discount: confirmed now, then payment, then header.
    double offset = inputs.debtOffset;
    if (offset <= kAboveZero)
        offset = numberOf(paymentThenHeader(payment, {"abatimentoDivida", "abatimento_total"}, h,
                                            {"abatimentoDivida", "abatimento_total"}));
    if (offset > kAboveZero)
        writeAll(h, {"abatimentoDivida", "abatimento_total", "valor_abatimento"}, offset);

    // Without a known original value, it is what was paid before the deductions.
    if (original <= kAboveZero && paid > kAboveZero) {
        // With 80 paid and a discount of 10 the original is 90. If a debt offset of 20 exists as
        // well, the next line replaces that 90 by 80 + 20 + 10 = 110, so the discount is not
        // counted twice.
        if (discount > kAboveZero) original = paid + discount;
        if (offset > kAboveZero) original = paid + offset + (discount > kAboveZero ? discount : 0.0);
    }
    if (original > kAboveZero) writeAll(h, {"valorOriginal", "valor_original"}, original);

    // Stays optional so that a stated remaining debt of 0 is printed and not worked out again.
    std::optional<double> remaining =
        readableNumber(paymentThenHeader(payment, {"saldoDevedorRestante", "saldo_devedor_restante"}, h,
                                         {"saldoDevedorRestante", "saldo_devedor_restante"}));
    const QVariant account = payment.value(QStringLiteral("clientAccount"));
    // Derived only when this payment reduced a debt and the client's account is known. A pending
    // debt of 50 with an offset of 20 leaves 30; an offset of 70 leaves 0, never a negative debt.
    if (!remaining && offset > kAboveZero && account.typeId() == QMetaType::QVariantMap) {
        const double pending = numberOf(firstOf(account.toMap(), {"dividaPendente", "divida_pendente"}));
        remaining = pending > kAboveZero ? std::max(0.0, pending - offset) : 0.0;
    }
    if (remaining) writeAll(h, {"saldoDevedorRestante", "saldo_devedor_restante"}, *remaining);

    // In a sale the client pays the yard: the client's name is no payee of the receipt, and the
    // paid block would print it as "Beneficiario".
    const QString orderType = textOf(h.value(QStringLiteral("type"))).trimmed().toLower();
    const bool sale = orderType == QLatin1String("venda") || orderType == QLatin1String("sale");
    // In each row the first source is the header's own key, followed by other spellings.
    const PayeeField payee[] = {
        {"nome_pix", {"nome_pix", "beneficiario", "nome_completo", "clientName", "name"}},
        {"chave_pix", {"chave_pix", "pix", "pixKey"}},
        {"cpf_cnpj", {"cpf_cnpj", "documento", "document"}},
        {"contato_pix", {"contato_pix", "telefone", "phone"}},
        {"tipo_chave_pix", {"tipo_chave_pix", "pixKeyType"}},
        {"banco_nome", {"banco_nome", "bankName"}},
        {"agencia", {"agencia", "bankAgency"}},
        {"conta", {"conta", "bankAccount"}},
        {"tipo_conta", {"tipo_conta", "bankAccountType"}},
        {"tipo_pagamento", {"tipo_pagamento", "paymentType"}},
    };
    // Fills only fields that are blank in the header, so payee data from the order is not replaced
    // by the payment's.
    for (const PayeeField& field : payee) {
        const QString key = QString::fromLatin1(field.headerKey);
        if (!textOf(h.value(key)).trimmed().isEmpty()) continue;
        // For a sale the client name keys are left out of the sources; an explicit payee name in
        // the payment still counts.
        const QString source = (sale && key == QLatin1String("nome_pix")
                                    ? textOf(firstOf(payment, {"nome_pix", "beneficiario", "nome_completo"}))
                                    : textOf(firstOf(payment, field.sources)))
                                   .trimmed();
        if (!source.isEmpty()) h.insert(key, source);
    }

    // Without options, any QR keys already in the header remain as they are.
    if (qr) {
        writeAll(h, {"pix_include_amount_in_qr", "pixIncludeAmountInQr"}, qr->includeAmount);
        writeAll(h, {"pix_include_order_txid_in_qr", "pixIncludeOrderTxidInQr"}, qr->includeOrderTxid);
    }
    return out;
}

}  // namespace caixa_receipt

// Optional fields are left out when empty or zero instead of being written blank. The receipt
// building picks the first present key, so a written 0 or "" would hide the header's value behind
// it.
QVariantMap caixaPaymentLookupMap(const CashPaymentLookup& lookup) {
    // The payment information has to go in first: the inserts below then replace any of its
    // entries with the same name.
    QVariantMap map;
    // The payee fields the order's payment information carries, under the server's names.
    if (lookup.orderPaymentInfo) map = lookup.orderPaymentInfo->toVariantMap();
    map.insert(QStringLiteral("kind"), lookup.kind);
    map.insert(QStringLiteral("number"), lookup.number);
    map.insert(QStringLiteral("name"), lookup.name);
    map.insert(QStringLiteral("paymentId"), lookup.paymentId);
    map.insert(QStringLiteral("value"), lookup.value);
    map.insert(QStringLiteral("valorFinal"), lookup.valorFinal);
    // An original value or discount that is not above 0 is omitted, so the header's own figure can
    // still be used.
    if (lookup.valorOriginal > 0) map.insert(QStringLiteral("valorOriginal"), lookup.valorOriginal);
    if (lookup.valorDesconto > 0) map.insert(QStringLiteral("valorDesconto"), lookup.valorDesconto);
    if (!lookup.motivoDesconto.isEmpty()) map.insert(QStringLiteral("motivoDesconto"), lookup.motivoDesconto);
    if (!lookup.paymentMethod.isEmpty()) map.insert(QStringLiteral("paymentMethod"), lookup.paymentMethod);
    if (!lookup.authCode.isEmpty()) map.insert(QStringLiteral("authCode"), lookup.authCode);
    map.insert(QStringLiteral("alreadyPaid"), lookup.alreadyPaid);
    map.insert(QStringLiteral("blocked"), lookup.blocked);
    if (!lookup.blockedMessage.isEmpty()) map.insert(QStringLiteral("blockedMessage"), lookup.blockedMessage);
    if (!lookup.confirmedBy.isEmpty()) map.insert(QStringLiteral("confirmedBy"), lookup.confirmedBy);
    if (!lookup.confirmedByFirstName.isEmpty())
        map.insert(QStringLiteral("confirmedByFirstName"), lookup.confirmedByFirstName);
    if (!lookup.confirmedByLastName.isEmpty())
        map.insert(QStringLiteral("confirmedByLastName"), lookup.confirmedByLastName);
    if (lookup.clientAccount)
        map.insert(QStringLiteral("clientAccount"), lookup.clientAccount->toVariantMap());
    if (!lookup.tabelaPrecosNome.isEmpty())
        map.insert(QStringLiteral("tabelaPrecosNome"), lookup.tabelaPrecosNome);
    map.insert(QStringLiteral("precosDivergemTabela"), lookup.precosDivergemTabela);
    // The list is written even when it is empty.
    QVariantList items;
    for (const CashPurchaseItem& item : lookup.items) {
        QVariantMap m;
        m.insert(QStringLiteral("material"), item.material);
        m.insert(QStringLiteral("quantidade"), item.quantity);
        // The unit price goes out under both valor and unitPrice; the line's sum is under total.
        m.insert(QStringLiteral("valor"), item.unitPrice);
        m.insert(QStringLiteral("total"), item.total);
        m.insert(QStringLiteral("unitPrice"), item.unitPrice);
        m.insert(QStringLiteral("precoDiverge"), item.precoDiverge);
        m.insert(QStringLiteral("precoInserido"), item.precoInserido);
        m.insert(QStringLiteral("precoVigente"), item.precoTabela);
        items.append(m);
    }
    map.insert(QStringLiteral("items"), items);
    return map;
}

}  // namespace vk
