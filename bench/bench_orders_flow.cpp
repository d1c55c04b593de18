/*
 * Times buildFlowPoints over the same generated orders with three ranges: one day, one month and
 * no limits. The current time is passed in as a fixed value, so the figures don't depend on the
 * day of the run.
 */
#include "presentation/features/orders/utils/orders_flow_rules.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace bench_orders_flow_detail {

// A year of orders, four in five of them purchases, spread over the hours of the working day.
QList<vk::OrderSummary> orders(int count) {
    QList<vk::OrderSummary> out;
    out.reserve(count);
    const QDateTime base(QDate(2025, 1, 1), QTime(7, 0));
    for (int i = 0; i < count; ++i) {
        vk::OrderSummary o;
        o.orderNumber = QString::number(i);
        o.transactionType = i % 5 == 0 ? QStringLiteral("venda") : QStringLiteral("compra");
        // Day, hour and minute cycle separately: order 400 is 35 days, 4 hours and 46 minutes
        // after the base, 5 February at 11:46. The latest time is 17:58, so no order spills into
        // the next day.
        o.timestamp = base.addDays(i % 365).addSecs(qint64(i % 11) * 3600 + (i % 59) * 60);
        out.append(std::move(o));
    }
    return out;
}

}  // namespace bench_orders_flow_detail

// Bucketing 20,000 orders by hour, by day and by weekday (goal: under 20 ms for the three).
void ordersFlowBucketing20000(benchmark::State& state) {
    const QList<vk::OrderSummary> input = bench_orders_flow_detail::orders(20000);
    const QDateTime now(QDate(2025, 6, 15), QTime(18, 0));
    // 10 June is 160 days after the base, a day that 55 of the 20,000 orders fall on.
    const QDateTime dayStart(QDate(2025, 6, 10), QTime(0, 0));
    const QDateTime dayEnd(QDate(2025, 6, 10), QTime(23, 59, 59, 999));
    const QDateTime monthEnd(QDate(2025, 6, 30), QTime(23, 59, 59, 999));
    for (auto _ : state) {
        const auto hours =
            vk::orders_flow::buildFlowPoints(input, vk::OrdersFilter::customRange, dayStart, dayEnd, now);
        const auto days = vk::orders_flow::buildFlowPoints(
            input, vk::OrdersFilter::customRange, QDateTime(QDate(2025, 6, 1), QTime(0, 0)), monthEnd, now);
        const auto weekdays =
            vk::orders_flow::buildFlowPoints(input, vk::OrdersFilter::all, std::nullopt, std::nullopt, now);
        benchmark::DoNotOptimize(hours.total + days.total + weekdays.total);
    }
    // Each iteration hands over the whole list three times, hence the factor 3.
    state.SetItemsProcessed(state.iterations() * input.size() * 3);
}
BENCHMARK(ordersFlowBucketing20000)->Unit(benchmark::kMillisecond);
