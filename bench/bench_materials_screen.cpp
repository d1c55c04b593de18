/*
 * Times two steps of the materials screen over one shared catalogue: filtering it and handing the
 * result to a card list, and building the price map of a table. The catalogue is a static made on
 * first use, and both benchmarks call for it before their timed loops. Only the first needs a
 * QApplication, because it creates a widget.
 */
#include "bench_support.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/widgets/material_card_list.h"

#include <benchmark/benchmark.h>

namespace bench_materials_screen_detail {

// 5,000 materials with codes and accented names.
const QList<vk::MaterialItem>& catalogue() {
    static const QList<vk::MaterialItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),  QStringLiteral("Papelão")};
        QList<vk::MaterialItem> out;
        for (int i = 0; i < 5000; ++i) {
            vk::MaterialItem m;
            m.id = QString::number(i);
            // The number is padded to four digits: 7 gives M0007 and 4999 gives M4999, so all
            // codes have the same length.
            m.code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            m.name = families.at(i % families.size()) + QStringLiteral(" tipo ") + QString::number(i);
            m.purchasePrice = i * 0.01;
            m.salePrice = i * 0.012;
            out.append(m);
        }
        return out;
    }();
    return items;
}

// The search over the whole catalogue, then the card list given the result (goal: under 16 ms).
void filterAndSetList(benchmark::State& bench) {
    if (!vk::bench::ensureApplication()) {
        bench.SkipWithError("no widget application");
        return;
    }
    vk::MaterialCardList list;
    list.resize(1200, 700);
    const QList<vk::MaterialItem>& items = catalogue();
    int turn = 0;
    for (auto _ : bench) {
        // Turn 0 uses the empty query and turn 1 the text, which begins the 834 names built from
        // the first family. Alternating gives the list a new query each time, and the reported
        // time is an average of the two cases.
        const QString query = (turn++ % 2) ? QStringLiteral("cob") : QString();
        const QList<vk::MaterialItem> shown = vk::MaterialsController::filterMaterials(items, query);
        list.setMaterials(shown);
        benchmark::DoNotOptimize(list.model().rowCount());
    }
}
BENCHMARK(filterAndSetList)->Unit(benchmark::kMillisecond);

// The selected table's price map over 5,000 lines (goal: under 5 ms).
void activePriceMap(benchmark::State& bench) {
    // The lines are prepared outside the loop. Their ids are all different, so no two of the 5,000
    // lines share a key.
    QList<vk::PriceTableItem> lines;
    for (const vk::MaterialItem& m : catalogue())
        lines.append(vk::PriceTableItem{m.id, m.id, m.purchasePrice});
    for (auto _ : bench) benchmark::DoNotOptimize(vk::MaterialsController::activePriceMapFor(lines));
}
BENCHMARK(activePriceMap)->Unit(benchmark::kMillisecond);

}  // namespace bench_materials_screen_detail
