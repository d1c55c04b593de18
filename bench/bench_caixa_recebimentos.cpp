#include "bench_support.h"
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"
#include "presentation/features/caixa/widgets/caixa_recebimentos_list.h"

#include <benchmark/benchmark.h>

#include <QListView>

namespace bench_caixa_recebimentos_detail {

// A full load: 500 receivables of every status, a third of them past due.
QList<vk::CashReceivable> generatedReceivables() {
    const QStringList statuses{QStringLiteral("pendente"), QStringLiteral("parcial"), QStringLiteral("pago"),
                               QStringLiteral("cancelado")};
    QList<vk::CashReceivable> rows;
    for (int i = 0; i < 500; ++i) {
        vk::CashReceivable r;
        r.paymentId = 1000 + i;
        r.saleNumber = QString::number(40000 + i);
        r.clientName = QStringLiteral("Cliente %1 Reciclagem").arg(i);
        r.saleDate = QStringLiteral("2026-01-%1T10:15:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.dueDate = QStringLiteral("2026-0%1-%2").arg(1 + i % 3).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.valorOriginal = 100.0 + i;
        r.valorRecebido = i % 3 * 10.0;
        r.valorPendente = r.valorOriginal - r.valorRecebido;
        r.status = statuses[i % statuses.size()];
        r.lastPaymentDate = i % 2 ? QStringLiteral("2026-01-10T09:00:00") : QString();
        r.canReceive = i % 4 < 2;
        rows.append(r);
    }
    return rows;
}

// What a load puts on screen: the summary, the overdue marks and the table model's rows.
void receivablesIntoTheModel(benchmark::State& state) {
    const QList<vk::CashReceivable> rows = generatedReceivables();
    vk::CaixaRecebimentosModel model(vk::caixa_recebimentos::tableColumns(false));
    const QDate today(2026, 2, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vk::caixa_recebimentos::receivableSummary(rows));
        model.setRecords(vk::caixa_recebimentos::listRows(rows, today));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(receivablesIntoTheModel)->Unit(benchmark::kMillisecond);

// The narrow layout: the card list over the same model draws only the cards in view.
void cardsInView(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("sem QApplication");
        return;
    }
    const QList<vk::CashReceivable> rows = generatedReceivables();
    vk::CaixaRecebimentosModel model(vk::caixa_recebimentos::tableColumns(false));
    QListView view;
    view.setUniformItemSizes(true);
    view.setItemDelegate(new vk::CaixaRecebimentoCardDelegate(&model, &view));
    view.setModel(&model);
    view.resize(720, 600);
    for (auto _ : state) {
        model.setRecords(vk::caixa_recebimentos::listRows(rows, QDate(2026, 2, 10)));
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(cardsInView)->Unit(benchmark::kMillisecond);

}  // namespace bench_caixa_recebimentos_detail
