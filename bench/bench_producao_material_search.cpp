#include "presentation/features/inventory/utils/producao_material_search_rules.h"

#include <benchmark/benchmark.h>

namespace bench_producao_material_search_detail {

// A yard with 10,000 stock rows and accented names.
const QList<vk::InventoryItem>& stock() {
    static const QList<vk::InventoryItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),  QStringLiteral("Papelão")};
        QList<vk::InventoryItem> out;
        for (int i = 0; i < 10000; ++i) {
            vk::InventoryItem item;
            item.code = QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
            item.name = families.at(i % families.size()) + QStringLiteral(" lote ") + QString::number(i);
            item.quantity = i % 97;
            item.averageCost = 1.5;
            out.append(item);
        }
        return out;
    }();
    return items;
}

// A common word: the cap of 40 suggestions ends the scan early.
void filteredCommonWord(benchmark::State& bench) {
    const QString text = QStringLiteral("alum");
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            vk::ProducaoMaterialSearchRules::filtered(stock(), text, std::nullopt, true));
}
BENCHMARK(filteredCommonWord);

// A text matching one row near the end: the whole list is scanned.
void filteredRareCode(benchmark::State& bench) {
    const QString text = QStringLiteral("m09998");
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            vk::ProducaoMaterialSearchRules::filtered(stock(), text, std::nullopt, true));
}
BENCHMARK(filteredRareCode);

// Nothing matches: every row is looked at (the worst keystroke).
void filteredNoMatch(benchmark::State& bench) {
    const QString text = QStringLiteral("chumbo");
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            vk::ProducaoMaterialSearchRules::filtered(stock(), text, std::nullopt, true));
}
BENCHMARK(filteredNoMatch);

}  // namespace bench_producao_material_search_detail
