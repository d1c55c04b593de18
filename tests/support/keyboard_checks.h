#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QDialog;
class QImage;
class QWidget;

namespace vk::test {

// Checks of what a person who works with the keys meets on a shown screen. Like the screen
// checks, each answers a list of faults, one line per control, empty when there are none.

// Walks the Tab chain from `first` (the first stop under root in the chain when null) until the
// focus leaves root or comes back to a stop already met. Each stop must show: be visible and
// in view, in reading order (top to bottom, then left to right, within each of `regions`, which
// are visited in their order and never gone back to; root is the one region when none are
// given; two stops are compared as the page is scrolled once the later one has the focus), and draw a focus
// ring of at least `minimumRing`:1 against what it sits on, judged from grabs of the stop with and without
// the focus. The window must be active. The focus ends on the last stop met.
QStringList tabChainFaults(QWidget* root, const QList<QWidget*>& regions = {}, QWidget* first = nullptr,
                           double minimumRing = 3.0);

// The parts under root marked as read one after the other (property "vkReadingRegion": a top
// bar, then a view's or a dialog's two columns), in reading order, and root itself last for
// every stop outside them; root alone when it marks none. The regions tabChainFaults walks.
QList<QWidget*> readingRegions(QWidget* root);

// The contrast of the focus ring `focused` shows over `unfocused` (two grabs of the same control's
// box with `margin` pixels around it, the focus on it and away): the ring is what changed in the
// band along the box's edge, its colour the commonest changed one, what it sits on the commonest
// unchanged colour just outside the box or, for a ring drawn inside the control's own fill, the
// colour it replaced there, whichever it stands out from more. 0 when nothing along the edge
// changed; `detail` gets "<ring> on <what it sits on>, <n> pixels".
double focusRingContrast(const QImage& focused, const QImage& unfocused, int margin,
                         QString* detail = nullptr);

// The contrast of the ring `control` shows with the focus, as tabChainFaults judges it: its box
// grabbed with the focus given to it and again with the focus taken away (the window must be
// active; the focus is left off it). -1 when it takes no focus.
double focusRingOf(QWidget* control, QString* detail = nullptr);

// Whether Escape, pressed where the dialog's focus is, answers the question with `wayOut` as a
// click on it would: empty when it did (the button was clicked once, nothing else), else why not.
QString escapeFault(QDialog* dialog, QAbstractButton* wayOut);

// Whether the dialog's Enter takes its primary action: the dialog's default button (the one Qt
// draws as default and a screen reader announces, Enter's from where no button has the focus)
// is `primary` and no other, and Enter pressed with the focus on `primary` clicks it once and
// nothing else. Empty when both hold, else why not.
QString enterFault(QDialog* dialog, QAbstractButton* primary);

// Every visible control under root that a screen reader cannot name as a person would: a button
// showing an icon and no text, a text field or a choice box without a name (its own, or its
// label's), any other Tab stop (a table, a list, a text area, a drum) without one or read as a
// filler, with no role of its own; a choice box named by the value it shows; a name that starts
// with a symbol ("+", "⊕") read aloud before the words.
QStringList unnamedControls(QWidget* root);

// Every visible control under root that only the mouse can work: an action inside a text field
// (a picker's icon, a search, a clear) that does something when clicked and has no key of its
// own (Qt's own clear button aside: the keys clear a field anyway), and a label whose links the
// keys cannot reach.
QStringList mouseOnlyControls(QWidget* root);

// Every button drawn inside a visible list's rows (an index widget, a row widget of a list) that
// is no Tab stop and that the keys do not reach from its row: the row's menu, opened by the menu
// key (or Shift+F10) on the row made current, holds no entry of the button's name (its text, its
// accessible name or its tip), and neither Enter nor Space on the row clicks it. One line per
// list and name. The check makes each such row current in turn and gives the focus back after;
// what a delegate paints and catches itself it cannot see.
QStringList unreachableRowButtons(QWidget* root);

}  // namespace vk::test
