/*
 * Times three parts of the client score analytics over generated data: the evolution series from
 * raw orders, the same series from orders read beforehand, and the weighted cycles with the
 * anti-inflation step. The generators hang their dates on one fixed instant, which the timed calls
 * also receive as the present, so runs on different days do the same work. Input lists are built
 * before the timing loop, and what stands inside it is the cost being measured.
 */
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_score_analytics.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace bench_client_score_analytics_detail {

const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// `count` purchase orders, one every few hours back from now (about two years for 5,000).
QList<vk::ScoreOrder> orders(int count) {
    QList<vk::ScoreOrder> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        vk::ScoreOrder o;
        o.insert(QStringLiteral("orderNumber"), QString::number(100000 + i));
        // The qint64 cast widens the product: in a 32-bit int, i * 10,800 seconds would overflow
        // from i = 198,842 on.
        o.insert(QStringLiteral("timestamp"),
                 kNow.addSecs(-static_cast<qint64>(i) * 3 * 3600).toString(Qt::ISODate));
        o.insert(QStringLiteral("total"), 150.0 + (i % 17) * 12.5);
        // Profit is text with a decimal comma, "1,5" for i = 41, while the total is a plain
        // number.
        o.insert(QStringLiteral("lucro"), QStringLiteral("%1,5").arg(i % 40));
        out.append(o);
    }
    return out;
}

// `count` movements: an advance, two payments that leave it partly owed, one that settles it.
QList<vk::ClientAccountEntry> movements(int count) {
    QList<vk::ClientAccountEntry> out;
    out.reserve(count);
    double balance = 0.0;
    for (int i = 0; i < count; ++i) {
        vk::ClientAccountEntry e;
        e.id = i + 1;
        const int step = i % 4;
        e.tipoMovimento = step == 0 ? QStringLiteral("ADIANTAMENTO") : QStringLiteral("PAGAMENTO_CLIENTE");
        e.valor = step == 0 ? -300.0 : 100.0;
        // The balance runs -300, -200, -100, 0 and starts over. These whole amounts are exact in a
        // double, so a settled debt is exactly zero.
        balance += e.valor;
        e.saldoApos = balance;
        // Oldest first, two days apart: of 500 movements the first lies 1,000 days back and the
        // last 2 days back.
        e.dataMovimento = kNow.addDays(-(count - i) * 2);
        out.append(e);
    }
    return out;
}

// The score's diagnostic line would flood the output: dropped while measuring.
struct QuietLog {
    // The message handler is global to the process, so the object must live as long as the loop it
    // quiets; the destructor puts the earlier handler back.
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ~QuietLog() { qInstallMessageHandler(previous); }
};

}  // namespace bench_client_score_analytics_detail

// The evolution chart is rebuilt on the UI thread at every period chip.
static void BM_ClientScoreEvolutionSeries(benchmark::State& state) {
    namespace b = bench_client_score_analytics_detail;
    const QList<vk::ScoreOrder> orders = b::orders(static_cast<int>(state.range(0)));
    const QList<vk::ClientAccountEntry> movements = b::movements(500);
    const auto cycles = vk::ClientConfidenceScoreAnalytics::buildWeightedCycles(movements, b::kNow);
    const vk::ClientConfidenceScoreAnalytics::ProfitReader profit =
        &vk::client_score_detail::readOrderProfitEstimate;
    for (auto _ : state) {
        // This overload takes the raw orders and the profit reader, so going through the orders is
        // part of the measured time.
        const auto series = vk::ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            cycles, vk::ClientEvolutionFilter::all, movements, b::kNow, profit, orders);
        benchmark::DoNotOptimize(series);
    }
}
BENCHMARK(BM_ClientScoreEvolutionSeries)->Arg(5000)->Unit(benchmark::kMillisecond);

// A period chip on the score tab: the series from the orders the computation already read.
static void BM_ClientScoreEvolutionChip(benchmark::State& state) {
    namespace b = bench_client_score_analytics_detail;
    const QList<vk::ScoreOrder> orders = b::orders(static_cast<int>(state.range(0)));
    const QList<vk::ClientAccountEntry> movements = b::movements(500);
    const auto cycles = vk::ClientConfidenceScoreAnalytics::buildWeightedCycles(movements, b::kNow);
    // Read once outside the loop, which is the difference from the benchmark above.
    const auto read = vk::ClientConfidenceScoreAnalytics::readEvolutionOrders(
        orders, &vk::client_score_detail::readOrderProfitEstimate);
    const vk::ClientEvolutionFilter filters[] = {
        vk::ClientEvolutionFilter::d30, vk::ClientEvolutionFilter::m12, vk::ClientEvolutionFilter::all};
    int next = 0;
    for (auto _ : state) {
        // The three periods take turns, so the reported time is an average over a short, a middle
        // and the full range.
        const auto series = vk::ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            cycles, filters[next++ % 3], movements, b::kNow, read);
        benchmark::DoNotOptimize(series);
    }
}
BENCHMARK(BM_ClientScoreEvolutionChip)->Arg(5000)->Unit(benchmark::kMillisecond);

// The weighted cycles and the final score, once per computation.
static void BM_ClientScoreWeightedCycles(benchmark::State& state) {
    namespace b = bench_client_score_analytics_detail;
    const QList<vk::ClientAccountEntry> movements = b::movements(static_cast<int>(state.range(0)));
    const b::QuietLog quiet;
    for (auto _ : state) {
        const auto cycles = vk::ClientConfidenceScoreAnalytics::buildWeightedCycles(movements, b::kNow);
        // The cycles are used here, so both steps are timed as one. The span starts 730 days back
        // while 500 movements reach 1,000, so some of the history lies before it.
        const auto anti = vk::ClientConfidenceScoreAnalytics::applyAntiInflation(
            300, cycles, b::kNow.addYears(-2), b::kNow, 500, 5000, 40);
        benchmark::DoNotOptimize(anti);
    }
}
BENCHMARK(BM_ClientScoreWeightedCycles)->Arg(500)->Unit(benchmark::kMicrosecond);
