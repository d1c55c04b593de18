#include "core/ui/page_scroll_area.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <algorithm>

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
            // A control taller or wider than the view shows its start: margins past half the view
            // would scroll it one way and back at every call, and a dialog's body, which answers
            // each move of what it holds, would recurse without end.
            const QSize view = area->viewport()->size();
            const int xMargin = std::min(box.width() / 2 + kRoom, view.width() / 2);
            const int yMargin = std::min(box.height() / 2 + kRoom, view.height() / 2);
            const int x = box.width() / 2 + kRoom > xMargin ? box.left() - kRoom + xMargin : box.center().x();
            const int y = box.height() / 2 + kRoom > yMargin ? box.top() - kRoom + yMargin : box.center().y();
            area->ensureVisible(x, y, xMargin, yMargin);
        }
        if (w == this) break;
    }
}

}  // namespace vk
