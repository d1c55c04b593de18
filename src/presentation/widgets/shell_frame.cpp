/*
 * Climbs the parent chain from the widget itself; the nearest ShellFrame wins, and null gives
 * nullptr.
 */
#include "presentation/widgets/shell_frame.h"

#include <QWidget>

namespace vk {

ShellFrame* ShellFrame::around(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<ShellFrame*>(const_cast<QWidget*>(w))) return frame;
    return nullptr;
}

}  // namespace vk
