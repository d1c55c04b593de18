#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <memory>

// What the two receipt PDFs draw with: one writer in points (72 units an inch), the
// metric-compatible stand-ins of the standard PDF faces, and QR symbols as vector squares.
namespace vk::coupon_pdf_painting {

// Courier's and Helvetica's metric-compatible faces, so the layouts measure as those do.
QFont monoFont(double sizePt, bool bold);
QFont sansFont(double sizePt, bool bold);

// Measures of a text as the receipt PDFs draw it, in points. They are taken at a high
// resolution and scaled: at 72 units an inch the font engine rounds advances to whole units,
// while the PDF places glyphs at their true widths, so a line measured there comes out wider
// than measured.
double lineHeightOf(const QFont& font);
double advanceOf(const QFont& font, const QString& text);
// The height the text takes word-wrapped in a column of that width.
double wrappedHeightOf(const QFont& font, const QString& text, double width);

// A symbol at error-correction level L filling the square, black on the page; nothing drawn
// when the text cannot be encoded.
void drawQr(QPainter& painter, const QRectF& square, const QString& payload);

// A PDF being written into memory, one painter over all its pages, coordinates in points with
// the origin at the page's top-left corner.
class PdfCanvas {
  public:
    PdfCanvas(double widthPt, double heightPt, const QString& title);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    QPainter& painter() { return *m_painter; }
    void newPage();
    // Ends the document; the painter is gone afterwards. Throws when the writer failed.
    QByteArray finish();

  private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

}  // namespace vk::coupon_pdf_painting
