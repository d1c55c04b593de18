#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Which scroll areas the check judges.
enum class ScrollAreasJudged {
    // Those that ask for a height for their width, the house's way to ask for what they hold
    // measured at the width they get (a dialog's details and body), and an area that is what
    // such an area holds.
    measuringWhatTheyHold,
    // Every area, those a layout sizes by Qt's own size hint too: that hint reads what the area
    // holds once and keeps it, its wrapped texts measured at a narrower guessed width.
    all,
};

// Every visible scroll area under root that shows a band below what it holds: its view is more
// than two pixels taller than its content needs at the view's width, no bar showing, while the
// area has just the height it asks for (or the least its layout gives it). The area measured what
// it holds as taller than it is (a wrapped text measured at a narrower width than it is shown at,
// a frame or a margin counted twice, an area inside it measured by its size hint, a hint read
// before rows were hidden), and the room left over stands empty under the last line or is spread
// between the lines. An area stretched beyond what it asks for (a page filling its panel) is not
// judged, nor one kept at a least height of its own on purpose (its `vkLeastHeight` property, or
// a minimum height): the band there is meant. One line per area, empty when there are none; of
// nested areas the outermost with the band is named.
QStringList scrollAreasTallerThanTheirContent(
    QWidget* root, ScrollAreasJudged judged = ScrollAreasJudged::measuringWhatTheyHold);

}  // namespace vk::test
