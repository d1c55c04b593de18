/*
 * Formats a colour's four 8-bit channels, alpha included, as style-sheet text.
 */
#include "core/theme/css_color.h"

namespace vk {

QString cssRgba(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}  // namespace vk
