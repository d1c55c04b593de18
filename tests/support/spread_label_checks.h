#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible wrapped label under root taller than its lines need at its width by a line or
// more, one line per fault, empty when there are none. Such a label was handed room it did not
// need: what holds it measured it by a narrower guess of the texts' width than they got, and the
// band left empty spreads the lines around it apart.
// In a column (a vertical box layout) the label's height is its own. A label given the room on
// purpose (a stretch factor, an expanding vertical policy, a minimum height of its own) and one
// placed with an alignment (it keeps its own height) are not faults, nor is a label alone in its
// column (the room frames it).
// On a row (a row layout, a row of a grid, a row of a form) the label takes the row's height,
// which a neighbour may ask for: it is a fault only when nothing beside it needs the height it
// got, so that the row is taller because of the label itself. A row with a neighbour that grows
// vertically, a grid row with a stretch or a minimum height of its own, and a row layout given
// its room by its column (a stretch factor, an alignment) are not judged.
QStringList spreadWrappedLabels(QWidget* root);

}  // namespace vk::test
