#include "bench_support.h"
#include "services/fiscal_export/marked_orders_pdf.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace bench_orders_detailed_pdf_detail {

// Orders of five lines each, purchases and sales mixed, numbers as the server sends them
// (some as text with a decimal comma).
QList<vk::MarkedOrderPdfEntry> entries(int count) {
    static const char* materials[] = {"Cobre mel", "Alumínio lata", "Ferro misto",  "Latão",
                                      "Inox 304",  "Bateria",       "Plástico PET", "Papelão"};
    QList<vk::MarkedOrderPdfEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        vk::MarkedOrderPdfEntry e;
        e.orderNumber = QString::number(100000 + i);
        e.counterpartName = QStringLiteral("Ferro Velho São João %1").arg(i % 300);
        e.total = 250.0 + i % 97;
        e.typeLabel = i % 4 == 0 ? QStringLiteral("Venda") : QStringLiteral("Compra");
        e.timestamp = QDateTime(QDate(2026, 1, 1 + i % 28), QTime(8 + i % 10, i % 60));
        for (int l = 0; l < 5; ++l) {
            const QByteArray json =
                QStringLiteral(R"({"material":"%1","quantity":"%2,5","valor_unitario":%3})")
                    .arg(QString::fromUtf8(materials[(i + l) % 8]))
                    .arg(1 + (i * 7 + l) % 90)
                    .arg(3 + l)
                    .toUtf8();
            e.items.append(vk::JsonObject::parse(json));
        }
        out.append(std::move(e));
    }
    return out;
}

}  // namespace bench_orders_detailed_pdf_detail

// The material summary of 2,000 orders of five lines (goal: under 20 ms).
void ordersMaterialAggregation2000(benchmark::State& state) {
    const QList<vk::MarkedOrderPdfEntry> input = bench_orders_detailed_pdf_detail::entries(2000);
    for (auto _ : state) {
        const QList<vk::MaterialAggregate> rows = vk::aggregateMaterialsByName(input);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * input.size() * 5);
}
BENCHMARK(ordersMaterialAggregation2000)->Unit(benchmark::kMillisecond);

// The detailed PDF of 500 mixed orders, grouped by kind (goal: under 2 s in a release build).
void ordersDetailedPdf500(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::MarkedOrderPdfEntry> input = bench_orders_detailed_pdf_detail::entries(500);
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::buildMarkedOrdersPdfDocument({}).size());
    for (auto _ : state) {
        const QByteArray pdf = vk::buildMarkedOrdersPdfDocument(input);
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(ordersDetailedPdf500)->Unit(benchmark::kMillisecond);
