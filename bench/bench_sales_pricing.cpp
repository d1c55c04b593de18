/*
 * Times the two lookups behind a price on a yard with many tables: which price table a partner
 * name resolves to, and what a material costs in a given table. Each lookup has one case that the
 * data can answer directly and one whose name is not in it. The yard is built once, on first use,
 * and shared as a const reference, so its construction stays outside the timed loops.
 */
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sale_pricing.h"

#include <benchmark/benchmark.h>

namespace {

// A large yard: 3,000 materials, 30 tables pricing every material, 5,000 assignments.
const vk::SalesState& largeYard() {
    static const vk::SalesState state = [] {
        vk::SalesState s;
        for (int i = 0; i < 3000; ++i)
            s.materials.append(vk::MaterialItem{.id = QString::number(1000 + i),
                                                .code = QStringLiteral("M%1").arg(i),
                                                .name = QStringLiteral("Material %1").arg(i)});
        vk::OrderedMap<vk::PriceTablePrices> tables;
        for (int t = 0; t < 30; ++t) {
            vk::PriceTablePrices prices;
            // Each price tells its table and material apart: material 2999 in table 12 costs 1 +
            // 12 + 2.999 = 15.999. The key is the material's id as text, here "3999".
            for (int i = 0; i < 3000; ++i) prices.insert(QString::number(1000 + i), 1.0 + t + i / 1000.0);
            tables.insert(QStringLiteral("Tabela %1").arg(t), prices);
        }
        // The default table holds the same prices as table 0.
        tables.insert(vk::kDefaultPriceTableName, tables.value(QStringLiteral("Tabela 0")));
        s.priceTables = tables;
        for (int a = 0; a < 5000; ++a)
            s.clientPriceTableAssignments.insert(QStringLiteral("cliente %1").arg(a),
                                                 QStringLiteral("Tabela %1").arg(a % 30));
        s.activePurchasePriceTable = QStringLiteral("Tabela 7");
        return s;
    }();
    return state;
}

void resolvePriceTableForNearMatch(benchmark::State& bench) {
    const vk::SalesState& s = largeYard();
    // No assignment has this name as its key, so an equal key cannot end the search.
    const std::optional<QString> name = QStringLiteral("Fornecedor sem tabela");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::SalesController::resolvePriceTableFor(s, name));
}
BENCHMARK(resolvePriceTableForNearMatch);

void resolvePriceTableForExact(benchmark::State& bench) {
    const vk::SalesState& s = largeYard();
    // The stored key is "cliente 4321", so the two differ in the capital letter alone.
    const std::optional<QString> name = QStringLiteral("Cliente 4321");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::SalesController::resolvePriceTableFor(s, name));
}
BENCHMARK(resolvePriceTableForExact);

void unitPriceById(benchmark::State& bench) {
    // Id 3999 and the name both belong to the last material added (1000 + 2999).
    const vk::SalesState& s = largeYard();
    for (auto _ : bench)
        benchmark::DoNotOptimize(vk::SalePricing::resolveTableUnitPriceForMaterial(
            s, QStringLiteral("Material 2999"), 3999, QStringLiteral("Tabela 12")));
}
BENCHMARK(unitPriceById);

void unitPriceUnknownMaterial(benchmark::State& bench) {
    // Neither the name nor an id can match here: the name is not in the catalogue and the id is
    // absent.
    const vk::SalesState& s = largeYard();
    for (auto _ : bench)
        benchmark::DoNotOptimize(vk::SalePricing::resolveTableUnitPriceForMaterial(
            s, QStringLiteral("Sem cadastro"), std::nullopt, QStringLiteral("Tabela 12")));
}
BENCHMARK(unitPriceUnknownMaterial);

}  // namespace
