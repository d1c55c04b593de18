#pragma once

class QAbstractItemView;
class QTableView;

namespace vk {

// Shows a cell's whole text on the pointer where the cell elides it and its model gives no
// tooltip of its own; a cell that shows its text whole shows no tip. For name columns, whose
// longest names may not fit.
void tipElidedCells(QAbstractItemView* view);

// A table of one name column and columns of values: every value column as wide as its widest
// value and its header, the name column taking the rest, its cut names whole on the pointer.
// A value never elides; a name gives way first.
void fitValueColumns(QTableView* table, int nameColumn);

}  // namespace vk
