/*
 * Times the stock list at two depths over the same 10,000 generated rows: the visible panel, from
 * new items to painted rows, and the filter and slice functions called directly. Comparing them
 * helps tell the cost of the rules from that of the widgets. The rows are built once and shared
 * read-only by all the benchmarks.
 */
#include "bench_support.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace bench_inventory_list_detail {

// A yard with 10,000 stock rows, accented names, some negative stock.
const QList<vk::InventoryItem>& stock() {
    static const QList<vk::InventoryItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),  QStringLiteral("Bateria")};
        QList<vk::InventoryItem> out;
        for (int i = 0; i < 10000; ++i) {
            vk::InventoryItem item;
            item.code = QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
            item.name = families.at(i % families.size()) + QStringLiteral(" tipo ") + QString::number(i);
            item.unit = QStringLiteral("KG");
            // Every thirteenth row goes further below zero as i grows: i = 26 gives -13. Row 0 is
            // the exception, with a stock of exactly 0.
            item.quantity = (i % 13 == 0) ? -i * 0.5 : (i * 37 % 1000) + 0.25;
            out.append(item);
        }
        return out;
    }();
    return items;
}

// Goal: under 50 ms for filtering, sorting and setting the shown list, painted.
void filterSortAndSetTheList(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::InventoryListPanel panel({});
    panel.resize(1200, 700);
    panel.show();
    // The first show and paint happen here, outside the timed loop.
    vk::bench::paintNow(panel);
    bool flip = false;
    for (auto _ : state) {
        panel.setItems(stock());
        // The text has to differ from the previous pass, since a QLineEdit does not signal a
        // change when set to the text it already has. All 10,000 names contain "tipo"; 1,667 are
        // of the Cobre family, searched in lower case with spaces around it.
        panel.searchField()->setText(flip ? QStringLiteral(" cobre ") : QStringLiteral("tipo"));
        flip = !flip;
        vk::bench::paintNow(panel);
        benchmark::DoNotOptimize(panel.rows().size());
    }
}
BENCHMARK(filterSortAndSetTheList)->Unit(benchmark::kMillisecond);

void filteredItemsBySort(benchmark::State& state) {
    // The argument is the enum's numeric value, so DenseRange(0, 3) below must match its options
    // if they change.
    const auto sort = static_cast<vk::InventorySortOption>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vk::filteredItems(stock(), QStringLiteral("al"), sort));
}
BENCHMARK(filteredItemsBySort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Goal: under 5 ms.
void slicesOfTenThousand(benchmark::State& state) {
    // Computed before the loop, so the totals are not part of the time measured.
    const double total = vk::inventoryTotals(stock()).quantity;
    for (auto _ : state) benchmark::DoNotOptimize(vk::buildSlices(stock(), total));
}
BENCHMARK(slicesOfTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace bench_inventory_list_detail
