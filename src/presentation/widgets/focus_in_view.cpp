#include "presentation/widgets/focus_in_view.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

namespace vk {

void keepFocusInView(QWidget* root) {
    // A little of what lies around the control shows too, as Qt leaves when it scrolls to a stop.
    static constexpr int kRoom = 8;
    QObject::connect(qApp, &QApplication::focusChanged, root, [root](QWidget*, QWidget* now) {
        if (!now || !root->isAncestorOf(now)) return;
        // From the innermost area out, each scrolled as far as the control needs.
        for (QWidget* w = now->parentWidget(); w && w != root->parentWidget(); w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(now)) continue;
            // The whole control, not the text cursor Qt's own scrolling keeps in view: a text
            // field of several lines reached by Tab would show its first line alone.
            const QRect box(now->mapTo(area->widget(), QPoint(0, 0)), now->size());
            area->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + kRoom,
                                box.height() / 2 + kRoom);
        }
    });
}

bool focusFirstStop(QWidget* root) {
    const auto takes = [root](const QWidget* w) {
        return w && root->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* target = root->focusProxy();
    while (target && target->focusProxy()) target = target->focusProxy();
    if (!takes(target)) target = nullptr;
    for (QWidget* w = root->nextInFocusChain(); !target && w && w != root; w = w->nextInFocusChain())
        if (takes(w)) target = w;
    if (!target) return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace vk
