#pragma once

#include <QColor>
#include <QPalette>

namespace vk {

// The tone of secondary text (captions, hints, a dialog's message): the text colour mixed
// 72/28 with the window's, quieter than the title yet readable in the light and dark looks,
// which the placeholder tone is not.
inline QColor quietTextColor(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor surface = palette.color(QPalette::Window);
    return QColor::fromRgbF(text.redF() * 0.72f + surface.redF() * 0.28f,
                            text.greenF() * 0.72f + surface.greenF() * 0.28f,
                            text.blueF() * 0.72f + surface.blueF() * 0.28f);
}

}  // namespace vk
