/*
 * Paints a raster tile map that can be panned and zoomed, and handles the mouse, wheel and keys
 * that move it. The state is a centre in degrees and a fractional zoom; pans and zooms end in
 * moveTo, which clamps them, repaints and emits viewChanged. paintEvent picks a whole tile level,
 * draws the tiles held in memory and requests the others; tileFinished stores the answer or marks
 * its URL as failed, then asks for another repaint. Pins and labels come from pixmaps cached by
 * look, which useSpriteRatio must match to the screen before they are fetched.
 */
#include "presentation/widgets/tile_map_view.h"

#include "presentation/widgets/accessible_role.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vk {

namespace tile_map_view_detail {

// A press that moves less than this is a tap, not a drag.
constexpr double kTapSlop = 6;
constexpr int kKeyPanStep = 100;
// Tiles a failed or undecodable answer leaves behind.
const QColor kFailedTile(0xbdbdbd);
// The pin picture: 32 × 40 with its tip at (16, 37).
constexpr int kPinHalfWidth = 16;
constexpr int kPinHeight = 40;
// Both the path in pinSprite and the placement in paintEvent are measured from this point.
const QPointF kPinTip(16, 37);
// How much larger an emphasized pin is drawn.
constexpr qreal kEmphasizedScale = 1.35;
// Labels kept at most; past it they are drawn again.
constexpr int kMaxSprites = 4096;

}  // namespace tile_map_view_detail

namespace tmv = tile_map_view_detail;

TileMapView::TileMapView(QWidget* parent) : QWidget(parent), m_network(new QNetworkAccessManager(this)) {
    setFocusPolicy(Qt::StrongFocus);
    // The arrows move it and +/- zoom it: a stop a screen reader names.
    setAccessibleName(QStringLiteral("Mapa"));
    giveAccessibleRole(this, QAccessible::Graphic);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; its first
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TileMapView::~TileMapView() {
    // Replies still on their way are dropped quietly: nothing may call back into a dead view.
    for (auto& [reply, entry] : m_pending) {
        // abort() emits finished at once, which would run tileFinished and erase from m_pending
        // while this loop walks it.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_pending.clear();
}

void TileMapView::setLayer(const TileLayer& layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    // A failed URL is not asked for again until the layer changes. m_tiles stays: its keys are
    // full URLs, so an earlier layer's tiles can be found again on switching back.
    m_failed.clear();
    update();
}

void TileMapView::setDiskCacheDirectory(const QString& directory) {
    auto* cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(directory);
    cache->setMaximumCacheSize(64LL * 1024 * 1024);
    m_network->setCache(cache);
}

void TileMapView::moveTo(double latitude, double longitude, double zoom) {
    m_latitude = tile_math::clampLatitude(latitude);
    m_longitude = tile_math::wrapLongitude(longitude);
    // A NaN or infinite zoom keeps the current one; std::clamp alone would let NaN through into
    // the projection.
    m_zoom = std::clamp(std::isfinite(zoom) ? zoom : m_zoom, tile_math::kMinZoom, tile_math::kMaxZoom);
    update();
    Q_EMIT viewChanged();
}

void TileMapView::setMarkers(const QList<Marker>& markers) {
    m_markers = markers;
    update();
}

void TileMapView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // Label boxes take their colours from the palette and their size from the font, so kept
        // pictures would show the former look.
        m_pinSprites.clear();
        m_labelSprites.clear();
    }
    QWidget::changeEvent(event);
}

// Has to run before sprites are fetched in a paint: m_spriteRatio starts at 0, which would give
// empty pixmaps, and a window moved to a screen of another ratio needs its pictures redrawn at
// that density.
void TileMapView::useSpriteRatio(qreal ratio) {
    if (ratio == m_spriteRatio) return;
    m_spriteRatio = ratio;
    m_pinSprites.clear();
    m_labelSprites.clear();
}

// Returns a reference into the hash, good only until the next insert or clear, so paintEvent draws
// the picture before asking for another one.
const QPixmap& TileMapView::pinSprite(const QColor& color, bool emphasized) {
    const std::pair<QRgb, bool> key(color.rgba(), emphasized);
    auto found = m_pinSprites.constFind(key);
    if (found != m_pinSprites.constEnd()) return *found;
    if (m_pinSprites.size() >= tmv::kMaxSprites) m_pinSprites.clear();
    const qreal ratio = m_spriteRatio;
    const qreal scale = emphasized ? tmv::kEmphasizedScale : 1.0;
    // The size is in device pixels: an emphasized pin is 43.2 × 54 logical, so 86 × 108 at ratio
    // 2. The ratio set next lets the painting below keep using logical units.
    QPixmap sprite(QSizeF(QSizeF(2 * tmv::kPinHalfWidth, tmv::kPinHeight) * scale * ratio).toSize());
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QPointF at = tmv::kPinTip;
    QPainterPath pin;
    pin.moveTo(at);
    pin.cubicTo(at + QPointF(-14, -16), at + QPointF(-12, -34), at + QPointF(0, -34));
    pin.cubicTo(at + QPointF(12, -34), at + QPointF(14, -16), at);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(color);
    painter.drawPath(pin);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(at + QPointF(0, -23), 4.5, 4.5);
    painter.end();
    return *m_pinSprites.insert(key, sprite);
}

const QPixmap& TileMapView::labelSprite(const QString& label, const QColor& color, const QColor& background) {
    const std::pair<std::pair<QRgb, QRgb>, QString> key(
        {color.rgba(), background.isValid() ? background.rgba() : 0}, label);
    auto found = m_labelSprites.constFind(key);
    if (found != m_labelSprites.constEnd()) return *found;
    if (m_labelSprites.size() >= tmv::kMaxSprites) m_labelSprites.clear();
    const qreal ratio = m_spriteRatio;
    QFont text = font();
    if (background.isValid()) text.setBold(true);
    const QFontMetrics fm(text);
    // The box and a pixel around it for its antialiased border.
    const QRectF box(1, 1, fm.horizontalAdvance(label) + 12, fm.height() + 6);
    QPixmap sprite((box.size() + QSizeF(2, 2)).toSize() * ratio);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(text);
    if (background.isValid()) {
        painter.setBrush(background);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Qt::white);
    } else {
        painter.setBrush(palette().color(QPalette::Base));
        painter.setPen(QPen(color, 1.5));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.drawText(box, Qt::AlignCenter, label);
    painter.end();
    return *m_labelSprites.insert(key, sprite);
}

// x is the latitude and y the longitude here, the reverse of what widgetToPoint returns.
void TileMapView::setPolyline(const QList<QPointF>& latLonPoints, const QColor& color) {
    m_polyline = latLonPoints;
    m_polylineColor = color;
    update();
}

int TileMapView::tileZoom() const {
    // The level is rounded down to a whole one and paintEvent enlarges its tiles: zoom 20.5 on a
    // layer native to 19 gives level 19, drawn 2^1.5, about 2.83, times as large.
    return std::clamp(static_cast<int>(std::floor(m_zoom)), 0, std::max(0, m_layer.maxNativeZoom));
}

QPointF TileMapView::topLeftWorld(int tz, double* scale) const {
    *scale = std::exp2(m_zoom - tz);
    const QPointF centre = tile_math::project(m_latitude, m_longitude, tz);
    // Half the widget is turned into tile pixels first: at scale 2 a widget 800 px wide shows 400
    // tile pixels, so its left edge lies 200 left of the centre.
    return centre - QPointF(width() / 2.0, height() / 2.0) / *scale;
}

QPointF TileMapView::pointToWidget(double latitude, double longitude) const {
    const QPointF world = tile_math::project(latitude, longitude, m_zoom);
    const QPointF centre = tile_math::project(m_latitude, m_longitude, m_zoom);
    return world - centre + QPointF(width() / 2.0, height() / 2.0);
}

QPointF TileMapView::widgetToPoint(const QPointF& position) const {
    const QPointF centre = tile_math::project(m_latitude, m_longitude, m_zoom);
    const QPointF world = centre + position - QPointF(width() / 2.0, height() / 2.0);
    const QPointF p = tile_math::unproject(world, m_zoom);
    return {tile_math::wrapLongitude(p.x()), p.y()};
}

void TileMapView::requestTile(const QString& url) {
    if (url.isEmpty() || m_failed.contains(url)) return;
    // Repaints come while an answer is still on its way, and each would ask for the same tile
    // again without this check.
    for (const auto& [reply, entry] : m_pending)
        if (entry.first == url) return;
    QNetworkRequest request{QUrl(url)};
    if (!m_userAgent.isEmpty()) request.setRawHeader("User-Agent", m_userAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A stalled transfer ends as an error, so tileFinished marks the tile as failed instead of
    // leaving it pending.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network->get(request);
    ++m_requested;
    m_pending.emplace(reply, std::make_pair(url, std::make_unique<PendingIo::Scope>()));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { tileFinished(reply); });
}

void TileMapView::tileFinished(QNetworkReply* reply) {
    const auto it = m_pending.find(reply);
    if (it == m_pending.end()) return;
    const QString url = it->second.first;
    m_pending.erase(it);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QPixmap pixmap;
    // An answer without an HTTP status reads as 0 and passes; the data still has to decode, or the
    // null pixmap counts as a failure.
    if (reply->error() == QNetworkReply::NoError && status < 400) pixmap.loadFromData(reply->readAll());
    if (pixmap.isNull()) {
        m_failed.insert(url);
    } else {
        // QCache owns the pixmap from here and may drop the least recently used tiles to make
        // room; paintEvent requests a dropped tile again when it is next in view.
        m_tiles.insert(url, new QPixmap(std::move(pixmap)));
        ++m_loaded;
    }
    update();
}

void TileMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(105));
    const int tz = tileZoom();
    // Tiles per side at this level: level 3 has 8, so its rows run from 0 to 7.
    const int count = 1 << tz;
    double scale = 1;
    const QPointF topLeft = topLeftWorld(tz, &scale);
    const double tileSide = tile_math::kTileSize * scale;
    // floor rather than a plain cast, so that a left edge at -10 falls in column -1 and not in
    // column 0.
    const int firstX = static_cast<int>(std::floor(topLeft.x() / tile_math::kTileSize));
    const int firstY = static_cast<int>(std::floor(topLeft.y() / tile_math::kTileSize));
    // A tile that only touches the right or bottom edge is not visible.
    const int lastX = static_cast<int>(std::ceil((topLeft.x() + width() / scale) / tile_math::kTileSize)) - 1;
    const int lastY =
        static_cast<int>(std::ceil((topLeft.y() + height() / scale) / tile_math::kTileSize)) - 1;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    // Rows stop at the top and bottom of the world, while columns run on past either side and
    // tileUrl gets the raw column.
    for (int ty = std::max(firstY, 0); ty <= std::min(lastY, count - 1); ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            const QRectF target((tx * tile_math::kTileSize - topLeft.x()) * scale,
                                (ty * tile_math::kTileSize - topLeft.y()) * scale, tileSide, tileSide);
            const QString url =
                m_layer.urlTemplate.isEmpty() ? QString() : tile_math::tileUrl(m_layer, tx, ty, tz);
            if (const QPixmap* tile = url.isEmpty() ? nullptr : m_tiles.object(url)) {
                painter.drawPixmap(target, *tile, QRectF(tile->rect()));
            } else if (url.isEmpty() || m_failed.contains(url)) {
                painter.fillRect(target, tmv::kFailedTile);
            } else {
                // Nothing is drawn for this cell yet: the background shows until tileFinished
                // calls update.
                requestTile(url);
            }
        }
    }

    painter.setRenderHint(QPainter::Antialiasing);
    if (m_polyline.size() >= 2) {
        QPainterPath path;
        path.moveTo(pointToWidget(m_polyline.first().x(), m_polyline.first().y()));
        for (qsizetype i = 1; i < m_polyline.size(); ++i)
            path.lineTo(pointToWidget(m_polyline.at(i).x(), m_polyline.at(i).y()));
        painter.setPen(QPen(m_polylineColor, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    useSpriteRatio(painter.device()->devicePixelRatioF());
    // Where a point may lie and still show its pin or its label (up to 80 px above the tip).
    const QRectF reach = QRectF(rect()).adjusted(-200, -4, 200, 120);
    for (const Marker& marker : m_markers) {
        const QPointF at = pointToWidget(marker.latitude, marker.longitude);
        if (!reach.contains(at)) continue;
        const QColor color = marker.color.isValid() ? marker.color : QColor(0xd32f2f);
        // The pin's tip sits on the point.
        const QPointF tip(std::round(at.x()), std::round(at.y()));
        const qreal scale = marker.emphasized ? tmv::kEmphasizedScale : 1.0;
        painter.drawPixmap(tip - tmv::kPinTip * scale, pinSprite(color, marker.emphasized));
        if (!marker.label.isEmpty()) {
            const QPixmap& label = labelSprite(marker.label, color, marker.labelBackground);
            const QSizeF size = label.deviceIndependentSize();
            // Centred over the tip, with the label's last transparent row overlapping the pin
            // picture by one: at scale 1, with the tip at y 300 and a label 24 high, the top lies
            // at 300 - 40 - 24 + 1 = 237.
            painter.drawPixmap(QPointF(std::round(tip.x() - size.width() / 2),
                                       tip.y() - std::round(40 * scale) - size.height() + 1),
                               label);
        }
    }

    if (!m_layer.attribution.isEmpty()) {
        QFont small = font();
        // A font set in pixels reports a point size of -1, which the lower bound turns into 7; a
        // 12 pt font gives 10.2.
        small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
        painter.setFont(small);
        const QFontMetrics fm(small);
        const QRectF box(width() - fm.horizontalAdvance(m_layer.attribution) - 12, height() - fm.height() - 6,
                         fm.horizontalAdvance(m_layer.attribution) + 12, fm.height() + 6);
        QColor back = palette().color(QPalette::Base);
        back.setAlpha(220);
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, m_layer.attribution);
    }

    // The keys are on the map: a black ring along its edge, edged in white, reads on light
    // street tiles and on dark ones alike.
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}

void TileMapView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TileMapView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TileMapView::zoomAround(const QPointF& widgetPos, double newZoom) {
    newZoom = std::clamp(newZoom, tile_math::kMinZoom, tile_math::kMaxZoom);
    if (newZoom == m_zoom) return;
    // The point under the cursor stays under it.
    const QPointF anchor = widgetToPoint(widgetPos);
    m_zoom = newZoom;
    const QPointF moved = pointToWidget(anchor.y(), anchor.x());
    // One level deeper, an anchor 100 px right of the centre moves to 200, so the centre is panned
    // by 100 to bring it back. panBy ends in moveTo, which repaints and emits viewChanged once for
    // the zoom and the shift together.
    panBy(moved - widgetPos);
}

// The delta moves the centre, not the picture: a positive x goes east and the map slides left.
void TileMapView::panBy(const QPointF& widgetDelta) {
    const QPointF centre = tile_math::project(m_latitude, m_longitude, m_zoom) + widgetDelta;
    const QPointF p = tile_math::unproject(centre, m_zoom);
    moveTo(p.y(), p.x(), m_zoom);
}

void TileMapView::mousePressEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_dragged = false;
    m_pressPos = m_lastPos = event->position();
}

void TileMapView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    const QPointF pos = event->position();
    // m_lastPos still holds the press position when the limit is passed, so the first pan makes up
    // for the whole way. A move of 3 across and 2 down sums to 5 and stays a tap; 3 and 3 makes a
    // drag.
    if (!m_dragged && (pos - m_pressPos).manhattanLength() < tmv::kTapSlop) return;
    if (!m_dragged) {
        m_dragged = true;
        setCursor(Qt::ClosedHandCursor);
    }
    panBy(m_lastPos - pos);
    m_lastPos = pos;
}

void TileMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    if (m_dragged) {
        unsetCursor();
        const QPointF pos = event->position();
        // The button may come up beyond the last move event, so the rest of the way is panned
        // here.
        panBy(m_lastPos - pos);
        return;
    }
    const QPointF p = widgetToPoint(event->position());
    Q_EMIT tapped(p.y(), p.x());
}

void TileMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton) return;
    // The release that follows the double click then finds no press and emits no tap.
    m_pressed = false;
    zoomAround(event->position(), std::floor(m_zoom) + 1);
}

void TileMapView::wheelEvent(QWheelEvent* event) {
    if (!m_interactive) {
        event->ignore();
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    // Rounding first lands on whole levels: one notch up from 3.4 gives 4, and from 3.6 gives 5.
    zoomAround(event->position(), std::round(m_zoom) + steps);
    event->accept();
}

void TileMapView::keyPressEvent(QKeyEvent* event) {
    if (!m_interactive) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
        case Qt::Key_Left:
            panBy({-tmv::kKeyPanStep, 0});
            break;
        case Qt::Key_Right:
            panBy({tmv::kKeyPanStep, 0});
            break;
        case Qt::Key_Up:
            panBy({0, -tmv::kKeyPanStep});
            break;
        case Qt::Key_Down:
            panBy({0, tmv::kKeyPanStep});
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAround(centre, std::round(m_zoom) + 1);
            break;
        case Qt::Key_Minus:
            zoomAround(centre, std::round(m_zoom) - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TileMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The centre stays put, so a larger size uncovers tiles at the edges, which the repaint draws
    // or requests.
    update();
}

}  // namespace vk
