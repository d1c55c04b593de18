#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible choice box under root whose drop-down shows a line down it, one line per fault,
// empty when there are none: a run of one to three columns of the drop-down, across nearly all of
// its height, in another colour than the field's fill. That is Qt's old raised button at the end of
// a box a style sheet of its own fills without drawing its drop-down (a light line at its left, a
// heavy dark edge at its right), or an edge drawn there on purpose; either reads as a second box at
// the field's end. The box is read as drawn (its own grab, the style's drop-down rectangle), so a
// sheet's fill, an edge, an outset border and the style's own button all count; the arrow, a
// drop-down filled as one block and the field's own edge (the outer columns) do not.
QStringList linesDownDropDowns(QWidget* root);

}  // namespace vk::test
