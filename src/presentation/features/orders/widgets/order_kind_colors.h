#pragma once

#include <QColor>

namespace vk::order_kind_colors {

// A deep orange for a sale, a deep green for a purchase; lighter shades on a dark window. The
// list and the details page paint an order's amount in the same colour, and the list's pills
// write them on a 16 % tint of themselves: the shades read at 4.5:1 there in both looks.
inline QColor sale(bool dark) {
    return dark ? QColor(0xFF, 0x8A, 0x65) : QColor(0xA8, 0x33, 0x0F);
}

inline QColor purchase(bool dark) {
    return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x1B, 0x5E, 0x20);
}

// An order not paid yet.
inline QColor pending(bool dark) {
    return dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xA0, 0x40, 0x00);
}

// The tint a pill of that colour is filled with.
inline QColor pillBackground(const QColor& ink) {
    QColor tint = ink;
    tint.setAlphaF(0.16);
    return tint;
}

}  // namespace vk::order_kind_colors
