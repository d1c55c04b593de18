#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every card under root whose title is drawn in another font than the titles of the cards beside
// it, one line per fault, empty when there are none. Cards are the visible direct children of one
// widget, of one class and made of the same widgets (as one piece of code makes each of a row),
// that show a box of their own (a frame, a sheet's fill or edge) and stand side by side on one
// line (the same top, apart sideways); a card's title is its topmost visible text. A card whose
// title is of another rank on purpose says so with `setProperty("vkTitleOfItsOwn", true)`. The font is the
// one the label draws with, however it came by it (its own font, a sheet's font-size or font-weight, the
// look's text roles), compared by its pixel size and its weight; the font most of the row's titles share is
// the row's, and each other one is a fault. Such a row reads as headings of one rank, so a name drawn smaller
// (shrunk to fit its card) reads as less than its neighbours.
QStringList unevenSiblingTitles(QWidget* root);

}  // namespace vk::test
