#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

namespace vk {

// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21;
// 4.5 is the least for body text).
double contrastRatio(const QColor& a, const QColor& b);

// `ink` itself when it reads on `background` with at least `minimum` contrast; else the same
// hue made darker (on a light background) or lighter (on a dark one) until it does.
QColor readableOn(const QColor& ink, const QColor& background, double minimum = 4.5);

// The keyboard focus ring for a control filled with `fill` (invalid or transparent: none)
// standing on `surround`: black or white, whichever keeps the weaker of its two contrasts
// higher (at least 3:1 against the surround in any look); on a fill neither reads 3:1 beside,
// the grey that keeps the weaker contrast highest.
QColor focusRingColor(const QColor& surround, const QColor& fill = QColor());

// The colour `top` shows when painted over `bottom` (top's alpha mixes the two; the result is opaque).
QColor blendOver(const QColor& top, const QColor& bottom);

// The text colour for a filled card or chip: white where it reads on every one of `fills` with at
// least 4.5:1, else a near-black where that does, else whichever of white and black reads better.
QColor inkOn(std::initializer_list<QColor> fills);

// Whether a palette is a dark look: its window colour is darker than mid-grey.
bool isDarkPalette(const QPalette& palette);

}  // namespace vk
