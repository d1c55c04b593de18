#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace vk::test {

// Checks of where a shown screen puts the controls a hand needs (buttons, fields, combo and
// spin boxes, sliders, lists, tab bars). Each answers one line per fault, empty when there are
// none, so a failing check names every fault at once.

// The logical size of a window that fills a 1366 × 768 screen's area at that scale (percent),
// a 32 px panel along one edge taken off first: 150 → 911 × 491, 200 → 683 × 368.
QSize windowAtScale(int percent);

// Every visible control under window whose box is cut by the window's edge or by a parent's
// (a scroll area's viewport counts only along an axis that cannot scroll).
QStringList controlsOutsideWindow(QWidget* window);

// Every pair of visible controls under window whose parts in view overlap, one of them not
// inside the other: a control under another (a floating button over a list or a row's button
// counts).
QStringList overlappingControls(QWidget* window);

// Every visible text label under window (one not inside a control, a passing message aside)
// whose part in view lies under a control: a figure running under a button beside it counts.
QStringList textsUnderControls(QWidget* window);

// All three of the above.
QStringList misplacedControls(QWidget* window);

// Every visible list or scroll area under window that scrolls up and down and also sideways: its
// rows (or its content) are wider than its view, so their ends (a row's amount, its chevron) lie
// past the view's right edge, out of sight until the operator drags a second bar. A table or a
// tree, a text area, and an area whose sideways scrolling is its design (a strip of cards, marked
// `setProperty("vkScrollsSideways", true)`) are left out.
QStringList sidewaysScrolledLists(QWidget* window);

// Every pair of visible one-line texts (labels) of one size under window whose inks lie on one
// line closer than a space, and every pair of any size over each other: two captions side by side
// ("Peso Total" and "Itens") then read as one ("Peso Total Itens"), and a figure over a caption
// reads as neither. A text of another size (a superscript after a name) reads apart by its size. Each text is
// placed where its label draws it (its alignment, its margin and indent, its shown text's width, no wider
// than its box).
QStringList textsRunTogether(QWidget* window);

// Saves the window as "<name>.png" in VK_SCREENSHOT_DIR, drawn at that scale (percent) as a
// screen at that scale shows it; nothing when the variable is unset. Answers the path.
QString grabAtScale(QWidget* window, const QString& name, int percent);

}  // namespace vk::test
