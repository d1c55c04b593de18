#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

namespace vk {

// An icon of `size` device-independent pixels drawn at one and at two device pixels per pixel,
// each drawn only when a window first asks for a size it would be shown from, and then kept.
// Drawn ahead, every icon of the program held its double-scale picture (four times the pixels)
// on a screen of one scale that never shows it. draw(scale) gives the square of
// size × scale device pixels. Every answer (sizes, pixmaps, the disabled and selected looks)
// is the one the two pixmaps given to QIcon ahead would give.
QIcon iconDrawnOnUse(int size, std::function<QPixmap(qreal scale)> draw);

}  // namespace vk
