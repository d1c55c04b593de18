#pragma once

// Map tiles written as files around a point, so a TileMapView reads them through its own network
// access without a server; each one a different picture so nothing is shared. Text is painted
// on them: make the application first (it brings the fonts).
#include "core/geo/tile_map_math.h"
#include "presentation/widgets/tile_map_view.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

namespace vk::bench {

struct TileFolder {
    // The tiles of `zoom` within `across` columns and `down` rows either side of the point.
    void add(double latitude, double longitude, int zoom, int across, int down) {
        const QPoint tile = vk::tile_math::tileAt(vk::tile_math::project(latitude, longitude, zoom), zoom);
        for (int dx = -across; dx <= across; ++dx)
            for (int dy = -down; dy <= down; ++dy) {
                QImage image(256, 256, QImage::Format_RGB32);
                image.fill(
                    QColor::fromHsv(((dx + across) * 17 + (dy + down) * 29 + zoom * 7) % 360, 60, 230));
                QPainter painter(&image);
                painter.drawText(image.rect(), Qt::AlignCenter,
                                 QString::number(dx) + QLatin1Char(',') + QString::number(dy));
                painter.end();
                const QString dir = folder.path() + QStringLiteral("/%1/%2").arg(zoom).arg(tile.x() + dx);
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

// Paints the view once and lets its tiles arrive (at most ten seconds).
inline void paintUntilTilesArrive(vk::TileMapView& view, QImage& frame) {
    view.render(&frame);
    QElapsedTimer timer;
    timer.start();
    while ((view.tilesPending() > 0 || view.tilesLoaded() == 0) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace vk::bench
