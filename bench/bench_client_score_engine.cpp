/*
 * Times the local part of the client score, from filtering the orders to the final credit status,
 * over a generated history. A fixture is built once per run and then only read, so the loops
 * measure the computation and not the setup. One benchmark reports times for two history sizes,
 * and the other runs both sizes in the same iteration and reports their ratio, which shows how the
 * cost grows with the number of orders.
 */
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_credit_limit.h"
#include "domain/usecases/client_payment_discipline.h"
#include "domain/usecases/client_score_credit.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace bench_client_score_engine_detail {

const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// Inputs of one computation. The items are keyed by the order number as text, so the keys must be
// written exactly like the "orderNumber" of the orders.
struct Fixture {
    vk::ContactSummary client;
    QList<vk::ScoreOrder> orders;
    vk::ScoreItemsByOrder items;
    QList<vk::ClientAccountEntry> movements;
};

// A yard's whole order history as pages bring it: `count` purchase orders over the years, of
// which 300 in the last 90 days carry five item lines each; one order in three is another
// client's. 500 movements: advances paid back in two or three payments against orders.
Fixture build(int count) {
    Fixture f;
    f.client.id = QStringLiteral("42");
    f.client.nome = QStringLiteral("Ferro Velho Silva");
    for (int i = 0; i < count; ++i) {
        vk::ScoreOrder o;
        const bool recent = i < 300;
        // Recent orders are 432 minutes apart, so the 300th is 129,168 minutes (89.7 days) old and
        // still inside the 90-day window. The next one starts at 141,100 minutes, about 98 days.
        // Older orders follow every 37 minutes, so a larger count only deepens the past: 36,000
        // orders reach back some 1,015 days and 72,000 some 1,940, with the same recent orders in
        // both.
        const qint64 minutes = recent ? static_cast<qint64>(i) * 432 : 130000 + static_cast<qint64>(i) * 37;
        o.insert(QStringLiteral("orderNumber"), QString::number(100000 + i));
        o.insert(QStringLiteral("timestamp"), kNow.addSecs(-minutes * 60).toString(Qt::ISODate));
        o.insert(QStringLiteral("total"), 150.0 + (i % 17) * 12.5);
        o.insert(QStringLiteral("clienteId"), i % 3 == 2 ? QStringLiteral("7") : QStringLiteral("42"));
        // The other client's name is the first word of this client's, so a filter that accepted
        // partial names would let these orders through.
        o.insert(QStringLiteral("clientName"), i % 3 == 2 ? QStringLiteral("Ferro") : f.client.nome);
        f.orders.append(o);
        if (recent) {
            QList<vk::ScoreItem> lines;
            for (int l = 0; l < 5; ++l) {
                vk::ScoreItem item;
                item.insert(QStringLiteral("materialId"), QString::number(l + 1));
                item.insert(QStringLiteral("quantidade"), QStringLiteral("%1,5").arg(10 + l));
                item.insert(QStringLiteral("valor"), 2.0 + l);
                // The second price stays 0.6 above the first on every line, whatever the material.
                item.insert(QStringLiteral("valor_venda"), 2.6 + l);
                lines.append(item);
            }
            f.items.insert(QString::number(100000 + i), lines);
        }
    }
    for (int i = 0; i < 500; ++i) {
        vk::ClientAccountEntry e;
        e.id = i + 1;
        const int step = i % 4;
        e.tipoMovimento = step == 0 ? QStringLiteral("ADIANTAMENTO")
                                    : (step == 3 ? QStringLiteral("ABATIMENTO_DIVIDA")
                                                 : QStringLiteral("PAGAMENTO_CLIENTE"));
        // One advance of 300 is cleared by three entries of 100, so every group of four nets to
        // zero.
        e.valor = step == 0 ? -300.0 : 100.0;
        e.dataMovimento = kNow.addDays(-(500 - i) * 2);
        if (step != 0) {
            // Payments point at existing orders: i = 5 gives order 100035. The modulo matters just
            // for counts below about 3,500, where i * 7 could pass the last order.
            e.pedidoId = 100000 + (i * 7) % count;
            e.tipoPedido = QStringLiteral("COMPRA");
        } else if (i % 8 == 0) {
            // Reached for advances only, and for every second one of them (i = 0, 8, 16), so
            // advances with and without a term in the note both occur.
            e.observacao = QStringLiteral("prazo de 20 dias");
        }
        f.movements.append(e);
    }
    return f;
}

// Everything the score computes locally once the orders, items and movements are loaded.
void computeScore(const Fixture& f) {
    using namespace vk::client_score_detail;
    // Left empty, so the period metrics get no prices from this map.
    const vk::ScorePriceMap prices;
    QList<vk::ScoreOrder> own;
    own.reserve(f.orders.size());
    for (const vk::ScoreOrder& o : f.orders)
        if (matchesClient(f.client, o)) own.append(o);
    // One set is built from the client's own orders, two thirds of the total, and serves the three
    // windows, the last sale, the largest gap and the first date.
    const vk::ScoreOrderSet set(own);
    // The windows are nested and hold about 34, 67 and 200 of the client's orders, whichever
    // fixture is used.
    const auto m15 = buildPeriodMetrics(f.items, set.inPeriod(kNow.addDays(-15), kNow), 15, prices);
    const auto m30 = buildPeriodMetrics(f.items, set.inPeriod(kNow.addDays(-30), kNow), 30, prices);
    const auto m90 = buildPeriodMetrics(f.items, set.inPeriod(kNow.addDays(-90), kNow), 90, prices);
    const auto since = set.daysSinceLastSale(kNow);
    const int gap = set.maxPurchaseGapDays();
    const int relationship = relationshipDays(set.firstDate(), kNow);
    // Nothing below uses this value, so without the sink the compiler could drop the call.
    benchmark::DoNotOptimize(relationship);
    // Built before the scores because the experience, recovery, largest loan, discipline and
    // behaviour steps all take these cycles.
    const auto cycles = buildCreditCycles(f.movements, kNow);
    const auto financial = scoreConfidenceFinancial(kNow, f.movements, kNow.addMonths(-12), -200.0);
    const auto experience = scoreCreditExperience(cycles, f.movements, kNow, set, -200.0);
    const auto recovery = scoreRecoveryHistory(cycles, kNow);
    const double largest = maiorEmprestimoQuitado(cycles);
    const auto inputs = buildPaymentDisciplineInputs(cycles, m15, m30, m90, f.movements, kNow, set);
    const auto discipline = vk::ClientPaymentDisciplineScoring::evaluate(600, inputs, kNow);
    // Must precede the next two steps, which take its limit. The 700 here and the 600 above are
    // constants, not results of the earlier scores, so the steps can be timed without being
    // chained.
    const auto limit = calculateCreditLimit(since, gap, m30, m90, 700, largest);
    const auto behaviour = computeBehavioralAdjustments(cycles, since, gap, kNow, avgVisitIntervalDays(m30),
                                                        limit.limit, -200.0);
    const auto status =
        vk::ClientCreditLimitCalculator::compute(since, f.movements, kNow, largest, -200.0, limit.limit);
    benchmark::DoNotOptimize(financial);
    benchmark::DoNotOptimize(experience);
    benchmark::DoNotOptimize(recovery);
    benchmark::DoNotOptimize(discipline);
    benchmark::DoNotOptimize(behaviour);
    benchmark::DoNotOptimize(status);
}

}  // namespace bench_client_score_engine_detail

// Compare the two sizes to see the growth; for a steadier comparison use the ratio benchmark
// below.
static void BM_ClientScoreEngine(benchmark::State& state) {
    namespace b = bench_client_score_engine_detail;
    const b::Fixture f = b::build(static_cast<int>(state.range(0)));
    for (auto _ : state) b::computeScore(f);
}
BENCHMARK(BM_ClientScoreEngine)->Arg(36000)->Arg(72000)->Unit(benchmark::kMillisecond);

// Twice the orders against once, side by side: each iteration computes the score over 36,000
// orders, then over 72,000, so that whatever the machine does meanwhile weighs on both alike.
// The ratio of the two times is the figure (a cost that grows with the orders reads about 2).
static void BM_ClientScoreEngineDoubled(benchmark::State& state) {
    namespace b = bench_client_score_engine_detail;
    using Clock = std::chrono::steady_clock;
    const b::Fixture once = b::build(36000);
    const b::Fixture twice = b::build(72000);
    Clock::duration onceTime{};
    Clock::duration twiceTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b::computeScore(once);
        const auto t1 = Clock::now();
        b::computeScore(twice);
        const auto t2 = Clock::now();
        // Times are summed over the iterations before dividing, so long iterations weigh more than
        // in a mean of ratios. The middle reading ends one span and starts the next.
        onceTime += t1 - t0;
        twiceTime += t2 - t1;
    }
    // The floor of one tick keeps the division defined if nothing was measured. As an example, 40
    // ms against 80 ms reads 2.0.
    state.counters["ratio"] = double(twiceTime.count()) / double(std::max<Clock::rep>(onceTime.count(), 1));
}
BENCHMARK(BM_ClientScoreEngineDoubled)->Unit(benchmark::kMillisecond)->Repetitions(5);
