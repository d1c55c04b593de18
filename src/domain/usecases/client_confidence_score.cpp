/*
 * Holds the building blocks of a client's confidence score: it reads orders and items from loosely
 * keyed maps, picks the orders of one client or period, sums them into metrics and turns measures
 * into points. The field readers try several key spellings and fall back to 0 or empty text.
 * buildPeriodMetrics expects orders that are already filtered and joins them to their items by
 * order number. The static lists are shared by the whole process until resetLastForTests empties
 * them.
 */
#include "domain/usecases/client_confidence_score.h"

#include "core/json/json_variant.h"
#include "core/models/search_text.h"
#include "core/time/api_date_time.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace vk {

QList<ScoreOrder> ClientConfidenceScoreCalculator::lastPurchaseOrders;
QList<ClientAccountEntry> ClientConfidenceScoreCalculator::lastMovimentos;
QList<ClientCreditCycleSnapshot> ClientConfidenceScoreCalculator::lastWeightedCycles;

void ClientConfidenceScoreCalculator::resetLastForTests() {
    lastPurchaseOrders.clear();
    lastMovimentos.clear();
    lastWeightedCycles.clear();
}

QString ClientScoreReliability::levelLabel() const {
    // There is no default case, so the compiler can warn when a level is added without a label.
    // The low level leaves the switch and takes the final return.
    switch (level) {
        case ClientScoreReliabilityLevel::alta:
            return QStringLiteral("Alta");
        case ClientScoreReliabilityLevel::media:
            return QStringLiteral("Média");
        case ClientScoreReliabilityLevel::baixa:
            break;
    }
    return QStringLiteral("Baixa");
}

namespace client_score_detail {

namespace {

// A key for a map lookup over the literal's own characters: no copy of the key per lookup.
QString keyText(QStringView key) {
    // The result only borrows the characters and must not outlive them; the string literals used
    // as keys last for the whole run.
    return QString::fromRawData(key.data(), key.size());
}

// The first key present with a value; later keys are fallbacks for an absent or null one.
QVariant firstOf(const QVariantMap& map, std::initializer_list<QStringView> keys) {
    for (const QStringView key : keys) {
        const auto it = map.constFind(keyText(key));
        // Presence decides, not content: with "lucro" at 0 and "profit" at 5 the result is 0, and
        // "profit" is never looked at.
        if (it != map.constEnd() && it->isValid() && !it->isNull()) return *it;
    }
    return {};
}

bool isNumber(const QVariant& value) {
    // Booleans are not listed, so parseDate does not take true or false for an epoch time.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The first key whose value reads as a positive number; 0 when none does.
double firstPositiveIn(const QVariantMap& map, std::initializer_list<QStringView> keys) {
    for (const QStringView key : keys) {
        const auto it = map.constFind(keyText(key));
        if (it == map.constEnd()) continue;
        // Unlike firstOf, a value that is unreadable, 0 or negative passes the turn to the next
        // key: "valor" 0 and "unitPrice" 3.5 give 3.5.
        const double d = toDouble(*it);
        if (d > 0) return d;
    }
    return 0.0;
}

QSet<QDate> distinctDates(const QList<ScoreOrder>& orders) {
    QSet<QDate> days;
    // An order without a readable date adds no day, and several orders on one day count once.
    for (const auto& o : orders)
        if (const auto d = ClientConfidenceScoreCalculator::parseOrderDate(o)) days.insert(d->date());
    return days;
}

}  // namespace

int roundHalfAway(double value) {
    return static_cast<int>(std::round(value));  // std::round rounds halves away from zero
}

double toDouble(const QVariant& value) {
    // An unreadable value becomes 0, so callers cannot tell it from a real zero.
    return json::readNumberVariant(value).value_or(0.0);
}

std::optional<QDateTime> parseDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (isNumber(value)) {
        const double d = value.toDouble();
        // Fractions, infinities and NaN are refused before the casts to an integer below.
        if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
        // The size tells the unit: 1700000000000 is read as milliseconds and 1700000000 as
        // seconds, both the same moment. A smaller number such as 20240115 gives none instead of a
        // time in 1970.
        if (d > 1e12 && d < 8.64e15) return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(d));
        if (d > 1e9 && d <= 1e12) return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(d));
        return std::nullopt;
    }
    if (!isText(value)) return std::nullopt;
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto parsed = parseApiDateTime(t)) return parsed;
    // Day first, so 05/03 is 5 March, and the time is local midnight. This form is tried only
    // after the API reader has refused the text.
    const QDate day = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (day.isValid()) return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

std::optional<ApiDateTimeReader::Reading> parseDate(const QVariant& value, ApiDateTimeReader& reader) {
    if (isText(value)) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        if (auto read = reader.read(t)) return read;
    }
    // Whatever the server's reader does not take: the single reading, then its epoch time.
    std::optional<QDateTime> at = parseDate(value);
    if (!at) return std::nullopt;
    // Read before the move on the next line, after which the date in "at" can no longer be relied
    // on.
    const qint64 ms = at->toMSecsSinceEpoch();
    return ApiDateTimeReader::Reading{std::move(*at), ms};
}

double readOrderTotal(const ScoreOrder& order) {
    return toDouble(order.value(QStringLiteral("total")));
}

double readOrderProfitEstimate(const ScoreOrder& order) {
    return toDouble(firstOf(order, {u"lucro", u"lucro_aproximado", u"profit"}));
}

QString readOrderNumber(const ScoreOrder& order) {
    // Trimmed because buildPeriodMetrics looks up the order's items by this text, and a stray
    // blank would miss them.
    return textOf(firstOf(order, {u"orderNumber", u"numero_pedido"})).trimmed();
}

QString normalizeName(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "  Ana   MARIA " becomes "ana maria". Names and material keys both pass through here, so a
    // change affects client matching and price lookups alike.
    return text.trimmed().toLower().replace(blanks, QStringLiteral(" "));
}

QString readOrderClientId(const ScoreOrder& order) {
    return textOf(firstOf(order, {u"clienteId", u"cliente_id", u"clientId", u"client_id"})).trimmed();
}

QString readOrderClientName(const ScoreOrder& order) {
    return textOf(
        firstOf(order, {u"clientName", u"nome_cliente", u"cliente", u"supplier", u"fornecedor", u"nome"}));
}

// Ids decide first, and names count only when ids cannot settle it. The order's client id may
// equal the client's id or its code: for id "7" and code "C12", an order with "C12" matches, while
// one with "8" does not, even under the same name. A client without an id can still match by name.
bool matchesClient(const ContactSummary& client, const ScoreOrder& order) {
    const QString id = client.id.value_or(QString()).trimmed();
    const QString code = client.codigo.value_or(QString()).trimmed();
    const QString orderClient = readOrderClientId(order);
    if (!orderClient.isEmpty()) {
        if (!id.isEmpty() && orderClient == id) return true;
        if (!code.isEmpty() && orderClient == code) return true;
        // Both name a client and they differ: another client's order, whatever its name says.
        if (!id.isEmpty()) return false;
    }
    const QString name = foldForSearch(normalizeName(client.nome));
    const QString orderName = foldForSearch(normalizeName(readOrderClientName(order)));
    // A name is needed on both sides; without it the code comparison below is not reached.
    if (name.isEmpty() || orderName.isEmpty()) return false;
    if (name == orderName) return true;
    if (code.isEmpty()) return false;
    return textOf(order.value(QStringLiteral("codigo_cliente"))).trimmed() == code ||
           textOf(order.value(QStringLiteral("codigo"))).trimmed() == code;
}

QList<ScoreOrder> filterOrdersInPeriod(const QList<ScoreOrder>& orders, const QDateTime& start,
                                       const QDateTime& end) {
    QList<ScoreOrder> out;
    for (const auto& o : orders) {
        const auto d = ClientConfidenceScoreCalculator::parseOrderDate(o);
        // Both ends belong to the period, and an order without a readable date is dropped.
        if (d && *d >= start && *d <= end) out.append(o);
    }
    return out;
}

double itemQuantity(const ScoreItem& item) {
    return toDouble(firstOf(item, {u"quantity", u"quantidade"}));
}

// Each order counts towards orderCount and totalValue, but only one whose number is found in
// itemsByOrder adds profit. Items are added once per order in the list, so the list is expected to
// hold an order only once.
ClientPeriodMetrics buildPeriodMetrics(const ScoreItemsByOrder& itemsByOrder, const QList<ScoreOrder>& orders,
                                       int periodDays, const ScorePriceMap& priceMap) {
    ClientPeriodMetrics m;
    m.orderCount = static_cast<int>(orders.size());
    for (const auto& o : orders) {
        m.totalValue += readOrderTotal(o);
        const QString number = readOrderNumber(o);
        if (number.isEmpty()) continue;
        const auto it = itemsByOrder.constFind(number);
        if (it == itemsByOrder.constEnd()) continue;
        for (const auto& item : *it) {
            const double quantity = itemQuantity(item);
            // The quantity check also covers lines that carry their own profit: without a quantity
            // above 0 they add nothing.
            if (quantity > 0) m.profit += profitFromPurchaseItem(item, priceMap, quantity);
        }
    }
    m.distinctDays = distinctVisitDays(orders);
    // Dividing by 7.0 keeps the fraction of a week: 6 visit days in 30 days give 6 / 4.29, or 1.4
    // a week. A period of 0 days gives 0 instead of a division by zero.
    m.visitsPerWeek = periodDays > 0 ? m.distinctDays / (periodDays / 7.0) : 0.0;
    m.periodDays = periodDays;
    return m;
}

int distinctVisitDays(const QList<ScoreOrder>& orders) {
    return static_cast<int>(distinctDates(orders).size());
}

double profitFromPurchaseItem(const ScoreItem& item, const ScorePriceMap& priceMap, double quantity) {
    // The line's own profit is already its whole profit: it is not multiplied by the quantity.
    const double own = toDouble(firstOf(item, {u"lucro", u"profit"}));
    // A recorded loss is returned as it is, while 0 and an absent profit both go on to the
    // estimate from prices.
    if (own != 0.0) return own;
    const QString key = materialProfitKey(item);
    if (key.isEmpty()) return 0.0;
    double sale = firstPositiveIn(
        item, {u"valor_venda", u"preco_venda", u"salePrice", u"preco_venda_unitario", u"saleUnitPrice"});
    // The line's own sale price wins; the price map is only the fallback. Without a positive price
    // from either, the profit is 0 rather than a loss of the whole cost.
    if (!(sale > 0)) {
        const auto price = priceMap.constFind(key);
        if (price != priceMap.constEnd()) sale = toDouble(*price);
    }
    if (!(sale > 0)) return 0.0;
    // An absent cost counts as 0. Sale 5, cost 3 and quantity 10 give 20; a sale below cost gives
    // a negative profit.
    const double cost = firstPositiveIn(item, {u"valor", u"valor_unitario", u"unitPrice", u"unit_price"});
    return (sale - cost) * quantity;
}

// The id wins over the normalized name. The price map is searched with this result, so its keys
// must have the same form.
QString materialProfitKey(const ScoreItem& item) {
    const QString id = textOf(firstOf(item, {u"materialId", u"material_id", u"id_material"})).trimmed();
    if (!id.isEmpty()) return id;
    return normalizeName(
        textOf(firstOf(item, {u"material", u"material_nome", u"nome_material", u"name", u"produto"})));
}

double firstPositive(const QVariantList& values) {
    for (const auto& v : values) {
        const double d = toDouble(v);
        if (d > 0) return d;
    }
    return 0.0;
}

double avgVisitIntervalDays(const ClientPeriodMetrics& m) {
    // Visits have one gap fewer than days: 5 visit days in 30 days give 30 / 4, or 7.5. A single
    // visit day uses the weekly rate instead, which gives 30, and no visits at all give 15.
    if (m.distinctDays > 1 && m.periodDays > 0)
        return m.periodDays / static_cast<double>(std::max(m.distinctDays - 1, 1));
    if (m.visitsPerWeek > 0) return 7.0 / m.visitsPerWeek;
    return 15.0;
}

std::optional<int> daysSinceLastSale(const QList<ScoreOrder>& orders, const QDateTime& now) {
    std::optional<QDateTime> latest;
    for (const auto& o : orders) {
        const auto d = ClientConfidenceScoreCalculator::parseOrderDate(o);
        if (d && (!latest || *d > *latest)) latest = d;
    }
    if (!latest) return std::nullopt;
    // Counts calendar days, not spans of 24 hours: a sale at 23:00 seen at 01:00 the next day is 1
    // day old. An order dated after today gives a negative number.
    return static_cast<int>(latest->date().daysTo(now.date()));
}

int maxPurchaseGapDays(const QList<ScoreOrder>& orders) {
    const auto set = distinctDates(orders);
    if (set.size() < 2) return 0;
    QList<QDate> days(set.begin(), set.end());
    // The set has no order of its own, and the gaps below are only right between neighbouring
    // days. Days 1, 4 and 12 have gaps of 3 and 8, so the result is 8.
    std::sort(days.begin(), days.end());
    qint64 gap = 0;
    for (qsizetype i = 1; i < days.size(); ++i) gap = std::max(gap, days[i - 1].daysTo(days[i]));
    return static_cast<int>(gap);
}

int scoreOperationalFrequency(const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30) {
    // The better of the two windows sets the base, so a quiet fortnight does not lower it; the
    // factor then adds 5% for steady visits or takes 15% off when the short window has no orders.
    const double rate = std::max(m15.visitsPerWeek, m30.visitsPerWeek);
    double factor = 1.0;
    if (m15.distinctDays >= 2 && m30.distinctDays >= 4)
        factor = 1.05;
    else if (m15.orderCount == 0 && m30.distinctDays >= 1)
        factor = 0.85;
    int base = 0;
    if (rate >= 2)
        base = 180;
    else if (rate >= 1.5)
        base = 162;
    else if (rate >= 1)
        base = 144;
    else if (rate >= 0.75)
        base = 108;
    else if (rate >= 0.5)
        base = 72;
    else if (rate >= 0.25)
        base = 36;
    else if (rate > 0)
        base = 18;
    // A rate of 1.5 with steady visits gives 162 * 1.05 = 170.1, so 170; a base of 180 would reach
    // 189 and is held at 180.
    return std::clamp(roundHalfAway(base * factor), 0, 180);
}

// Points rise in a straight line inside each band, and a band starts where the one below ends, so
// there is no jump at 200, 500, 1000, 2000 or 3000. A profit of 1500 gives 500 / 1000 * 36 + 126 =
// 144. The smallest profit already earns 18. The tests must run from the highest limit down.
int scoreOperationalProfit(double p) {
    if (p < 0) return 0;
    if (p >= 3000) return 180;
    if (p >= 2000) return std::clamp(roundHalfAway((p - 2000) / 1000 * 18 + 162), 162, 180);
    if (p >= 1000) return std::clamp(roundHalfAway((p - 1000) / 1000 * 36 + 126), 126, 162);
    if (p >= 500) return std::clamp(roundHalfAway((p - 500) / 500 * 36 + 90), 90, 126);
    if (p >= 200) return std::clamp(roundHalfAway((p - 200) / 300 * 36 + 54), 54, 90);
    if (p > 0) return std::clamp(roundHalfAway(p / 200 * 36 + 18), 18, 54);
    return 0;
}

// Fixed steps with no values in between: 999 gives 72 and 1000 gives 96.
int scoreOperationalVolume(double kg) {
    if (kg >= 10000) return 120;
    if (kg >= 5000) return 108;
    if (kg >= 1000) return 96;
    if (kg >= 500) return 72;
    if (kg >= 100) return 48;
    if (kg > 0) return 24;
    return 0;
}

int scoreOperationalRecency(std::optional<int> days, double interval) {
    if (!days) return 0;
    // Written as a negation so that NaN also takes the default, along with 0 and negative
    // intervals.
    if (!(interval > 0)) interval = 15.0;
    // The delay is measured against the client's own rhythm: 20 days at an interval of 15 give
    // 1.33 and 90 points, but at 7.5 they give 2.67 and 60.
    const double ratio = *days / interval;
    if (ratio <= 1.25) return 120;
    if (ratio <= 2) return 90;
    if (ratio <= 3) return 60;
    if (ratio <= 4.5) return 30;
    return 0;
}

}  // namespace client_score_detail

// The first key with a value decides alone: if "timestamp" is present but unreadable, the order
// has no date, even when "data" holds a good one.
std::optional<QDateTime> ClientConfidenceScoreCalculator::parseOrderDate(const ScoreOrder& order) {
    for (const QStringView key : {u"timestamp", u"data_hora", u"data"}) {
        const auto it = order.constFind(client_score_detail::keyText(key));
        if (it != order.constEnd() && it->isValid() && !it->isNull())
            return client_score_detail::parseDate(*it);
    }
    return std::nullopt;
}

std::optional<ApiDateTimeReader::Reading> ClientConfidenceScoreCalculator::parseOrderDate(
    const ScoreOrder& order, ApiDateTimeReader& reader) {
    // The keys and their order must stay the same as in the overload above, or one order could get
    // two different dates.
    for (const QStringView key : {u"timestamp", u"data_hora", u"data"}) {
        const auto it = order.constFind(client_score_detail::keyText(key));
        if (it != order.constEnd() && it->isValid() && !it->isNull())
            return client_score_detail::parseDate(*it, reader);
    }
    return std::nullopt;
}

}  // namespace vk
