#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

class QAbstractButton;
class QAbstractItemView;
class QAbstractScrollArea;

namespace vk::test {

// Checks of what a person sees on a shown screen. Each answers a list of faults, one line per
// widget ("<class> \"<text>\": <why>"), empty when there are none, so a failing check names
// every fault at once.

// The contrast of a text on a picture: its background is the commonest colour of the area, its
// ink the colour farthest from that background. `detail` gets "<ink> on <background>".
double textContrast(const QImage& image, const QRect& area, QString* detail = nullptr);

// Every visible, enabled label, button and line edit under root whose text reads below
// `minimum` against its own background on root->grab(). Disabled controls are left out, as
// the accessibility guidelines leave them out.
QStringList lowContrastTexts(QWidget* root, double minimum = 4.5);

// Every visible label whose text holds `mustShowWhole` (all of them when empty) and is cut:
// a single line wider than the label, wrapped lines taller than it, or the label's box cut by a
// parent's edge. Content in a scroll area counts as whole when it can be scrolled into view.
// Read the same way: a line edit whose value is wider than the room it leaves its text, and a
// push button narrower than its text needs (cut, or elided by the button itself).
// And every text an item view shows in its viewport (tables, lists, trees, their headers) that
// does not fit its cell: a value (a text with a digit, no more than twice as many letters as
// digits) never, a name only when the cell's tooltip gives it whole; a header's text never.
QStringList cutLabels(QWidget* root, const QString& mustShowWhole = QString());
// The item views' part of cutLabels: every cell in view and header section under root whose
// text the delegate (or the header's style) needs more room for than the cell has.
QStringList cutItemTexts(QWidget* root, const QString& mustShowWhole = QString());
// The cells an item view shows in its viewport now, as cutItemTexts reads them: the rows and
// columns in view and not hidden, a span once, no cell that holds an index widget; each with its
// box in the viewport.
QList<QPair<QModelIndex, QRect>> itemCellsInView(QAbstractItemView* view);
// Whether a text is a value (money, a weight, a date, a code, a count), which is never cut, or a
// name, which may give way to its tooltip: a digit, and no more than twice as many letters.
bool isValueText(const QString& text);

// The texts a dialog opens to be read, each that does not show whole inside the dialog's visible
// area as it stands, not merely once scrolled to: the house dialog's title and message; another
// dialog's first heading (its topmost label of a word or more in a font larger than the dialog's),
// if it has one. A body scrolled at opening to a control further down must not have taken them out
// of view; a text taller than the view it lies in shows from its start, filling the view.
QStringList openingTextsOutOfView(QWidget* dialog);

// Every visible label under root that shows a figure (an amount, a weight, a date, a count: digits
// with their separators, currency and unit) cut short with an ellipsis, its whole text in its
// tooltip or accessible name: a label that elides itself fits its box, so cutLabels finds
// nothing, but "15/01/2026 1…" tells the operator no time. Names may be cut so; figures not.
QStringList elidedFigures(QWidget* root);

// Why a box in the viewport of area (in the viewport's coordinates) does not show whole there;
// empty when it does, or when what is hidden can be scrolled into view. An axis scrolls only while
// its bar shows: a box past the edge of an area whose bar is off, or that a visible bar lies over,
// is "under the scroll bar of <area>" when a bar is there, cut by the area otherwise.
QString cutByScrollArea(const QAbstractScrollArea* area, const QRect& box);
// Runs the layout work still queued under root (a style, a font or a combo's items changed
// since the last pass), so that a check reads the geometry the screen is about to show and not
// the one of an event before.
void settleLayouts(QWidget* root);

// Every visible button under root that cannot be reached or read whole: its box cut by a
// parent's edge (a scroll area's viewport counts only along an axis that cannot scroll), or
// covered by a visible scroll bar.
QStringList unreachableButtons(QWidget* root);

// Every visible button under root that shows an icon and no text and that a person or a screen
// reader cannot name or hit: no tooltip, no accessible name, smaller than its own minimum size
// hint or than minimumSide on either side.
QStringList unnamedIconButtons(QWidget* root, int minimumSide);

// Every visible button icon and label picture under root that has no visible pixel.
QStringList emptyIcons(QWidget* root);

// The contrast of a button's icon against the button's own fill as drawn: the icon's ink is
// its most opaque pixel, the fill the grab's pixel just inside the button's left edge; 1 for a
// button without an icon.
double iconContrast(QAbstractButton* button, QString* detail = nullptr);

// Every fault of a page's cards against the rows they should stand in, top to bottom: the
// cards of a row side by side, left to right, with their tops level and equal widths sharing the
// width of the cards' parent within its layout's margins; each row under the one before.
QStringList cardRowFaults(const QList<QList<QWidget*>>& rows);
// Every step of a walk with the Tab key, started on the first card's first stop, that goes back
// to an earlier card or skips one holding a stop. The window must be active.
QStringList tabOrderFaults(const QList<QWidget*>& cards);

// What an item view shows as the tooltip over a point of an index: its ToolTipRole, or what the
// view answers itself (its delegate, a filter on its viewport) to a help event there. A tip that
// shows is put away at once.
QString itemTipAt(QAbstractItemView* view, const QModelIndex& index, QPoint at);

// Whether the pixmap has at least one pixel that is not fully transparent.
bool hasVisiblePixels(const QImage& image);

}  // namespace vk::test
