#include "bench_support.h"
#include "core/json/json.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/view/coletas_forms.h"

#include <QPushButton>

#include <benchmark/benchmark.h>

namespace bench_coletas_wizard_detail {

// 800 materials, the most the catalogue call brings.
QList<vk::JsonObject> catalogo() {
    static const QStringList familias{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                      QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                      QStringLiteral("Inox"),  QStringLiteral("Papelão")};
    QList<vk::JsonObject> out;
    for (int i = 0; i < 800; ++i) {
        vk::Json m = vk::Json::object();
        m["id"] = i + 1;
        m["nome"] =
            vk::toStd(familias.at(i % familias.size()) + QStringLiteral(" tipo ") + QString::number(i));
        out.append(vk::JsonObject(std::move(m)));
    }
    return out;
}

// One keystroke in the material field: the filter over the whole catalogue. Goal: under 1 ms.
void coletasFiltroCatalogo(benchmark::State& bench) {
    vk::ColetasNovaController controller;
    controller.aplicarBase({}, catalogo());
    bool flip = false;
    for (auto _ : bench) {
        const QString q = flip ? QStringLiteral("tipo 79") : QStringLiteral("tipo 7");
        flip = !flip;
        benchmark::DoNotOptimize(controller.materiaisFiltrados(q));
    }
}
BENCHMARK(coletasFiltroCatalogo);

// The materials step with 200 lines and the items sheet open, redrawn after one change of the
// form (a typed digit). Goal: under 16 ms.
void coletasMateriais200Linhas(benchmark::State& bench) {
    if (!vk::bench::ensureApplication()) {
        bench.SkipWithError("needs a widget application");
        return;
    }
    vk::ColetasNovaScreen screen;
    screen.resize(390, 844);
    screen.show();
    vk::ColetasNovaController& c = screen.controller();
    c.aplicarBase({}, catalogo());
    c.irParaFotos();
    c.voltarMateriais();
    for (int i = 0; i < 200; ++i) {
        c.setMaterialTexto(QStringLiteral("Cobre tipo ") + QString::number((i * 6) % 798));
        c.setPesoTexto(QString::number(i + 1));
        // A local collection keeps its lines on the device: the confirmation ends at once.
        QCoro::Task<void> feito = c.confirmarItemForm();
    }
    if (auto* bar = screen.findChild<QPushButton*>(QStringLiteral("coletasItensBar"))) bar->click();
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : bench) {
        c.setPesoTexto(flip ? QStringLiteral("12") : QStringLiteral("1"));
        flip = !flip;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(coletasMateriais200Linhas)->Unit(benchmark::kMillisecond);

}  // namespace bench_coletas_wizard_detail
