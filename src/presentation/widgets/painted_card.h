#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPainter;
class QWidget;

namespace vk {

// Pieces for lists whose cards are painted by one delegate instead of being built from widgets
// per card: the card's rounded panel, its text wrapped as a word-wrapped label would wrap it, and
// its buttons drawn as the real (hidden) buttons would draw themselves, so that a painted card
// reads and looks like the widget one.

// The room a painted panel leaves around its box for the light look's shadow (the same room the
// rounded finance panel keeps, so painted and built cards line up).
inline constexpr QMargins kPaintedPanelShadow{2, 1, 2, 4};

// Draws the rounded panel (radius 12, a 1-pixel border) in the box; shadow: the light look's faint
// shadow under it, drawn in the room kPaintedPanelShadow leaves around the box.
// Painted once per size and colours and reused: a list of cards mostly shares a few sizes, and
// the shadow's antialiased rings cost more than the rest of a card.
void paintCardPanel(QPainter* painter, const QRect& box, const QColor& fill, const QColor& border,
                    bool shadow);
// The same panel drawn straight, for a widget that paints one panel of its own.
void drawCardPanel(QPainter* painter, const QRect& box, const QColor& fill, const QColor& border,
                   bool shadow);

// The lines of `text` wrapped at words within `width`, each line break of the text kept;
// maxLines > 0 cuts after that many lines, the last one elided (then *elided is set).
QStringList paintedWrappedLines(const QString& text, const QFont& font, int width, int maxLines = 0,
                                bool* elided = nullptr);
int paintedLinesHeight(const QStringList& lines, const QFontMetrics& metrics);
// Draws the lines one line spacing apart, left aligned, from the top of `box` or centred in it.
void drawPaintedLines(QPainter* p, const QRect& box, const QStringList& lines, const QFontMetrics& metrics,
                      bool centred = false);

struct PaintedButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;  // chosen from the keyboard: the style's focus ring
};

// Draws the hidden push or tool button `probe` (made as the card's button would be: text, icon,
// its own style sheet, polished in its place) into the box through its style, in that state, its
// text elided to the room there is.
void paintProbeButton(QPainter* painter, QAbstractButton* probe, const QRect& box, PaintedButtonState state);

// Shows `tip` at the pointer over `widget`, or hides the tooltip shown when there is none (a
// painted part without a tooltip must not keep its neighbour's).
void showPaintedToolTip(const QPoint& globalPos, const QString& tip, QWidget* widget);

// The ring that shows which painted part the keyboard has chosen: 2 px in the colour, rounded.
void paintKeyboardRing(QPainter* painter, const QRect& box, const QColor& color, qreal radius);

// The boxes of `count` buttons sharing the row's width equally, `spacing` apart (as a row
// layout of buttons with equal stretch lays them out).
QList<QRect> equalButtonBoxes(const QRect& row, int count, int spacing);

}  // namespace vk
