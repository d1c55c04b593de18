/*
 * Times two pieces of the supplier-behaviour tab. One benchmark builds its supplier rows once,
 * then each pass recomputes them, derives the summary and filters the recomputed list, so both
 * later steps work on the first one's result. The other constructs, shows and paints a new chart
 * each pass from a shared configuration. Only the loop bodies are timed; the input data is
 * prepared before them.
 */
#include "bench_support.h"
#include "domain/usecases/fornecedor_comportamento_calculator.h"
#include "presentation/features/orders/controller/fornecedor_comportamento_tab_controller.h"
#include "presentation/widgets/series_line_chart.h"

#include <benchmark/benchmark.h>

namespace bench_supplier_behaviour_detail {

// The purchase dates count back from this fixed moment, so the rows are identical in every run.
const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// The read's limit: 2,000 suppliers of every kind, dates with and without a zone.
QList<vk::JsonObject> rows() {
    QList<vk::JsonObject> out;
    for (int i = 0; i < 2000; ++i) {
        QVariantMap m;
        m.insert(QStringLiteral("nome"), QStringLiteral("Fornecedor %1 Ferro").arg(i));
        // Cycles from 0 to 11, so suppliers without an analysed purchase are included.
        m.insert(QStringLiteral("qtdComprasAnalisadas"), i % 12);
        // Rows 0, 3, 6 and so on carry the frequency as text with a decimal comma; the others
        // carry numbers from 8.5 to 15.5.
        if (i % 3)
            m.insert(QStringLiteral("freqMediaDias"), 7.5 + i % 9);
        else
            m.insert(QStringLiteral("freqMediaDias"), QStringLiteral("9,5"));
        // Row 1 gives "2026-03-19" and, being odd, gains the time and zone; row 39 reaches back to
        // 2026-02-09.
        QString last = kNow.date().addDays(-(i % 40)).toString(Qt::ISODate);
        if (i % 2) last += QStringLiteral("T10:00:00Z");
        m.insert(QStringLiteral("ultimaCompra"), last);
        m.insert(QStringLiteral("entidadeTipo"), QStringLiteral("pagamento"));
        m.insert(QStringLiteral("entidadeId"), i + 1);
        out.append(vk::JsonObject::fromVariantMap(m));
    }
    return out;
}

}  // namespace bench_supplier_behaviour_detail

static void BM_SupplierBehaviourRefreshAndFilter(benchmark::State& state) {
    const QList<vk::JsonObject> rows = bench_supplier_behaviour_detail::rows();
    for (auto _ : state) {
        const QList<vk::JsonObject> recomputed = vk::FornecedorComportamentoCalculator::refreshLista(rows);
        const auto resumo = vk::FornecedorComportamentoCalculator::resumoOf(recomputed);
        const auto visible = vk::OrdersFornecedorComportamentoTabController::filterRows(
            recomputed, QStringLiteral("atencao"), QStringLiteral("ferro"));
        benchmark::DoNotOptimize(resumo);
        benchmark::DoNotOptimize(visible.size());
    }
}
BENCHMARK(BM_SupplierBehaviourRefreshAndFilter)->Unit(benchmark::kMillisecond);

// The tab's chart of 120 points built, shown and painted.
static void BM_SupplierBehaviourChartRebuild(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    vk::VarkendalSeriesLineChart::Config config;
    for (int i = 0; i < 120; ++i)
        config.points.append(
            {QStringLiteral("%1/24").arg(i % 12 + 1), 5.0 + (i * 37 % 23), QStringLiteral("Ponto")});
    config.color = QColor(0x0E, 0xA5, 0xE9);
    config.height = 220;
    // With 120 points the chart is far above this count.
    config.maxPointsWithoutScroll = 8;
    config.minPointSpacing = 56;
    for (auto _ : state) {
        vk::VarkendalSeriesLineChart chart(config);
        chart.resize(900, 220);
        chart.show();
        vk::bench::paintNow(chart);
        benchmark::DoNotOptimize(chart.isScrollMode());
    }
}
BENCHMARK(BM_SupplierBehaviourChartRebuild)->Unit(benchmark::kMillisecond);
