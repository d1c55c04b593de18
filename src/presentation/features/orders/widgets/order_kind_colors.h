#pragma once

#include <QColor>

namespace vk::order_kind_colors {

// Deep orange 700 for a sale, green 700 for a purchase; lighter shades on a dark window. The
// list and the details page paint an order's amount in the same colour.
inline QColor sale(bool dark) {
    return dark ? QColor(0xFF, 0x8A, 0x65) : QColor(0xE6, 0x4A, 0x19);
}

inline QColor purchase(bool dark) {
    return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x38, 0x8E, 0x3C);
}

}  // namespace vk::order_kind_colors
