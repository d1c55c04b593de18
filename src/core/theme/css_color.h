#pragma once

#include <QColor>
#include <QString>

namespace vk {

// A colour as a style sheet writes it with its alpha: "rgba(r, g, b, a)", each 0 to 255.
QString cssRgba(const QColor& color);

}  // namespace vk
