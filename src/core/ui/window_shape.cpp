/*
 * Rounds a window's corners in one of two ways. Where translucency is drawn, it only makes the
 * background translucent; otherwise an event filter cuts the window to a rounded region and cuts
 * it again on each resize or show.
 */
#include "core/ui/window_shape.h"

#include "platform/window_composition.h"

#include <QEvent>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace vk {

namespace window_shape_detail {

// Re-cuts the mask whenever the window changes size.
class RoundedMask : public QObject {
  public:
    RoundedMask(QWidget* window, int radius) : QObject(window), m_window(window), m_radius(radius) {
        window->installEventFilter(this);
        apply();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            apply();
        return QObject::eventFilter(watched, event);
    }

  private:
    void apply() {
        if (m_window && !m_window->size().isEmpty())
            m_window->setMask(roundedWindowRegion(m_window->size(), m_radius));
    }

    QPointer<QWidget> m_window;
    int m_radius;
};

}  // namespace window_shape_detail

QRegion roundedWindowRegion(const QSize& size, int radius) {
    if (size.isEmpty()) return {};
    // Half the shorter side is the largest radius that fits: a 300 by 40 window asked for 30 gets
    // 20. A negative radius becomes 0, giving a plain rectangle.
    const int r = std::max(0, std::min(radius, std::min(size.width(), size.height()) / 2));
    if (r == 0) return QRegion(0, 0, size.width(), size.height());
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, size.width(), size.height()), r, r);
    return QRegion(outline.toFillPolygon().toPolygon());
}

void roundWindowCorners(QWidget* window, int radius) {
    if (!window) return;
    if (WindowComposition::instance().drawsTranslucency()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    // The window is the filter's parent, so it deletes the filter with itself.
    new window_shape_detail::RoundedMask(window, radius);
}

}  // namespace vk
