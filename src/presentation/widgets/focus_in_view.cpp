/*
 * Scrolls the focused control under a root widget into view, and finds the control in it that
 * should take the keys first.
 */
#include "presentation/widgets/focus_in_view.h"

#include "core/ui/page_scroll_area.h"

#include <QApplication>
#include <QWidget>

namespace vk {

void keepFocusInView(QWidget* root) {
    // Using `root` as the context object ends the connection with it, so the lambda never sees a
    // deleted root.
    QObject::connect(qApp, &QApplication::focusChanged, root, [root](QWidget*, QWidget* now) {
        if (now && root->isAncestorOf(now)) showWholeUpTo(now, root);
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
    // The focus chain is a ring, so coming back to `root` ends the search.
    for (QWidget* w = root->nextInFocusChain(); !target && w && w != root; w = w->nextInFocusChain())
        if (takes(w)) target = w;
    if (!target) return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace vk
