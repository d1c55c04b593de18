#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include <benchmark/benchmark.h>

namespace bench_load_material_filter_detail {

// 5,000 materials with codes and accented names, one in ten inactive.
QList<vk::MaterialItem> catalogue() {
    static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                      QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                      QStringLiteral("Inox"),  QStringLiteral("Papelão")};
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
}

// One keystroke in the load tab's material field: the text changes and the list is drawn
// from the filter. Budget: under 1 ms in a release build.
void keystroke(benchmark::State& bench, const QString& a, const QString& b) {
    vk::EntradaSaidaCargaTabController controller({});
    controller.setMateriais(catalogue());
    bool flip = false;
    for (auto _ : bench) {
        controller.setMaterialTexto(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(controller.materiaisFiltrados());
    }
}

// Few matches: the whole catalogue is looked at.
void loadFilterRare(benchmark::State& bench) {
    keystroke(bench, QStringLiteral("tipo 4998"), QStringLiteral("tipo 499"));
}
BENCHMARK(loadFilterRare);

// Many matches: the first 40 are found early.
void loadFilterCommon(benchmark::State& bench) {
    keystroke(bench, QStringLiteral("co"), QStringLiteral("cob"));
}
BENCHMARK(loadFilterCommon);

// Nothing matches.
void loadFilterNothing(benchmark::State& bench) {
    keystroke(bench, QStringLiteral("chumbo"), QStringLiteral("chumb"));
}
BENCHMARK(loadFilterNothing);

}  // namespace bench_load_material_filter_detail
