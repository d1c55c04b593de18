/*
 * Turns loosely shaped JSON and text into typed values and order lines, and fingerprints the lines
 * of an order being edited. The value readers accept missing or malformed input and answer with
 * none, zero or false, so the line builders on top of them need few checks of their own. Those
 * builders share one template that reads the common fields once and lets each line type add its
 * prices. The fingerprint serialises a flow's lines to JSON and hashes that text, so the result
 * depends on the exact fields and their values.
 */
#include "presentation/features/sales/controller/sales_order_readers.h"

#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"

#include <QRegularExpression>

#include <cmath>
#include <type_traits>

namespace vk::sales_orders {

// --- Value readers ---------------------------------------------------------------------------

QString stringValue(const Json& value) {
    return json::stringValue(value);
}

// Reads a date text in ISO form, with or without a zone, and returns it in local time. Null, blank
// and unparsable values all give none.
std::optional<QDateTime> parseDateTime(const Json& value) {
    if (value.is_null() || value.is_discarded()) return std::nullopt;
    QString text = json::textForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // The ISO form wants a T between date and time, so the first blank, as in "10 May" style gaps
    // or a database-style date and time, is replaced before parsing.
    if (blank >= 0) text[blank] = QLatin1Char('T');
    static const QRegularExpression offsetEnd(QStringLiteral("[+-]\\d\\d:\\d\\d$"));
    // Only a capital Z or an offset with a colon, such as -03:00, counts as a zone. A tail like
    // -0300 does not, and if the parser gives it a non-local time the check below rejects it.
    const bool zoned = text.endsWith(QLatin1Char('Z')) || offsetEnd.match(text).hasMatch();
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    if (zoned) return parsed->toLocalTime();
    // A text without a zone is a local reading, even if the reader saw a zone-like tail in it.
    if (parsed->timeSpec() != Qt::LocalTime) return std::nullopt;
    return parsed;
}

// Keeps only positive values: 12.5 and the text "12.5" are read, while 0, -3, null and true give
// none. Callers can thus treat a zero weight as not given.
std::optional<double> parseNullableDouble(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        if (std::isfinite(v) && v > 0) return v;
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const QString text = toQString(value.get<std::string>()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The comparison below is also false for NaN, so a text parsed to NaN gives none.
    const double v = json::parseDoubleText(text);
    if (v > 0) return v;
    return std::nullopt;
}

std::optional<qint64> parseNullableInt(const Json& value) {
    // Handled here so that the result of a failed parse never reaches the shared reader.
    if (value.is_discarded()) return std::nullopt;
    return json::parseNullableInt(value);
}

bool parseBool(const Json& value) {
    if (value.is_null() || value.is_discarded()) return false;
    return json::parseBool(value, false);
}

// A positive raw id wins and is not checked against the material list. Otherwise the name is
// compared without regard to case or outer blanks, and the first match with a positive id is
// returned.
std::optional<qint64> resolveMaterialId(const QList<MaterialItem>& materials, const QString& material,
                                        const Json* rawId) {
    if (rawId && !rawId->is_null()) {
        // Going through the text form lets 7 and "7" give the same id. A zero or unreadable id
        // falls through to the name.
        const qint64 id = json::parseIntText(json::textForm(*rawId).trimmed());
        if (id > 0) return id;
    }
    const QString name = material.trimmed().toLower();
    if (name.isEmpty()) return std::nullopt;
    for (const MaterialItem& m : materials) {
        if (m.name.toLower() != name && m.name.trimmed().toLower() != name) continue;
        const qint64 id = json::parseIntText(m.id.trimmed());
        // A match without a positive id does not end the search; a later material of the same name
        // may still supply one.
        if (id > 0) return id;
    }
    return std::nullopt;
}

// Takes the pointer from a key lookup directly, so a missing key reads as 0. Unlike
// parseNullableDouble it lets negative values through; callers that need a positive quantity must
// test for it.
double parseTempDouble(const Json* value) {
    if (!value) return 0.0;
    const double v = json::parseDouble(*value);
    return std::isfinite(v) ? v : 0.0;
}

std::optional<SaleFlowType> parseSaleFlowType(const QString& text) {
    return saleFlowTypeFromName(text.trimmed().toLower());
}

// Matches by substring, so "Compra" and "purchase_order" both count. This is independent of
// isSale: a text holding words of both kinds is true for each.
bool isPurchase(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (t.isEmpty()) return false;
    return t.contains(QLatin1String("purchase")) || t.contains(QLatin1String("comp"));
}

bool isSale(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (t.isEmpty()) return false;
    return t.contains(QLatin1String("sale")) || t.contains(QLatin1String("vend"));
}

// --- Fingerprint -------------------------------------------------------------------------------

QString stableHashHex(const QString& text) {
    // Unsigned 32-bit arithmetic wraps on overflow, which the hash relies on. Drafts store this
    // hash, so changing the constants or the xor-then-multiply order makes stored values differ
    // from newly computed ones.
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    // Zero padding keeps the length at eight digits: a hash of 0xabc becomes "00000abc".
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

namespace sales_order_readers_detail {
// An unknown id stays visible as null, so a line gaining an id changes the fingerprint.
Json materialIdJson(const std::optional<qint64>& id) {
    return id ? Json(*id) : Json(nullptr);
}

// The fields every line's snapshot item starts with.
Json snapshotItem(const TradeLineCore& l) {
    Json item = Json::object();
    item["material"] = toStd(l.material);
    item["material_id"] = materialIdJson(l.materialId);
    item["quantity"] = l.quantity;
    return item;
}
}  // namespace sales_order_readers_detail

// Builds the text that is hashed. Line order counts, and so does each field: adding, renaming or
// dropping one changes the hash of an order whose lines did not change. Line ids are left out, so
// reloading the same items with fresh ids keeps the same text.
QByteArray editingSnapshotJson(const QString& counterparty, SaleFlowType flow,
                               const QList<PartnerLine>& partnerLines, const QList<PurchaseLine>& purchases,
                               const QList<SaleLine>& sales) {
    Json snapshot = Json::object();
    snapshot["flow"] = toStd(saleFlowTypeName(flow));
    snapshot["counterparty"] = toStd(counterparty);
    Json items = Json::array();
    // Only the list belonging to the flow is read; lines held for the other flows do not affect
    // the result.
    switch (flow) {
        case SaleFlowType::purchase:
            for (const PurchaseLine& l : purchases) {
                Json item = sales_order_readers_detail::snapshotItem(l);
                item["unit_price"] = l.unitPrice;
                item["sale_unit_price"] = l.saleUnitPrice;
                // Repeats the sale price under a second key. It is part of the hashed text, so
                // removing it would alter every purchase fingerprint.
                item["valor_venda"] = l.saleUnitPrice;
                items.push_back(std::move(item));
            }
            break;
        case SaleFlowType::sale:
            for (const SaleLine& l : sales) {
                Json item = sales_order_readers_detail::snapshotItem(l);
                item["unit_price"] = l.unitPrice;
                items.push_back(std::move(item));
            }
            break;
        case SaleFlowType::partner:
            for (const PartnerLine& l : partnerLines) {
                Json item = sales_order_readers_detail::snapshotItem(l);
                item["purchase_unit_price"] = l.purchaseUnitPrice;
                item["sale_unit_price"] = l.saleUnitPrice;
                items.push_back(std::move(item));
            }
            break;
    }
    snapshot["items"] = std::move(items);
    return dumpJson(snapshot);
}

QString buildEditingSnapshotHash(const QString& counterparty, SaleFlowType flow,
                                 const QList<PartnerLine>& partnerLines, const QList<PurchaseLine>& purchases,
                                 const QList<SaleLine>& sales) {
    // The UTF-8 bytes are decoded first because the hash runs over UTF-16 units.
    return stableHashHex(
        QString::fromUtf8(editingSnapshotJson(counterparty, flow, partnerLines, purchases, sales)));
}

// Joins flow name, trimmed order number and the current time in milliseconds with underscores. The
// time separates two sessions on the same order, unless both start within one millisecond.
QString buildEditingSessionId(const QString& orderNumber, SaleFlowType flow) {
    return saleFlowTypeName(flow) + QLatin1Char('_') + orderNumber.trimmed() + QLatin1Char('_') +
           QString::number(Clock::instance().now().toMSecsSinceEpoch());
}

// --- Order lines -------------------------------------------------------------------------------

namespace sales_order_readers_detail {

// None covers both a missing key and a value that is not positive.
std::optional<double> nullableDoubleAt(const Json& item, std::initializer_list<const char*> keys) {
    const Json* v = json::firstPresent(item, keys);
    return v ? parseNullableDouble(*v) : std::nullopt;
}

// The fields every order item gives its line (a fresh line id; the server's own id apart).
PricedTradeLine readItem(const Json& item, const QList<MaterialItem>& materials) {
    PricedTradeLine f;
    f.material = json::stringOf(item, {"material", "descricao", "nome_material"});
    // Uses the material name read just above as the fallback when the item has no positive id.
    f.materialId = resolveMaterialId(materials, f.material,
                                     json::firstPresent(item, {"material_id", "materialId", "id_material"}));
    f.quantity = parseTempDouble(json::firstPresent(item, {"quantity", "quantidade", "qtd"}));
    f.unitPrice = parseTempDouble(json::firstPresent(item, {"unitPrice", "valor", "preco", "price"}));
    if (const Json* id = json::firstPresent(item, {"id", "item_id", "itemId"}))
        f.serverItemId = parseNullableInt(*id);
    f.pesoBruto = nullableDoubleAt(item, {"peso_bruto", "pesoBruto"});
    f.descontoPeso = nullableDoubleAt(item, {"desconto_peso", "descontoPeso"});
    if (const Json* tipo = json::firstPresent(item, {"tipo_desconto", "tipoDesconto"}))
        f.tipoDesconto = ItemPesoDescontoTipo::tryParse(json::textForm(*tipo));
    return f;
}

// The fallback applies only when no key is found. With a fallback of 10, a missing price gives 10,
// but a price present as 0 stays 0.
double priceOr(const Json& item, std::initializer_list<const char*> keys, double fallback) {
    const Json* v = json::firstPresent(item, keys);
    return v ? parseTempDouble(v) : fallback;
}

}  // namespace sales_order_readers_detail

namespace sales_order_readers_detail {

// Every object of the items as a line: the shared fields read once, then the line's own
// (`own`, given the item and the shared fields read).
template <class Line, class Own>
QList<Line> linesFromItems(const Json& items, const QList<MaterialItem>& materials, Own own) {
    // Anything other than an array gives an empty list instead of an error.
    QList<Line> lines;
    if (!items.is_array()) return lines;
    for (const Json& item : items) {
        // Skipped entries leave no gap, so the result can be shorter than the items and positions
        // may shift.
        if (!item.is_object()) continue;
        const PricedTradeLine read = readItem(item, materials);
        Line l;
        // Copies the shared part by base class. A type with a single unit price takes all priced
        // fields; other types take only the core, and their prices must come from the callback.
        if constexpr (std::is_base_of_v<PricedTradeLine, Line>)
            static_cast<PricedTradeLine&>(l) = read;
        else
            static_cast<TradeLineCore&>(l) = read;
        // Runs after the shared copy so it can add to it or override it. It also receives the full
        // read fields, because the unit price is lost from a line that took only the core.
        own(l, item, read);
        lines.append(std::move(l));
    }
    return lines;
}

}  // namespace sales_order_readers_detail

// A purchase item without a sale price takes its unit price for it, so the field is filled even
// for items that carry one price.
QList<PurchaseLine> purchaseLinesFromItems(const Json& items, const QList<MaterialItem>& materials) {
    return sales_order_readers_detail::linesFromItems<PurchaseLine>(
        items, materials, [](PurchaseLine& l, const Json& item, const PricedTradeLine& read) {
            l.saleUnitPrice = sales_order_readers_detail::priceOr(
                item, {"valor_venda", "saleUnitPrice", "sale_unit_price"}, read.unitPrice);
        });
}

// The callback is empty because the shared fields already complete a sale line.
QList<SaleLine> saleLinesFromItems(const Json& items, const QList<MaterialItem>& materials) {
    return sales_order_readers_detail::linesFromItems<SaleLine>(
        items, materials, [](SaleLine&, const Json&, const PricedTradeLine&) {});
}

// Each side of a partner line falls back to the single unit price. An item with valor 10 and
// valor_venda 14 gives a purchase price of 10 and a sale price of 14.
QList<PartnerLine> partnerLinesFromItems(const Json& items, const QList<MaterialItem>& materials) {
    return sales_order_readers_detail::linesFromItems<PartnerLine>(
        items, materials, [](PartnerLine& l, const Json& item, const PricedTradeLine& read) {
            l.purchaseUnitPrice = sales_order_readers_detail::priceOr(
                item, {"purchaseUnitPrice", "valor_compra"}, read.unitPrice);
            l.saleUnitPrice =
                sales_order_readers_detail::priceOr(item, {"saleUnitPrice", "valor_venda"}, read.unitPrice);
        });
}

}  // namespace vk::sales_orders
