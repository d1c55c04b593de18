#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vk {

// A symbol of the text font drawn as an icon in one colour (menus, the drawer, the bell).
QPixmap glyphPixmap(const QString& glyph, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon glyphIcon(const QString& glyph, const QColor& color, int size);
// A bell outline, for the notification button.
QPixmap bellPixmap(const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace vk
