#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible button under root that heads a box drawn behind it and stops a little short of
// that box's sides, one line per fault, empty when there are none: the button shows a box of its
// own (a fill or an edge at its sides), alone on its line, centred in the nearest box around it
// (a frame, a card's fill, a sheet's edge) with a narrow band of that box on its left, its right
// and above it. The operator then sees two boxes, one just inside the other, as if the frame were
// a field the button had failed to fill. Both boxes are read from the window as drawn, so a frame
// by its shape, a card by its sheet and a button by the look's fill or a sheet of its own all
// count; a button whose box lies well inside the box around it (a card's action under its
// title, a centred button with room around it) is not a fault, nor is a flat one that shows no
// box.
QStringList buttonsShortOfTheirBox(QWidget* root);

}  // namespace vk::test
