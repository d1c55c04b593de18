/*
 * Checks how purchases are counted over time for a chart: which range a filter stands for, whether
 * the range is split into hours, days or weekdays, and how many purchases fall into each point.
 * The cases pass the current time in as an argument, so the results do not depend on the day of
 * the run. The points then feed the peak, the texts and the chart layout, which are checked at
 * their limits.
 */
#include "presentation/features/orders/utils/orders_flow_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using orders_flow::FlowBucketKind;

namespace test_orders_flow_rules_detail {

// Every order gets the number "1", so the totals below also show that orders are counted one by
// one and not by distinct number. Passing another type makes an order that the count must ignore.
OrderSummary purchase(const QDateTime& at, const QString& type = QStringLiteral("compra")) {
    OrderSummary o;
    o.orderNumber = QStringLiteral("1");
    o.transactionType = type;
    o.timestamp = at;
    return o;
}

// The default of 10:00 keeps cases that care only about the date away from the edges of the day.
QDateTime at(int y, int m, int d, int h = 10, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

QStringList labels(const orders_flow::FlowComputation& c) {
    QStringList out;
    for (const auto& p : c.points) out << p.label;
    return out;
}

// Runs parallel to labels(): the value at an index belongs to the label at the same index.
QList<int> counts(const orders_flow::FlowComputation& c) {
    QList<int> out;
    for (const auto& p : c.points) out << p.count;
    return out;
}

}  // namespace test_orders_flow_rules_detail

class OrdersFlowRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void quickRanges() {
        // 29 February of a leap year, a Thursday.
        const QDateTime now(QDate(2024, 2, 29), QTime(15, 0));
        const auto today = orders_flow::quickFilterRange(OrdersFilter::today, now);
        QCOMPARE(today->first, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        // The end is the last millisecond of the day, so both ends of the range belong to it.
        QCOMPARE(today->second, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
        const auto month = orders_flow::quickFilterRange(OrdersFilter::month, now);
        QCOMPARE(month->first, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
        QCOMPARE(month->second.date(), QDate(2024, 2, 29));
        const auto all = orders_flow::quickFilterRange(OrdersFilter::all, now);
        // Ten years back there is no 29 February, so the start falls on the 28th.
        QCOMPARE(all->first.date(), QDate(2014, 2, 28));
        // A custom range has no bounds of its own. They have to come from the caller, as
        // customRanges() does.
        QVERIFY(!orders_flow::quickFilterRange(OrdersFilter::customRange, now));
    }

    void noPurchases() {
        namespace t = test_orders_flow_rules_detail;
        // The only order is a sale, so nothing is left to count and the list of points is empty.
        // That differs from purchases that all lie outside the range, which give zero points for
        // the whole day.
        const auto c =
            orders_flow::buildFlowPoints({t::purchase(t::at(2026, 1, 15), QStringLiteral("venda"))},
                                         OrdersFilter::today, std::nullopt, std::nullopt, t::at(2026, 1, 15));
        QCOMPARE(c.kind, FlowBucketKind::hour);
        QVERIFY(c.points.isEmpty());
        QCOMPARE(c.total, 0);
        // With no points there is no label to name, so a dash and 0 are returned.
        QCOMPARE(orders_flow::peak(c.points), std::make_pair(QStringLiteral("-"), 0));
        QCOMPARE(orders_flow::timeText(c.first), QStringLiteral("-"));
        QCOMPARE(orders_flow::kindName(c.kind), QStringLiteral("Horas"));
    }

    void todayByHour() {
        namespace t = test_orders_flow_rules_detail;
        const QDateTime now = t::at(2026, 1, 12, 18);  // a Monday
        // The times are out of order on purpose. One purchase is from the day before and one order
        // is a sale, so four of the six count.
        const QList<OrderSummary> orders{
            t::purchase(t::at(2026, 1, 12, 8, 5)),  t::purchase(t::at(2026, 1, 12, 10, 30)),
            t::purchase(t::at(2026, 1, 12, 8, 50)), t::purchase(t::at(2026, 1, 12, 10, 1)),
            t::purchase(t::at(2026, 1, 11, 9)),     t::purchase(t::at(2026, 1, 12, 9), "venda")};
        const auto c =
            orders_flow::buildFlowPoints(orders, OrdersFilter::today, std::nullopt, std::nullopt, now);
        QCOMPARE(c.kind, FlowBucketKind::hour);
        // The hours run from the first purchase to the last, not over the whole day. 09h lies
        // between them and stays with 0, since the sale at nine does not count.
        QCOMPARE(t::labels(c), (QStringList{"08h", "09h", "10h"}));
        QCOMPARE(t::counts(c), (QList<int>{2, 0, 2}));
        QCOMPARE(c.total, 4);
        // Ties go to the earliest point.
        QCOMPARE(orders_flow::peak(c.points), std::make_pair(QStringLiteral("08h"), 2));
        QCOMPARE(orders_flow::timeText(c.first), QStringLiteral("08:05"));
        // First and last go by time and not by position: 10:30 is listed before 10:01.
        QCOMPARE(orders_flow::timeText(c.last), QStringLiteral("10:30"));

        // Purchases, none inside today: 24 zero hours, peak 00h with 0.
        const auto empty = orders_flow::buildFlowPoints({t::purchase(t::at(2026, 1, 11, 9))},
                                                        OrdersFilter::today, std::nullopt, std::nullopt, now);
        QCOMPARE(empty.points.size(), 24);
        QCOMPARE(empty.points.first().label, QStringLiteral("00h"));
        QCOMPARE(empty.points.last().label, QStringLiteral("23h"));
        QCOMPARE(orders_flow::peak(empty.points), std::make_pair(QStringLiteral("00h"), 0));
    }

    void monthByWeekday() {
        namespace t = test_orders_flow_rules_detail;
        const QDateTime now = t::at(2026, 1, 31, 12);
        // The purchase at midnight on the 1st, a Thursday, sits on the very start of the month and
        // counts. The one on 1 February is outside.
        const QList<OrderSummary> orders{t::purchase(t::at(2026, 1, 4)),   // Sunday
                                         t::purchase(t::at(2026, 1, 10)),  // Saturday
                                         t::purchase(t::at(2026, 1, 17)),  // Saturday
                                         t::purchase(t::at(2026, 1, 1, 0, 0)),
                                         t::purchase(t::at(2026, 2, 1))};
        const auto c =
            orders_flow::buildFlowPoints(orders, OrdersFilter::month, std::nullopt, std::nullopt, now);
        QCOMPARE(c.kind, FlowBucketKind::weekday);
        // The week starts on Sunday, unlike QDate::dayOfWeek(), where Monday is 1 and Sunday is 7.
        // All seven days appear, even those with 0.
        QCOMPARE(t::labels(c), (QStringList{"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"}));
        QCOMPARE(t::counts(c), (QList<int>{1, 0, 0, 0, 1, 0, 2}));
        QCOMPARE(c.total, 4);
        QCOMPARE(orders_flow::kindName(c.kind), QStringLiteral("Dias da semana"));
    }

    // The split depends on the calendar and not only on length: 5 to 9 January stays within a
    // month and gives five days, while 30 January to 2 February is just four days but crosses into
    // another month and gives weekdays.
    void customRanges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("points");
        QTest::newRow("one day") << QDate(2026, 1, 5) << QDate(2026, 1, 5) << int(FlowBucketKind::hour) << 24;
        QTest::newRow("within a month")
            << QDate(2026, 1, 5) << QDate(2026, 1, 9) << int(FlowBucketKind::day) << 5;
        QTest::newRow("across months")
            << QDate(2026, 1, 30) << QDate(2026, 2, 2) << int(FlowBucketKind::weekday) << 7;
    }
    void customRanges() {
        namespace t = test_orders_flow_rules_detail;
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, kind);
        QFETCH(int, points);
        const QDateTime start = orders_flow::startOfDay(from);
        const QDateTime end = orders_flow::endOfDay(to);
        // A purchase exactly at each end of the range counts.
        const QList<OrderSummary> orders{t::purchase(start), t::purchase(end)};
        // The current time lies after every range in the table, so only the given start and end
        // can decide the result.
        const auto c =
            orders_flow::buildFlowPoints(orders, OrdersFilter::customRange, start, end, t::at(2026, 3, 1));
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.points.size(), points);
        QCOMPARE(c.total, 2);
        // Only the day split has labels that depend on the dates, written as day and month, and
        // the two purchases land on the first and last of the five.
        if (kind == int(FlowBucketKind::day)) {
            QCOMPARE(c.points.first().label, QStringLiteral("05/01"));
            QCOMPARE(t::counts(c), (QList<int>{1, 0, 0, 0, 1}));
        }
    }

    // For the filter without limits, the span between the first and last purchase picks the split,
    // not the ten-year range: one date gives hours, one month gives days, and more gives weekdays.
    void allBySpan() {
        namespace t = test_orders_flow_rules_detail;
        const QDateTime now = t::at(2026, 3, 1);
        const auto hours = orders_flow::buildFlowPoints(
            {t::purchase(t::at(2026, 1, 5, 8)), t::purchase(t::at(2026, 1, 5, 11))}, OrdersFilter::all,
            std::nullopt, std::nullopt, now);
        QCOMPARE(hours.kind, FlowBucketKind::hour);
        // From 08h to 11h, both included.
        QCOMPARE(hours.points.size(), 4);
        const auto days =
            orders_flow::buildFlowPoints({t::purchase(t::at(2026, 1, 5)), t::purchase(t::at(2026, 1, 8))},
                                         OrdersFilter::all, std::nullopt, std::nullopt, now);
        QCOMPARE(days.kind, FlowBucketKind::day);
        QCOMPARE(days.points.size(), 4);
        const auto weekdays =
            orders_flow::buildFlowPoints({t::purchase(t::at(2025, 12, 30)), t::purchase(t::at(2026, 1, 2))},
                                         OrdersFilter::all, std::nullopt, std::nullopt, now);
        QCOMPARE(weekdays.kind, FlowBucketKind::weekday);
        // Without any timestamp: the today range, counting nothing.
        OrderSummary undated;
        // There is a purchase, but no date to take a span from. The result is the full day of zero
        // points and not the empty list that noPurchases() expects.
        undated.transactionType = QStringLiteral("compra");
        const auto none =
            orders_flow::buildFlowPoints({undated}, OrdersFilter::all, std::nullopt, std::nullopt, now);
        QCOMPARE(none.kind, FlowBucketKind::hour);
        QCOMPARE(none.points.size(), 24);
        QCOMPARE(none.total, 0);
    }

    void chartLabelsAndStride() {
        QList<orders_flow::FlowPoint> equal(3, orders_flow::FlowPoint{QStringLiteral("x"), 5});
        // Equal values would leave a scale without height. The labels match one from 5 to 6 in
        // quarter steps, rounded: 6, 5.75, 5.5, 5.25 and 5 read as 6, 6, 6, 5, 5.
        QCOMPARE(orders_flow::chartLayout(equal).valueLabels, (QStringList{"6", "6", "6", "5", "5"}));
        const QList<orders_flow::FlowPoint> rising{{"a", 10}, {"b", 20}, {"c", 30}};
        const auto layout = orders_flow::chartLayout(rising);
        // Labels run from the top down in four equal steps, here (30 - 10) / 4 = 5.
        QCOMPARE(layout.valueLabels, (QStringList{"30", "25", "20", "15", "10"}));
        QCOMPARE(layout.labelledPoints, (QList<int>{0, 1, 2}));
        // Three points at 48 each would need only 144, so the minimum width of 320 applies.
        QCOMPARE(layout.scrollWidth, 320);
        QList<orders_flow::FlowPoint> many(41, orders_flow::FlowPoint{QStringLiteral("d"), 1});
        const auto wide = orders_flow::chartLayout(many);
        // Above 40 points every second one is labelled: 0, 2, up to 40 makes 21 labels, and the
        // last point keeps its own.
        QCOMPARE(wide.labelledPoints.size(), 21);
        QCOMPARE(wide.labelledPoints.last(), 40);
        QCOMPARE(wide.scrollWidth, 48 * 41);
        // Exactly 40 points is still within the limit, so all of them are labelled.
        QCOMPARE(orders_flow::chartLayout(many.mid(0, 40)).labelledPoints.size(), 40);
    }
};

VK_TEST_CLASS(OrdersFlowRulesTest)
#include "test_orders_flow_rules.moc"
