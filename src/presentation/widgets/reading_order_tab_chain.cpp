#include "presentation/widgets/reading_order_tab_chain.h"

#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace vk {

namespace reading_order_tab_chain_detail {

bool isStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

struct Walk {
    QList<QWidget*> stops;
    QSet<const QWidget*> seen;
};

void collect(QWidget* w, Walk& walk, bool top);

void collectLayout(QLayout* layout, Walk& walk) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* child = item->widget())
            collect(child, walk, false);
        else if (QLayout* nested = item->layout())
            collectLayout(nested, walk);
    }
}

void collect(QWidget* w, Walk& walk, bool top) {
    if (walk.seen.contains(w)) return;
    walk.seen.insert(w);
    if (!top && w->isWindow()) return;  // a dialog or a popup has a chain of its own
    QList<QWidget*>& stops = walk.stops;
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
        const qsizetype before = stops.size();
        collect(area->widget(), walk, false);
        if (stops.size() > before) {
            // Its own stops show where the focus is; the frame around them would show nothing.
            area->setFocusPolicy(Qt::NoFocus);
            return;
        }
    }
    if (!top && isStop(w)) {
        stops << w;
        return;
    }
    if (QLayout* layout = w->layout()) collectLayout(layout, walk);
    // Children outside the layout (placed by hand, or floating) follow in creation order.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) collect(child, walk, false);
}

}  // namespace reading_order_tab_chain_detail

void chainTabsInReadingOrder(QWidget* root) {
    if (!root) return;
    reading_order_tab_chain_detail::Walk walk;
    reading_order_tab_chain_detail::collect(root, walk, true);
    const QList<QWidget*>& stops = walk.stops;
    if (stops.size() < 2) return;
    // Qt leaves a pair as it is when the first is already the stop before the second counting
    // round the window's end, so a button made before the fields would stay the window's first
    // stop, ahead of them. A stop of the moment at the chain's end (where a new widget goes)
    // keeps the end from counting; it goes again once the chain is made.
    QWidget anchor(root);
    anchor.setFocusPolicy(Qt::TabFocus);
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

}  // namespace vk
