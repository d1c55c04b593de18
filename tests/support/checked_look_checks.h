#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible button under root that is one of a row of choices and is drawn the same chosen
// and not chosen, one line per fault, empty when there are none. A row of choices is two or more
// checkable push or tool buttons beside one another (the visible checkable buttons of one parent)
// or of one button group) of which one is the chosen one (or whose group keeps one chosen): the
// period chips over a list, a set of segments, a picker's rows. Each is drawn as it
// stands and again with its state turned (signals held back, the group's exclusivity lifted for
// the moment, everything put back), and the two pictures compared, so a sheet's `:checked` rule,
// the look's chips and segments, a button that paints itself from its state and an icon with an
// "on" picture all count. A check box or a radio button shows its mark and is left out, and so are
// a lone checkable button and headers that open what lies under them (a card's header, a tool
// button with an arrow, a set of them several or none of which are open): their body shows it.
// A row whose chosen one the program marks by hand as it chooses (a fill or an icon set anew at
// each render, so the chosen one's commonest colour or icon is unlike every other's) shows its
// choice and is left out; a mark that follows the state itself is better (`iconByState`).
QStringList checkedButtonsThatLookUnchecked(QWidget* root);

}  // namespace vk::test
