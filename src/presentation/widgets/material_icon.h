#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

namespace vk {

// Icons of the Material icon font, named as the icon set names them ("trending_up",
// "receipt_long"); a name ending in "_outlined" draws the regular glyph. Logic keeps icons as
// these names; only the screens turn them into pictures.

// The font's code point of the name (the "_outlined" suffix ignored), or nothing when the icon
// font's name table is not installed or lacks the name.
std::optional<char32_t> materialCodePoint(const QString& name);
// Whether the icon font itself could be loaded.
bool materialIconFontAvailable();

// The glyph in one colour on a transparent square of size logical pixels; an unknown name (or
// a machine without the font) gives the transparent square, so layouts never move.
QPixmap materialPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon materialIcon(const QString& name, const QColor& color, int size);

}  // namespace vk
