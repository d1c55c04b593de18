#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible wrapped label under root that stands in a column (a vertical box layout) and is
// taller than its lines need at its width by a line or more, one line per fault, empty when there
// are none. Such a label was handed room its column did not need: what holds the column measured
// it by a narrower guess of the texts' width than they got, and the band left empty spreads the
// column's lines apart. A label given the room on purpose (a stretch factor, an expanding vertical
// policy, a minimum height of its own) and one placed with an alignment (it keeps its own height)
// are not faults, nor is a label alone in its column (the room frames it). A label in a grid, a form or a row
// takes its height from its neighbours, so it is not judged.
QStringList spreadWrappedLabels(QWidget* root);

}  // namespace vk::test
