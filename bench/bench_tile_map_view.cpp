#include "bench_support.h"
#include "core/geo/tile_map_math.h"
#include "presentation/widgets/tile_map_view.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

namespace bench_tile_map_detail {

constexpr double kLat = -25.4284;
constexpr double kLon = -49.2733;
constexpr int kZoom = 16;

// Tiles of zoom 16 around Curitiba written as files, so the view reads them through its own
// network access without a server; each one a different picture so nothing is shared.
struct TileFolder {
    TileFolder() {
        const QPointF centre = vk::tile_math::project(kLat, kLon, kZoom);
        const QPoint tile = vk::tile_math::tileAt(centre, kZoom);
        for (int dx = -6; dx <= 6; ++dx)
            for (int dy = -4; dy <= 4; ++dy) {
                QImage image(256, 256, QImage::Format_RGB32);
                image.fill(QColor::fromHsv(((dx + 6) * 17 + (dy + 4) * 29) % 360, 60, 230));
                QPainter painter(&image);
                painter.drawText(image.rect(), Qt::AlignCenter,
                                 QString::number(dx) + QLatin1Char(',') + QString::number(dy));
                painter.end();
                const QString dir = folder.path() + QStringLiteral("/%1/%2").arg(kZoom).arg(tile.x() + dx);
                QDir().mkpath(dir);
                image.save(dir + QStringLiteral("/%1.png").arg(tile.y() + dy), "PNG");
            }
    }
    vk::TileLayer layer() const {
        vk::TileLayer l;
        l.urlTemplate = QUrl::fromLocalFile(folder.path()).toString() + QStringLiteral("/{z}/{x}/{y}.png");
        l.attribution = QStringLiteral("© OpenStreetMap contributors");
        return l;
    }
    QTemporaryDir folder;
};

// A 1366 × 768 map whose tiles (for the centre and 100 px to the east) are all in memory.
struct WarmMap {
    WarmMap() {
        view.resize(1366, 768);
        view.setLayer(tiles.layer());
        view.moveTo(kLat, kLon, kZoom);
        const QPointF east = view.widgetToPoint(QPointF(683 + 100, 384));
        eastLat = east.y();
        eastLon = east.x();
        frame = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 2; ++i) {
            view.moveTo(i == 0 ? kLat : eastLat, i == 0 ? kLon : eastLon, kZoom);
            view.render(&frame);
            QElapsedTimer timer;
            timer.start();
            while ((view.tilesPending() > 0 || view.tilesLoaded() == 0) && timer.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        view.moveTo(kLat, kLon, kZoom);
    }
    // The application comes first: the tiles are painted with text, which needs its fonts.
    bool application = vk::bench::ensureApplication();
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
