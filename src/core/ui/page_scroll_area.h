#pragma once

#include <QScrollArea>

class QWidget;

namespace vk {

// The house scroll area of a page, a dialog, a sheet or a panel: every scroll area of the program
// is one of these (scripts/check-scroll-areas refuses any other).
//
// It is no Tab stop: it shows no focus of its own, and a stop that shows nothing is a stop the
// keyboard's user cannot see. Its controls take the focus, and whenever one of them gets it (by
// Tab, by a click, from a control above the area, as the dialog's first field) the area scrolls
// so that the whole control shows, with a little around it: Qt itself scrolls only for a Tab
// pressed inside the area, and then only as far as a text field's cursor line. Areas inside it
// are scrolled first, from the innermost out.
//
// The page keys a focused control inside it does not use itself (a line edit's PageDown) still
// reach the area and scroll it. In a dialog, PageUp and PageDown that no control
// took (the focus on "Fechar" under an area that frames text alone) scroll the area of text
// nearest the focus, so a keyboard reads what it holds without a stop of its own.
//
// Used as QScrollArea is: `auto* scroll = new PageScrollArea(this);`, or as a base class. A page,
// a form or a panel's column that scrolls up and down only is
// `new PageScrollArea(Qt::Vertical, this)`.
class PageScrollArea : public QScrollArea {
  public:
    explicit PageScrollArea(QWidget* parent = nullptr);
    // An area that scrolls one way only, without a frame, what it holds as wide as the view (as
    // tall, for Qt::Horizontal) and no bar the other way: a page, a form or a panel's column
    // scrolls up and down, a line of chips on a narrow screen sideways.
    explicit PageScrollArea(Qt::Orientation scrolls, QWidget* parent = nullptr);

    // Scrolls every area from `focused` out to this one so that the whole control shows; nothing
    // when it lies outside what this area holds.
    void showWhole(QWidget* focused);
};

// Scrolls every scroll area from `focused` out to `outermost` (an area itself, or a page holding
// areas) so that the whole control shows, with a little around it, innermost first: what the
// house area does for its focused control, for what keeps the focus in view of a page's areas.
void showWholeUpTo(QWidget* focused, const QWidget* outermost);

}  // namespace vk
