#pragma once

#include <QColor>
#include <QPalette>

namespace vk {

// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21;
// 4.5 is the least for body text).
double contrastRatio(const QColor& a, const QColor& b);

// `ink` itself when it reads on `background` with at least `minimum` contrast; else the same
// hue made darker (on a light background) or lighter (on a dark one) until it does.
QColor readableOn(const QColor& ink, const QColor& background, double minimum = 4.5);

// The keyboard focus ring for a control filled with `fill` (invalid or transparent: none)
// standing on `surround`: black or white, whichever keeps the weaker of its two contrasts
// higher (at least 3:1 against the surround in any look).
QColor focusRingColor(const QColor& surround, const QColor& fill = QColor());

// Whether a palette is a dark look: its window colour is darker than mid-grey.
bool isDarkPalette(const QPalette& palette);

}  // namespace vk
