#include "presentation/widgets/focus_in_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

namespace vk {

void keepFocusInView(QWidget* root) {
    QObject::connect(qApp, &QApplication::focusChanged, root, [root](QWidget*, QWidget* now) {
        if (!now || !root->isAncestorOf(now)) return;
        // From the innermost area out, each scrolled as far as the control needs.
        for (QWidget* w = now->parentWidget(); w && w != root->parentWidget(); w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (area && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now);
        }
    });
}

}  // namespace vk
