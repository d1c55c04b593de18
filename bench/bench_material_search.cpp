#include "presentation/features/sales/utils/material_live_search.h"

#include <benchmark/benchmark.h>

namespace bench_material_search_detail {

// A large catalogue: 5,000 materials with codes and accented names, one in ten inactive.
const QList<vk::MaterialItem>& catalogue() {
    static const QList<vk::MaterialItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"),   QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"),   QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),    QStringLiteral("Bateria"),
                                          QStringLiteral("Papelão"), QStringLiteral("Plástico")};
        QList<vk::MaterialItem> out;
        for (int i = 0; i < 5000; ++i) {
            vk::MaterialItem m;
            m.id = QString::number(i);
            m.code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            m.name = families.at(i % families.size()) + QStringLiteral(" tipo ") + QString::number(i);
            m.status = i % 10 == 9 ? QStringLiteral("Inativo") : QStringLiteral("Ativo");
            out.append(m);
        }
        return out;
    }();
    return items;
}

// Enter on a code typed in full: found at the end of the list.
void findByExactCode(benchmark::State& bench) {
    const QList<vk::MaterialItem>& items = catalogue();
    const QString input = QStringLiteral("m4998");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::findMaterialByInput(items, input));
}
BENCHMARK(findByExactCode);

// Enter on a text that names nothing: every step runs over the whole list.
void findNothing(benchmark::State& bench) {
    const QList<vk::MaterialItem>& items = catalogue();
    const QString input = QStringLiteral("chumbo");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::findMaterialByInput(items, input));
}
BENCHMARK(findNothing);

// Enter on part of a name many materials share: the ambiguous answer.
void findAmbiguousPrefix(benchmark::State& bench) {
    const QList<vk::MaterialItem>& items = catalogue();
    const QString input = QStringLiteral("alum");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::findMaterialByInput(items, input));
}
BENCHMARK(findAmbiguousPrefix);

// A keystroke in the type-ahead: the first 20 local matches, found early.
void localFilterCommon(benchmark::State& bench) {
    const QList<vk::MaterialItem>& items = catalogue();
    const QString query = QStringLiteral("cob");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::localMaterialMatches(items, query));
}
BENCHMARK(localFilterCommon);

// A keystroke whose text matches few materials: the whole list is looked at.
void localFilterRare(benchmark::State& bench) {
    const QList<vk::MaterialItem>& items = catalogue();
    const QString query = QStringLiteral("tipo 4999");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::localMaterialMatches(items, query));
}
BENCHMARK(localFilterRare);

}  // namespace bench_material_search_detail
