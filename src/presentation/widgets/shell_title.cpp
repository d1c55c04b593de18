/*
 * Climbs from the widget's parent, so the widget itself does not count, and matches classes by
 * name, which needs neither class's header; null gives false.
 */
#include "presentation/widgets/shell_title.h"

#include <QVariant>
#include <QWidget>

namespace vk {

bool titledByShell(const QWidget* widget) {
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->inherits("vk::AppShell") || w->inherits("vk::SalesShellScreen") ||
            w->property("vkAppShell").toBool())
            return true;
    return false;
}

}  // namespace vk
