#pragma once

// Web-Mercator arithmetic of the raster tile map, free of widgets so it can be checked as tables:
// a point in degrees to world pixels at a zoom and back, the tile that holds a pixel, and the
// address of a tile in a layer's URL template.
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace vk {

// One XYZ raster tile layer. The template holds {z}, {x}, {y}, optionally {s} (a subdomain taken
// in turn by the tile's position) and {r} (always empty: no high-density tiles).
struct TileLayer {
    QString urlTemplate;
    QStringList subdomains;
    QString attribution;
    int maxNativeZoom = 19;
    bool operator==(const TileLayer&) const = default;
};

namespace tile_math {

inline constexpr int kTileSize = 256;
// The latitudes Web-Mercator can show; anything beyond is clamped to them.
inline constexpr double kMaxLatitude = 85.05112878;
inline constexpr double kMinZoom = 0;
inline constexpr double kMaxZoom = 22;

double clampLatitude(double latitude);
// Longitude wrapped into [-180, 180).
double wrapLongitude(double longitude);
// Width (and height) of the whole world in pixels at a (possibly fractional) zoom.
double worldSize(double zoom);
// A point in degrees as world pixels at the zoom (origin top-left, at 180° W and the top
// latitude).
QPointF project(double latitude, double longitude, double zoom);
// World pixels at the zoom back to degrees (latitude, longitude) as x = longitude, y = latitude.
QPointF unproject(const QPointF& pixel, double zoom);
// The tile holding a world pixel at an integer zoom (columns wrap, rows clamp).
QPoint tileAt(const QPointF& pixel, int zoom);
// The address of one tile of the layer; x wrapped to the level's columns.
QString tileUrl(const TileLayer& layer, int x, int y, int z);

}  // namespace tile_math
}  // namespace vk
