/*
 * Paints a scroll bar itself while it rests or is hovered, and hands over to QScrollBar while a
 * mouse button is held. event() notes the hovered part for paintEvent(); the press, release and
 * hide handlers keep the flag that picks the painter.
 */
#include "presentation/widgets/clipped_scroll_bar.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace vk {

ClippedScrollBar::ClippedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

bool ClippedScrollBar::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove: {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            opt.subControls = QStyle::SC_All;
            m_hovered = style()->hitTestComplexControl(
                QStyle::CC_ScrollBar, &opt, static_cast<QHoverEvent*>(event)->position().toPoint(), this);
            break;
        }
        default:
            break;
    }
    // The base class still gets the event, so its own hover tracking goes on as usual.
    return QScrollBar::event(event);
}

void ClippedScrollBar::paintEvent(QPaintEvent* event) {
    if (m_pressed) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setClipRect(rect());
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = m_hovered;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
}

void ClippedScrollBar::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    QScrollBar::mousePressEvent(event);
}

void ClippedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    // buttons() holds what is still down after this release: letting go of the right button with
    // the left held keeps the flag set.
    if (event->buttons() == Qt::NoButton) {
        m_pressed = false;
        update();
    }
}

void ClippedScrollBar::hideEvent(QHideEvent* event) {
    // A bar hidden in mid-press may get no release, which would leave the flag set.
    m_pressed = false;
    QScrollBar::hideEvent(event);
}

}  // namespace vk
