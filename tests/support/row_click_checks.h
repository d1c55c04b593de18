#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible list under root whose rows the mouse works and the keys do not, one line per
// list, empty when there is none.
//
// The mouse works a row when a press, a click or a double click on it has listeners (the view's
// pressed/clicked/doubleClicked, a list, tree or table widget's item and cell ones, however they
// were connected), or when the row's delegate takes a press or a release at some point of it
// (a click across most of the row works the row; at a few points, a button it paints). The keys
// work it when the view's activated (its Enter) has listeners, or an action or shortcut of the
// list itself has Enter, or the delegate takes Space or the menu key on the row, or the menu key
// or Shift+F10 on the current row opens a menu. A click on the row needs Enter or Space; a
// painted button needs any of them. A list that is no Tab stop is reached by no key of its own:
// it passes only when a field serves it, as a field drives the suggestions under it (the list's
// focus proxy, or the nearest text fields just above it that overlap it sideways): Down in the
// field moves the list's current row or selection, and Enter there then changes what the window
// shows (a text, a widget shown or hidden, the focus, a window opened). That probe runs the
// row's action as the operator's Enter would (keys the field lets pass kept from what holds it,
// a window that opens closed at once, the focus put back); it sees that Enter did something, not
// that it did what the click does. A view Qt makes inside a widget of its own (a calendar's
// days) gets its keys from that widget.
//
// The check observes: it counts listeners without emitting, hands the delegate a copy of the
// row (a throwaway model, with the delegate's and the view's signals blocked), and presses the
// menu keys on the list alone (never on what holds it), closing at once any menu or window they
// open; the current row, the selection and the focus are put back. It cannot see a filter or an
// event handler of the screen's that acts on a click or on Enter: Qt lists neither, and only
// running them would tell; scripts/check-row-keys holds a file that takes a view's clicks so to
// working its rows from the keys as well.
QStringList mouseOnlyRows(QWidget* root);

}  // namespace vk::test
