#pragma once

#include <QRegion>
#include <QSize>

class QWidget;

namespace vk {

// Gives a frameless top-level window rounded corners of `radius`. Where the window system blends
// see-through pixels the corners are left transparent; where it cannot (an X session without a
// compositor) they would paint black, so the window is cut to the rounded outline with a mask
// that follows its size instead. Call it before the window is shown.
void roundWindowCorners(QWidget* window, int radius);

// The rounded outline of a window of that size, as a mask.
QRegion roundedWindowRegion(const QSize& size, int radius);

}  // namespace vk
