// The readers of the order details over the server's header and item maps. Each value may
// come under several keys; where the rule is "first that holds a value", a blank text still
// wins over the keys after it.
#include "presentation/features/orders/controller/orders_details_controller.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "core/time/api_date_time.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "services/cupom/coupon_builder.h"
#include "utils/coupon_shared.h"

#include <QMetaType>

#include <cmath>

namespace vk {

namespace orders_details_readers_detail {

// The first key whose value is present and not null; an invalid value when none is.
QVariant firstPresent(const QVariantMap& map, const QStringList& keys) {
    // The order of keys is the order of preference, so changing a caller's list changes which
    // value wins when a map holds several spellings.
    for (const QString& key : keys) {
        const auto it = map.constFind(key);
        if (it != map.constEnd() && it->isValid() && !it->isNull()) return *it;
    }
    return {};
}

using variant_kind::isNumber;

// Compares the exact type, so a number that would convert to text is not taken for one;
// parseItemPedidoId depends on this to keep its numeric and text branches apart.
bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// The text of a scalar value; lists and maps have none.
QString textOf(const QVariant& value) {
    // Numbers and booleans pass through toString, so a code that arrives as the number 42 still
    // reads as "42".
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList) return {};
    return value.toString();
}

// The key is chosen before the trim. With "agencia" holding two spaces and "bank_agency" holding
// "123" the result is empty, whereas valueFromRow would go on and return "123".
QString trimmedText(const QVariantMap& map, const QStringList& keys) {
    return textOf(firstPresent(map, keys)).trimmed();
}

// Keeps two cases apart: nullopt means that no key holds a value, while a value that is there but
// can't be read as a number comes back as 0.0 through doubleValue. The profit sums skip a line
// only for the first case.
std::optional<double> firstDouble(const QVariantMap& item, const QStringList& keys) {
    const QVariant value = firstPresent(item, keys);
    if (!value.isValid()) return std::nullopt;
    return OrdersDetailsController::doubleValue(value);
}

}  // namespace orders_details_readers_detail

// Two blank logins are not the same user; without the emptiness checks an order with no login
// would match an account with none. " Ana " and "ANA" do match.
bool OrdersDetailsController::sameUser(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    return !x.isEmpty() && !y.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
}

// Trims each candidate and moves on past blanks, unlike firstPresent, so an empty field under one
// spelling does not hide a filled one under the next. An empty result means that no key had text.
QString OrdersDetailsController::valueFromRow(const QVariantMap& row, const QStringList& keys) {
    for (const QString& key : keys) {
        const QString text = orders_details_readers_detail::textOf(row.value(key)).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// No header counts as no sale, so this can be asked before anything has loaded. The type is looked
// up with firstPresent: "tipo" is read only when "type" is absent or null.
bool OrdersDetailsController::isSaleOrder(const std::optional<QVariantMap>& header) {
    if (!header) return false;
    const QString type = orders_details_readers_detail::textOf(orders_details_readers_detail::firstPresent(
        *header, {QStringLiteral("type"), QStringLiteral("tipo")}));
    // A return ("devolucao") holds a V but is no sale: only what the receipt calls a sale counts.
    return normalizeTransactionLabel(type, QString()) == QLatin1String("venda");
}

// Goes through valueFromRow so that an empty "authenticationCode" next to a filled "auth_code"
// still yields the code. Empty text means the order carries none.
QString OrdersDetailsController::resolveAuthenticationCode(const QVariantMap& header) {
    return valueFromRow(header,
                        {QStringLiteral("authenticationCode"), QStringLiteral("authentication_code"),
                         QStringLiteral("authCode"), QStringLiteral("auth_code"),
                         QStringLiteral("codigoAutenticacao"), QStringLiteral("codigo_autenticacao")});
}

std::optional<QString> OrdersDetailsController::resolveCounterpartyLabel(const QString& typeLabel,
                                                                         const QVariantMap& header) {
    // A label sent in the header beats anything derived from the type.
    const QString given = valueFromRow(header, {QStringLiteral("counterpartyLabel")});
    if (!given.isEmpty()) return given;
    const QString t = typeLabel.toLower();
    // The tests run in order and the first match decides: a label containing both "compra" and
    // "venda" gives "Fornecedor".
    if (t.contains(QLatin1String("compra"))) return QStringLiteral("Fornecedor");
    if (t.contains(QLatin1String("venda"))) return QStringLiteral("Cliente");
    if (t.contains(QLatin1String("socio")) || t.contains(QLatin1String("sociedade")))
        return QStringLiteral("Sócio");
    // Reached only when the type tells nothing; a client name is then enough to call the other
    // party a client. With no name either, nullopt tells the caller there is no label.
    if (!valueFromRow(header, {QStringLiteral("clientName")}).isEmpty()) return QStringLiteral("Cliente");
    return std::nullopt;
}

// Worked out apart from the label, so a label can come with no value: a sale without "clientName"
// gives "Cliente" and nullopt.
std::optional<QString> OrdersDetailsController::resolveCounterpartyValue(const QVariantMap& header) {
    const QString value = valueFromRow(header, {QStringLiteral("counterpartyValue")});
    if (!value.isEmpty()) return value;
    const QString client = valueFromRow(header, {QStringLiteral("clientName")});
    if (!client.isEmpty()) return client;
    return std::nullopt;
}

double OrdersDetailsController::doubleValue(const QVariant& value) {
    // Numbers and texts only ("nan" and "inf" are no amounts: they would poison every sum).
    return json::readNumberVariant(value).value_or(0.0);
}

// A missing or unreadable quantity becomes 0, which both profit sums treat as a line to leave out.
double OrdersDetailsController::resolveItemQuantity(const QVariantMap& item) {
    return orders_details_readers_detail::firstDouble(
               item, {QStringLiteral("quantity"), QStringLiteral("quantidade"), QStringLiteral("qty")})
        .value_or(0.0);
}

// Zero and negative values count as "no frozen price", so resolvePurchaseProfitFromItems leaves
// the line out instead of booking its whole cost as a loss.
std::optional<double> OrdersDetailsController::resolveItemValorVendaCongelado(const QVariantMap& item) {
    const QVariant value = item.value(QStringLiteral("valor_venda"));
    if (!value.isValid() || value.isNull()) return std::nullopt;
    const double v = doubleValue(value);
    if (v > 0) return v;
    return std::nullopt;
}

// Here "valor" comes first and "valor_venda" only fifth, and a price of 0 is returned as a real
// price. Code that needs the frozen sale price alone has to use resolveItemValorVendaCongelado.
std::optional<double> OrdersDetailsController::resolveItemSaleUnitPrice(const QVariantMap& item) {
    return orders_details_readers_detail::firstDouble(
        item,
        {QStringLiteral("valor"), QStringLiteral("unitPrice"), QStringLiteral("unit_price"),
         QStringLiteral("valor_unitario"), QStringLiteral("valor_venda"), QStringLiteral("saleUnitPrice"),
         QStringLiteral("sale_unit_price"), QStringLiteral("preco_venda"), QStringLiteral("sale_price")});
}

std::optional<double> OrdersDetailsController::resolveItemAverageCost(const QVariantMap& item) {
    return orders_details_readers_detail::firstDouble(
        item, {QStringLiteral("custo_medio"), QStringLiteral("averageCost"), QStringLiteral("average_cost"),
               QStringLiteral("preco_medio"), QStringLiteral("valor_medio")});
}

// Sums (price - cost) * quantity over the lines. For example 2.5 units sold at 12 with a cost of 8
// add 10, and a line sold below its cost lowers the sum.
double OrdersDetailsController::resolveSaleProfitFromItems(const QList<QVariantMap>& items) {
    double profit = 0.0;
    for (const QVariantMap& item : items) {
        const double quantity = resolveItemQuantity(item);
        if (quantity <= 0) continue;
        const std::optional<double> price = resolveItemSaleUnitPrice(item);
        const std::optional<double> cost = resolveItemAverageCost(item);
        // A line without a known cost would otherwise count its full price as profit, and one
        // without a price its full cost as loss.
        if (!price || !cost) continue;
        profit += (*price - *cost) * quantity;
    }
    return profit;
}

// The expected gain on a purchase: the frozen sale price less what was paid, times the quantity.
// Three units frozen at 10 and bought at 7 add 9.
double OrdersDetailsController::resolvePurchaseProfitFromItems(const QList<QVariantMap>& items) {
    double profit = 0.0;
    for (const QVariantMap& item : items) {
        const double quantity = resolveItemQuantity(item);
        if (quantity <= 0) continue;
        const std::optional<double> frozen = resolveItemValorVendaCongelado(item);
        if (!frozen) continue;
        // "unitPrice" goes before "valor" here, the reverse of resolveItemSaleUnitPrice, so an
        // item carrying both with different amounts is priced differently by the two sums.
        const double paid = orders_details_readers_detail::firstDouble(
                                item, {QStringLiteral("unitPrice"), QStringLiteral("valor"),
                                       QStringLiteral("valor_unitario")})
                                .value_or(0.0);
        profit += (*frozen - paid) * quantity;
    }
    return profit;
}

// A key whose value is unusable does not end the search: with itemId "abc", item_id 0 and id 7 the
// result is 7. Whatever is returned is positive.
std::optional<qint64> OrdersDetailsController::parseItemPedidoId(const QVariantMap& item) {
    for (const QString& key : {QStringLiteral("itemId"), QStringLiteral("item_id"), QStringLiteral("id")}) {
        const QVariant value = item.value(key);
        if (orders_details_readers_detail::isNumber(value)) {
            // A whole number may arrive as a double. It is cut, not rounded (12.9 gives 12), and
            // the lower bound is tested before the cut, so 0.5 is refused. The upper bound stays
            // under the largest qint64 because converting a larger double is undefined behaviour.
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                const double d = value.toDouble();
                // Beyond 64 bits there is no id to read.
                if (std::isfinite(d) && d >= 1.0 && d < 9.2e18) return static_cast<qint64>(std::trunc(d));
                continue;
            }
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (ok && n > 0) return n;
            continue;
        }
        if (orders_details_readers_detail::isText(value)) {
            bool ok = false;
            // The whole text must be an integer: " 15 " gives 15, while "15.0" fails and the next
            // key is tried.
            const qint64 n = value.toString().trimmed().toLongLong(&ok, 10);
            if (ok && n > 0) return n;
        }
    }
    return std::nullopt;
}

// nullopt rather than an empty text matters to formatQuantityLabel, which puts "KG" only where
// there is no unit at all.
std::optional<QString> OrdersDetailsController::resolveItemUnit(const QVariantMap& item) {
    const QString unit =
        valueFromRow(item, {QStringLiteral("unit"), QStringLiteral("unidade"),
                            QStringLiteral("unidade_medida"), QStringLiteral("quantityUnit"),
                            QStringLiteral("quantity_unit"), QStringLiteral("material_unit")});
    if (unit.isEmpty()) return std::nullopt;
    return unit;
}

QString OrdersDetailsController::formatQuantityLabel(const std::optional<QString>& unit,
                                                     const QVariant& quantity) {
    // Up to the three decimals a weight has: 1.255 kg is "1,255 KG", never "1.26 KG".
    const double value = orders_details_readers_detail::isNumber(quantity) ? quantity.toDouble() : 0.0;
    // Only a numeric variant was read above; a caller holding the quantity as text has to convert
    // it first, as resolveItemQuantity does.
    const QString shownUnit = unit ? unit->toUpper() : QStringLiteral("KG");
    return fmt::quantity(num::roundedAsWritten(value, 6), shownUnit);  // not finite: 0
}

QString OrdersDetailsController::formatBrazilTimestamp(const QVariant& value) {
    // Three outcomes: "--" for no value, the formatted time for one that parses, and the raw text
    // for anything else, so an unknown format stays visible to the operator.
    if (!value.isValid() || value.isNull()) return QStringLiteral("--");
    if (const std::optional<QDateTime> parsed = parseApiDateTime(value))
        return parsed->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return orders_details_readers_detail::textOf(value);
}

QString OrdersDetailsController::formatFinancialDate(const QVariant& value) {
    const QString text = orders_details_readers_detail::textOf(value).trimmed();
    // Unlike formatBrazilTimestamp, blank text also gets the placeholder, which is a different
    // dash here.
    if (text.isEmpty()) return QStringLiteral("—");
    if (const std::optional<QDateTime> parsed = parseApiDateTime(text)) return fmt::dateTime(*parsed);
    return text;
}

QString OrdersDetailsController::financialStatusLabel(const QVariant& value) {
    const QString text = orders_details_readers_detail::textOf(value);
    // Only the comparison uses the trimmed lower-case copy: " PAGO " gives "Pago", while an
    // unknown status such as "Estornado" is shown just as it came. A blank one reads as
    // "Pendente".
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("pago")) return QStringLiteral("Pago");
    if (t == QLatin1String("parcial")) return QStringLiteral("Parcial");
    if (t == QLatin1String("pendente")) return QStringLiteral("Pendente");
    if (!t.isEmpty()) return text;
    return QStringLiteral("Pendente");
}

OrderPayoutForm OrdersDetailsController::payoutForm(const QVariantMap& header) {
    using orders_details_readers_detail::trimmedText;
    // Follows the rule of trimmedText: the first spelling that holds a value is used even if it is
    // blank, and the second is then not looked at.
    const auto text = [&header](std::initializer_list<const char*> keys) {
        QStringList list;
        for (const char* key : keys) list.append(QString::fromLatin1(key));
        return trimmedText(header, list);
    };
    const QString bankName = text({"banco_nome", "bank_name"});
    const QString bankCode = text({"banco_codigo", "bank_code"});
    const QString agency = text({"agencia", "bank_agency"});
    const QString account = text({"conta", "bank_account"});
    const QString accountType = text({"tipo_conta", "bank_account_type"});
    const QString paymentType = text({"tipo_pagamento", "payment_type"}).toLower();
    const QString keyType = text({"tipo_chave_pix", "tipoChavePix", "pix_key_type", "pixKeyType"}).toLower();
    const QString pixKey = text({"chave_pix", "pix"});
    const QString payee = text({"nome_pix", "pix_nome"});

    // Bank is tested before pix, so a header with both an agency and a pix key is a bank payout.
    // The key type must contain both "conta" and "banc": "conta_bancaria" matches, "conta" alone
    // does not.
    if (!bankName.isEmpty() || !bankCode.isEmpty() || !agency.isEmpty() || !account.isEmpty() ||
        !accountType.isEmpty() || paymentType.contains(QLatin1String("banco")) ||
        paymentType.contains(QLatin1String("conta")) ||
        (keyType.contains(QLatin1String("conta")) && keyType.contains(QLatin1String("banc"))))
        return OrderPayoutForm::bank;
    // A key or a payee name is enough without a payment type, so headers that never state the type
    // are still recognised.
    if (paymentType.contains(QLatin1String("pix")) || !pixKey.isEmpty() || !payee.isEmpty())
        return OrderPayoutForm::pix;
    return OrderPayoutForm::none;
}

void OrdersDetailsController::applyOperatorFallback(QVariantMap& header,
                                                    const std::optional<UserAccount>& user) {
    if (!user) return;
    const QString login = user->usuarioLogin.trimmed();
    const QString displayName = user->displayName().trimmed();
    if (login.isEmpty() || displayName.isEmpty()) return;
    // A name already in the header wins; the fallback only fills a gap and never replaces an
    // operator the server gave.
    if (orders_list::headerHasOperatorName(header)) return;
    const QString orderLogin = orders_details_readers_detail::trimmedText(
        header, {QStringLiteral("usuario"), QStringLiteral("username")});
    // sameUser refuses blanks, so an order without a login keeps no operator rather than being
    // credited to whoever is logged in.
    if (!sameUser(orderLogin, login)) return;
    // The same name goes under four spellings so that readers which look for only one of them
    // still find it.
    for (const char* key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"})
        header.insert(QString::fromLatin1(key), displayName);
}

}  // namespace vk
