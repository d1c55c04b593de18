/*
 * Turns a client's account movements and orders into the credit side of the confidence score:
 * points with a Portuguese explanation, the inputs of the payment discipline scoring, and a
 * suggested credit limit. Movements are grouped into loan cycles by buildCreditCycles, and the
 * orders are indexed once in a ScoreOrderSet that answers by period and by number. For each cycle
 * the two are joined over the cycle's whole local days to find what was bought, what was abated
 * and how fast. The scoring functions then average or count those figures. Functions that loop
 * over cycles read the movements once into MovementFacts, which point back into the caller's list,
 * so that list must stay alive and unchanged meanwhile.
 */
#include "domain/usecases/client_score_credit.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time_reader.h"
#include "domain/usecases/client_credit_cycles.h"
#include "domain/usecases/client_payment_discipline.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_score_detail {

namespace client_score_credit_local {

constexpr qint64 kDayMs = 86400000;

// Kinds are compared after trimming and upper-casing, so " pagamento_cliente " still matches
// PAGAMENTO_CLIENTE.
QString upper(const QString& text) {
    return text.trimmed().toUpper();
}

bool isAbatementKind(const QString& tipo) {
    const QString t = upper(tipo);
    return t == QLatin1String("ABATIMENTO_DIVIDA") || t == QLatin1String("PAGAMENTO_CLIENTE");
}

// A movement without an order kind is not a purchase. The short form "C" counts the same as the
// two full words.
bool isPurchaseKind(const std::optional<QString>& tipoPedido) {
    if (!tipoPedido) return false;
    const QString t = upper(*tipoPedido);
    return t == QLatin1String("COMPRA") || t == QLatin1String("C") || t == QLatin1String("PURCHASE");
}

// The instant is moved to local time before its date is taken, since near midnight the UTC day can
// differ from the local one. startOfDay gives the first valid moment of that day even where a
// clock change removes midnight.
qint64 rangeStartMs(const QDateTime& opening) {
    return opening.toLocalTime().date().startOfDay().toMSecsSinceEpoch();
}

// The last millisecond of the closing day belongs to the cycle, which is why the comparisons
// against this bound use <= and not <.
qint64 rangeEndMs(const QDateTime& closing) {
    return QDateTime(closing.toLocalTime().date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
}

// A cycle's days, from the opening day's start to the closing day's end, worked out once for
// the loops that test every movement and order against them (each bound is a time-zone lookup).
struct CycleRange {
    qint64 startMs = 0;
    qint64 endMs = 0;
    // The closing date comes first and the opening second. Both are QDateTime, so swapped
    // arguments still compile and give a range that usually contains nothing.
    CycleRange(const QDateTime& closing, const QDateTime& opening)
        : startMs(rangeStartMs(opening)), endMs(rangeEndMs(closing)) {}
    bool contains(const QDateTime& date) const { return contains(date.toMSecsSinceEpoch()); }
    // Both ends are inclusive and cover whole days: a cycle opened on the 10th at 15:00 and closed
    // on the 12th at 09:00 also takes in a payment from the 10th at 08:00 and one from the 12th at
    // 20:00.
    bool contains(qint64 at) const { return at >= startMs && at <= endMs; }
};

// These kinds mark the movements that may carry the agreed term of a cycle;
// parseAgreedDaysForCycle looks at no others.
bool isAdvanceKind(const QString& tipo) {
    const QString t = upper(tipo);
    return t == QLatin1String("ADIANTAMENTO") || t == QLatin1String("UTILIZACAO_CREDITO") ||
           t == QLatin1String("PERMUTA");
}

// What the cycle rules ask of a movement, read once per movement instead of once per cycle:
// turning a local time into epoch time or a local day is a time-zone lookup, and the kinds are
// upper-cased copies of the text.
struct MovementFacts {
    // Borrowed from the list given to readMovements, not owned. The facts must not outlive that
    // list, nor may the list be changed while they are in use.
    const ClientAccountEntry* entry = nullptr;
    // When false, atMs and localDay stay 0, which would read as a real instant in 1970. Test this
    // flag before using either of them.
    bool dated = false;
    qint64 atMs = 0;
    qint64 localDay = 0;  // Julian day of the local date
    bool abatement = false;
    bool advance = false;
    bool purchase = false;
    QString orderKey;  // the order number it names, empty without one
};

// Gives one fact per movement, in list order. A movement without a readable date is kept with
// dated false, so each consumer decides for itself whether to skip it.
std::vector<MovementFacts> readMovements(const QList<ClientAccountEntry>& movements) {
    std::vector<MovementFacts> out;
    out.reserve(static_cast<size_t>(movements.size()));
    for (const ClientAccountEntry& m : movements) {
        MovementFacts f;
        f.entry = &m;
        if (const auto date = clientMovementDate(m)) {
            f.dated = true;
            f.atMs = date->toMSecsSinceEpoch();
            f.localDay = date->toLocalTime().date().toJulianDay();
        }
        f.abatement = isAbatementKind(m.tipoMovimento);
        f.advance = isAdvanceKind(m.tipoMovimento);
        f.purchase = isPurchaseKind(m.tipoPedido);
        if (m.pedidoId) f.orderKey = QString::number(*m.pedidoId);
        out.push_back(std::move(f));
    }
    return out;
}

using Movements = std::vector<MovementFacts>;

// Whole days of elapsed time from `from` to `to`, truncated, at least 0.
int elapsedDays(const QDateTime& from, const QDateTime& to) {
    // Counts full 24-hour spans, not calendar days: 47 hours give 1 even if two midnights passed.
    // A `to` at or before `from` gives 0.
    const qint64 ms = from.msecsTo(to);
    return ms <= 0 ? 0 : static_cast<int>(ms / kDayMs);
}

QString noDecimals(double value) {
    return QString::number(roundHalfAway(value));
}

}  // namespace client_score_credit_local

}  // namespace client_score_detail

// ---- ScoreOrderSet ---------------------------------------------------------------------------------

ScoreOrderSet::ScoreOrderSet(const QList<ScoreOrder>& orders) : m_orders(orders) {
    // m_totals, m_dates and m_nextSameNumber run parallel to the order list, so a list position is
    // valid in each of them. m_dated holds just the orders with a date and is reordered below,
    // which is why its entries carry their list position.
    const int n = static_cast<int>(orders.size());
    m_dates.reserve(n);
    m_totals.reserve(n);
    m_dated.reserve(n);
    m_nextSameNumber.reserve(n);
    m_byNumber.reserve(n);
    // Each date comes with its epoch time: a local date-time's is a time-zone lookup at every use.
    ApiDateTimeReader reader;
    for (int i = 0; i < n; ++i) {
        const ScoreOrder& o = orders.at(i);
        auto date = ClientConfidenceScoreCalculator::parseOrderDate(o, reader);
        const double total = client_score_detail::readOrderTotal(o);
        m_totals.push_back(total);
        // An undated order still gets a slot, an empty one. Skipping it would shift the positions
        // of the orders after it.
        m_dates.push_back(date ? std::optional<qint64>(date->epochMs) : std::nullopt);
        const QString number = client_score_detail::readOrderNumber(o);
        m_nextSameNumber.push_back(-1);
        if (!number.isEmpty()) {
            // The map keeps the first and last list position of each number, and m_nextSameNumber
            // links the positions between them. For one number at positions 2, 5 and 9 the map
            // ends as {2, 9}, with links 2 to 5, 5 to 9, and -1 at 9 to end the chain.
            const auto known = m_byNumber.find(number);
            if (known == m_byNumber.end()) {
                m_byNumber.insert(number, {i, i});
            } else {
                // Appends to the end of the chain without walking it. The old tail must be linked
                // before known->second moves on to the new one.
                m_nextSameNumber[known->second] = i;
                known->second = i;
            }
        }
        // Undated orders stay out of the time index, so period queries and firstDate do not see
        // them, while a lookup by number still does.
        if (date) m_dated.push_back(Entry{std::move(date->at), date->epochMs, total, number, i});
    }
    // By time, equal times in list order. Orders come newest first: a list strictly newest first
    // (no equal times) is that order reversed, which spares the sort.
    const auto notNewer = [](const Entry& a, const Entry& b) { return a.atMs <= b.atMs; };
    // Times 30, 20, 10 contain no pair where the next is equal or newer, so reversing is enough.
    // With 30, 20, 20 the equal pair is found and the stable sort runs, because a reversal would
    // swap the two equal entries.
    if (std::adjacent_find(m_dated.begin(), m_dated.end(), notNewer) == m_dated.end())
        std::reverse(m_dated.begin(), m_dated.end());
    else
        std::stable_sort(m_dated.begin(), m_dated.end(),
                         [](const Entry& a, const Entry& b) { return a.atMs < b.atMs; });
}

std::pair<std::vector<ScoreOrderSet::Entry>::const_iterator,
          std::vector<ScoreOrderSet::Entry>::const_iterator>
ScoreOrderSet::between(qint64 fromMs, qint64 toMs) const {
    // Both bounds are inclusive, and the binary searches rely on m_dated being in ascending time
    // order.
    const auto first = std::lower_bound(m_dated.begin(), m_dated.end(), fromMs,
                                        [](const Entry& e, qint64 at) { return e.atMs < at; });
    // The search starts at `first`, so a fromMs later than toMs gives an empty range instead of an
    // inverted one.
    const auto last =
        std::upper_bound(first, m_dated.end(), toMs, [](qint64 at, const Entry& e) { return at < e.atMs; });
    return {first, last};
}

// Returns copies of the orders, oldest first whatever the order of the source list. The bounds are
// taken to the millisecond and are not widened to whole days as a cycle's are.
QList<ScoreOrder> ScoreOrderSet::inPeriod(const QDateTime& start, const QDateTime& end) const {
    QList<ScoreOrder> out;
    const auto [first, last] = between(start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch());
    for (auto it = first; it != last; ++it) out.append(m_orders.at(it->index));
    return out;
}

std::optional<QDateTime> ScoreOrderSet::firstDate() const {
    // m_dated is sorted ascending, so its front is the earliest order; undated orders have no
    // influence.
    if (m_dated.empty()) return std::nullopt;
    return m_dated.front().at;
}

std::optional<int> ScoreOrderSet::daysSinceLastSale(const QDateTime& now) const {
    if (m_dated.empty()) return std::nullopt;
    // The latest time; on equal times the first listed, as the list's own reading takes it.
    auto latest = m_dated.end() - 1;
    while (latest != m_dated.begin() && (latest - 1)->atMs == latest->atMs) --latest;
    // Counts calendar dates, not elapsed hours: an order from yesterday at 23:00 is one day old at
    // 01:00 today.
    return static_cast<int>(latest->at.date().daysTo(now.date()));
}

int ScoreOrderSet::maxPurchaseGapDays() const {
    // Several orders on one day collapse into one date. The set has no order, hence the sort
    // before neighbours are compared: purchases on the 1st, 4th and 20th give gaps of 3 and 16, so
    // 16. The time from the last purchase until today is not part of this figure.
    QSet<QDate> set;
    for (const Entry& e : m_dated) set.insert(e.at.date());
    if (set.size() < 2) return 0;
    QList<QDate> days(set.begin(), set.end());
    std::sort(days.begin(), days.end());
    qint64 gap = 0;
    for (qsizetype i = 1; i < days.size(); ++i) gap = std::max(gap, days[i - 1].daysTo(days[i]));
    return static_cast<int>(gap);
}

// The pointer refers to an element of m_orders, so it must not be kept longer than that list. It
// is null when the number is unknown.
const ScoreOrder* ScoreOrderSet::findByNumber(const QString& key) const {
    const int index = indexOfNumber(key);
    return index < 0 ? nullptr : &m_orders.at(index);
}

// Where several orders share the number, this is the first in list order. Orders without a number
// were never entered in the map, so a blank key gives -1.
int ScoreOrderSet::indexOfNumber(const QString& key) const {
    const auto it = m_byNumber.constFind(key.trimmed());
    return it == m_byNumber.constEnd() ? -1 : it->first;
}

// The index is a position in the original order list, as indexOfNumber returns it. Its -1 must be
// ruled out before calling.
std::optional<QDateTime> ScoreOrderSet::dateOf(int index) const {
    const auto& at = m_dates.at(index);
    if (!at) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*at);
}

namespace client_score_detail {

// ---- confidence criteria ---------------------------------------------------------------------------

std::optional<QDateTime> firstOrderDate(const QList<ScoreOrder>& orders) {
    // Scans every order because the list's sequence is not relied on. Orders without a readable
    // date are skipped, and nothing is returned if none has one.
    std::optional<QDateTime> first;
    for (const ScoreOrder& o : orders) {
        const auto d = ClientConfidenceScoreCalculator::parseOrderDate(o);
        if (d && (!first || *d < *first)) first = d;
    }
    return first;
}

std::optional<QDateTime> parseClientSince(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return parseDate(QVariant(t));
}

int relationshipDays(const std::optional<QDateTime>& first, const QDateTime& now) {
    if (!first) return 0;
    // Compares local calendar dates and floors at 0, so a first order dated in the future counts
    // as no relationship time. A missing first date also gives 0, which earns the lowest step of
    // scoreConfidenceRelationship.
    return std::max(0, static_cast<int>(first->toLocalTime().date().daysTo(now.toLocalTime().date())));
}

// Each upper bound belongs to its own step: day 30 still gives 20 points and day 31 gives 40.
int scoreConfidenceRelationship(int days) {
    if (days <= 30) return 20;
    if (days <= 90) return 40;
    if (days <= 180) return 70;
    if (days <= 365) return 100;
    if (days <= 730) return 110;
    return 120;
}

// Starts from a base set by the balance b, where negative means debt, and adds a small bonus for
// abatements between windowStart and endOfToday. A debt of 300 has base 52; with three abatements
// in the window it reaches 58.
ClientScorePoints scoreConfidenceFinancial(const QDateTime& endOfToday,
                                           const QList<ClientAccountEntry>& movements,
                                           const QDateTime& windowStart, double b) {
    namespace l = client_score_credit_local;
    // What remains at 40 is a debt above 2000. A debt smaller than one cent is treated as a zero
    // balance and gets 55, so rounding residue is not scored as owing money.
    int base = 40;
    if (b > 0)
        base = 80;
    else if (b == 0 || std::abs(b) < 0.01)
        base = 55;
    else if (-b <= 500)
        base = 52;
    else if (-b <= 2000)
        base = 48;
    int payments = 0;
    int abatements = 0;
    for (const ClientAccountEntry& m : movements) {
        const auto date = clientMovementDate(m);
        if (!date || *date < windowStart || *date > endOfToday) continue;
        const QString tipo = l::upper(m.tipoMovimento);
        // The two counters overlap: a client payment with a positive value raises both, while a
        // debt abatement raises just the second. Payments feed the text alone; the points come
        // from the abatements.
        if (tipo == QLatin1String("PAGAMENTO_CLIENTE")) ++payments;
        if (l::isAbatementKind(tipo) && m.valor > 0) ++abatements;
    }
    int points = base;
    // Two points per abatement, with the cap of 10 reached at the fifth.
    if (abatements > 0) points += std::min(2 * abatements, 10);
    ClientScorePoints result;
    // A client in credit already starts at 80, so the bonus changes nothing there.
    result.points = std::clamp(points, 0, 80);
    result.detail = (b >= 0 ? QStringLiteral("Saldo credor (") : QStringLiteral("Saldo devedor (")) +
                    fmt::money(b) + QStringLiteral(")");
    if (abatements > 0)
        result.detail += QStringLiteral(" • ") + QString::number(abatements) +
                         QStringLiteral(" abatimento(s) em 12 meses");
    if (payments > 0)
        result.detail +=
            QStringLiteral(" • ") + QString::number(payments) + QStringLiteral(" pagamento(s) em 12 meses");
    return result;
}

// ---- loan cycles -----------------------------------------------------------------------------------

QList<LoanCycle> buildCreditCycles(const QList<ClientAccountEntry>& movements, const QDateTime& now) {
    QList<LoanCycle> cycles;
    for (const ClientCreditCycleView& view : buildClientCreditCycleViews(movements)) {
        LoanCycle c;
        c.openedAt = view.openedAt;
        c.open = view.isOpen;
        // A closed cycle leaves here with a settlement date in every case; where the view has
        // none, now stands in. An open cycle's settledAt is left untouched.
        if (!c.open) c.settledAt = view.settledAt.value_or(now);
        c.lentAmount = view.originalAmount;
        cycles.append(c);
    }
    return cycles;
}

int cycleAgeDays(const LoanCycle& cycle, const QDateTime& now) {
    return client_score_credit_local::elapsedDays(cycle.openedAt, cycle.closingDate(now));
}

bool isImmatureOpenCycle(const LoanCycle& cycle, const QDateTime& now) {
    // An open cycle is immature up to day 29 and counts from day 30. A closed one is never
    // immature, however short it was, so a quick settlement enters the averages at once.
    return cycle.open && cycleAgeDays(cycle, now) < 30;
}

// Applies the same whole-day bounds as CycleRange to a single date. Both bounds are worked out on
// every call, so loops should build a CycleRange once instead.
bool isWithinCycleRange(const QDateTime& date, const QDateTime& closing, const QDateTime& opening) {
    namespace l = client_score_credit_local;
    const qint64 at = date.toMSecsSinceEpoch();
    return at >= l::rangeStartMs(opening) && at <= l::rangeEndMs(closing);
}

QList<ScoreOrder> ordersBetween(const QList<ScoreOrder>& orders, const QDateTime& closing,
                                const QDateTime& opening) {
    const client_score_credit_local::CycleRange range(closing, opening);
    QList<ScoreOrder> out;
    // Keeps the order of the given list and drops orders without a readable date.
    for (const ScoreOrder& o : orders) {
        const auto d = ClientConfidenceScoreCalculator::parseOrderDate(o);
        if (d && range.contains(*d)) out.append(o);
    }
    return out;
}

std::optional<ScoreOrder> findOrderByNumber(const QList<ScoreOrder>& orders, const QString& key) {
    const QString wanted = key.trimmed();
    for (const ScoreOrder& o : orders)
        if (readOrderNumber(o) == wanted) return o;
    return std::nullopt;
}

namespace client_score_credit_local {

double purchasedTotalInCycle(const LoanCycle& cycle, const Movements& movements, const QDateTime& now,
                             const ScoreOrderSet& orders) {
    // The total has two sources: orders dated within the cycle, and orders dated elsewhere that a
    // purchase movement inside the cycle names. If order 70, worth 300, predates the cycle and two
    // purchase movements in it name 70, then 300 is added once.
    const CycleRange range(cycle.closingDate(now), cycle.openedAt);
    const auto [first, last] = orders.between(range.startMs, range.endMs);
    double sum = 0.0;
    for (auto it = first; it != last; ++it) sum += it->total;
    // A purchase movement of the cycle adds its order once, unless an order of that number was
    // counted above: asked of the set per movement instead of collecting every number in range.
    QSet<QString> added;
    for (const MovementFacts& m : movements) {
        if (!m.entry->pedidoId || !m.purchase) continue;
        if (!m.dated || !range.contains(m.atMs)) continue;
        if (added.contains(m.orderKey)) continue;
        if (orders.anyNumberedBetween(m.orderKey, range.startMs, range.endMs, [](int) { return true; }))
            continue;
        const ScoreOrder* order = orders.findByNumber(m.orderKey);
        // With no matching order nothing is added; the movement's own value does not stand in for
        // the order's total.
        if (!order) continue;
        added.insert(readOrderNumber(*order));
        sum += readOrderTotal(*order);
    }
    return sum;
}

double cycleAbatedTotal(const Movements& movements, const QDateTime& closing, const QDateTime& opening) {
    const CycleRange range(closing, opening);
    double sum = 0.0;
    for (const MovementFacts& m : movements) {
        // The negated comparison turns away NaN as well as zero and negative values, so one bad
        // amount cannot spoil the sum.
        if (!m.abatement || !(m.entry->valor > 0)) continue;
        if (m.dated && range.contains(m.atMs)) sum += m.entry->valor;
    }
    return sum;
}

CreditCycleMetrics computeCreditCycleMetrics(const LoanCycle& cycle, const Movements& movements,
                                             const QDateTime& now, const ScoreOrderSet& orders) {
    const double purchased = purchasedTotalInCycle(cycle, movements, now, orders);
    CreditCycleMetrics m;
    m.abatedTotal = cycleAbatedTotal(movements, cycle.closingDate(now), cycle.openedAt);
    // What was bought is the preferred yardstick, and the lent amount serves when no purchase is
    // found. Abating 300 against purchases of 200 gives 1.5, the cap; abating 50 with no purchases
    // and 200 lent gives 0.25. If neither base is positive, the ratio keeps its initial value.
    if (purchased > 0)
        m.abatedRatio = std::clamp(m.abatedTotal / purchased, 0.0, 1.5);
    else if (cycle.lentAmount > 0)
        m.abatedRatio = std::clamp(m.abatedTotal / cycle.lentAmount, 0.0, 1.5);
    m.days = cycleAgeDays(cycle, now);
    m.speedScore = settlementSpeedScore(m.days, cycle.open);
    return m;
}

std::optional<int> parseAgreedDaysForCycle(const Movements& movements, const QDateTime& opening) {
    // Candidates are the advance movements on the same local day as the opening, whatever their
    // hour, since the term may be recorded on another advance of that day.
    const qint64 day = opening.toLocalTime().date().toJulianDay();
    QList<const ClientAccountEntry*> candidates;
    for (const MovementFacts& m : movements)
        if (m.advance && m.dated && m.localDay == day) candidates.append(m.entry);
    // An explicit day count on any candidate wins over text on all of them, hence two separate
    // passes. If the first advance has a note with a term and the second has prazoDias 30, the
    // result is 30. The cap keeps a huge stored value within int.
    for (const ClientAccountEntry* m : candidates)
        if (m->prazoDias && *m->prazoDias > 0)
            return static_cast<int>(std::min<qint64>(*m->prazoDias, 1 << 30));
    for (const ClientAccountEntry* m : candidates)
        if (const auto days = ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(m->observacao))
            return days;
    return std::nullopt;
}

double weightedOrderAbatementPctInCycle(const LoanCycle& cycle, const Movements& movements,
                                        const QDateTime& now, const ScoreOrderSet& orders) {
    const QDateTime closing = cycle.closingDate(now);
    const CycleRange range(closing, cycle.openedAt);
    // Abatements are summed per order number before the orders are visited, so several partial
    // payments on one order are compared with its total as one amount.
    QHash<QString, double> byOrder;
    QStringList keys;
    for (const MovementFacts& m : movements) {
        if (!m.abatement || !(m.entry->valor > 0) || !m.entry->pedidoId) continue;
        if (!m.dated || !range.contains(m.atMs)) continue;
        if (!byOrder.contains(m.orderKey)) keys.append(m.orderKey);
        byOrder[m.orderKey] += m.entry->valor;
    }
    QSet<QString> seen;  // the keys added below
    double covered = 0.0;
    double base = 0.0;
    const auto [first, last] = orders.between(range.startMs, range.endMs);
    for (auto it = first; it != last; ++it) {
        // Orders without a number, or with a total inside the tolerance, enter neither side of the
        // percentage.
        if (it->total <= kClientCreditTolerance || it->number.isEmpty()) continue;
        // An order no abatement names covers nothing (its share below is 0).
        if (!byOrder.isEmpty()) covered += std::min(std::max(byOrder.value(it->number, 0.0), 0.0), it->total);
        // An order that received no abatement still enlarges the base and pulls the percentage
        // down. With orders of 100 and 300 and 150 abated on each, covered is 100 + 150 = 250 over
        // 400, so 62.5%: the surplus on the first does not help the second.
        base += it->total;
    }
    for (const QString& key : keys) {
        // An order of this number counted above (in range, above the tolerance) is not counted again.
        if (seen.contains(key)) continue;
        if (orders.anyNumberedBetween(key, range.startMs, range.endMs,
                                      [&](int i) { return orders.totalOf(i) > kClientCreditTolerance; }))
            continue;
        const int index = orders.indexOfNumber(key);
        if (index < 0) continue;
        // The date and total as the set read them: the same readers, not run again.
        const std::optional<qint64> atMs = orders.epochMsOf(index);
        const double total = orders.totalOf(index);
        if (!atMs || !range.contains(*atMs) || total <= kClientCreditTolerance) continue;
        seen.insert(key);
        covered += std::min(std::max(byOrder.value(key), 0.0), total);
        base += total;
    }
    double pct = 0.0;
    if (base > kClientCreditTolerance) {
        pct = covered / base * 100.0;
    } else {
        // Without a usable numbered order, the cycle's totals decide, and here abatements that
        // name no order count too.
        const double purchased = purchasedTotalInCycle(cycle, movements, now, orders);
        if (purchased > kClientCreditTolerance)
            pct = cycleAbatedTotal(movements, closing, cycle.openedAt) / purchased * 100.0;
    }
    // The per-order path cannot pass 100, because each order is covered at most up to its own
    // total. The fallback can: 450 abated against 200 bought is 225%, cut to 150.
    return std::clamp(pct, 0.0, 150.0);
}

}  // namespace client_score_credit_local

// For a single cycle. It reads every movement again on each call, so code that loops over cycles
// should call readMovements once and use the overload that takes the facts.
double purchasedTotalInCycle(const LoanCycle& cycle, const QList<ClientAccountEntry>& movements,
                             const QDateTime& now, const ScoreOrderSet& orders) {
    namespace l = client_score_credit_local;
    return l::purchasedTotalInCycle(cycle, l::readMovements(movements), now, orders);
}

double cycleAbatedTotal(const QList<ClientAccountEntry>& movements, const QDateTime& closing,
                        const QDateTime& opening) {
    namespace l = client_score_credit_local;
    return l::cycleAbatedTotal(l::readMovements(movements), closing, opening);
}

CreditCycleMetrics computeCreditCycleMetrics(const LoanCycle& cycle,
                                             const QList<ClientAccountEntry>& movements, const QDateTime& now,
                                             const ScoreOrderSet& orders) {
    namespace l = client_score_credit_local;
    return l::computeCreditCycleMetrics(cycle, l::readMovements(movements), now, orders);
}

double settlementSpeedScore(int days, bool open) {
    // 18 is what remains for more than 120 days.
    double score = 18;
    if (days <= 1)
        score = 100;
    else if (days <= 7)
        score = 95;
    else if (days <= 14)
        score = 88;
    else if (days <= 30)
        score = 78;
    else if (days <= 60)
        score = 62;
    else if (days <= 90)
        score = 48;
    else if (days <= 120)
        score = 32;
    // An overdue open cycle loses a further 15%: at 45 days a settled cycle scores 62 and an open
    // one 52.7.
    if (open && days > 30) score *= 0.85;
    return std::clamp(score, 0.0, 100.0);
}

double cycleRecencyWeight(const LoanCycle& cycle, const QDateTime& now) {
    // An open cycle outweighs any closed one, whose weight is at most 1. That weight halves at 120
    // days after closing (1 / 2 = 0.5) and is down to 0.25 at 360 days.
    if (cycle.open) return 1.25;
    const int d = client_score_credit_local::elapsedDays(cycle.closingDate(now), now);
    return 1.0 / (d / 120.0 + 1.0);
}

ClientScorePoints scoreCreditExperience(const QList<LoanCycle>& cycles,
                                        const QList<ClientAccountEntry>& movements, const QDateTime& now,
                                        const ScoreOrderSet& orders, double b) {
    namespace l = client_score_credit_local;
    // Without cycles the balance decides. The one-cent margin keeps rounding residue from being
    // read as unexplained debt.
    if (cycles.isEmpty()) {
        if (b >= -0.01)
            return {25, QStringLiteral(
                            "Ainda não utilizou empréstimo ou permuta — abaixo de quem já quitou crédito.")};
        return {0, QStringLiteral("Tem saldo em aberto, mas sem movimentos claros do empréstimo.")};
    }
    int closed = 0;
    bool allOpenImmature = true;
    for (const LoanCycle& c : cycles) {
        if (!c.open)
            ++closed;
        else if (!isImmatureOpenCycle(c, now))
            allOpenImmature = false;
    }
    // Applies when every cycle is open and younger than 30 days. A single settled cycle is enough
    // to go on to the averages.
    if (closed == 0 && allOpenImmature)
        return {40, QStringLiteral("Empréstimo recente — histórico de quitação ainda em formação.")};
    const l::Movements facts = l::readMovements(movements);
    // With a debt above 500, one stale open cycle sets the whole criterion to 0, whatever was
    // settled before, so this must run ahead of the averages. Example: 1000 lent, 3000 bought and
    // 200 abated after 45 days gives a ratio of 0.067, and 200 is below the 250 limit.
    if (b < -500) {
        for (const LoanCycle& c : cycles) {
            if (!c.open) continue;
            const CreditCycleMetrics m = l::computeCreditCycleMetrics(c, facts, now, orders);
            if (m.days > 30 && m.abatedRatio < 0.1 && m.abatedTotal < 0.25 * c.lentAmount)
                return {0, QStringLiteral("Empréstimo em aberto e ainda pagou pouco do que deve.")};
        }
    }
    double weights = 0.0;
    double speed = 0.0;
    double ratio = 0.0;
    for (const LoanCycle& c : cycles) {
        // The early return for immature cycles guarantees that at least one cycle gets past this
        // test, so the weights end above zero.
        if (isImmatureOpenCycle(c, now)) continue;
        const CreditCycleMetrics m = l::computeCreditCycleMetrics(c, facts, now, orders);
        const double w = cycleRecencyWeight(c, now);
        weights += w;
        speed += w * m.speedScore;
        ratio += w * m.abatedRatio;
    }
    const double speedAvg = weights > 0 ? speed / weights : 0.0;
    const double ratioAvg = weights > 0 ? ratio / weights : 0.0;
    // Speed counts 60% and the abated share 40%, scaled by 0.88, plus 2.5 per settled cycle up to
    // 12. With speed 95, ratio 1.0 and three settled cycles: (57 + 40) * 0.88 + 7.5 = 92.86, so 93
    // points. Ratios go up to 1.5 and can push the sum past 100, hence the clamp.
    const double raw = (0.6 * speedAvg + 0.4 * ratioAvg * 100.0) * 0.88 + std::min(2.5 * closed, 12.0);
    ClientScorePoints result;
    result.points = std::clamp(roundHalfAway(raw), 0, 100);
    result.detail = QStringLiteral("Em média quita ~") + l::noDecimals(ratioAvg * 100.0) +
                    QStringLiteral("% do que compra • paga em ritmo ") + l::noDecimals(speedAvg) +
                    QStringLiteral("/100 • já quitou ") + QString::number(closed) +
                    QStringLiteral(" vez(es)");
    return result;
}

ClientRecoveryHistory scoreRecoveryHistory(const QList<LoanCycle>& cycles, const QDateTime& now) {
    namespace l = client_score_credit_local;
    ClientRecoveryHistory r;
    // This return and the next one leave settledCount, settledRatio and hasEvaluableCredits at
    // their initial values; they are filled in once a ratio exists.
    if (cycles.isEmpty()) {
        r.points = 25;
        r.detail = QStringLiteral(
            "Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a");
        return r;
    }
    int settled = 0;
    int evaluable = 0;
    // Every settled cycle is also evaluable, so the ratio cannot exceed 1. Three settled, one open
    // for 40 days and one open for 10 days give 3 of 4, or 0.75, which earns 50 points.
    for (const LoanCycle& c : cycles) {
        if (!c.open) ++settled;
        if (!isImmatureOpenCycle(c, now)) ++evaluable;
    }
    if (evaluable == 0) {
        r.points = 40;
        r.detail = QStringLiteral("Empréstimo recente — ainda cedo para medir se paga bem (") +
                   QString::number(cycles.size()) + QStringLiteral(" crédito(s) em aberto).");
        return r;
    }
    const double ratio = settled / static_cast<double>(evaluable);
    // A full 100 needs every evaluable cycle settled; one open cycle of 30 days or more already
    // rules it out.
    if (ratio >= 1)
        r.points = 100;
    else if (ratio >= 0.9)
        r.points = 90;
    else if (ratio >= 0.8)
        r.points = 70;
    else if (ratio >= 0.7)
        r.points = 50;
    else
        r.points = 20;
    r.detail = QStringLiteral("Pagou ") + QString::number(settled) + QStringLiteral(" de ") +
               QString::number(evaluable) + QStringLiteral(" crédito(s) já avaliáveis (") +
               l::noDecimals(ratio * 100.0) + QStringLiteral("%).");
    r.settledCount = settled;
    r.settledRatio = ratio;
    r.hasEvaluableCredits = true;
    return r;
}

// Open cycles do not count, however large. The result is 0 when nothing has been settled.
double maiorEmprestimoQuitado(const QList<LoanCycle>& cycles) {
    double largest = 0.0;
    for (const LoanCycle& c : cycles)
        if (!c.open && c.lentAmount > largest) largest = c.lentAmount;
    return largest;
}

// ---- payment discipline inputs ---------------------------------------------------------------------

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<LoanCycle>& cycles, const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30,
    const ClientPeriodMetrics& m90, const QList<ClientAccountEntry>& movements, const QDateTime& now,
    const ScoreOrderSet& orders) {
    namespace l = client_score_credit_local;
    // Read once here and shared by all cycles below; the pointers inside stay valid because
    // `movements` outlives the loop.
    const l::Movements facts = l::readMovements(movements);
    QList<PaymentDisciplineCycleInput> inputs;
    for (const LoanCycle& c : cycles) {
        const QDateTime closing = c.closingDate(now);
        PaymentDisciplineCycleInput in;
        in.openedAt = c.openedAt;
        in.lentAmount = c.lentAmount;
        in.days = client_score_credit_local::elapsedDays(c.openedAt, closing);
        in.open = c.open;
        in.purchased = l::purchasedTotalInCycle(c, facts, now, orders);
        in.abated = l::cycleAbatedTotal(facts, closing, c.openedAt);
        in.abatementPct = l::weightedOrderAbatementPctInCycle(c, facts, now, orders);
        // A cycle still open counts as settled once abatements reach 98% of the loan, such as 980
        // of 1000. An input can therefore be open and settled at the same time.
        in.settled = !c.open || (c.lentAmount > 0 && in.abated >= 0.98 * c.lentAmount);
        in.agreedDays = l::parseAgreedDaysForCycle(facts, c.openedAt);
        const int estimate = computeRepaymentEstimate(m15, m30, m90, c.lentAmount);
        // The estimate is 0 when there is no basis for one. Leaving the field unset keeps that
        // apart from a real number of days.
        if (estimate >= 1) in.estimatedDays = estimate;
        inputs.append(in);
    }
    return inputs;
}

std::optional<int> parseAgreedDaysForCycle(const QList<ClientAccountEntry>& movements,
                                           const QDateTime& opening) {
    return client_score_credit_local::parseAgreedDaysForCycle(
        client_score_credit_local::readMovements(movements), opening);
}

double weightedOrderAbatementPctInCycle(const LoanCycle& cycle, const QList<ClientAccountEntry>& movements,
                                        const QDateTime& now, const ScoreOrderSet& orders) {
    namespace l = client_score_credit_local;
    return l::weightedOrderAbatementPctInCycle(cycle, l::readMovements(movements), now, orders);
}

int computeRepaymentEstimate(const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30,
                             const ClientPeriodMetrics& m90, double amount) {
    if (!(amount > 0)) return 0;
    // Periods are tried in order of preference, first with enough visits to be representative,
    // then with a single one. If the 30-day period has one visit and the 90-day one has three, the
    // 90-day period is used. Requiring at least one day also keeps the divisions below from
    // dividing by zero.
    const std::pair<const ClientPeriodMetrics*, int> order[] = {{&m30, 2}, {&m90, 3}, {&m15, 2},
                                                                {&m90, 1}, {&m30, 1}, {&m15, 1}};
    const ClientPeriodMetrics* reference = nullptr;
    for (const auto& [m, minDays] : order)
        if (m->distinctDays >= minDays && m->totalValue > 0) {
            reference = m;
            break;
        }
    if (!reference) return 0;
    // Assumes half of an average visit's value goes to repayment. For a debt of 1000 and a 30-day
    // period with 4 visits totalling 2000, that is 250 per visit, so 4 visits, and 4 * 30 / 4 = 30
    // days.
    const double perVisit = reference->totalValue / reference->distinctDays * 0.5;
    if (!(perVisit > 0)) return 0;
    const double visits = std::ceil(amount / perVisit);
    const double days = std::ceil(visits * reference->periodDays / reference->distinctDays);
    // Capped before the cast, since converting a double too large for int is undefined behaviour.
    return days > 1e9 ? 1000000000 : static_cast<int>(days);
}

// ---- behaviour and suggested limit -----------------------------------------------------------------

ClientScorePoints computeBehavioralAdjustments(const QList<LoanCycle>& cycles,
                                               std::optional<int> daysSinceLastSale, int longestGap,
                                               const QDateTime& now, double usualInterval,
                                               double provisionalLimit, double balance) {
    const double debt = balance < 0 ? -balance : 0.0;
    int points = 0;
    QStringList reasons;
    // At most one debt penalty applies, the heaviest first: an open cycle past 30 days, then use
    // of 80% or more of the limit, then the plain existence of debt. Owing 850 on a limit of 1000
    // costs 20; without a positive limit the usage test is skipped, which also avoids a division
    // by zero.
    if (debt > 0) {
        const bool late = std::any_of(cycles.begin(), cycles.end(), [&](const LoanCycle& c) {
            return c.open && cycleAgeDays(c, now) > 30;
        });
        if (late) {
            points -= 50;
            reasons << QStringLiteral("adiantamento/permuta atrasado no prazo combinado");
        } else if (provisionalLimit > 0 && debt / provisionalLimit >= 0.8) {
            points -= 20;
            reasons << QStringLiteral("já usou quase todo o limite de adiantamento");
        } else {
            points -= 8;
            reasons << QStringLiteral("tem adiantamento em aberto (sucesso normal em sucata)");
        }
    }
    // The text ends inside an open parenthesis, which each branch below closes with its own
    // wording.
    const QString gap =
        QStringLiteral("ficou ") + QString::number(longestGap) + QStringLiteral(" dia(s) sem comprar (");
    // Tested from the longest gap down so that just one band applies: 60 days cost 35 points, not
    // 35 + 25 + 15.
    if (longestGap >= 90) {
        points -= 50;
        reasons << gap + QStringLiteral("ausência grave no histórico)");
    } else if (longestGap >= 60) {
        points -= 35;
        reasons << gap + QStringLiteral("ausência longa no histórico)");
    } else if (longestGap >= 45) {
        points -= 25;
        reasons << gap + QStringLiteral("pausa relevante no histórico)");
    } else if (longestGap >= 30) {
        points -= 15;
        reasons << gap + QStringLiteral("pausa no histórico)");
    }
    // A client without a known interval is measured against 15 days, which also keeps the divisor
    // above zero. At that pace 38 days of absence give a ratio of 2.53 and cost 15 points; 60 days
    // give 4 and cost 30.
    const double interval = usualInterval > 0 ? usualInterval : 15.0;
    if (daysSinceLastSale) {
        const double ratio = *daysSinceLastSale / interval;
        if (ratio >= 4) {
            points -= 30;
            reasons << QStringLiteral("sumiu bem além do ritmo usual (") +
                           QString::number(*daysSinceLastSale) + QStringLiteral(" dia(s); médio ≈ ") +
                           fmt::number(interval, 1) + QStringLiteral("d)");
        } else if (ratio >= 2.5) {
            points -= 15;
            reasons << QStringLiteral("entregas recentes abaixo do ritmo médio dos últimos 30 dias");
        }
    }
    ClientScorePoints result;
    // The three penalties can add up to -130 (50 + 50 + 30), so the floor of -80 does take effect.
    result.points = std::clamp(points, -80, 40);
    result.detail = reasons.isEmpty()
                        ? QStringLiteral("Sem atraso relevante de adiantamento nem queda anômala de ritmo.")
                        : reasons.join(QStringLiteral(" • "));
    return result;
}

ClientCreditLimitSuggestion calculateCreditLimit(std::optional<int> daysSinceLastSale, int longestGap,
                                                 const ClientPeriodMetrics& m30,
                                                 const ClientPeriodMetrics& m90, int score,
                                                 double largestSettled) {
    // Each reason collected here blocks the limit by itself, and all are gathered before returning
    // so that the text names every obstacle at once.
    QStringList reasons;
    if (m90.distinctDays <= 0 || !(m90.totalValue > 0))
        reasons << QStringLiteral("sem movimentação nos últimos 90 dias");
    // The share of the limit grants nothing up to a score of 299, then 25%, 50% and 75%, and the
    // whole from 850.
    double factor = 1.0;
    if (score <= 299)
        factor = 0.0;
    else if (score <= 499)
        factor = 0.25;
    else if (score <= 699)
        factor = 0.5;
    else if (score <= 849)
        factor = 0.75;
    // The exact comparison works because factor is assigned from literals and never calculated.
    if (factor == 0.0)
        reasons << QStringLiteral("nota ") + QString::number(score) + QStringLiteral(" baixa demais");
    if (largestSettled <= kClientCreditTolerance)
        reasons << QStringLiteral("sem crédito já quitado (adiantamento/permuta)");
    if (longestGap >= 60)
        reasons << QStringLiteral("ausência longa de ") + QString::number(longestGap) +
                       QStringLiteral(" dia(s) no histórico de compras");
    // An unknown last sale adds no reason here; just a known absence of more than 30 days does.
    if (daysSinceLastSale && *daysSinceLastSale > 30)
        reasons << QStringLiteral("inativo há ") + QString::number(*daysSinceLastSale) +
                       QStringLiteral(" dia(s) desde a última venda");
    ClientCreditLimitSuggestion result;
    if (!reasons.isEmpty()) {
        result.detail =
            QStringLiteral("Limite R$ 0,00 — ") + reasons.join(QStringLiteral("; ")) + QStringLiteral(".");
        return result;
    }
    // The lower of two ceilings, 1.5 times the adjusted profit and twice the largest settled loan,
    // is scaled by the score. With a profit of 1000, a settled loan of 600 and a score of 600:
    // min(1500, 1200) * 0.5 = 600.
    result.limit =
        std::min(1.5 * lucroAjustadoForLimit(daysSinceLastSale, m30, m90), 2.0 * largestSettled) * factor;
    result.detail =
        QStringLiteral("Limite baseado no lucro recente e no maior valor já quitado, ajustado pela nota: ") +
        fmt::money(result.limit) + QStringLiteral(".");
    return result;
}

double lucroAjustadoForLimit(std::optional<int> daysSinceLastSale, const ClientPeriodMetrics& m30,
                             const ClientPeriodMetrics& m90) {
    const double interval = avgVisitIntervalDays(m30);
    const int recency = scoreOperationalRecency(daysSinceLastSale, interval);
    // Sixteen distinct purchase days in the 90-day metrics give full presence, and more add
    // nothing.
    const double presence = std::min(m90.distinctDays / 16.0, 1.0);
    // Profit is scaled by recency and presence: 800 with recency 90 and 12 purchase days becomes
    // 800 * 0.75 * 0.75 = 450. A loss counts as 0, so it cannot produce a negative limit.
    return std::max(m30.profit, 0.0) * (recency / 120.0) * presence;
}

}  // namespace client_score_detail

}  // namespace vk
