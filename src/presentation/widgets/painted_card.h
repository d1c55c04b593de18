#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QRect>

class QPainter;
class QPushButton;

namespace vk {

// Pieces for lists whose cards are painted by one delegate instead of being built from widgets
// per card: the card's rounded panel and its buttons, drawn as the widgets would draw them.

// The room a painted panel leaves around its box for the light look's shadow (the same room the
// rounded finance panel keeps, so painted and built cards line up).
inline constexpr QMargins kPaintedPanelShadow{2, 1, 2, 4};

// Draws the rounded panel (radius 12, a 1-pixel border) in the box; shadow: the light look's faint
// shadow under it, drawn in the room kPaintedPanelShadow leaves around the box.
void paintCardPanel(QPainter* painter, const QRect& box, const QColor& fill, const QColor& border,
                    bool shadow);

struct PaintedButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
};

// Draws the hidden button `probe` (made as the card's button would be: text, icon, its own style
// sheet) into the box through its style, in that state.
void paintProbeButton(QPainter* painter, QPushButton* probe, const QRect& box, PaintedButtonState state);

// The ring that shows which painted part the keyboard has chosen: 2 px in the colour, rounded.
void paintKeyboardRing(QPainter* painter, const QRect& box, const QColor& color, qreal radius);

// The boxes of `count` buttons sharing the row's width equally, `spacing` apart (as a row
// layout of buttons with equal stretch lays them out).
QList<QRect> equalButtonBoxes(const QRect& row, int count, int spacing);

}  // namespace vk
