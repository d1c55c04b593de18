/*
 * Times the score tab's widgets with made-up data: building and laying out the page of a loaded
 * tab, and switching the period of a chart already on screen. The generators supply months, credit
 * events and a lending history around one fixed date, and both benchmarks prepare them before
 * their loops. Both need a running application and stop with an error when there is none.
 */
#include "bench_support.h"
#include "domain/usecases/client_score_analytics.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/widgets/client_credito_views.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/features/clients/widgets/client_score_views.h"

#include <benchmark/benchmark.h>

#include <QVBoxLayout>

namespace bench_client_score_tab_detail {

const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// Periods run from oldest to newest and end in the current month: with 12, i = 0 is "04/2025" and
// i = 11 is "03/2026". Each date is counted from the fixed day, not from the previous month.
QList<vk::ClientEvolutionPeriod> months(int count) {
    QList<vk::ClientEvolutionPeriod> out;
    for (int i = 0; i < count; ++i) {
        vk::ClientEvolutionPeriod p;
        const QDate d = kNow.date().addMonths(i - count + 1);
        p.label = d.toString(QStringLiteral("MM/yyyy"));
        p.totalPurchased = 1000 + i * 137.5;
        p.profit = 200 + i * 11;
        p.creditReleased = 300 + (i % 3) * 50;
        p.settledCredits = i % 4;
        p.averageOpenBalance = 90 + i;
        out.append(p);
    }
    return out;
}

// Events go back one week at a time, newest first. The remainders by 2, 3, 5 and 9 mix the states,
// so the rows do not all look the same.
vk::CreditoEventosTimeline events(int count) {
    vk::CreditoEventosTimeline t;
    for (int i = 0; i < count; ++i) {
        vk::CreditoEventoCliente e;
        e.eventoId = QString::number(i);
        e.fonte = i % 3 ? QStringLiteral("MOTOR") : QStringLiteral("EXTRATO");
        e.tipoMovimento = QStringLiteral("ADIANTAMENTO");
        e.valor = 100 + i;
        e.status = i % 2 ? QStringLiteral("QUITADA") : QStringLiteral("REGISTRADA");
        // Same condition as the source above: "MOTOR" events have the snapshot and "EXTRATO"
        // events do not. Change the two together.
        e.temSnapshotPre = i % 3 != 0;
        e.decisaoAlgoritmo = i % 5 ? QStringLiteral("APROVAR") : QStringLiteral("NEGAR");
        // Must agree with the status: odd events are "QUITADA" and settled.
        e.quitou = i % 2 == 1;
        e.diasQuitacao = 10;
        e.diasAtraso = i % 9;
        e.dataEm = kNow.addDays(-i * 7).toString(Qt::ISODate);
        e.finalidade = QStringLiteral("Compra caixa");
        t.eventos.append(e);
    }
    // The totals match the list and are filled by position. For 40 events they are 40, 26 and 20:
    // all of them, those with a snapshot (i % 3 not zero) and the settled ones (odd i).
    t.resumo = {count, count * 2 / 3, count / 2};
    return t;
}

// The cycles and movements of a year of lending: one grant a month, repaid in two payments.
void history(QList<vk::ClientCreditCycleSnapshot>& cycles, QList<vk::ClientAccountEntry>& movements,
             QList<vk::ClientEvolutionOrder>& orders) {
    double balance = 0;
    for (int m = 0; m < 12; ++m) {
        const QDateTime start = kNow.addMonths(-m).addDays(-3);
        vk::ClientCreditCycleSnapshot c;
        c.startDate = start;
        c.amount = 300;
        c.days = 12;
        c.weight = 1.0;
        cycles.append(c);
        for (int k = 0; k < 3; ++k) {
            vk::ClientAccountEntry e;
            e.id = m * 3 + k + 1;
            e.tipoMovimento = k == 0 ? QStringLiteral("ADIANTAMENTO") : QStringLiteral("PAGAMENTO_CLIENTE");
            e.valor = k == 0 ? -300.0 : 150.0;
            // Runs -300, -150, 0 within each grant. Because a grant ends at zero, the balances
            // hold even though the grants are generated backwards in time.
            balance += e.valor;
            e.saldoApos = balance;
            e.dataMovimento = start.addDays(k * 5);
            movements.append(e);
        }
        vk::ClientEvolutionOrder o;
        const QDate d = start.date();
        // The month is one sortable number, year * 100 + month, so March 2026 is 202603.
        o.yearMonth = d.year() * 100 + d.month();
        o.total = 500 + m;
        o.profit = 80;
        orders.append(o);
    }
}

}  // namespace bench_client_score_tab_detail

// The views of a loaded tab: header, credit model, a 40-event history, the blocks and a year's chart.
static void buildTheTabViews(benchmark::State& state) {
    namespace d = bench_client_score_tab_detail;
    // Widgets cannot be created without a QApplication, so this check comes before any of them and
    // returns without entering the loop.
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::ClientEvolutionPeriod> series = d::months(12);
    const vk::CreditoEventosTimeline timeline = d::events(40);
    // Fields not set here keep their defaults, so the payment, exposure and recommendation parts
    // are built from an otherwise blank result.
    vk::ClientConfidenceScoreResult r;
    r.score = 742;
    r.hasServerModel = true;
    r.legacyLimit = 500;
    r.executiveSummary.limit = 800;
    vk::CreditoPerfilCliente profile;
    profile.scoreComercial = 600;
    for (auto _ : state) {
        vk::ClientScoreExecutiveHeader::Data h;
        h.score = r.score;
        h.scoreColor = vk::ClientConfidenceScoreTab::scoreColor(r.score, QPalette());
        // The page is on the stack and its layout makes it the parent of the widgets added below.
        // They are deleted with it at the end of the iteration, so tearing them down is timed too.
        QWidget page;
        auto* v = new QVBoxLayout(&page);
        v->addWidget(new vk::ClientScoreExecutiveHeader(h));
        v->addWidget(new vk::ClientCreditoEixosPanel(profile, true, r.legacyLimit));
        v->addWidget(new vk::ClientCreditoEventosTimeline(timeline));
        v->addWidget(new vk::ClientScoreCollapsibleBlock(
            QStringLiteral("Resumo do crédito"), vk::AppIcon::wallet,
            new vk::ClientScoreMetricGrid(vk::ClientConfidenceScoreTab::creditSummaryItems(r))));
        v->addWidget(new vk::ClientScoreCollapsibleBlock(
            QStringLiteral("Como o cliente tem pago"), vk::AppIcon::history,
            new vk::ClientScoreMetricGrid(vk::ClientConfidenceScoreTab::paymentItems(r.financialHealth))));
        v->addWidget(new vk::ClientScoreCollapsibleBlock(
            QStringLiteral("Quanto está em aberto"), vk::AppIcon::trendingUp,
            new vk::ClientScoreMetricGrid(vk::ClientConfidenceScoreTab::exposureItems(r.financialExposure))));
        v->addWidget(new vk::ClientScoreCollapsibleBlock(
            QStringLiteral("Histórico ao longo do tempo"), vk::AppIcon::trendingUp,
            new vk::ClientScoreEvolutionChart(series, {}, vk::ClientEvolutionFilter::m12), true));
        v->addWidget(new vk::ClientScoreRecommendationCard(r.recommendation));
        page.resize(1000, 2400);
        // The page is never shown. Asking for its size hint makes the layout query its children,
        // so their size calculations are counted but painting the page is not.
        benchmark::DoNotOptimize(page.sizeHint());
    }
}
BENCHMARK(buildTheTabViews)->Unit(benchmark::kMillisecond);

// A period chip: the series rebuilt from the computation's own lists and the shown chart
// painted again.
static void periodChipChange(benchmark::State& state) {
    namespace d = bench_client_score_tab_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    QList<vk::ClientCreditCycleSnapshot> cycles;
    QList<vk::ClientAccountEntry> movements;
    QList<vk::ClientEvolutionOrder> orders;
    // Prepared once: a chip change reuses the lists, so only the series and the repaint belong in
    // the loop.
    d::history(cycles, movements, orders);
    vk::ClientScoreEvolutionChart chart(d::months(12), {}, vk::ClientEvolutionFilter::m12);
    chart.resize(900, 400);
    chart.show();
    // The first paint after showing carries one-off setup, so it is done before the timing starts.
    vk::bench::paintNow(chart);
    const vk::ClientEvolutionFilter filters[] = {vk::ClientEvolutionFilter::d90,
                                                 vk::ClientEvolutionFilter::m12};
    int i = 0;
    for (auto _ : state) {
        // The chart starts on the 12-month range and the loop starts on 90 days, so every
        // iteration, the first included, moves to a different period.
        const vk::ClientEvolutionFilter f = filters[i++ % 2];
        chart.setSeries(
            vk::ClientConfidenceScoreAnalytics::buildEvolutionSeries(cycles, f, movements, d::kNow, orders));
        vk::bench::paintNow(chart);
    }
}
BENCHMARK(periodChipChange)->Unit(benchmark::kMillisecond);
