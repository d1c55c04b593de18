/*
 * Turns a list of orders into the points of a purchases-over-time chart, together with its axis
 * labels, busiest point and clock texts. buildFlowPoints does the main work in sequence: it keeps
 * the purchases, settles the range from the filter, picks the bucket size from that range, counts
 * into a hash and then writes the axis from the hash. The functions share no state, and the
 * current moment comes in as an argument, so the same input gives the same result.
 */
#include "presentation/features/orders/utils/orders_flow_rules.h"

#include "presentation/features/orders/utils/orders_list_rules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vk::orders_flow {

namespace orders_flow_detail {

// A day's last second with no fraction: the range the "today" and "month" buckets use.
QDateTime lastSecond(const QDate& date) {
    // From midnight this makes a range of 86,399 seconds, just under the 24 hours that
    // buildFlowPoints tests, so a single ordinary day is shown by hour.
    return QDateTime(date, QTime(23, 59, 59));
}

// 1 for Sunday through 7 for Saturday.
int weekdayKey(const QDate& date) {
    // Qt numbers Monday 1 through Sunday 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

}  // namespace orders_flow_detail

QDateTime startOfDay(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

QDateTime endOfDay(const QDate& date) {
    return QDateTime(date, QTime(23, 59, 59, 999));
}

std::optional<std::pair<QDateTime, QDateTime>> quickFilterRange(OrdersFilter filter, const QDateTime& now) {
    const QDate today = now.date();
    switch (filter) {
        case OrdersFilter::all:
            // On 29 February addYears falls back to the 28th when the earlier year is not a leap
            // year.
            return std::make_pair(startOfDay(today.addYears(-10)), endOfDay(today));
        case OrdersFilter::today:
            return std::make_pair(startOfDay(today), endOfDay(today));
        case OrdersFilter::month: {
            const QDate first(today.year(), today.month(), 1);
            // Stepping to the next month and back one day finds the last day whatever the month's
            // length: 1 February 2024 goes to 1 March, then to 29 February.
            return std::make_pair(startOfDay(first), endOfDay(first.addMonths(1).addDays(-1)));
        }
        case OrdersFilter::customRange:
            return std::nullopt;
    }
    return std::nullopt;
}

FlowComputation buildFlowPoints(const QList<OrderSummary>& orders, OrdersFilter filter,
                                const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                const QDateTime& now) {
    namespace d = orders_flow_detail;
    // The pointers refer into the caller's list, which stays unchanged during the call, so no
    // order is copied.
    QList<const OrderSummary*> purchases;
    purchases.reserve(orders.size());
    for (const OrderSummary& o : orders)
        if (orders_list::isPurchase(o.transactionType)) purchases.append(&o);
    FlowComputation out;
    // Without a purchase the result has no points at all. Purchases that merely fall outside the
    // range still get an axis, with zero counts.
    if (purchases.isEmpty()) return out;

    const QDate today = now.date();
    QDateTime a;
    QDateTime b;
    // A custom range lacking either bound drops to the last branch and uses the span of the
    // purchases instead.
    if (filter == OrdersFilter::customRange && start && end) {
        a = *start;
        b = *end;
    } else if (filter == OrdersFilter::today) {
        a = startOfDay(today);
        b = d::lastSecond(today);
    } else if (filter == OrdersFilter::month) {
        const QDate first(today.year(), today.month(), 1);
        a = startOfDay(first);
        b = d::lastSecond(first.addMonths(1).addDays(-1));
    } else {
        // Both bounds are set by the first dated purchase, so testing lo alone below also covers
        // hi. With no dated purchase, today is used.
        std::optional<QDateTime> lo;
        std::optional<QDateTime> hi;
        for (const OrderSummary* o : std::as_const(purchases)) {
            if (!o->timestamp) continue;
            if (!lo || *o->timestamp < *lo) lo = o->timestamp;
            if (!hi || *o->timestamp > *hi) hi = o->timestamp;
        }
        if (lo) {
            a = *lo;
            b = *hi;
        } else {
            a = startOfDay(today);
            b = d::lastSecond(today);
        }
    }

    // The order of the tests matters: a short range goes by hour even across a month's end. The
    // day kind is left for ranges inside one calendar month, so its axis has at most 31 points.
    if (a.msecsTo(b) < qint64(24) * 3600 * 1000)
        out.kind = FlowBucketKind::hour;
    else if (filter == OrdersFilter::month || a.date().year() != b.date().year() ||
             a.date().month() != b.date().month())
        out.kind = FlowBucketKind::weekday;
    else
        out.kind = FlowBucketKind::day;

    // Keys: the hour since the epoch day for hours, the Julian day for days, 1..7 for weekdays.
    QHash<qint64, int> counts;
    for (const OrderSummary* o : std::as_const(purchases)) {
        if (!o->timestamp) continue;
        const QDateTime& t = *o->timestamp;
        // Both ends of the range are included.
        if (t < a || t > b) continue;
        qint64 key = 0;
        switch (out.kind) {
            case FlowBucketKind::hour:
                // The day is part of the key, so 09h on two dates stays two separate counts.
                key = t.date().toJulianDay() * 24 + t.time().hour();
                break;
            case FlowBucketKind::day:
                key = t.date().toJulianDay();
                break;
            case FlowBucketKind::weekday:
                key = d::weekdayKey(t.date());
                break;
        }
        ++counts[key];
        if (!out.first || t < *out.first) out.first = t;
        if (!out.last || t > *out.last) out.last = t;
    }

    switch (out.kind) {
        case FlowBucketKind::hour: {
            // The axis is trimmed to the hours of the first and last counted purchase: on one day,
            // 08:10 and 17:45 give ten points, 08h to 17h. With nothing counted it runs from 00h
            // to 23h.
            const int from = out.first ? out.first->time().hour() : 0;
            const int to = out.last ? out.last->time().hour() : 23;
            const qint64 day = a.date().toJulianDay() * 24;
            for (int h = from; h <= to; ++h)
                out.points.append(
                    FlowPoint{QStringLiteral("%1h").arg(h, 2, 10, QLatin1Char('0')), counts.value(day + h)});
            break;
        }
        case FlowBucketKind::day:
            // Days without purchases get a point too, because value() gives 0 for a key not in the
            // hash.
            for (QDate date = a.date(); date <= b.date(); date = date.addDays(1))
                out.points.append(
                    FlowPoint{date.toString(QStringLiteral("dd/MM")), counts.value(date.toJulianDay())});
            break;
        case FlowBucketKind::weekday: {
            // The order must match weekdayKey, whose key 1 is Sunday.
            static const char* names[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
            for (int k = 1; k <= 7; ++k)
                out.points.append(FlowPoint{QString::fromLatin1(names[k - 1]), counts.value(k)});
            break;
        }
    }
    for (const FlowPoint& p : std::as_const(out.points)) out.total += p.count;
    return out;
}

QString kindName(FlowBucketKind kind) {
    switch (kind) {
        case FlowBucketKind::hour:
            return QStringLiteral("Horas");
        case FlowBucketKind::day:
            return QStringLiteral("Dias");
        case FlowBucketKind::weekday:
            return QStringLiteral("Dias da semana");
    }
    return {};
}

std::pair<QString, int> peak(const QList<FlowPoint>& points) {
    if (points.isEmpty()) return {QStringLiteral("-"), 0};
    int best = 0;
    // The strict comparison keeps the earlier of equal counts: 3, 5, 5 picks the second point.
    for (int i = 1; i < points.size(); ++i)
        if (points[i].count > points[best].count) best = i;
    return {points[best].label, points[best].count};
}

QString timeText(const std::optional<QDateTime>& at) {
    return at ? at->toString(QStringLiteral("HH:mm")) : QStringLiteral("-");
}

ChartLayout chartLayout(const QList<FlowPoint>& points) {
    ChartLayout out;
    const int n = int(points.size());
    // Six points would need 288 and get the minimum of 320; seven get 336.
    out.scrollWidth = std::max(320, 48 * n);
    // This must come before points.first(), which needs a non-empty list.
    if (n == 0) return out;
    const int step = n > 40 ? 2 : 1;
    for (int i = 0; i < n; i += step) out.labelledPoints.append(i);
    double lo = points.first().count;
    double hi = lo;
    for (const FlowPoint& p : points) {
        lo = std::min<double>(lo, p.count);
        hi = std::max<double>(hi, p.count);
    }
    double range = hi - lo;
    // With equal counts the range would be zero and the five labels identical. A range of 1 above
    // a count of 3 gives 4, 4, 4, 3, 3.
    if (std::fabs(range) < 0.001) range = 1;
    // The labels run from the highest value down, rounded to whole numbers: counts from 0 to 10
    // give 10, 8, 5, 3, 0.
    for (int i = 0; i <= 4; ++i)
        out.valueLabels.append(QString::number(qint64(std::round(lo + range * (4 - i) / 4.0))));
    return out;
}

}  // namespace vk::orders_flow
