#pragma once

#include <QFont>
#include <QList>
#include <QModelIndex>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QPainter;
class QWidget;

namespace vk::test {

// A text as a delegate painted it into a cell: its characters, its font, where its ink lies in
// the viewport, and the clip it was drawn under (empty when it was drawn without one).
struct PaintedText {
    QString text;
    QFont font;
    QRectF ink;
    QRectF clip;
};

// What the view's delegate paints for the index in its box of the viewport, read from the paint
// calls themselves: every run of text drawn (through QPainter::drawText in any of its forms, a
// QTextLayout, a QTextDocument, a QStaticText or the style's item text), an ellipsis drawn as a
// run of its own (a fallback font's glyph) joined to the text it ends or starts. Texts drawn side
// by side stay apart. Texts drawn into a picture first, as a painter path or as bare glyph runs
// (QPainter::drawGlyphRun, which carries no characters) are not seen.
QList<PaintedText> paintedTexts(QAbstractItemView* view, const QModelIndex& index, const QRect& box);

// What a painting draws as text, read as paintedTexts reads a delegate's: `paint` is handed a
// painter on a device with `like`'s metrics, set up as a widget's own painter starts (its font,
// its text colour), and draws nothing anywhere.
QList<PaintedText> recordedTexts(const QWidget* like, const std::function<void(QPainter*)>& paint);

// What the widget's own paint event draws as text (not its children's), in its own coordinates:
// the widget is rendered through the same recording device, so a subclass that paints its label
// itself is read by what it paints.
QList<PaintedText> paintedWidgetTexts(QWidget* widget);

// Every text a delegate paints in a cell in view, under root, that does not show whole, whatever
// the delegate answers as its size hint: drawn past its cell or past the clip it was drawn under
// (cut); cut short with an ellipsis (elided), which a name may be only where the view gives its
// whole text as the tooltip there, a value (see cutLabels) never; drawn over another text of the
// same cell. A text the model itself gives with its ellipsis ("Carregando…") is whole. A cell
// whose delegate asks for more room than it has is left to cutItemTexts, which reads it by what
// it asks: each cut cell is told once.
// mustShowWhole, when given, keeps only the texts that hold it.
QStringList paintedItemTexts(QWidget* root, const QString& mustShowWhole = QString());

}  // namespace vk::test
