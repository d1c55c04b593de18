/*
 * Turns degrees into world pixels, pixels into tiles and tiles into URLs, keeping no state between
 * calls. A pixel means something only with the zoom it was made at, since worldSize doubles per
 * level. Longitudes past 180 leave project unwrapped, so x can lie outside the world until tileAt
 * wraps the column.
 */
#include "core/geo/tile_map_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vk::tile_math {

double clampLatitude(double latitude) {
    if (!std::isfinite(latitude)) return 0;
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

double wrapLongitude(double longitude) {
    if (!std::isfinite(longitude)) return 0;
    // fmod keeps the sign of its input, hence the correction below: -190 gives -10, then 350, and
    // returns 170; 180 returns -180.
    double out = std::fmod(longitude + 180.0, 360.0);
    if (out < 0) out += 360.0;
    return out - 180.0;
}

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

QPointF project(double latitude, double longitude, double zoom) {
    const double size = worldSize(zoom);
    const double lat = clampLatitude(latitude) * std::numbers::pi / 180.0;
    const double x = (std::isfinite(longitude) ? longitude : 0.0) / 360.0 + 0.5;
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4.0 + lat / 2.0)) / (2.0 * std::numbers::pi);
    return {x * size, y * size};
}

QPointF unproject(const QPointF& pixel, double zoom) {
    const double size = worldSize(zoom);
    const double lon = (pixel.x() / size - 0.5) * 360.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * pixel.y() / size);
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lon, clampLatitude(lat)};
}

QPoint tileAt(const QPointF& pixel, int zoom) {
    const int count = 1 << std::clamp(zoom, 0, 30);
    int x = static_cast<int>(std::floor(pixel.x() / kTileSize));
    // The second modulo lifts negative columns: at zoom 2 (4 columns), -1 becomes 3.
    x = ((x % count) + count) % count;
    const int y = std::clamp(static_cast<int>(std::floor(pixel.y() / kTileSize)), 0, count - 1);
    return {x, y};
}

QString tileUrl(const TileLayer& layer, int x, int y, int z) {
    const int count = 1 << std::clamp(z, 0, 30);
    const int column = ((x % count) + count) % count;
    QString url = layer.urlTemplate;
    if (!layer.subdomains.isEmpty()) {
        // The column is already wrapped but y is used as given, so abs() keeps the index from
        // going negative.
        const auto index = static_cast<qsizetype>(std::abs(column + y) % layer.subdomains.size());
        url.replace(QStringLiteral("{s}"), layer.subdomains.at(index));
    }
    url.replace(QStringLiteral("{z}"), QString::number(z));
    url.replace(QStringLiteral("{x}"), QString::number(column));
    url.replace(QStringLiteral("{y}"), QString::number(y));
    url.replace(QStringLiteral("{r}"), QString());
    return url;
}

}  // namespace vk::tile_math
