/*
 * Empties a layout from the front with one loop that both public functions share; a flag tells it
 * whether to go down into nested layouts, and a count how many trailing items to leave.
 */
#include "presentation/widgets/clear_layout.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace vk {

namespace clear_layout_detail {

void clearItems(QLayout* layout, ClearedWidgets widgets, int keepLast, bool nested) {
    if (!layout) return;
    // With five items and keepLast 1 the loop takes four and stops; with keepLast at or above the
    // count it takes none.
    while (layout->count() > keepLast) {
        QLayoutItem* item = layout->takeAt(0);
        if (!item) break;
        if (QWidget* w = item->widget()) {
            switch (widgets) {
                case ClearedWidgets::keep:
                    break;
                case ClearedWidgets::deleteNow:
                    delete w;
                    break;
                case ClearedWidgets::detachThenDelete:
                    w->hide();
                    w->setParent(nullptr);
                    w->deleteLater();
                    break;
                case ClearedWidgets::hideThenDelete:
                    w->hide();
                    w->deleteLater();
                    break;
                case ClearedWidgets::deleteLater:
                    w->deleteLater();
                    break;
            }
        }
        // Must come before the delete below: a nested layout is its own item and goes with it, but
        // its widgets do not.
        if (nested) clearItems(item->layout(), widgets, 0, true);
        delete item;
    }
}

}  // namespace clear_layout_detail

void clearLayout(QLayout* layout, ClearedWidgets widgets, int keepLast) {
    clear_layout_detail::clearItems(layout, widgets, keepLast, false);
}

void clearLayoutWithNested(QLayout* layout, ClearedWidgets widgets) {
    clear_layout_detail::clearItems(layout, widgets, 0, true);
}

}  // namespace vk
