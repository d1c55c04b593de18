// Receipt data from existing order records, the canonical operation label and the footer text.
#include "services/cupom/coupon_builder.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "core/product_identity.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "domain/entities/trade_lines.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"

#include <climits>
#include <cmath>
#include <initializer_list>

namespace vk {

namespace coupon_shared_builder_detail {

using Keys = std::initializer_list<const char*>;

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The value of the first key whose value is not null (an empty text counts); null when none.
QVariant firstPresent(const QVariantMap& map, Keys keys) {
    for (const char* key : keys) {
        const auto it = map.constFind(QString::fromLatin1(key));
        if (it != map.cend() && !isNullValue(*it)) return *it;
    }
    return {};
}

bool hasAnyKey(const QVariantMap& map, Keys keys) {
    for (const char* key : keys)
        if (map.contains(QString::fromLatin1(key))) return true;
    return false;
}

// The value as text, untrimmed: texts as they are, other values in their JSON form.
QString rawText(const QVariant& v) {
    if (isNullValue(v)) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return json::textForm(json::fromVariant(v));
}

QString textOf(const QVariant& v) {
    return rawText(v).trimmed();
}

QString textOf(const QVariantMap& map, Keys keys) {
    return textOf(firstPresent(map, keys));
}

std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// The trimmed text of the first key whose text is not blank; none when none is.
std::optional<QString> firstNonBlank(const QVariantMap& map, Keys keys) {
    for (const char* key : keys) {
        const QString t = textOf(map.value(QString::fromLatin1(key)));
        if (!t.isEmpty()) return t;
    }
    return std::nullopt;
}

// Numbers unchanged; a text with its comma read as the decimal point ("2,5" is 2.5, and with
// a comma every dot is grouping, so "1.234,56" is 1234.56); a plain "1.5" keeps its dot. Zero
// for anything unreadable or not finite.
double toDouble(const QVariant& v) {
    if (isNullValue(v)) return 0.0;
    return json::readNumberVariant(v).value_or(0.0);
}

double numberOf(const QVariantMap& map, Keys keys) {
    return toDouble(firstPresent(map, keys));
}

std::optional<double> positive(double v) {
    if (v > 0) return v;
    return std::nullopt;
}

std::optional<double> aboveThreshold(double v) {
    if (v > 0.009) return v;
    return std::nullopt;
}

// A boolean unchanged; a text (or other value) true for "1", "true", "yes" and "sim".
bool toBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = textOf(v).toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
           t == QLatin1String("sim");
}

bool isBooleanTrue(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString formatEditableDouble(double value) {
    const int decimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    if (!std::isfinite(value)) return decimals == 3 ? QStringLiteral("0,000") : QStringLiteral("0,00");
    // Through the six-decimal text first, so 2.4999999999 prints as 2,50 and not 2,49.
    const double rounded = num::roundedAsWritten(value, 6);
    return fmt::number(rounded, decimals);
}

struct ItemLine {
    CouponLine line;
    double total = 0.0;
};

bool weightDiscountShown(const QString& transactionLabel) {
    if (transactionLabel == QLatin1String("compra"))
        return CouponPreferences::cachedShowTaraImpurezaOnPurchase();
    if (transactionLabel == QLatin1String("venda")) return CouponPreferences::cachedShowTaraImpurezaOnSale();
    return CouponPreferences::cachedShowTaraImpurezaOnPurchase() ||
           CouponPreferences::cachedShowTaraImpurezaOnSale();
}

ItemLine itemLineFrom(const QVariantMap& item, const QString& transactionLabel) {
    ItemLine out;
    CouponLine& line = out.line;
    line.description = rawText(item.value(QStringLiteral("material")));
    const double quantity = numberOf(item, {"quantity", "quantidade"});
    const double unitPrice = numberOf(item, {"unitPrice", "valor", "preco"});
    const double itemTotal = toDouble(item.value(QStringLiteral("total")));
    out.total = itemTotal > 0 ? itemTotal : quantity * unitPrice;
    if (!std::isfinite(out.total)) out.total = 0.0;

    const QString unitText = textOf(item.value(QStringLiteral("unit")));
    const QString unit = unitText.isEmpty() ? QStringLiteral("KG") : unitText;
    line.quantityLabel = formatEditableDouble(quantity) + QLatin1Char(' ') +
                         (unitText.isEmpty() ? QStringLiteral("KG") : unitText.toUpper());
    line.unitPriceLabel = fmt::money(unitPrice);
    line.totalLabel = fmt::money(out.total);

    if (weightDiscountShown(transactionLabel)) {
        const QVariant kind = firstPresent(item, {"tipo_desconto", "tipoDesconto"});
        line.detail = itemPesoDescontoCupomDetail(
            positive(numberOf(item, {"desconto_peso", "descontoPeso"})), formatEditableDouble,
            positive(numberOf(item, {"peso_bruto", "pesoBruto"})),
            ItemPesoDescontoTipo::tryParse(isNullValue(kind) ? std::nullopt
                                                             : std::optional<QString>(rawText(kind))),
            unit);
    }
    if (!line.detail) line.detail = nonEmpty(textOf(item.value(QStringLiteral("detail"))));
    return out;
}

CouponLine separatorLine() {
    CouponLine line;
    line.description = QStringLiteral("------------");
    return line;
}

QString counterpartyLabelFor(const QString& transactionLabel) {
    const QString t = transactionLabel.toLower();
    if (t.contains(QLatin1String("compra"))) return QStringLiteral("Fornecedor");
    if (t.contains(QLatin1String("venda")) || t.contains(QLatin1String("pedido")))
        return QStringLiteral("Cliente");
    if (t.contains(QLatin1String("socio")) || t.contains(QStringLiteral("sócio")) ||
        t.contains(QLatin1String("sociedade")))
        return QStringLiteral("Sócio");
    return QStringLiteral("Cliente");
}

std::optional<QString> inferPixKeyType(const QString& rawKey) {
    const QString key = rawKey.trimmed();
    if (key.isEmpty()) return std::nullopt;
    if (key.contains(QLatin1Char('@'))) return QStringLiteral("E-mail");
    const QString lower = key.toLower();
    if (lower == QLatin1String("chave aleatoria") || lower == QLatin1String("conta bancaria")) return key;
    const QString digits = coupon_pdf::digitsOf(key);
    if (digits.size() == 14) return QStringLiteral("CNPJ");
    if (digits.size() == 11) {
        const bool phone = key.contains(QLatin1Char('(')) || key.contains(QLatin1Char('-')) ||
                           key.startsWith(QLatin1Char('+')) || digits.at(2) == QLatin1Char('9');
        return phone ? QStringLiteral("Celular") : QStringLiteral("CPF");
    }
    return std::nullopt;
}

std::optional<QString> resolveOperatorName(const QVariantMap& h) {
    if (auto full = firstNonBlank(
            h, {"operatorFullName", "operator_full_name", "operador_nome_completo", "nome_completo_operador",
                "nome_completo", "nomeCompleto", "full_name", "display_name"}))
        return full;
    const QString first = textOf(h, {"nome", "name", "usuario_nome", "operador_nome", "operator_name"});
    const QString last = textOf(
        h, {"sobrenome", "last_name", "usuario_sobrenome", "operador_sobrenome", "operator_last_name"});
    QStringList parts;
    if (!first.isEmpty()) parts << first;
    if (!last.isEmpty()) parts << last;
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    return nonEmpty(textOf(h, {"usuario", "username", "user", "usuario_login", "operator_login"}));
}

QList<CouponDebtOffsetLine> parseDebtOffsetDetails(const QVariantMap& h) {
    QList<CouponDebtOffsetLine> out;
    const QVariant value = firstPresent(h, {"abatimentoDetalhe", "abatimento_detalhe", "debtOffsetDetails"});
    if (value.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap m = element.toMap();
        const double amount = numberOf(m, {"valor", "value", "amount", "valorAbatido"});
        if (!(amount > 0.009)) continue;
        CouponDebtOffsetLine line;
        line.amount = amount;
        const QString label = textOf(m, {"label", "rotulo", "tipo", "tipo_credito"});
        line.label = label.isEmpty() ? QStringLiteral("Divida") : label;
        line.creditType = textOf(m, {"tipo", "tipo_credito"});
        out.append(line);
    }
    return out;
}

std::optional<QString> optionalText(const QVariant& v) {
    if (isNullValue(v)) return std::nullopt;
    return textOf(v);
}

// Item counts come as numbers (a text is read as one); a count beyond int stops at its limit.
std::optional<int> positiveCount(const QVariant& v) {
    if (isNullValue(v)) return std::nullopt;
    const double d = std::trunc(toDouble(v));
    if (!(d > 0)) return std::nullopt;
    return d >= double(INT_MAX) ? INT_MAX : int(d);
}

}  // namespace coupon_shared_builder_detail

QString normalizeTransactionLabel(const QString& label, const QString& fallback) {
    const QString trimmed = label.trimmed();
    const QString t = trimmed.toLower();
    if (t == QLatin1String("purchase") || t == QLatin1String("compra") || t == QLatin1String("compras") ||
        t == QLatin1String("c"))
        return QStringLiteral("compra");
    if (t == QLatin1String("sale") || t == QLatin1String("venda") || t == QLatin1String("vendas") ||
        t == QLatin1String("v") || t == QLatin1String("cv"))
        return QStringLiteral("venda");
    if (t == QLatin1String("partner") || t == QLatin1String("parceria") || t == QLatin1String("sociedade") ||
        t == QLatin1String("socio"))
        return QStringLiteral("sociedade");
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString defaultFooterMessageFor(const QString& operation) {
    const QString t = operation.trimmed().toLower();
    if (t.contains(QLatin1String("venda")) || t.contains(QLatin1String("compra")))
        return product::couponSignature();
    if (t.contains(QLatin1String("sociedade")) || t.contains(QStringLiteral("sócio")))
        return QStringLiteral("Operação registrada eletronicamente.");
    return QStringLiteral("Documento gerado eletronicamente.");
}

QString appendCustomCouponFooterMessage(const QString& footer, const std::optional<QString>& customMessage) {
    const QString custom = customMessage.value_or(CouponPreferences::cachedCustomFooterMessage()).trimmed();
    const QString base = footer.trimmed();
    if (custom.isEmpty()) return base;
    if (base.isEmpty()) return custom;
    if (base.contains(custom)) return base;
    return base + QStringLiteral("\n\n") + custom;
}

QString buildCouponFooterMessage(const QString& operation) {
    return appendCustomCouponFooterMessage(defaultFooterMessageFor(operation));
}

CouponData refreshCouponFooterMessage(const CouponData& data) {
    const QString t = data.transactionLabel.toLower();
    QString kind = QStringLiteral("pedido");
    if (t.contains(QLatin1String("compra")))
        kind = QStringLiteral("compra");
    else if (t.contains(QLatin1String("venda")))
        kind = QStringLiteral("venda");
    else if (t.contains(QLatin1String("sociedade")) || t.contains(QStringLiteral("sócio")))
        kind = QStringLiteral("sociedade");
    const QString footer = buildCouponFooterMessage(kind);
    if (footer.trimmed() == data.footerMessage.value_or(QString()).trimmed()) return data;
    return data.copyWith({.footerMessage = footer});
}

CouponData buildCouponDataFromHeaderItems(const QVariantMap& h, const QList<QVariantMap>& items,
                                          const QString& orderNumber) {
    CouponData d;
    d.transactionLabel = normalizeTransactionLabel(
        coupon_shared_builder_detail::textOf(h.value(QStringLiteral("type"))), QStringLiteral("pedido"));

    double itemsTotal = 0.0;
    const bool separated = d.transactionLabel.toLower().contains(QLatin1String("pedido"));
    for (const QVariantMap& item : items) {
        const coupon_shared_builder_detail::ItemLine line =
            coupon_shared_builder_detail::itemLineFrom(item, d.transactionLabel);
        if (separated && !d.lines.isEmpty()) d.lines.append(coupon_shared_builder_detail::separatorLine());
        d.lines.append(line.line);
        itemsTotal += line.total;
    }
    const QVariant headerTotal =
        coupon_shared_builder_detail::firstPresent(h, {"total", "grandTotal", "valor_total"});
    const double total = coupon_shared_builder_detail::toDouble(headerTotal);
    d.total = !coupon_shared_builder_detail::isNullValue(headerTotal) && total > 0 ? total : itemsTotal;

    d.orderNumber = coupon_shared_builder_detail::textOf(h.value(QStringLiteral("orderNumber")));
    if (d.orderNumber.isEmpty()) d.orderNumber = orderNumber;
    const std::optional<QDateTime> when = parseApiDateTime(
        coupon_shared_builder_detail::firstPresent(h, {"timestamp", "data_hora", "created_at", "createdAt"}));
    d.timestamp = when && when->isValid() ? *when : Clock::instance().now();

    const QStringList companyLines = CompanyPreferences::buildHeaderLines();
    d.companyName = companyLines.isEmpty() ? QStringLiteral("Varkendal Desktop") : companyLines.first();
    if (companyLines.size() >= 2) d.headerLines = companyLines.mid(1);
    d.companyStyle = CompanyPreferences::cachedStyle();
    d.logoPath = d.companyStyle.logoPath;

    const QString givenLabel =
        coupon_shared_builder_detail::textOf(h.value(QStringLiteral("counterpartyLabel")));
    d.counterpartyLabel = givenLabel.isEmpty()
                              ? coupon_shared_builder_detail::counterpartyLabelFor(d.transactionLabel)
                              : givenLabel;
    d.counterpartyName =
        coupon_shared_builder_detail::firstNonBlank(
            h, {"counterpartyValue", "clientName", "supplier", "partner", "cliente", "fornecedor", "socio"})
            .value_or(QStringLiteral("Não informado"));
    d.counterpartyContact = coupon_shared_builder_detail::firstNonBlank(
        h, {"counterpartyContact", "clientPhone", "telefone_cliente", "cliente_telefone", "telefoneCliente",
            "contato_cliente", "client_contact", "telefone"});
    d.authenticationCode = coupon_shared_builder_detail::firstNonBlank(
        h, {"authenticationCode", "authentication_code", "authCode", "auth_code", "codigoAutenticacao",
            "codigo_autenticacao"});
    const QString footer = coupon_shared_builder_detail::textOf(h.value(QStringLiteral("footerMessage")));
    d.footerMessage = footer.isEmpty() ? buildCouponFooterMessage(d.transactionLabel)
                                       : appendCustomCouponFooterMessage(footer);

    // Payee data. Keys without a QR (random key, bank account) print their kind in place of
    // the key, and a random key prints no beneficiary name.
    const QString beneficiary =
        coupon_shared_builder_detail::textOf(h, {"nome_pix", "pix_nome", "pixBeneficiaryName"});
    const QString key = coupon_shared_builder_detail::textOf(h, {"chave_pix", "pix", "pixKey"});
    const QVariant kindValue = coupon_shared_builder_detail::firstPresent(
        h, {"pixKeyType", "pix_key_type", "tipo_chave_pix", "chave_pix_tipo"});
    const QString kind = coupon_shared_builder_detail::isNullValue(kindValue)
                             ? coupon_shared_builder_detail::inferPixKeyType(key).value_or(QString())
                             : coupon_shared_builder_detail::textOf(kindValue);
    if (!beneficiary.isEmpty() && kind.toLower() != QLatin1String("chave aleatoria"))
        d.pixBeneficiaryName = beneficiary;
    if (!kind.isEmpty() && isPixKeyTypeWithoutQr(kind, key))
        d.pixKey = kind;
    else
        d.pixKey = coupon_shared_builder_detail::nonEmpty(key);
    d.pixKeyType = coupon_shared_builder_detail::nonEmpty(kind);
    d.pixContact = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"contato_pix", "pix_contato", "pixContact", "telefone"}));
    d.bankName = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"banco_nome", "bankName"}));
    d.bankAgency = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"agencia", "bankAgency"}));
    d.bankAccount = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"conta", "bankAccount"}));
    d.bankAccountType = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"tipo_conta", "bankAccountType"}));
    d.pixCpfCnpj = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"cpf_cnpj", "pixCpfCnpj"}));
    d.pixIncludeAmountInQr = coupon_shared_builder_detail::toBool(
        coupon_shared_builder_detail::firstPresent(h, {"pixIncludeAmountInQr", "pix_include_amount_in_qr"}));
    d.pixIncludeOrderTxidInQr =
        coupon_shared_builder_detail::hasAnyKey(h,
                                                {"pixIncludeOrderTxidInQr", "pix_include_order_txid_in_qr"})
            ? coupon_shared_builder_detail::toBool(coupon_shared_builder_detail::firstPresent(
                  h, {"pixIncludeOrderTxidInQr", "pix_include_order_txid_in_qr"}))
            : true;

    d.responsavelTrouxeNome = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"responsavel_trouxe_nome", "responsavelTrouxeNome"}));
    d.responsavelTrouxeCpfCnpj = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"}));
    d.responsavelTrouxeContato = coupon_shared_builder_detail::nonEmpty(
        coupon_shared_builder_detail::textOf(h, {"responsavel_trouxe_contato", "responsavelTrouxeContato"}));

    d.restrictedPurchase = coupon_shared_builder_detail::toBool(coupon_shared_builder_detail::firstPresent(
        h, {"modo_restrito", "modoRestrito", "restrictedPurchase"}));
    d.restrictedPrintEssentials =
        d.restrictedPurchase && CouponPreferences::cachedRestrictedPrintEssentials();
    d.printAuthQrOnly = CouponPreferences::cachedPrintAuthQrOnly();

    // Payment state.
    const QString status = coupon_shared_builder_detail::textOf(
                               h, {"status_pagamento", "statusPagamento", "paymentStatus", "status"})
                               .toLower();
    d.alreadyPaid = coupon_shared_builder_detail::isBooleanTrue(h, "alreadyPaid") ||
                    coupon_shared_builder_detail::isBooleanTrue(h, "financeiro_imutavel") ||
                    coupon_shared_builder_detail::isBooleanTrue(h, "financeiroImutavel") ||
                    status == QLatin1String("pago") || status == QLatin1String("paid") ||
                    status == QLatin1String("parcial") || status == QLatin1String("partial");
    if (d.alreadyPaid)
        d.paymentStatusLabel =
            status.contains(QLatin1String("parcial")) || status.contains(QLatin1String("partial"))
                ? QStringLiteral("PARCIAL")
                : QStringLiteral("PAGO");

    QList<std::optional<QString>> methods;
    for (const char* k : {"forma_pagamento", "formaPagamento", "paymentMethod", "forma_pagamento_2",
                          "formaPagamento2", "forma_pagamento_3", "forma_pagamento_4"})
        methods.append(coupon_shared_builder_detail::optionalText(h.value(QString::fromLatin1(k))));
    if (coupon_shared_builder_detail::textOf(h, {"forma_pagamento", "formaPagamento"}).isEmpty())
        methods.append(coupon_shared_builder_detail::optionalText(h.value(QStringLiteral("tipo_pagamento"))));
    d.paymentMethodsLabel = coupon_shared_builder_detail::nonEmpty(combineFormasPagamentoLabels(methods));

    const std::optional<QDateTime> paidAt = parseApiDateTime(coupon_shared_builder_detail::firstPresent(
        h, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao", "data_confirmacao",
            "paymentDate"}));
    if (paidAt && paidAt->isValid()) d.paymentDate = paidAt;
    d.amountPaid = coupon_shared_builder_detail::aboveThreshold(coupon_shared_builder_detail::numberOf(
        h, {"valorPago", "valor_pago", "valorRecebido", "valor_recebido", "valor_final", "valorFinal"}));

    const double discount = coupon_shared_builder_detail::numberOf(
        h, {"valorDesconto", "valor_desconto", "descontoComercial", "desconto_comercial",
            "valor_desconto_comercial", "valorDescontoComercial"});
    d.commercialDiscount = coupon_shared_builder_detail::aboveThreshold(discount);
    d.discountReason = coupon_shared_builder_detail::nonEmpty(coupon_shared_builder_detail::textOf(
        h, {"motivoDesconto", "motivo_desconto", "motivoDescontoComercial"}));
    const double offset = coupon_shared_builder_detail::numberOf(
        h,
        {"abatimentoDivida", "abatimento_total", "valor_abatimento", "valorAbatimento", "debtOffsetAmount"});
    d.debtOffsetAmount = coupon_shared_builder_detail::aboveThreshold(offset);
    d.debtOffsetDetails = coupon_shared_builder_detail::parseDebtOffsetDetails(h);

    const coupon_shared_builder_detail::Keys kBalanceKeys = {"saldoDevedorRestante", "saldo_devedor_restante",
                                                             "remainingDebtBalance", "dividaRestante",
                                                             "divida_restante"};
    if (coupon_shared_builder_detail::hasAnyKey(h, kBalanceKeys))
        d.remainingDebtBalance = std::max(0.0, coupon_shared_builder_detail::numberOf(h, kBalanceKeys));

    const double original =
        coupon_shared_builder_detail::numberOf(h, {"valorOriginal", "valor_original", "valorOriginalTotal"});
    if (original > 0.009)
        d.originalAmount = original;
    else if ((discount > 0.009 || offset > 0.009) && d.amountPaid)
        d.originalAmount = *d.amountPaid + discount + offset;

    std::optional<int> count;
    for (const char* k : {"itemCount", "itemsCount", "quantidade"})
        if ((count = coupon_shared_builder_detail::positiveCount(h.value(QString::fromLatin1(k))))) break;
    d.itemCount = count.value_or(int(items.size()));

    d.operatorName = coupon_shared_builder_detail::resolveOperatorName(h);
    return d;
}

}  // namespace vk
