/*
 * Picks the receipt fonts, measures text and paints PDF pages in points over a device of 1200
 * units an inch. Measuring and painting share that resolution through kMeasureDpi, so heights and
 * widths worked out beforehand agree with what is later drawn. A PdfCanvas stacks its parts in a
 * fixed order: an open buffer, a writer on it, a QPainter on the writer, and the PtPainter that
 * callers draw through. The PDF is complete only once finish has ended the painter, so it comes
 * last and once.
 */
#include "utils/coupon_pdf_painting.h"

#include "core/qr/qr_code.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

#include <stdexcept>

namespace vk::coupon_pdf_painting {

namespace coupon_pdf_painting_detail {

QFont faceOf(const QString& family, QFont::StyleHint hint, double sizePt, bool bold) {
    QFont font(family);
    font.setStyleHint(hint);
    // Qt rejects a point size of zero or less, so such a size becomes 1 pt.
    font.setPointSizeF(sizePt > 0 ? sizePt : 1.0);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace coupon_pdf_painting_detail

QFont monoFont(double sizePt, bool bold) {
    return coupon_pdf_painting_detail::faceOf(QStringLiteral("Liberation Mono"), QFont::Monospace, sizePt,
                                              bold);
}

QFont sansFont(double sizePt, bool bold) {
    return coupon_pdf_painting_detail::faceOf(QStringLiteral("Liberation Sans"), QFont::SansSerif, sizePt,
                                              bold);
}

QFont reportFont(double sizePt, bool bold) {
    // Looked up on the first call and kept for the life of the process, so a font registered after
    // that call is not noticed.
    static const bool openSans = QFontDatabase::hasFamily(QStringLiteral("Open Sans"));
    if (!openSans) return sansFont(sizePt, bold);
    QFont f(QStringLiteral("Open Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(sizePt);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

namespace coupon_pdf_painting_detail {

constexpr int kMeasureDpi = 1200;
// One device unit is 72 / 1200 = 0.06 pt, so a height of 200 units is 12 pt.
constexpr double kToPoints = 72.0 / kMeasureDpi;

// A writer that is never painted on: only its resolution is read.
QPaintDevice* measureDevice() {
    // Declared before the writer because statics are destroyed in reverse order: the writer must
    // not outlive its sink.
    static QBuffer sink;
    static QPdfWriter device(&sink);
    // The initialiser runs once, on the first call, so the resolution is set before any metrics
    // are taken from the device.
    static const bool ready = [] {
        device.setResolution(kMeasureDpi);
        return true;
    }();
    Q_UNUSED(ready);
    return &device;
}

QFontMetricsF measure(const QFont& font) {
    return QFontMetricsF(font, measureDevice());
}

}  // namespace coupon_pdf_painting_detail

double lineHeightOf(const QFont& font) {
    return coupon_pdf_painting_detail::measure(font).height() * coupon_pdf_painting_detail::kToPoints;
}

double advanceOf(const QFont& font, const QString& text) {
    return coupon_pdf_painting_detail::measure(font).horizontalAdvance(text) *
           coupon_pdf_painting_detail::kToPoints;
}

double wrappedHeightOf(const QFont& font, const QString& text, double width) {
    using namespace coupon_pdf_painting_detail;
    const double line = lineHeightOf(font);
    // An empty text still takes one line, so a blank cell keeps its row height.
    if (text.isEmpty()) return line;
    // The column width goes from points to device units (200 pt is about 3333), and the huge
    // height leaves the wrapping unbounded downwards. Only word wrap is asked for, so a single
    // word wider than the column is not broken here, unlike in fitToLines.
    const QRectF r = measure(font).boundingRect(QRectF(0, 0, std::max(1.0, width) / kToPoints, 1e9),
                                                static_cast<int>(Qt::TextWordWrap), text);
    return std::max(r.height() * kToPoints, line);
}

QString fitToLines(const QFont& font, const QString& text, double width, int maxLines) {
    using namespace coupon_pdf_painting_detail;
    const QString t = text.trimmed();
    if (t.isEmpty() || width <= 0) return t;
    const double lineWidth = width / kToPoints;
    QTextLayout layout(t, font, measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    qsizetype lastStart = 0;
    bool more = false;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        // One line beyond the limit is created just to learn whether text remains. With maxLines
        // 2, a valid third line sets the flag while lastStart still points at the second. A limit
        // below 1 counts as 1, so lines is never empty when its last entry is replaced.
        if (lines.size() == std::max(1, maxLines)) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        lines << t.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (more) {
        // The last kept line takes the rest of the text, cut with "…" to the width.
        const QFontMetricsF metrics(font, measureDevice());
        // The mark is added before eliding, so a remainder that would fit the width by itself
        // still shows that text was cut. simplified() folds line breaks in the remainder into
        // spaces, keeping it on one line.
        lines.last() =
            metrics.elidedText(t.mid(lastStart).simplified() + QChar(0x2026), Qt::ElideRight, lineWidth);
        if (!lines.last().endsWith(QChar(0x2026))) lines.last() += QChar(0x2026);
    }
    return lines.join(QLatin1Char('\n'));
}

void PtPainter::setPen(const QPen& pen) {
    QPen scaledPen = pen;
    // At 1200 units an inch a 0.6 pt pen becomes 10 device units; a width of 0 stays 0.
    scaledPen.setWidthF(pen.widthF() * m_s);
    m_p.setPen(scaledPen);
}

void PtPainter::drawPath(const QPainterPath& pathInPoints) {
    // The path is scaled, not the painter: the pen's width is already in device units
    // (setPen), and a scaled painter would widen the outline once more.
    m_p.drawPath(QTransform::fromScale(m_s, m_s).map(pathInPoints));
}

void drawImageFitted(PtPainter& painter, const QRectF& box, const QImage& image) {
    // Scales up as well as down: a 400 x 200 image in a 52 x 52 box becomes 52 x 26, with 13 left
    // free above and below.
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                             size.width(), size.height()),
                      image);
}

void drawQr(PtPainter& painter, const QRectF& square, const QString& payload) {
    const std::optional<qr::QrMatrix> matrix = qr::encode(payload, qr::ErrorCorrection::Low);
    if (!matrix || matrix->isEmpty() || square.width() <= 0) return;
    // The symbol spans the whole square edge to edge: 100 pt over 25 modules gives 4 pt each.
    const double module = square.width() / matrix->size;
    // One path of row runs: adjacent modules merge, so no hairline seams show between them.
    QPainterPath path;
    for (int y = 0; y < matrix->size; ++y) {
        int x = 0;
        while (x < matrix->size) {
            if (!matrix->isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix->size && matrix->isDark(x, y)) ++x;
            path.addRect(QRectF(square.left() + start * module, square.top() + y * module,
                                (x - start) * module, module));
        }
    }
    // With this rule an area covered by two rectangles stays filled; the default odd-even rule
    // would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    // The caller's pen must come back afterwards: buildThermalCoupon sets its pen once, and text
    // drawn with NoPen would not show.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.restore();
}

PdfCanvas::PdfCanvas(double widthPt, double heightPt, const QString& title) : m_buffer(&m_bytes) {
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(coupon_pdf_painting_detail::kMeasureDpi);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Varkendal"));
    // ExactMatch keeps the size as given instead of snapping it to a nearby standard paper size.
    const QPageSize size(QSizeF(widthPt, heightPt), QPageSize::Point, QString(), QPageSize::ExactMatch);
    m_writer->setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) throw std::runtime_error("falha ao iniciar o PDF do cupom");
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // 1200 / 72 is about 16.67 device units a point, the factor PtPainter applies to geometry.
    m_pt = std::make_unique<PtPainter>(*m_painter, coupon_pdf_painting_detail::kMeasureDpi / 72.0);
}

PdfCanvas::~PdfCanvas() {
    // Covers a canvas dropped without finish, for example when an exception leaves the drawing
    // code. The painter has to end while its writer still exists.
    if (m_painter && m_painter->isActive()) m_painter->end();
}

void PdfCanvas::newPage() {
    m_writer->newPage();
}

void PdfCanvas::newPage(double widthPt, double heightPt) {
    const QPageSize size(QSizeF(widthPt, heightPt), QPageSize::Point, QString(), QPageSize::ExactMatch);
    // The layout has to be set before the page is started, as it takes effect on the next page and
    // not on the current one.
    m_writer->setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    m_writer->newPage();
}

QByteArray PdfCanvas::finish() {
    // Ending the painter is what makes the writer put out the rest of the document, so the bytes
    // are read only after it.
    if (!m_painter->end()) throw std::runtime_error("falha ao gravar o PDF do cupom");
    m_pt.reset();
    m_painter.reset();
    m_buffer.close();
    return m_bytes;
}

}  // namespace vk::coupon_pdf_painting
