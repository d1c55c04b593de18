/*
 * Times painting a map view whose tiles are already in memory, once standing still and once moving
 * 100 px between paints. Both benchmarks share one view, warmed on first use by loading the tiles
 * of both positions from a temporary folder. The counters published beside the times show the
 * tiles held and, for the still map, the requests made while painting.
 */
#include "bench_support.h"
#include "bench_tile_folder.h"
#include "core/geo/tile_map_math.h"
#include "presentation/widgets/tile_map_view.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace bench_tile_map_detail {

constexpr double kLat = -25.4284;
constexpr double kLon = -49.2733;
constexpr int kZoom = 16;

// Tiles of zoom 16 around Curitiba.
struct TileFolder : vk::bench::TileFolder {
    // 13 columns by 9 rows, 117 tiles. Six 256 px tiles to each side reach 1,536 px, beyond the
    // 783 px that half the width plus the move needs.
    TileFolder() { add(kLat, kLon, kZoom, 6, 4); }
};

// A 1366 × 768 map whose tiles (for the centre and 100 px to the east) are all in memory.
struct WarmMap {
    WarmMap() {
        view.resize(1366, 768);
        view.setLayer(tiles.layer());
        view.moveTo(kLat, kLon, kZoom);
        // (683, 384) is the middle of the widget. The conversion depends on where the map stands,
        // so it follows moveTo; x is the longitude and y the latitude.
        const QPointF east = view.widgetToPoint(QPointF(683 + 100, 384));
        eastLat = east.y();
        eastLon = east.x();
        frame = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 2; ++i) {
            view.moveTo(i == 0 ? kLat : eastLat, i == 0 ? kLon : eastLon, kZoom);
            vk::bench::paintUntilTilesArrive(view, frame);
        }
        view.moveTo(kLat, kLon, kZoom);
    }
    // The application comes first: the tiles are painted with text, which needs its fonts.
    bool application = vk::bench::ensureApplication();
    // Declared before the view so that the folder is removed only after the view is destroyed.
    TileFolder tiles;
    vk::TileMapView view;
    QImage frame;
    double eastLat = 0;
    double eastLon = 0;
};

WarmMap& warmMap() {
    static WarmMap map;
    return map;
}

void tileMapPaintFromCachedTiles(benchmark::State& state) {
    WarmMap& map = warmMap();
    // Taken after the warm-up, so the difference leaves out its requests.
    const int requested = map.view.tilesRequested();
    for (auto _ : state) {
        map.view.render(&map.frame);
        benchmark::DoNotOptimize(map.frame.constBits());
    }
    state.counters["tiles_in_memory"] = map.view.tilesInMemory();
    state.counters["requests_while_painting"] = map.view.tilesRequested() - requested;
}
BENCHMARK(tileMapPaintFromCachedTiles)->Unit(benchmark::kMillisecond);

void tileMapPan100PxAndPaint(benchmark::State& state) {
    WarmMap& map = warmMap();
    bool east = false;
    for (auto _ : state) {
        // Flipped before the move: the warm-up ends at the centre, so the first pass already
        // moves.
        east = !east;
        map.view.moveTo(east ? map.eastLat : kLat, east ? map.eastLon : kLon, kZoom);
        map.view.render(&map.frame);
        benchmark::DoNotOptimize(map.frame.constBits());
    }
    state.counters["tiles_in_memory"] = map.view.tilesInMemory();
    state.counters["memory_limit"] = vk::TileMapView::kMemoryTiles;
}
BENCHMARK(tileMapPan100PxAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace bench_tile_map_detail
