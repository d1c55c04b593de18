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
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vk::client_history {

namespace client_history_detail {

// The same UTF-16 text, compared in place: Qt's equality goes through its general comparison
// out of line, which costs more than the comparison itself for the short keys and names read here.
bool sameText(QStringView a, QStringView b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.utf16(), b.utf16(), sizeof(char16_t) * size_t(a.size())) == 0);
}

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
    // A text is taken as it is, without the general conversion's dispatch.
    QString text = value.typeId() == QMetaType::QString ? *static_cast<const QString*>(value.constData())
                                                        : value.toString();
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
            if (key.front() == s.name.front() && sameText(key, s.name)) return static_cast<int>(s.slot);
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

namespace client_history_detail {

// One numbered order, read once.
struct OrderRow {
    QString orderNumber;  // trimmed, never empty
    std::optional<QDateTime> date;
    double total = 0.0;
    int numberIndex = 0;  // its number's place among the distinct numbers
};

// The orders of one kind, each read once: the numbered ones in their order, each number once in
// the order it first comes, and the total of every order (numbered or not).
struct OrderReading {
    std::vector<OrderRow> rows;
    QStringList numbers;
    double total = 0.0;
};

// The keys an order is read by (orderNumber, orderTotal and rowDate's), found in one walk along
// the order: an order carries some twenty keys, and four lookups by key cost more.
struct OrderValues {
    const QVariant* orderNumber = nullptr;
    const QVariant* numeroPedido = nullptr;
    const QVariant* dataHora = nullptr;
    const QVariant* timestamp = nullptr;
    const QVariant* total = nullptr;

    explicit OrderValues(const ScoreOrder& order) {
        for (auto it = order.constBegin(); it != order.constEnd(); ++it) {
            const QStringView key(it.key());
            switch (key.size()) {
                case 5:
                    if (sameText(key, u"total")) total = &it.value();
                    break;
                case 9:
                    if (sameText(key, u"data_hora"))
                        dataHora = &it.value();
                    else if (sameText(key, u"timestamp"))
                        timestamp = &it.value();
                    break;
                case 11:
                    if (sameText(key, u"orderNumber")) orderNumber = &it.value();
                    break;
                case 13:
                    if (sameText(key, u"numero_pedido")) numeroPedido = &it.value();
                    break;
                default:
                    break;
            }
        }
    }
    // firstOf's rule: the first of the keys with a value that is neither invalid nor null.
    static const QVariant& first(std::initializer_list<const QVariant*> values) {
        static const QVariant none;
        for (const QVariant* v : values)
            if (v && v->isValid() && !v->isNull()) return *v;
        return none;
    }
};

OrderReading readOrders(const QList<ScoreOrder>& orders) {
    OrderReading out;
    out.rows.reserve(static_cast<size_t>(orders.size()));
    QHash<QString, int> indexOf;
    indexOf.reserve(orders.size());
    ApiDateTimeReader reader;  // local midnights once per day
    for (const ScoreOrder& order : orders) {
        const OrderValues v(order);
        const double total = v.total ? number(*v.total) : 0.0;
        out.total += total;
        QString orderNo = textOf(OrderValues::first({v.orderNumber, v.numeroPedido}));
        if (orderNo.isEmpty()) continue;
        auto known = indexOf.constFind(orderNo);
        if (known == indexOf.constEnd()) {
            known = indexOf.insert(orderNo, static_cast<int>(out.numbers.size()));
            out.numbers.append(orderNo);
        }
        out.rows.push_back({std::move(orderNo),
                            parseDate(OrderValues::first({v.dataHora, v.timestamp}), reader), total, *known});
    }
    return out;
}

// A material key of the lines, with what the catalogue says of it looked up once.
struct LineMaterial {
    QString key;
    QString displayName;         // the catalogue's name, else the key
    double catalogueSale = 0.0;  // finite
    double catalogueCost = 0.0;
};

// One order line, each of its readings taken once, with the same key spellings and precedence as
// the single readers (readMaterialName, materialKey, itemQuantity and the price readers).
struct Line {
    int material = -1;  // into LineReading::materials; -1 for a line no material row takes
    QString name;       // the line's name, else the catalogue's, else the key
    double quantity = 0.0;
    double unitPrice = 0.0;    // first positive unit price
    double lineValue = 0.0;    // first positive line total
    double salePrice = 0.0;    // first positive sale price written on the line
    double boughtPrice = 0.0;  // "valor", else "valor_unitario" (positive)
    double soldPrice = 0.0;    // the bought price's keys, else "unitPrice", "unit_price" (positive)
};

// The lines of a list of numbers, in the list's order, in one flat list: every figure reads
// them from here, so a line is read and its material looked up once.
struct LineReading {
    std::vector<Line> lines;
    std::vector<std::pair<size_t, size_t>> rangeOf;  // per number of the list: [begin, end) of lines
    std::vector<LineMaterial> materials;
};

LineReading readLines(const ScoreItemsByOrder& itemsByOrder, const QStringList& numbers,
                      const ClientMaterialReferenceData& reference) {
    namespace d = client_history_detail;
    LineReading out;
    out.rangeOf.reserve(static_cast<size_t>(numbers.size()));
    out.lines.reserve(static_cast<size_t>(numbers.size()) * 5);
    QHash<QString, int> materialOf;
    for (const QString& number : numbers) {
        const size_t begin = out.lines.size();
        const auto items = itemsByOrder.constFind(number);
        if (items != itemsByOrder.constEnd()) {
            for (const ScoreItem& item : *items) {
                const LineValues v(item);
                Line line;
                line.name = textOf(v.firstOf({d::slotMaterial, d::slotMaterialNome, d::slotNomeMaterial,
                                              d::slotName, d::slotProduto, d::slotDescricao}));
                QString key = textOf(v.firstOf(
                    {d::slotMaterialId, d::slotMaterialIdSnake, d::slotIdMaterial, d::slotMaterialIdUpper}));
                if (key.isEmpty()) key = client_score_detail::normalizeName(line.name);
                line.quantity = d::number(v.firstOf({d::slotQuantity, d::slotQuantidade}));
                line.unitPrice =
                    v.firstPositive({d::slotUnitPrice, d::slotUnitPriceSnake, d::slotValorUnitario,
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
                if (!key.isEmpty()) {
                    auto known = materialOf.constFind(key);
                    if (known == materialOf.constEnd()) {
                        LineMaterial material;
                        material.displayName = reference.displayNameByKey.value(key);
                        if (material.displayName.isEmpty()) material.displayName = key;
                        material.catalogueSale = finite(reference.salePriceByKey.value(key, 0.0));
                        material.catalogueCost = reference.costByKey.value(key, 0.0);
                        material.key = key;
                        known = materialOf.insert(key, static_cast<int>(out.materials.size()));
                        out.materials.push_back(std::move(material));
                    }
                    line.material = *known;
                    if (line.name.isEmpty())
                        line.name = out.materials[static_cast<size_t>(line.material)].displayName;
                }
                out.lines.push_back(std::move(line));
            }
        }
        out.rangeOf.emplace_back(begin, out.lines.size());
    }
    return out;
}

// Quantity and value per material name over the lines of every number of the reading.
QList<ClientMaterialHistoryRow> materialRows(const LineReading& reading) {
    QList<ClientMaterialHistoryRow> out;
    QHash<QString, int> rowOf;
    // The lines of one material nearly always carry one name: a line whose name is its
    // material's last one takes that row without a lookup by name.
    struct LastName {
        const QString* name = nullptr;
        int row = -1;
    };
    std::vector<LastName> last(reading.materials.size());
    for (const Line& line : reading.lines) {
        if (line.material < 0) continue;
        if (!(line.quantity > 0)) continue;
        LastName& seen = last[static_cast<size_t>(line.material)];
        int row = seen.row;
        if (row < 0 || !sameText(*seen.name, line.name)) {
            auto known = rowOf.constFind(line.name);
            if (known == rowOf.constEnd()) {
                known = rowOf.insert(line.name, static_cast<int>(out.size()));
                out.append(ClientMaterialHistoryRow{line.name, 0.0, 0.0, 0.0});
            }
            row = *known;
            seen = {&line.name, row};
        }
        double value = line.lineValue;
        if (value == 0.0 && line.unitPrice > 0) value = line.unitPrice * line.quantity;
        ClientMaterialHistoryRow& target = out[row];
        target.quantity += line.quantity;
        target.value += value;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ClientMaterialHistoryRow& a, const ClientMaterialHistoryRow& b) {
                         if (a.value != b.value) return a.value > b.value;
                         return a.quantity > b.quantity;
                     });
    return out;
}

// Order rows and material rows from the line profit rule of one kind; lineProfit gives none
// for a line that is not priced. The reading holds the lines of the orders' distinct numbers.
template <typename LineProfit>
ClientProfitBuild profit(const OrderReading& orders, const LineReading& reading, LineProfit lineProfit) {
    ClientProfitBuild out;
    struct NumberProfit {
        double profit = 0.0;
        bool priced = false;
    };
    std::vector<NumberProfit> byNumber(reading.rangeOf.size());
    struct MaterialProfit {
        int row = -1;
        const QString* name = nullptr;
        double quantity = 0.0;
        double profit = 0.0;
    };
    std::vector<MaterialProfit> byMaterial(reading.materials.size());
    std::vector<int> materialOrder;  // materials in the order their first priced line comes
    for (size_t n = 0; n < reading.rangeOf.size(); ++n) {
        const auto [begin, end] = reading.rangeOf[n];
        for (size_t i = begin; i < end; ++i) {
            const Line& line = reading.lines[i];
            if (line.material < 0) continue;
            if (!(line.quantity > 0)) continue;
            const LineMaterial& material = reading.materials[static_cast<size_t>(line.material)];
            const std::optional<double> lineResult = lineProfit(line, material);
            if (!lineResult) continue;
            byNumber[n].profit += *lineResult;
            byNumber[n].priced = true;
            MaterialProfit& m = byMaterial[static_cast<size_t>(line.material)];
            if (m.row < 0) {
                m.row = static_cast<int>(materialOrder.size());
                materialOrder.push_back(line.material);
            }
            m.name = &line.name;  // the last priced line names the row
            m.quantity += line.quantity;
            m.profit += *lineResult;
        }
    }
    out.orderRows.reserve(static_cast<qsizetype>(orders.rows.size()));
    for (const OrderRow& order : orders.rows) {
        const NumberProfit& p = byNumber[static_cast<size_t>(order.numberIndex)];
        if (!p.priced) continue;
        out.orderRows.append({order.orderNumber, order.date, order.total, p.profit});
        out.profitTotal += p.profit;
    }
    sortNewestFirst(out.orderRows);
    out.materialRows.reserve(static_cast<qsizetype>(materialOrder.size()));
    for (const int material : materialOrder) {
        const MaterialProfit& m = byMaterial[static_cast<size_t>(material)];
        out.materialRows.append({*m.name, m.quantity, 0.0, m.profit});
    }
    std::stable_sort(out.materialRows.begin(), out.materialRows.end(),
                     [](const ClientMaterialHistoryRow& a, const ClientMaterialHistoryRow& b) {
                         if (a.profit != b.profit) return a.profit > b.profit;
                         return a.quantity > b.quantity;
                     });
    return out;
}

// What the yard earns selling on what it bought from the client: the sale price from the line,
// else the catalogue.
ClientProfitBuild purchaseProfit(const OrderReading& orders, const LineReading& reading) {
    return profit(orders, reading,
                  [](const Line& line, const LineMaterial& material) -> std::optional<double> {
                      double sale = line.salePrice;
                      if (!(sale > 0)) sale = material.catalogueSale;
                      if (!(sale > 0)) return std::nullopt;
                      return (sale - line.boughtPrice) * line.quantity;
                  });
}

// What the yard earned selling to the client, over the catalogue's cost.
ClientProfitBuild saleProfit(const OrderReading& orders, const LineReading& reading) {
    return profit(orders, reading,
                  [](const Line& line, const LineMaterial& material) -> std::optional<double> {
                      if (!(line.soldPrice > 0)) return std::nullopt;
                      return (line.soldPrice - material.catalogueCost) * line.quantity;
                  });
}

QList<ClientOrderHistoryPoint> points(const OrderReading& orders, const LineReading& reading) {
    std::vector<double> quantityOf(reading.rangeOf.size(), 0.0);
    for (size_t n = 0; n < reading.rangeOf.size(); ++n) {
        const auto [begin, end] = reading.rangeOf[n];
        for (size_t i = begin; i < end; ++i) quantityOf[n] += reading.lines[i].quantity;
    }
    QList<ClientOrderHistoryPoint> out;
    out.reserve(static_cast<qsizetype>(orders.rows.size()));
    for (const OrderRow& order : orders.rows)
        out.append(
            {order.orderNumber, order.date, quantityOf[static_cast<size_t>(order.numberIndex)], order.total});
    sortNewestFirst(out);
    return out;
}

}  // namespace client_history_detail

QList<ClientMaterialHistoryRow> buildMaterialRows(const ScoreItemsByOrder& itemsByOrder,
                                                  const QHash<QString, QString>& displayNames,
                                                  const QStringList& numbers) {
    ClientMaterialReferenceData names;
    names.displayNameByKey = displayNames;
    return client_history_detail::materialRows(
        client_history_detail::readLines(itemsByOrder, numbers, names));
}

ClientProfitBuild buildPurchaseProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                      const ClientMaterialReferenceData& reference) {
    namespace d = client_history_detail;
    const d::OrderReading read = d::readOrders(orders);
    return d::purchaseProfit(read, d::readLines(itemsByOrder, read.numbers, reference));
}

ClientProfitBuild buildSaleProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                  const ClientMaterialReferenceData& reference) {
    namespace d = client_history_detail;
    const d::OrderReading read = d::readOrders(orders);
    return d::saleProfit(read, d::readLines(itemsByOrder, read.numbers, reference));
}

QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const QList<ScoreOrder>& orders,
                                                       const ScoreItemsByOrder& itemsByOrder) {
    namespace d = client_history_detail;
    const d::OrderReading read = d::readOrders(orders);
    return d::points(read, d::readLines(itemsByOrder, read.numbers, {}));
}

double sumOrderTotals(const QList<ScoreOrder>& orders) {
    double sum = 0.0;
    for (const ScoreOrder& order : orders) sum += orderTotal(order);
    return sum;
}

ClientHistoryKindFigures buildKindFigures(ClientHistoryMode kind, const QList<ScoreOrder>& orders,
                                          const ScoreItemsByOrder& itemsByOrder,
                                          const ClientMaterialReferenceData& reference) {
    namespace d = client_history_detail;
    const d::OrderReading read = d::readOrders(orders);
    const d::LineReading lines = d::readLines(itemsByOrder, read.numbers, reference);
    ClientHistoryKindFigures out;
    out.orderCount = static_cast<int>(read.numbers.size());
    out.total = read.total;
    out.materialRows = d::materialRows(lines);
    out.profit =
        kind == ClientHistoryMode::purchase ? d::purchaseProfit(read, lines) : d::saleProfit(read, lines);
    out.points = d::points(read, lines);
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
