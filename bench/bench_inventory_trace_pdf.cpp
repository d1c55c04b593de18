#include "bench_support.h"
#include "presentation/features/inventory/utils/inventory_trace_pdf.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace bench_inventory_trace_pdf_detail {

// A material bought from many suppliers over the years: 1,000 entries still holding stock.
QList<vk::InventoryTraceOriginRow> rows() {
    QList<vk::InventoryTraceOriginRow> out;
    out.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        vk::InventoryTraceOriginRow r;
        r.supplierName = QStringLiteral("Ferro Velho São João da Conceição %1").arg(i % 120);
        r.payeeName = QStringLiteral("José Araújo %1").arg(i % 90);
        r.paymentName = QStringLiteral("José Araújo %1").arg(i % 90);
        r.document = QStringLiteral("123.456.789-%1").arg(i % 100, 2, 10, QLatin1Char('0'));
        r.phone = QStringLiteral("(11) 98765-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        r.paymentMethod = i % 3 ? QStringLiteral("PIX") : QStringLiteral("Dinheiro");
        r.remaining = 10.5 + i % 40;
        r.bought = 50 + i % 30;
        r.consumed = r.bought - r.remaining;
        r.purchaseDate = QStringLiteral("05/03/2026 12:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        r.orderNumber = QString::number(700000 + i);
        out.append(r);
    }
    return out;
}

}  // namespace bench_inventory_trace_pdf_detail

// The trace PDF of 1,000 origin rows, 50 pages (goal: under 0.5 s in a release build). The
// company block is left out: it is a read of the server before drawing.
void inventoryTracePdf1000(benchmark::State& state) {
    namespace d = bench_inventory_trace_pdf_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::InventoryTraceOriginRow> input = d::rows();
    const QDateTime at(QDate(2026, 12, 16), QTime(18, 0));
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::InventoryTracePdfBuilder(at, {}, {}, {}, {}, 0, 0).render({}).size());
    for (auto _ : state) {
        vk::InventoryTracePdfBuilder builder(at, QStringLiteral("CU-01"), QStringLiteral("Cobre mel"), input,
                                             QStringLiteral("KG"), 25000, 24800);
        const QByteArray pdf = builder.render({});
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(inventoryTracePdf1000)->Unit(benchmark::kMillisecond);
