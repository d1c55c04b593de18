#include "presentation/widgets/clear_layout.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace vk {

void clearLayout(QLayout* layout, ClearedWidgets widgets) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            if (widgets != ClearedWidgets::deleteLater) w->hide();
            if (widgets == ClearedWidgets::detachThenDelete) w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace vk
