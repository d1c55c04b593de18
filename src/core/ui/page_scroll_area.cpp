#include "core/ui/page_scroll_area.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace vk {

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showWhole(now); });
}

void PageScrollArea::showWhole(QWidget* focused) {
    // A little of what lies around the control shows too, as Qt leaves when it scrolls to a stop.
    static constexpr int kRoom = 8;
    if (!focused || !widget() || !widget()->isAncestorOf(focused)) return;
    // From the innermost area out: where the control lies in an outer area's content depends on
    // how far the inner ones scrolled.
    for (QWidget* w = focused->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(focused)) {
            const QRect box(focused->mapTo(area->widget(), QPoint(0, 0)), focused->size());
            area->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + kRoom,
                                box.height() / 2 + kRoom);
        }
        if (w == this) break;
    }
}

}  // namespace vk
