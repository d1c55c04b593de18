#include "core/ui/icon_drawn_on_use.h"

#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>

#include <memory>
#include <utility>

namespace vk {

namespace icon_drawn_on_use_detail {

// Holds what has been drawn as the pixmap icon Qt would have been given ahead, and asks it for
// every answer. A request Qt answers from the single-scale picture (no more pixels than the
// icon's side, one device pixel per pixel) draws only that one; any other draws both first, so
// that Qt chooses between the same two pictures as before.
class IconDrawnOnUseEngine : public QIconEngine {
  public:
    using Draw = std::function<QPixmap(qreal scale)>;

    IconDrawnOnUseEngine(int size, std::shared_ptr<const Draw> draw)
        : m_size(size), m_draw(std::move(draw)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        drawFor(size, 1.0);
        return m_drawn.pixmap(size, 1.0, mode, state);
    }

    // size is in device pixels; the pixmap icon is asked for the same pixels at the same scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        drawFor(size, scale);
        if (scale <= 1.0) return m_drawn.pixmap(size, 1.0, mode, state);
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return m_drawn.pixmap(logical, scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal scale = device ? device->devicePixelRatio() : 1.0;
        drawFor(rect.size() * scale, scale);
        m_drawn.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        drawFor(size, 1.0);
        return m_drawn.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal || state != QIcon::Off) return {};
        return {QSize(m_size, m_size), QSize(2 * m_size, 2 * m_size)};
    }

    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("IconDrawnOnUseEngine"); }

    QIconEngine* clone() const override { return new IconDrawnOnUseEngine(*this); }

  private:
    void drawFor(const QSize& pixels, qreal scale) {
        const bool singleScale = scale <= 1.0 && pixels.width() <= m_size && pixels.height() <= m_size;
        if (!m_single) {
            m_single = true;
            m_drawn.addPixmap((*m_draw)(1.0));
        }
        if (!singleScale && !m_double) {
            m_double = true;
            m_drawn.addPixmap((*m_draw)(2.0));
        }
    }

    int m_size;
    std::shared_ptr<const Draw> m_draw;
    QIcon m_drawn;
    bool m_single = false;
    bool m_double = false;
};

}  // namespace icon_drawn_on_use_detail

QIcon iconDrawnOnUse(int size, std::function<QPixmap(qreal scale)> draw) {
    using Engine = icon_drawn_on_use_detail::IconDrawnOnUseEngine;
    return QIcon(new Engine(size, std::make_shared<const Engine::Draw>(std::move(draw))));
}

}  // namespace vk
