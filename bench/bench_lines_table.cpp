/*
 * Times a LinesTable filled with made-up sales lines, once from a new widget and once when a table
 * of 1,000 grows by one. Both benchmarks take their input from rows() before the timed loop and
 * finish each fill through showNow(), so event handling, item layout and painting are done at that
 * point. The first makes a table per iteration, while the second keeps one table and puts it back
 * to 1,000 lines with the timer paused.
 */
#include "bench_support.h"
#include "presentation/features/sales/widgets/lines_table.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench_lines_table_detail {

using vk::bench::ensureApplication;

std::vector<vk::LineRowData> rows(int n) {
    std::vector<vk::LineRowData> out;
    // n must not be negative: the cast would turn it into a huge size to reserve.
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        vk::LineRowData r;
        r.material = QStringLiteral("Cobre misto classe %1 com isolamento e conectores").arg(i);
        r.quantityText = QStringLiteral("1.234,50 KG");
        r.unitPriceText = QStringLiteral("R$ 32,10");
        r.totalText = QStringLiteral("R$ 39.627,45");
        r.profitText = (i % 3 == 0) ? QStringLiteral("R$ 1.200,00") : QString();
        r.isBeingEdited = i == 7;
        r.onRemove = [] {};
        r.onEdit = [] {};
        r.onTara = [] {};
        // The end rows lack one callback. Row 999 has no onMoveDown when n is 1000 but has one
        // when n is 1001, so the two lists of the add-one benchmark differ there as well as in the
        // new row.
        if (i > 0) r.onMoveUp = [] {};
        if (i + 1 < n) r.onMoveDown = [] {};
        out.push_back(std::move(r));
    }
    return out;
}

// Lays out and paints the table as it is shown.
void showNow(vk::LinesTable& table) {
    QCoreApplication::processEvents();
    table.listView()->doItemsLayout();
    (void)table.grab();
}

}  // namespace bench_lines_table_detail

// Building a table of 1,000 lines, laying it out and painting what is in view.
void linesTableBuild1000(benchmark::State& state) {
    if (!bench_lines_table_detail::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const auto data = bench_lines_table_detail::rows(1000);
    for (auto _ : state) {
        vk::LinesTable table;
        table.resize(1000, 600);
        table.show();
        table.setRows(data);
        bench_lines_table_detail::showNow(table);
    }
}
BENCHMARK(linesTableBuild1000)->Unit(benchmark::kMillisecond);

// One more line added to a table of 1,000: the rebuild and the slide to the end.
void linesTableAddOneTo1000(benchmark::State& state) {
    if (!bench_lines_table_detail::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const auto before = bench_lines_table_detail::rows(1000);
    const auto after = bench_lines_table_detail::rows(1001);
    vk::LinesTable table;
    table.resize(1000, 600);
    table.show();
    for (auto _ : state) {
        state.PauseTiming();
        table.setRows(before);
        bench_lines_table_detail::showNow(table);
        state.ResumeTiming();
        table.setRows(after);
        bench_lines_table_detail::showNow(table);
        // Follows the layout in showNow, which brings the scroll bar's maximum up to date with the
        // added row.
        table.listView()->verticalScrollBar()->setValue(table.listView()->verticalScrollBar()->maximum());
    }
}
BENCHMARK(linesTableAddOneTo1000)->Unit(benchmark::kMillisecond);
