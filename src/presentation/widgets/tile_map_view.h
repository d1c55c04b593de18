#pragma once

// A slippy map drawn from XYZ raster tiles of 256 px: drag to pan, the wheel, a double click or
// +/- to zoom, the arrow keys to pan, a tap to pick a point. Tiles come through the view's own
// network access (never the company server's client, so no session header reaches a tile host),
// kept in a bounded in-memory LRU over an optional disk cache; a tile that fails or does not
// decode is drawn as a grey cell. Levels deeper than the layer's native ones enlarge its deepest
// tiles. One painted marker layer and one polyline sit over the tiles, and the layer's
// attribution is always shown in the bottom-right corner.
#include "core/geo/tile_map_math.h"
#include "core/io/pending_io.h"

#include <QCache>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QSet>
#include <QWidget>

#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace vk {

class TileMapView : public QWidget {
    Q_OBJECT
  public:
    struct Marker {
        double latitude = 0;
        double longitude = 0;
        QColor color;
        QString label;
        // A label filled with this colour in white bold text; without one, the label is a box
        // in the view's base colour with a rim in the pin's colour.
        QColor labelBackground = {};
        // Drawn larger than the others (the one the user is looking at).
        bool emphasized = false;
    };

    // At most this many decoded tiles stay in memory.
    static constexpr int kMemoryTiles = 256;

    explicit TileMapView(QWidget* parent = nullptr);
    ~TileMapView() override;

    void setLayer(const TileLayer& layer);
    const TileLayer& layer() const { return m_layer; }
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }
    // Tiles also kept on disk under this folder (none by default).
    void setDiskCacheDirectory(const QString& directory);
    // Taps, drags and zooms by the user; off for a picture of a place.
    void setInteractive(bool interactive) { m_interactive = interactive; }

    // The centre clamped to the Mercator range and the zoom to the view's range.
    void moveTo(double latitude, double longitude, double zoom);
    double centerLatitude() const { return m_latitude; }
    double centerLongitude() const { return m_longitude; }
    double zoom() const { return m_zoom; }

    void setMarkers(const QList<Marker>& markers);
    const QList<Marker>& markers() const { return m_markers; }
    void setPolyline(const QList<QPointF>& latLonPoints, const QColor& color = QColor(0x1565c0));

    // Where a point falls in the widget, and back (x = longitude, y = latitude).
    QPointF pointToWidget(double latitude, double longitude) const;
    QPointF widgetToPoint(const QPointF& position) const;

    // Tiles asked for, decoded and given up on since the view was made (for tests and status).
    int tilesRequested() const { return m_requested; }
    int tilesLoaded() const { return m_loaded; }
    int tilesFailed() const { return static_cast<int>(m_failed.size()); }
    int tilesInMemory() const { return static_cast<int>(m_tiles.size()); }
    int tilesPending() const { return static_cast<int>(m_pending.size()); }

  Q_SIGNALS:
    // The user tapped the map (pressed and released without dragging).
    void tapped(double latitude, double longitude);
    void viewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int tileZoom() const;
    // The world pixel (at the tile zoom) shown at the widget's top-left corner, and the scale of
    // tile pixels to widget pixels.
    QPointF topLeftWorld(int tileZoom, double* scale) const;
    void zoomAround(const QPointF& widgetPos, double newZoom);
    void panBy(const QPointF& widgetDelta);
    void requestTile(const QString& url);
    void tileFinished(QNetworkReply* reply);
    // A pin and a label are drawn once per look and kept: hundreds of them repaint as pictures.
    void useSpriteRatio(qreal ratio);
    const QPixmap& pinSprite(const QColor& color, bool emphasized);
    const QPixmap& labelSprite(const QString& label, const QColor& color, const QColor& background);

    QNetworkAccessManager* m_network = nullptr;
    TileLayer m_layer;
    QByteArray m_userAgent;
    QCache<QString, QPixmap> m_tiles{kMemoryTiles};
    QSet<QString> m_failed;
    std::map<QNetworkReply*, std::pair<QString, std::unique_ptr<PendingIo::Scope>>> m_pending;
    double m_latitude = 0;
    double m_longitude = 0;
    double m_zoom = 2;
    QList<Marker> m_markers;
    // The pictures of pins by colour and size and of labels by colours and text, at m_spriteRatio.
    QHash<std::pair<QRgb, bool>, QPixmap> m_pinSprites;
    QHash<std::pair<std::pair<QRgb, QRgb>, QString>, QPixmap> m_labelSprites;
    qreal m_spriteRatio = 0;
    QList<QPointF> m_polyline;
    QColor m_polylineColor;
    bool m_interactive = true;
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    int m_requested = 0;
    int m_loaded = 0;
};

}  // namespace vk
