/*
 * Times one redraw's worth of purchase data after a single line changes: the rows are built first,
 * then the summary, both from a sales state held in memory. The state is made once before the
 * timed loop and altered in place, so a pass pays for one quantity change and a full build of both
 * results.
 */
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/state/sales_state.h"

#include <benchmark/benchmark.h>

namespace {

// A purchase of 1,000 lines over a catalogue of 3,000 materials, one line being edited.
vk::SalesState largePurchase() {
    vk::SalesState s;
    for (int i = 0; i < 3000; ++i)
        s.materials.append(vk::MaterialItem{.id = QString::number(1000 + i),
                                            .code = QStringLiteral("M%1").arg(i),
                                            .name = QStringLiteral("Material %1").arg(i),
                                            .unit = i % 3 ? QStringLiteral("kg") : QStringLiteral("pc")});
    for (int i = 0; i < 1000; ++i) {
        vk::PurchaseLine line;
        line.material = QStringLiteral("Material %1").arg(i * 3);
        // Name and id both come from i * 3, so a line points to one catalogue entry by either key.
        // The last line has id 1000 + 2997 = 3997, within the catalogue's last id, 3999.
        line.materialId = 1000 + i * 3;
        line.quantity = 10.5 + i;
        line.unitPrice = 1.25 + i / 100.0;
        s.purchases.append(line);
    }
    s.selectedSupplier = QStringLiteral("Ferro Velho Silva");
    s.nextOrderNumber = 4242;
    return s;
}

// What the tab does on every redraw after one change: the rows and the summary.
void purchaseRowsAfterOneChange(benchmark::State& bench) {
    vk::SalesState s = largePurchase();
    vk::PurchaseSectionState tab;
    tab.highlightedLineId = s.purchases[500].id;
    vk::PurchaseSectionController::RowActions actions;
    actions.remove = [](const vk::PurchaseLine&) {};
    actions.edit = [](const vk::PurchaseLine&) {};
    actions.tara = [](const vk::PurchaseLine&) {};
    actions.moveUp = [](const vk::PurchaseLine&) {};
    actions.moveDown = [](const vk::PurchaseLine&) {};
    const auto noPhotos = [](const QString&) { return false; };
    int step = 0;
    for (auto _ : bench) {
        s.purchases[step % 1000].quantity += 1.0;
        ++step;
        benchmark::DoNotOptimize(
            vk::PurchaseSectionController::buildRows(s, tab, false, {}, noPhotos, actions));
        benchmark::DoNotOptimize(vk::PurchaseSectionController::buildSummary(s, tab, false, {}));
    }
}
BENCHMARK(purchaseRowsAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
