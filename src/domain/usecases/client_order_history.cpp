#include "domain/usecases/client_order_history.h"

#include "core/json/variant_kind.h"
#include "core/time/api_date_time_reader.h"

#include "domain/usecases/client_confidence_score.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace vk::client_history {

namespace client_history_detail {

// A key for a map lookup over the literal's own characters: no copy of the key per lookup.
QString keyText(QStringView key) {
    return QString::fromRawData(key.data(), key.size());
}

QVariant firstOf(const QVariantMap& map, std::initializer_list<QStringView> keys) {
    for (const QStringView key : keys) {
        const auto it = map.constFind(keyText(key));
        if (it != map.constEnd() && it->isValid() && !it->isNull()) return *it;
    }
    return {};
}

QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    QString text = value.toString();
    // Most texts have nothing to trim: trimmed() is asked only of those that do (read through a
    // view, which does not detach the shared text).
    const QStringView view(text);
    if (!view.isEmpty() && (view.front().isSpace() || view.back().isSpace())) return text.trimmed();
    return text;
}

double number(const QVariant& value) {
    return client_score_detail::toDouble(value);
}

// The catalogue's numbers as a read of them would give: a non-finite one is 0.
double finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

double orderTotal(const ScoreOrder& order) {
    return number(order.value(QStringLiteral("total")));
}

// The keys an order line is read by. A line carries a handful of keys while its readings probe
// some thirty spellings: each of the line's own keys is placed once instead of every spelling
// being looked up in the line.
enum LineSlot : int {
    slotMaterial,
    slotMaterialNome,
    slotNomeMaterial,
    slotName,
    slotProduto,
    slotDescricao,
    slotMaterialId,
    slotMaterialIdSnake,
    slotIdMaterial,
    slotMaterialIdUpper,
    slotQuantity,
    slotQuantidade,
    slotUnitPrice,
    slotUnitPriceSnake,
    slotValorUnitario,
    slotUnitario,
    slotPrecoUnitario,
    slotPreco,
    slotTotal,
    slotLineTotal,
    slotSubtotal,
    slotSubTotal,
    slotValorTotal,
    slotValor,
    slotValorItem,
    slotValorVenda,
    slotPrecoVenda,
    slotSalePrice,
    slotPrecoVendaUnitario,
    slotCount
};

// The slot of one of a line's keys, -1 for a key no reading takes: by length first, so that a
// key is compared with one or two spellings (cheaper than hashing it).
int lineSlotOf(QStringView key) {
    struct Spelling {
        QStringView name;
        LineSlot slot;
    };
    auto among = [&](std::initializer_list<Spelling> spellings) {
        for (const Spelling& s : spellings)
            if (key.front() == s.name.front() && key == s.name) return static_cast<int>(s.slot);
        return -1;
    };
    switch (key.size()) {
        case 4:
            return among({{u"name", slotName}});
        case 5:
            return among({{u"preco", slotPreco}, {u"total", slotTotal}, {u"valor", slotValor}});
        case 7:
            return among({{u"produto", slotProduto}});
        case 8:
            return among({{u"material", slotMaterial},
                          {u"quantity", slotQuantity},
                          {u"unitario", slotUnitario},
                          {u"subtotal", slotSubtotal}});
        case 9:
            return among({{u"descricao", slotDescricao},
                          {u"unitPrice", slotUnitPrice},
                          {u"sub_total", slotSubTotal},
                          {u"salePrice", slotSalePrice}});
        case 10:
            return among({{u"materialId", slotMaterialId},
                          {u"materialID", slotMaterialIdUpper},
                          {u"quantidade", slotQuantidade},
                          {u"unit_price", slotUnitPriceSnake},
                          {u"line_total", slotLineTotal},
                          {u"valor_item", slotValorItem}});
        case 11:
            return among({{u"material_id", slotMaterialIdSnake},
                          {u"id_material", slotIdMaterial},
                          {u"valor_total", slotValorTotal},
                          {u"valor_venda", slotValorVenda},
                          {u"preco_venda", slotPrecoVenda}});
        case 13:
            return among({{u"material_nome", slotMaterialNome}, {u"nome_material", slotNomeMaterial}});
        case 14:
            return among({{u"valor_unitario", slotValorUnitario}, {u"preco_unitario", slotPrecoUnitario}});
        case 20:
            return among({{u"preco_venda_unitario", slotPrecoVendaUnitario}});
        default:
            return -1;
    }
}

// A line's values by slot, with firstOf's and firstPositiveOf's rules over slots.
struct LineValues {
    std::array<const QVariant*, slotCount> at{};

    explicit LineValues(const ScoreItem& item) {
        for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
            const int slot = lineSlotOf(it.key());
            if (slot >= 0) at[slot] = &it.value();
        }
    }
    const QVariant& firstOf(std::initializer_list<int> slots) const {
        static const QVariant none;
        for (const int slot : slots) {
            const QVariant* v = at[slot];
            if (v && v->isValid() && !v->isNull()) return *v;
        }
        return none;
    }
    double firstPositive(std::initializer_list<int> slots) const {
        for (const int slot : slots) {
            if (!at[slot]) continue;
            const double d = client_score_detail::toDouble(*at[slot]);
            if (d > 0) return d;
        }
        return 0.0;
    }
};

std::optional<QDateTime> fromEpoch(qint64 n) {
    if (n > 1'000'000'000'000LL) return QDateTime::fromMSecsSinceEpoch(n);
    if (n > 1'000'000'000LL) return QDateTime::fromMSecsSinceEpoch(n * 1000);
    return std::nullopt;
}

// Both dated: later first; dated before undated; both undated: number descending.
template <typename Row>
bool newerFirst(const Row& a, const Row& b) {
    if (a.date && b.date) return *a.date > *b.date;
    if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
    return a.orderNumber > b.orderNumber;
}

// Rows newest first, ties in their order. The server sends orders newest first already: a
// stable sort leaves a sorted list as it is, so one look along the list spares it.
template <typename Row>
void sortNewestFirst(QList<Row>& rows) {
    if (!std::is_sorted(rows.cbegin(), rows.cend(), newerFirst<Row>))
        std::stable_sort(rows.begin(), rows.end(), newerFirst<Row>);
}

// parseDate's reading, its ISO texts through the batch's reader.
std::optional<QDateTime> parseDate(const QVariant& value, ApiDateTimeReader& reader);

std::optional<QDateTime> rowDate(const ScoreOrder& order, ApiDateTimeReader& reader) {
    return parseDate(firstOf(order, {u"data_hora", u"timestamp"}), reader);
}

QString lineName(const ClientHistoryLine& line, const QHash<QString, QString>& displayNames) {
    const QString& key = line.key;
    QString name = line.name;
    if (name.isEmpty()) name = displayNames.value(key);
    if (name.isEmpty()) name = key;
    return name;
}

struct PricedLine {
    QString key;
    QString name;
    double quantity = 0.0;
    double profit = 0.0;
};

// Order rows and material rows from the line profit rule of one kind; lineProfit gives none
// for a line that is not priced.
template <typename LineProfit>
ClientProfitBuild buildProfit(const QList<ClientHistoryOrderRow>& orders,
                              const ClientHistoryLinesByOrder& linesByOrder,
                              const ClientMaterialReferenceData& reference, LineProfit lineProfit) {
    ClientProfitBuild out;
    auto pricedLines = [&](const QString& number) {
        QList<PricedLine> lines;
        const auto it = linesByOrder.constFind(number);
        if (it == linesByOrder.constEnd()) return lines;
        lines.reserve(it->size());
        for (const ClientHistoryLine& line : *it) {
            if (line.key.isEmpty()) continue;
            if (!(line.quantity > 0)) continue;
            const std::optional<double> profit = lineProfit(line);
            if (!profit) continue;
            lines.append({line.key, lineName(line, reference.displayNameByKey), line.quantity, *profit});
        }
        return lines;
    };
    // Each number's lines are priced once, kept in the order the numbers first come (the order
    // of orderNumbers): the material rows below take them again in that order.
    QHash<QString, int> slotOf;
    slotOf.reserve(orders.size());
    std::vector<QList<PricedLine>> priced;
    priced.reserve(static_cast<size_t>(orders.size()));
    for (const ClientHistoryOrderRow& order : orders) {
        const QString& number = order.orderNumber;
        const auto known = slotOf.constFind(number);
        int slot = 0;
        if (known == slotOf.constEnd()) {
            slot = static_cast<int>(priced.size());
            slotOf.insert(number, slot);
            priced.push_back(pricedLines(number));
        } else {
            slot = *known;
        }
        const QList<PricedLine>& lines = priced[static_cast<size_t>(slot)];
        if (lines.isEmpty()) continue;
        double profit = 0.0;
        for (const PricedLine& line : lines) profit += line.profit;
        out.orderRows.append({number, order.date, order.total, profit});
        out.profitTotal += profit;
    }
    sortNewestFirst(out.orderRows);

    QStringList keys;
    QHash<QString, ClientMaterialHistoryRow> byKey;
    for (const QList<PricedLine>& lines : priced) {
        for (const PricedLine& line : lines) {
            auto it = byKey.find(line.key);
            if (it == byKey.end()) {
                keys.append(line.key);
                it = byKey.insert(line.key, ClientMaterialHistoryRow{});
            }
            it->materialName = line.name;  // the last priced line names the row
            it->quantity += line.quantity;
            it->profit += line.profit;
        }
    }
    for (const QString& key : keys) out.materialRows.append(byKey.value(key));
    std::stable_sort(out.materialRows.begin(), out.materialRows.end(),
                     [](const ClientMaterialHistoryRow& a, const ClientMaterialHistoryRow& b) {
                         if (a.profit != b.profit) return a.profit > b.profit;
                         return a.quantity > b.quantity;
                     });
    return out;
}

}  // namespace client_history_detail

using client_history_detail::firstOf;
using client_history_detail::orderTotal;
using client_history_detail::textOf;

QDateTime endOfDay(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59, 999));
}

QDateTime resolvedStart(const std::optional<QDateTime>& start, const QDateTime& now) {
    if (start) return *start;
    return QDateTime(now.date().addYears(-10), QTime(0, 0));
}

QDateTime resolvedEnd(const std::optional<QDateTime>& end, const QDateTime& now) {
    if (end) return *end;
    return endOfDay(now.date());
}

std::pair<std::optional<QDateTime>, std::optional<QDateTime>> quickFilterRange(
    ClientHistoryFilter filter, const QDateTime& now, std::optional<QDateTime> currentStart,
    std::optional<QDateTime> currentEnd) {
    const QDate today = now.toLocalTime().date();
    switch (filter) {
        case ClientHistoryFilter::today:
            return {QDateTime(today, QTime(0, 0)), endOfDay(today)};
        case ClientHistoryFilter::month: {
            const QDate first(today.year(), today.month(), 1);
            return {QDateTime(first, QTime(0, 0)), endOfDay(first.addMonths(1).addDays(-1))};
        }
        case ClientHistoryFilter::all:
            return {QDateTime(today.addYears(-10), QTime(0, 0)), endOfDay(today)};
        case ClientHistoryFilter::customRange:
            break;
    }
    return {currentStart, currentEnd};
}

namespace client_history_detail {

// parseDate's steps; the last one, the score's reader, is given.
template <typename ScoreReading>
std::optional<QDateTime> parseDateWith(const QVariant& value, ScoreReading scoreReading) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (variant_kind::isInteger(value)) return client_history_detail::fromEpoch(value.toLongLong());
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // An epoch integer; a text with a colon (a time of day) is none, and is not read as one.
    bool isInteger = false;
    const qint64 n = text.contains(QLatin1Char(':')) ? 0 : text.toLongLong(&isInteger);
    if (isInteger) return client_history_detail::fromEpoch(n);
    // The score's reader takes the server's ISO texts and "dd/MM/yyyy"; a text with a time of
    // day in the Brazilian form is read here before the date-only form could miss it. Only a
    // text with the form's slashes can be in it (the locale's reading is slow: it is skipped for
    // the ISO texts nearly every order has).
    if (text.contains(QLatin1Char('/'))) {
        const QDateTime withTime = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                       .toDateTime(text, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (withTime.isValid()) return withTime;
    }
    return scoreReading(text);
}

std::optional<QDateTime> parseDate(const QVariant& value, ApiDateTimeReader& reader) {
    return parseDateWith(value, [&](const QString& text) -> std::optional<QDateTime> {
        auto read = client_score_detail::parseDate(QVariant(text), reader);
        if (!read) return std::nullopt;
        return std::move(read->at);
    });
}

}  // namespace client_history_detail

std::optional<QDateTime> parseDate(const QVariant& value) {
    return client_history_detail::parseDateWith(
        value, [](const QString& text) { return client_score_detail::parseDate(text); });
}

QString orderNumber(const ScoreOrder& order) {
    return textOf(firstOf(order, {u"orderNumber", u"numero_pedido"}));
}

QStringList orderNumbers(const QList<ScoreOrder>& orders) {
    QStringList out;
    QSet<QString> seen;
    for (const ScoreOrder& order : orders) {
        const QString number = orderNumber(order);
        if (number.isEmpty() || seen.contains(number)) continue;
        seen.insert(number);
        out.append(number);
    }
    return out;
}

bool matchesClient(const ContactSummary& client, const ScoreOrder& order) {
    return client_score_detail::matchesClient(client, order);
}

bool isPurchaseType(const QString& type) {
    const QString t = type.toLower();
    for (const char* word : {"purchase", "compra", "comp", "entrada", "fornecedor"})
        if (t.contains(QLatin1String(word))) return true;
    return false;
}

bool isSaleType(const QString& type) {
    const QString t = type.toLower();
    for (const char* word : {"sale", "venda", "saida", "cliente"})
        if (t.contains(QLatin1String(word))) return true;
    return false;
}

bool matchesOrderStatus(const ScoreOrder& order, const QString& status) {
    const QString type = textOf(firstOf(order, {u"type", u"tipo", u"status"}));
    if (type.isEmpty()) return true;
    if (status == QLatin1String("purchase")) return isPurchaseType(type);
    if (status == QLatin1String("sale")) return isSaleType(type);
    return true;
}

bool isWithinSelectedRange(const ScoreOrder& order, const QDateTime& start, const QDateTime& end) {
    const auto date = parseDate(firstOf(order, {u"timestamp", u"data_hora", u"data"}));
    if (!date) return false;
    return !(*date < start) && !(*date > end);
}

QString readMaterialName(const ScoreItem& item) {
    return textOf(
        firstOf(item, {u"material", u"material_nome", u"nome_material", u"name", u"produto", u"descricao"}));
}

QString materialKey(const ScoreItem& item) {
    const QString id = textOf(firstOf(item, {u"materialId", u"material_id", u"id_material", u"materialID"}));
    if (!id.isEmpty()) return id;
    return client_score_detail::normalizeName(readMaterialName(item));
}

double itemQuantity(const ScoreItem& item) {
    return client_history_detail::number(firstOf(item, {u"quantity", u"quantidade"}));
}

QList<ClientHistoryOrderRow> readOrderRows(const QList<ScoreOrder>& orders) {
    QList<ClientHistoryOrderRow> out;
    out.reserve(orders.size());
    ApiDateTimeReader reader;  // local midnights once per day
    for (const ScoreOrder& order : orders) {
        QString number = orderNumber(order);
        if (number.isEmpty()) continue;
        out.append({std::move(number), client_history_detail::rowDate(order, reader), orderTotal(order)});
    }
    return out;
}

QStringList orderNumbers(const QList<ClientHistoryOrderRow>& orders) {
    QStringList out;
    QSet<QString> seen;
    for (const ClientHistoryOrderRow& order : orders) {
        if (seen.contains(order.orderNumber)) continue;
        seen.insert(order.orderNumber);
        out.append(order.orderNumber);
    }
    return out;
}

ClientHistoryLinesByOrder readLines(const ScoreItemsByOrder& itemsByOrder) {
    using client_history_detail::LineValues;
    namespace d = client_history_detail;
    ClientHistoryLinesByOrder out;
    out.reserve(itemsByOrder.size());
    for (auto it = itemsByOrder.constBegin(); it != itemsByOrder.constEnd(); ++it) {
        QList<ClientHistoryLine> lines;
        lines.reserve(it->size());
        for (const ScoreItem& item : *it) {
            // The single readers' keys and precedence (readMaterialName, materialKey,
            // itemQuantity and the price readers), over the line's keys looked up once.
            const LineValues v(item);
            ClientHistoryLine line;
            line.name = textOf(v.firstOf({d::slotMaterial, d::slotMaterialNome, d::slotNomeMaterial,
                                          d::slotName, d::slotProduto, d::slotDescricao}));
            line.key = textOf(v.firstOf(
                {d::slotMaterialId, d::slotMaterialIdSnake, d::slotIdMaterial, d::slotMaterialIdUpper}));
            if (line.key.isEmpty()) line.key = client_score_detail::normalizeName(line.name);
            line.quantity = d::number(v.firstOf({d::slotQuantity, d::slotQuantidade}));
            line.unitPrice = v.firstPositive({d::slotUnitPrice, d::slotUnitPriceSnake, d::slotValorUnitario,
                                              d::slotUnitario, d::slotPrecoUnitario, d::slotPreco});
            line.lineValue =
                v.firstPositive({d::slotTotal, d::slotLineTotal, d::slotSubtotal, d::slotSubTotal,
                                 d::slotValorTotal, d::slotValor, d::slotValorItem});
            line.salePrice = v.firstPositive(
                {d::slotValorVenda, d::slotPrecoVenda, d::slotSalePrice, d::slotPrecoVendaUnitario});
            line.boughtPrice = v.firstPositive({d::slotValor, d::slotValorUnitario});
            line.soldPrice = line.boughtPrice > 0
                                 ? line.boughtPrice
                                 : v.firstPositive({d::slotUnitPrice, d::slotUnitPriceSnake});
            lines.append(std::move(line));
        }
        out.insert(it.key(), std::move(lines));
    }
    return out;
}

ClientMaterialReferenceData buildCurrentMaterialReferenceData(const QList<MaterialItem>& materials) {
    ClientMaterialReferenceData out;
    for (const MaterialItem& material : materials) {
        const double cost = material.averageCost > 0     ? material.averageCost
                            : material.purchasePrice > 0 ? material.purchasePrice
                                                         : 0.0;
        const double sale = material.salePrice > 0       ? material.salePrice
                            : material.purchasePrice > 0 ? material.purchasePrice
                                                         : 0.0;
        QString display = material.name.trimmed();
        if (display.isEmpty()) display = material.code.trimmed();
        if (display.isEmpty()) display = QStringLiteral("Sem nome");
        for (const QString& key : {material.id.trimmed(), client_score_detail::normalizeName(material.name),
                                   material.code.trimmed()}) {
            if (key.isEmpty()) continue;
            out.costByKey.insert(key, cost);
            out.salePriceByKey.insert(key, sale);
            if (!out.displayNameByKey.contains(key)) out.displayNameByKey.insert(key, display);
        }
    }
    return out;
}

QList<ClientMaterialHistoryRow> buildMaterialRows(const ScoreItemsByOrder& itemsByOrder,
                                                  const QHash<QString, QString>& displayNames,
                                                  const QStringList& numbers) {
    return buildMaterialRows(readLines(itemsByOrder), displayNames, numbers);
}

QList<ClientMaterialHistoryRow> buildMaterialRows(const ClientHistoryLinesByOrder& linesByOrder,
                                                  const QHash<QString, QString>& displayNames,
                                                  const QStringList& numbers) {
    QStringList names;
    QHash<QString, ClientMaterialHistoryRow> byName;
    for (const QString& number : numbers) {
        const auto lines = linesByOrder.constFind(number);
        if (lines == linesByOrder.constEnd()) continue;
        for (const ClientHistoryLine& line : *lines) {
            if (line.key.isEmpty()) continue;
            if (!(line.quantity > 0)) continue;
            const QString name = client_history_detail::lineName(line, displayNames);
            double value = line.lineValue;
            if (value == 0.0 && line.unitPrice > 0) value = line.unitPrice * line.quantity;
            auto it = byName.find(name);
            if (it == byName.end()) {
                names.append(name);
                it = byName.insert(name, ClientMaterialHistoryRow{name, 0.0, 0.0, 0.0});
            }
            it->quantity += line.quantity;
            it->value += value;
        }
    }
    QList<ClientMaterialHistoryRow> out;
    out.reserve(names.size());
    for (const QString& name : names) out.append(byName.value(name));
    std::stable_sort(out.begin(), out.end(),
                     [](const ClientMaterialHistoryRow& a, const ClientMaterialHistoryRow& b) {
                         if (a.value != b.value) return a.value > b.value;
                         return a.quantity > b.quantity;
                     });
    return out;
}

ClientProfitBuild buildPurchaseProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                      const ClientMaterialReferenceData& reference) {
    return buildPurchaseProfit(readOrderRows(orders), readLines(itemsByOrder), reference);
}

ClientProfitBuild buildPurchaseProfit(const QList<ClientHistoryOrderRow>& orders,
                                      const ClientHistoryLinesByOrder& linesByOrder,
                                      const ClientMaterialReferenceData& reference) {
    return client_history_detail::buildProfit(
        orders, linesByOrder, reference, [&](const ClientHistoryLine& line) -> std::optional<double> {
            double sale = line.salePrice;
            if (!(sale > 0))
                sale = client_history_detail::finite(reference.salePriceByKey.value(line.key, 0.0));
            if (!(sale > 0)) return std::nullopt;
            return (sale - line.boughtPrice) * line.quantity;
        });
}

ClientProfitBuild buildSaleProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                  const ClientMaterialReferenceData& reference) {
    return buildSaleProfit(readOrderRows(orders), readLines(itemsByOrder), reference);
}

ClientProfitBuild buildSaleProfit(const QList<ClientHistoryOrderRow>& orders,
                                  const ClientHistoryLinesByOrder& linesByOrder,
                                  const ClientMaterialReferenceData& reference) {
    return client_history_detail::buildProfit(
        orders, linesByOrder, reference, [&](const ClientHistoryLine& line) -> std::optional<double> {
            if (!(line.soldPrice > 0)) return std::nullopt;
            return (line.soldPrice - reference.costByKey.value(line.key, 0.0)) * line.quantity;
        });
}

QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const QList<ScoreOrder>& orders,
                                                       const ScoreItemsByOrder& itemsByOrder) {
    return buildOrderHistoryPoints(readOrderRows(orders), readLines(itemsByOrder));
}

QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const QList<ClientHistoryOrderRow>& orders,
                                                       const ClientHistoryLinesByOrder& linesByOrder) {
    QList<ClientOrderHistoryPoint> out;
    out.reserve(orders.size());
    for (const ClientHistoryOrderRow& order : orders) {
        double quantity = 0.0;
        const auto lines = linesByOrder.constFind(order.orderNumber);
        if (lines != linesByOrder.constEnd())
            for (const ClientHistoryLine& line : *lines) quantity += line.quantity;
        out.append({order.orderNumber, order.date, quantity, order.total});
    }
    client_history_detail::sortNewestFirst(out);
    return out;
}

double sumOrderTotals(const QList<ScoreOrder>& orders) {
    double sum = 0.0;
    for (const ScoreOrder& order : orders) sum += orderTotal(order);
    return sum;
}

ClientHistoryKindFigures buildKindFigures(ClientHistoryMode kind, const QList<ScoreOrder>& orders,
                                          const ScoreItemsByOrder& itemsByOrder,
                                          const ClientMaterialReferenceData& reference) {
    const QList<ClientHistoryOrderRow> rows = readOrderRows(orders);
    const ClientHistoryLinesByOrder lines = readLines(itemsByOrder);
    const QStringList numbers = orderNumbers(rows);
    ClientHistoryKindFigures out;
    out.orderCount = static_cast<int>(numbers.size());
    out.total = sumOrderTotals(orders);
    out.materialRows = buildMaterialRows(lines, reference.displayNameByKey, numbers);
    out.profit = kind == ClientHistoryMode::purchase ? buildPurchaseProfit(rows, lines, reference)
                                                     : buildSaleProfit(rows, lines, reference);
    out.points = buildOrderHistoryPoints(rows, lines);
    return out;
}

QList<ClientOrderHistoryPoint> filteredHistoryPoints(const QList<ClientOrderHistoryPoint>& points,
                                                     ClientHistoryPeriodFilter period, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    QList<ClientOrderHistoryPoint> out;
    for (const ClientOrderHistoryPoint& point : points) {
        bool passes = period == ClientHistoryPeriodFilter::all;
        if (point.date && !passes) {
            const QDate day = point.date->toLocalTime().date();
            passes = day.year() == today.year() &&
                     (period == ClientHistoryPeriodFilter::year || day.month() == today.month());
        }
        if (passes) out.append(point);
    }
    return out;
}

QString historyBucketLabel(const std::optional<QDateTime>& date, ClientHistoryPeriodFilter period) {
    if (!date) return QStringLiteral("Sem data");
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    const QDate day = date->toLocalTime().date();
    switch (period) {
        case ClientHistoryPeriodFilter::all:
            return ptBr.toString(day, QStringLiteral("yyyy"));
        case ClientHistoryPeriodFilter::year:
            return ptBr.toString(day, QStringLiteral("MM/yyyy"));
        case ClientHistoryPeriodFilter::month:
            return ptBr.toString(day, QStringLiteral("dd/MM"));
    }
    return {};
}

}  // namespace vk::client_history
