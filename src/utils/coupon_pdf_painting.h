#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>

// What the two receipt PDFs draw with: one writer in points (72 units an inch), the
// metric-compatible stand-ins of the standard PDF faces, and QR symbols as vector squares.
namespace vk::coupon_pdf_painting {

// Courier's and Helvetica's metric-compatible faces, so the layouts measure as those do.
QFont monoFont(double sizePt, bool bold);
QFont sansFont(double sizePt, bool bold);
// The reports' face, Open Sans (Debian's fonts-open-sans), drawn without hinting, kerning or
// shaping: without ligatures the text is searched and copied out of the document as written.
// Where the font is missing, the sans face above.
QFont reportFont(double sizePt, bool bold);

// Measures of a text as the receipt PDFs draw it, in points. They are taken at a high
// resolution and scaled: at 72 units an inch the font engine rounds advances to whole units,
// while the PDF places glyphs at their true widths, so a line measured there comes out wider
// than measured.
double lineHeightOf(const QFont& font);
double advanceOf(const QFont& font, const QString& text);
// The height the text takes word-wrapped in a column of that width.
double wrappedHeightOf(const QFont& font, const QString& text, double width);
// The text broken into lines that fit the width (at word boundaries, inside a word too long for
// a line), joined by line feeds; past maxLines the last line is cut with "…". For names, which
// may come as one unbroken word.
QString fitToLines(const QFont& font, const QString& text, double width, int maxLines);

// A painter in points over a writer of a finer resolution. The PDF writer keeps font sizes in
// whole device units, so at 72 units an inch every size would round to a whole point (9.08 pt
// drawn as 9); at the writer's own resolution they keep their fractions. Geometry is scaled
// here, fonts keep their point sizes.
class PtPainter {
  public:
    PtPainter(QPainter& painter, double unitsPerPoint) : m_p(painter), m_s(unitsPerPoint) {}

    void save() { m_p.save(); }
    void restore() { m_p.restore(); }
    void setFont(const QFont& font) { m_p.setFont(font); }
    void setPen(const QColor& color) { m_p.setPen(color); }
    void setPen(Qt::PenStyle style) { m_p.setPen(style); }
    // The width in points.
    void setPen(const QPen& pen);
    void setBrush(const QBrush& brush) { m_p.setBrush(brush); }
    void drawText(const QRectF& rect, int flags, const QString& text) {
        m_p.drawText(scaled(rect), flags, text);
    }
    void drawRect(const QRectF& rect) { m_p.drawRect(scaled(rect)); }
    void fillRect(const QRectF& rect, const QColor& color) { m_p.fillRect(scaled(rect), color); }
    void drawLine(const QPointF& from, const QPointF& to) { m_p.drawLine(from * m_s, to * m_s); }
    void drawImage(const QRectF& target, const QImage& image) { m_p.drawImage(scaled(target), image); }
    void drawPath(const QPainterPath& pathInPoints);
    // Drawing limited to the rectangle, in points, until setClipping(false).
    void setClipRect(const QRectF& rect) { m_p.setClipRect(scaled(rect)); }
    void setClipping(bool on) { m_p.setClipping(on); }

    QRectF scaled(const QRectF& rect) const {
        return QRectF(rect.x() * m_s, rect.y() * m_s, rect.width() * m_s, rect.height() * m_s);
    }

  private:
    QPainter& m_p;
    double m_s;
};

// The image as large as it fits in the box with its proportions kept, centred in it.
void drawImageFitted(PtPainter& painter, const QRectF& box, const QImage& image);

// A symbol at error-correction level L filling the square, black on the page; nothing drawn
// when the text cannot be encoded.
void drawQr(PtPainter& painter, const QRectF& square, const QString& payload);

// A PDF being written into memory, one painter over all its pages, coordinates in points with
// the origin at the page's top-left corner.
class PdfCanvas {
  public:
    PdfCanvas(double widthPt, double heightPt, const QString& title);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    PtPainter& painter() { return *m_pt; }
    void newPage();
    // A page of another size from here on.
    void newPage(double widthPt, double heightPt);
    // Ends the document; the painter is gone afterwards. Throws when the writer failed.
    QByteArray finish();

  private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PtPainter> m_pt;
};

}  // namespace vk::coupon_pdf_painting
