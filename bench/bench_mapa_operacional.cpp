#include "bench_support.h"
#include "bench_tile_folder.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/mapa_operacional_controller.h"
#include "presentation/features/sales/state/cacambas_state.h"
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "presentation/widgets/tile_map_view.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace bench_mapa_operacional_detail {

constexpr double kLat = -25.4284;
constexpr double kLon = -49.2733;

// 600 placed skips over about 3 km × 1.8 km of the city (a grid of 30 × 20, 100 m apart), the
// first one in the middle, each with its own pin colour.
QList<vk::JsonObject> seiscentasCacambas() {
    QList<vk::JsonObject> linhas;
    for (int i = 0; i < 600; ++i) {
        const int coluna = (i % 30) - 15;
        const int fila = (i / 30) - 10;
        vk::Json o = vk::Json::object();
        o["alocacao_id"] = 10000 + i;
        o["cacamba_id"] = i + 1;
        o["codigo_cacamba"] = "CX" + std::to_string(i + 1);
        o["latitude"] = kLat + (i == 0 ? 0 : fila * 0.0008);
        o["longitude"] = kLon + (i == 0 ? 0 : coluna * 0.001);
        linhas.append(vk::JsonObject(std::move(o)));
    }
    return linhas;
}

// The map as the operational dialog draws it (its pins, its camera) in a 1366 × 768 window,
// with the tiles of both views already in memory.
struct MapaAquecido {
    MapaAquecido() {
        for (int i = 1; i <= 600; ++i)
            tela.coresMarcadores.insert(i,
                                        0xFF000000u | static_cast<vk::cacambas::Cor>(i * 2654435761u >> 8));
        tiles.add(kLat, kLon, static_cast<int>(vk::MapaOperacionalController::kZoomInicial), 3, 2);
        tiles.add(kLat, kLon, static_cast<int>(vk::MapaOperacionalController::kZoomFoco), 6, 4);
        view.resize(1366, 768);
        view.setLayer(tiles.layer());
        frame = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        // The first skip's neighbour to the east: the focus moves between the two.
        vizinha = 1;
        for (int indice : {vizinha, 0}) {
            focar(indice);
            vk::bench::paintUntilTilesArrive(view, frame);
        }
    }
    // What the dialog does when the selection moves: the controller's focus, the pins rebuilt,
    // the camera moved.
    void focar(int indice) {
        controller.focusIndex(indice);
        const vk::MapaOperacionalState& s = controller.state();
        view.setMarkers(pinos.para(s, tela));
        view.moveTo(s.camera.centro.latitude, s.camera.centro.longitude, s.camera.zoom);
    }

    bool application = vk::bench::ensureApplication();
    vk::bench::TileFolder tiles;
    vk::CacambasState tela;
    vk::PinosMapaOperacional pinos;
    vk::MapaOperacionalController controller{{}, seiscentasCacambas(), 0};
    vk::TileMapView view;
    QImage frame;
    int vizinha = 1;
};

MapaAquecido& mapaAquecido() {
    static MapaAquecido mapa;
    return mapa;
}

// Goal: the 600 pins painted over cached tiles in under 12 ms per frame (at the focus zoom,
// where all of them are in view and spread over the window).
void mapaOperacional600PinosPintura(benchmark::State& state) {
    MapaAquecido& mapa = mapaAquecido();
    const int pedidos = mapa.view.tilesRequested();
    for (auto _ : state) {
        mapa.view.render(&mapa.frame);
        benchmark::DoNotOptimize(mapa.frame.constBits());
    }
    state.counters["pins"] = static_cast<double>(mapa.view.markers().size());
    state.counters["requests_while_painting"] = mapa.view.tilesRequested() - pedidos;
}
BENCHMARK(mapaOperacional600PinosPintura)->Unit(benchmark::kMillisecond);

// Goal: a focus change (selection, pins, camera) redrawn in under 8 ms.
void mapaOperacional600PinosTrocaDeFoco(benchmark::State& state) {
    MapaAquecido& mapa = mapaAquecido();
    const int pedidos = mapa.view.tilesRequested();
    bool vizinha = false;
    for (auto _ : state) {
        vizinha = !vizinha;
        mapa.focar(vizinha ? mapa.vizinha : 0);
        mapa.view.render(&mapa.frame);
        benchmark::DoNotOptimize(mapa.frame.constBits());
    }
    state.counters["requests_while_painting"] = mapa.view.tilesRequested() - pedidos;
}
BENCHMARK(mapaOperacional600PinosTrocaDeFoco)->Unit(benchmark::kMillisecond);

// The whole list at the opening zoom (all pins crowded in a few tiles).
void mapaOperacional600PinosPinturaAbertura(benchmark::State& state) {
    MapaAquecido& mapa = mapaAquecido();
    mapa.focar(0);
    mapa.view.moveTo(kLat, kLon, vk::MapaOperacionalController::kZoomInicial);
    vk::bench::paintUntilTilesArrive(mapa.view, mapa.frame);
    for (auto _ : state) {
        mapa.view.render(&mapa.frame);
        benchmark::DoNotOptimize(mapa.frame.constBits());
    }
    mapa.focar(0);
}
BENCHMARK(mapaOperacional600PinosPinturaAbertura)->Unit(benchmark::kMillisecond);

}  // namespace bench_mapa_operacional_detail
