#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPainter;

namespace vk {

// Pieces for lists whose cards are painted by a delegate instead of built from widgets: the
// text of a card wrapped as a word-wrapped label would wrap it, and a card's buttons drawn as a
// real (hidden) button would draw itself, so a painted card reads and looks like the widget one.

// The lines of `text` wrapped at words within `width`, each line break of the text kept;
// maxLines > 0 cuts after that many lines, the last one elided (then *elided is set).
QStringList paintedWrappedLines(const QString& text, const QFont& font, int width, int maxLines = 0,
                                bool* elided = nullptr);
int paintedLinesHeight(const QStringList& lines, const QFontMetrics& metrics);
// Draws the lines from the top of `box`, one line spacing apart, left aligned.
void drawPaintedLines(QPainter* p, const QRect& box, const QStringList& lines, const QFontMetrics& metrics);

// Draws `probe` (a hidden push or tool button, polished in its place so its style sheet counts)
// into `box` with its icon and its text, elided to the room there is.
struct PaintedButtonState {
    bool hovered = false;
    bool pressed = false;
    bool focused = false;  // chosen from the keyboard: the style's focus ring
};
void paintProbeButton(QPainter* p, QAbstractButton* probe, const QRect& box, PaintedButtonState state);

}  // namespace vk
