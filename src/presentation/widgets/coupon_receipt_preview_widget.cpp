/*
 * Turns a coupon into a list of positioned items and paints that list as a paper strip.
 * setInputs() starts an asynchronous build; its content or error message is stored, and relayout()
 * computes the items, the paper rectangles and the fixed widget size from it. paintEvent() only
 * draws what relayout() left behind. The add and build methods that lay out the strip take the y
 * to start at and return the y below what they added, so the order of calls is the order on paper.
 */
#include "presentation/widgets/coupon_receipt_preview_widget.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "utils/coupon_pdf.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vk {

namespace coupon_receipt_preview_widget_detail {

// Room around the paper for its drop shadow (4 down, blur 12).
constexpr double kShadowSide = 8;
constexpr double kShadowTop = 6;
// The widest shadow layer reaches 6 pixels past the paper's sides and 10 below it, so these
// margins leave room for all of it.
constexpr double kShadowBottom = 18;

// Rethrows the stored exception to get at its text. A null pointer, a blank message and an
// exception of another type all end in the same default wording.
QString messageOf(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what()).trimmed();
        return text.isEmpty() ? QStringLiteral("erro desconhecido") : text;
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

QString trimmedOf(const std::optional<QString>& value) {
    // A missing value and one of blanks both come out empty, so callers have one case to test.
    return value.value_or(QString()).trimmed();
}

}  // namespace coupon_receipt_preview_widget_detail

CouponReceiptPreviewWidget::CouponReceiptPreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("couponReceiptPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    m_paper = couponPreviewPaper(m_inputs.format);
    // With no content yet this lays out the waiting ring, so the widget has a size before any
    // build ends.
    relayout();
}

void CouponReceiptPreviewWidget::setInputs(CouponPreviewInputs inputs) {
    m_inputs = std::move(inputs);
    // Builds even when the inputs equal the old ones; a caller who wants to save that work has to
    // compare first.
    rebuild();
}

void CouponReceiptPreviewWidget::setPadding(QMarginsF padding) {
    m_padding = padding;
    // Padding affects only positions, so the content already built is laid out again without a new
    // build.
    relayout();
}

void CouponReceiptPreviewWidget::rebuild() {
    // Builds from a copy; the strip shown so far stays until one finishes.
    spawn(
        this, buildCouponPreview(m_inputs),
        [this](CouponPreviewContent content) { showContent(std::move(content)); },
        [this](std::exception_ptr error) {
            m_error = coupon_receipt_preview_widget_detail::messageOf(error);
            m_content.reset();
            // Failures count as well: rebuilds() above zero means that a build has ended, not that
            // there is content.
            ++m_rebuilds;
            relayout();
            Q_EMIT rebuilt();
        });
}

void CouponReceiptPreviewWidget::showContent(CouponPreviewContent content) {
    m_content = std::move(content);
    m_error.reset();
    // Decoded once here and kept, so painting does not decode the bytes each time.
    m_logo = m_content->logoShown ? QImage::fromData(m_content->logoBytes) : QImage();
    ++m_rebuilds;
    relayout();
    // Emitted after relayout(), so a listener already finds the new size and blocks.
    Q_EMIT rebuilt();
}

QFont CouponReceiptPreviewWidget::receiptFont(double px, bool bold) const {
    // The receipt face: the monospace the roll PDF prints with.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // Converts pixels to points, which may be fractional, where a pixel size would have to be
    // whole: 12 pixels at 96 dpi are 9 points. The lower bound of 1 avoids dividing by zero.
    font.setPointSizeF(px * 72.0 / std::max(1, logicalDpiY()));
    font.setBold(bold);
    return font;
}

double CouponReceiptPreviewWidget::advance(const QString& text, double px, bool bold) const {
    // Measured against this widget, with the font that paintEvent() draws with, so that measured
    // and painted widths agree.
    return QFontMetricsF(receiptFont(px, bold), const_cast<CouponReceiptPreviewWidget*>(this))
        .horizontalAdvance(text);
}

double CouponReceiptPreviewWidget::paperLeft() const {
    return coupon_receipt_preview_widget_detail::kShadowSide;
}

QSize CouponReceiptPreviewWidget::sizeHint() const {
    // Rounded up so that no part of a pixel is cut off: a paper 219.5 wide needs 219.5 + 16 =
    // 235.5 and gets 236. m_height already holds the shadow's room above and below, so only the
    // sides are added.
    return {static_cast<int>(std::ceil(m_paper.width + 2 * paperLeft())),
            static_cast<int>(std::ceil(m_height))};
}

// An empty line is a small gap, a large one goes to the right in big type, and others take a
// normal row. With a base font of 10 pixels these advance y by 5.5, by 3.5 + 23 + 5 = 31.5 if the
// large text fits, and by 12.5.
double CouponReceiptPreviewWidget::addLine(double y, const ThermalTextLine& line) {
    const double f = m_paper.baseFontSize();
    if (line.text.isEmpty()) return y + 0.55 * f;
    if (line.large) return addLargeRight(y + 0.35 * f, line.text.trimmed(), 1.15) + 0.5 * f;
    Item item;
    item.kind = Item::textItem;
    // Kept untrimmed, unlike large text, because leading spaces set the position in a monospaced
    // row.
    item.text = line.text;
    item.fontPx = f;
    item.bold = line.emphasis;
    // Clipped at the paper's edge, never wrapped.
    const double left = paperLeft() + m_padding.left();
    item.rect = QRectF(left, y, paperLeft() + m_paper.width - left, 1.25 * f);
    m_items.append(item);
    return y + 1.25 * f;
}

double CouponReceiptPreviewWidget::addLargeRight(double y, const QString& text, double lineHeight) {
    const double f = m_paper.baseFontSize();
    const double width = m_paper.width - m_padding.left() - m_padding.right();
    double size = 2 * f;
    const double wide = advance(text, size, true);
    // Shrinks text that is too wide in proportion: 250 pixels measured at size 20 in a space of
    // 200 gives size 16. The row height below uses the reduced size, so shrunk text takes less
    // room.
    if (wide > width && wide > 0) size = size * width / wide;
    Item item;
    item.kind = Item::textItem;
    item.text = text;
    item.fontPx = size;
    item.bold = true;
    item.align = Qt::AlignRight;
    item.rect = QRectF(paperLeft() + m_padding.left(), y, width, lineHeight * size);
    m_items.append(item);
    return y + lineHeight * size;
}

double CouponReceiptPreviewWidget::addDashLine(double y) {
    const double f = m_paper.baseFontSize();
    Item item;
    item.kind = Item::textItem;
    // One dash for each column, so in the same font the rule is as wide as a full row of text.
    item.text = QString(m_paper.columns, QLatin1Char('-'));
    item.fontPx = f;
    const double left = paperLeft() + m_padding.left();
    item.rect = QRectF(left, y, paperLeft() + m_paper.width - left, 1.1 * f);
    m_items.append(item);
    return y + 1.1 * f;
}

double CouponReceiptPreviewWidget::addCentredBold(double y, const QString& text) {
    const double f = m_paper.baseFontSize();
    Item item;
    item.kind = Item::textItem;
    item.text = text;
    item.fontPx = f;
    item.bold = true;
    item.align = Qt::AlignHCenter;
    // Spans the space between both paddings, not up to the paper's edge as in addLine(), or
    // unequal paddings would put the text off centre.
    item.rect = QRectF(paperLeft() + m_padding.left(), y,
                       m_paper.width - m_padding.left() - m_padding.right(), 1.25 * f);
    m_items.append(item);
    return y + 1.25 * f;
}

QImage CouponReceiptPreviewWidget::qrImage(const QString& text, double side) const {
    const int pixels = std::max(1, static_cast<int>(std::lround(side)));
    QImage out(pixels, pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    const std::optional<qr::QrMatrix> matrix = qr::encode(text, qr::ErrorCorrection::Low);
    // Text that cannot be encoded gives a plain white square, so the layout keeps its measures.
    if (!matrix || matrix->isEmpty()) return out;
    // Square modules inside a white margin of 10 pixels.
    const int inner = std::max(matrix->size, pixels - 20);
    // Whole pixels for each module keep all modules equal, and the rest goes to the margin. An
    // image of 120 pixels leaves 100 inside: a matrix of 25 gets modules of 4 and fills it, one of
    // 29 gets modules of 3, 87 in all, and a margin of about 16.
    const int module = std::max(1, inner / matrix->size);
    const QImage symbol = qr::toImage(*matrix, module, 0);
    QPainter painter(&out);
    painter.drawImage(QPoint((pixels - symbol.width()) / 2, (pixels - symbol.height()) / 2), symbol);
    return out;
}

// Places a square code in the middle of the content width: a side of 120 in a width of 200 starts
// 40 pixels in. The caption is only recorded with the block, not drawn; a caller who wants it on
// the paper adds it first with addCentredBold().
double CouponReceiptPreviewWidget::addQr(double y, const QString& caption, const QString& text, double side,
                                         bool pixStrip) {
    Item item;
    item.kind = Item::qrItem;
    const double content = m_paper.width - m_padding.left() - m_padding.right();
    item.rect = QRectF(paperLeft() + m_padding.left() + (content - side) / 2, y, side, side);
    item.image = qrImage(text, side);
    m_items.append(item);
    m_qrBlocks.append(QrBlock{caption, text, item.rect, pixStrip});
    return y + side;
}

// Puts the logo on the left and the company's lines in the column to its right. It reads
// m_content, so it may be called only when that is set.
double CouponReceiptPreviewWidget::buildLogoHeader(double y) {
    const CouponData& data = m_content->mainData;
    const double f = m_paper.baseFontSize();
    const double left = paperLeft() + m_padding.left();
    const double right = paperLeft() + m_paper.width - m_padding.right();
    const double side = m_paper.logoSide;
    m_logoRect = QRectF(left, y, side, side);
    Item logo;
    logo.kind = Item::logoItem;
    logo.rect = m_logoRect;
    logo.image = m_logo;  // a blank square when the bytes do not decode
    m_items.append(logo);

    const double textLeft = left + side + 8;
    // Keeps the column at least one pixel wide when the logo leaves no room.
    const double width = std::max(1.0, right - textLeft);
    double ty = y;
    auto addText = [&](const QString& text, bool bold) {
        Item item;
        item.kind = Item::textItem;
        item.text = text;
        item.fontPx = f;
        item.bold = bold;
        item.align = int(Qt::AlignRight) | int(Qt::TextWordWrap);
        const QFontMetricsF metrics(receiptFont(f, bold), this);
        // The height is measured with wrapping, in the font used for painting, so a long name
        // pushes the following lines down. A single row still gets the usual 1.25 of the font
        // size.
        const double height = std::max(
            1.25 * f, metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text).height());
        item.rect = QRectF(textLeft, ty, width, height);
        m_items.append(item);
        ty += height;
    };
    addText(data.companyName.trimmed(), true);
    for (const QString& header : data.headerLines)
        if (!header.trimmed().isEmpty()) addText(header.trimmed(), false);
    // Goes on below the taller column: with a logo of 48, text of 37.5 advances y by 48 and text
    // of 62.5 by 62.5.
    return std::max(y + side, ty);
}

double CouponReceiptPreviewWidget::buildBodyWithQrBlocks(double y) {
    const CouponPreviewContent& c = *m_content;
    const int footer = couponPreviewFooterIndex(c.lines);
    for (int i = 0; i < footer; ++i) y = addLine(y, c.lines[i]);
    // With the cut simulated the codes stay out of the body; the slip below the cut draws its PIX
    // and order codes itself.
    if (!m_inputs.pixAfterCut) {
        const double w = m_paper.width;
        const double orderSide = couponPreviewQrSizePx(w, CouponPreviewQrKind::order, c.compact);
        if (c.pixQrText) {
            y = addCentredBold(y + 8, QStringLiteral("PIX")) + 4;
            y = addQr(y, QStringLiteral("PIX"), *c.pixQrText,
                      couponPreviewQrSizePx(w, CouponPreviewQrKind::pix, c.compact), false) +
                6;
        }
        if (c.orderQrShown) {
            y = addCentredBold(y + 4, QStringLiteral("Pedido")) + 4;
            y = addQr(y, QStringLiteral("Pedido"), c.orderQrText, orderSide, false) + 6;
        }
        if (c.secureUrl) {
            y = addCentredBold(y + 4, QStringLiteral("Dados do cupom (exige senha)")) + 4;
            y = addQr(y, QStringLiteral("Dados do cupom (exige senha)"), *c.secureUrl, orderSide, false) + 6;
        }
    }
    for (int i = footer; i < c.lines.size(); ++i) y = addLine(y, c.lines[i]);
    return y;
}

double CouponReceiptPreviewWidget::buildCutMarker(double y) {
    y += 14;
    QFont font = receiptFont(11, true);
    const QString text = QStringLiteral("✂ CORTE DO PAPEL");
    const QFontMetricsF metrics(font, this);
    const double textWidth = metrics.horizontalAdvance(text);
    const double height = 1.25 * 11;
    const double left = paperLeft();
    const double right = paperLeft() + m_paper.width;
    const double textLeft = left + (m_paper.width - textWidth) / 2;
    m_cutMarker = QRectF(left, y, m_paper.width, height);
    Item ruleLeft;
    ruleLeft.kind = Item::ruleItem;
    // Each rule stops 8 pixels short of the label. On a paper of 220 with a label of 120 the label
    // starts at 50, which leaves 42 for either rule; the bound keeps the width from going negative
    // when the label nearly fills the paper.
    ruleLeft.rect = QRectF(left, y + height / 2, std::max(0.0, textLeft - 8 - left), 1);
    ruleLeft.color = QColor(0x9E, 0x9E, 0x9E);
    m_items.append(ruleLeft);
    Item label;
    label.kind = Item::textItem;
    label.text = text;
    label.fontPx = 11;
    label.bold = true;
    label.align = Qt::AlignHCenter;
    label.color = QColor(0x42, 0x42, 0x42);
    label.rect = QRectF(textLeft, y, textWidth, height);
    m_items.append(label);
    // The copy takes over kind and colour, so only the place has to be set.
    Item ruleRight = ruleLeft;
    ruleRight.rect =
        QRectF(textLeft + textWidth + 8, y + height / 2, std::max(0.0, right - textLeft - textWidth - 8), 1);
    m_items.append(ruleRight);
    return y + height + 14;
}

double CouponReceiptPreviewWidget::buildPixAfterCutSlip(double y) {
    using coupon_receipt_preview_widget_detail::trimmedOf;
    // Dereferenced without a test: relayout() calls this only when the content has a PIX strip.
    const CouponData& data = *m_content->pixStrip;
    const CouponPreviewContent& c = *m_content;
    const double f = m_paper.baseFontSize();
    const double w = m_paper.width;
    // Records each row's text in m_pixStripTexts while laying it out, so that list follows the
    // order on the paper. The heading and the total are recorded by hand, as they do not go
    // through here.
    auto plain = [&](double at, const QString& text, bool bold) {
        m_pixStripTexts.append(text);
        return addLine(at, ThermalTextLine{text, bold, false});
    };
    m_pixStripTexts.append(QStringLiteral("----- DADOS PIX -----"));
    y = addCentredBold(y, QStringLiteral("----- DADOS PIX -----")) + 4;
    y = plain(y, QStringLiteral("Pedido: ") + data.orderNumber, true);
    const QString code = trimmedOf(data.authenticationCode);
    // The code is printed only when it adds something: it is left out if empty or equal to the
    // order number.
    if (!code.isEmpty() && code != data.orderNumber)
        y = plain(y, QStringLiteral("Código legado: ") + code, false);
    const QString name = trimmedOf(data.pixBeneficiaryName).toUpper();
    if (!name.isEmpty()) y = plain(y, QStringLiteral("Beneficiario: ") + name, false);
    const QString key = trimmedOf(data.pixKey).toUpper();
    if (!key.isEmpty()) y = plain(y, QStringLiteral("Chave PIX: ") + key, false);
    const QString contact = trimmedOf(data.pixContact).toUpper();
    // This row is printed even without a contact, unlike beneficiary and key, whose rows are
    // dropped when empty.
    y = plain(y,
              QStringLiteral("Contato: ") + (contact.isEmpty() ? QStringLiteral("NAO INFORMADO") : contact),
              false);
    if (c.pixQrText)
        y = addQr(y + 8, QStringLiteral("PIX"), *c.pixQrText,
                  couponPreviewQrSizePx(w, CouponPreviewQrKind::pix, c.compact), true);
    if (c.orderQrShown) {
        y = addCentredBold(y + 6, QStringLiteral("Pedido")) + 4;
        y = addQr(y, QStringLiteral("Pedido"), c.orderQrText,
                  couponPreviewQrSizePx(w, CouponPreviewQrKind::order, c.compact), true);
    }
    const QString total = QStringLiteral("Total: ") + fmt::money(data.total);
    m_pixStripTexts.append(total);
    y = addLargeRight(y + 10, total, 1.15) + 0.4 * f;
    return addDashLine(y);
}

// Starts from nothing each time and derives the whole layout from m_inputs, m_content and m_error.
// An error comes before content, and with neither the waiting ring is shown. Whatever changes one
// of these or the padding has to call it, or the old items stay on screen.
void CouponReceiptPreviewWidget::relayout() {
    namespace d = coupon_receipt_preview_widget_detail;
    // Comes first because font size, widths and the logo's side are all taken from the paper.
    m_paper = couponPreviewPaper(m_inputs.format);
    m_items.clear();
    m_papers.clear();
    m_qrBlocks.clear();
    m_pixStripTexts.clear();
    m_cutMarker = QRectF();
    m_logoRect = QRectF();
    const double f = m_paper.baseFontSize();
    double y = d::kShadowTop;
    const double top = y;
    if (m_error) {
        Item item;
        item.kind = Item::textItem;
        item.text = QStringLiteral("Erro ao montar cupom:\n") + *m_error;
        item.fontPx = f;
        item.align = int(Qt::AlignLeft) | int(Qt::TextWordWrap);
        const double width = m_paper.width - m_padding.left() - m_padding.right();
        const QFontMetricsF metrics(receiptFont(f, false), this);
        // Measured with wrapping in a very tall box, so the paper grows with the message.
        const double height =
            metrics.boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, item.text).height() + 2;
        item.rect = QRectF(paperLeft() + m_padding.left(), y + m_padding.top(), width, height);
        m_items.append(item);
        y += m_padding.top() + height + m_padding.bottom();
        m_papers.append(QRectF(paperLeft(), top, m_paper.width, y - top));
    } else if (!m_content) {
        Item ring;
        ring.kind = Item::spinnerItem;
        // Centres a ring of 24 on a blank paper 120 high, 48 pixels from its top.
        ring.rect = QRectF(paperLeft() + (m_paper.width - 24) / 2, y + (120 - 24) / 2.0, 24, 24);
        m_items.append(ring);
        y += 120;
        m_papers.append(QRectF(paperLeft(), top, m_paper.width, 120));
    } else {
        y += m_padding.top();
        if (m_content->logoShown) {
            y = buildLogoHeader(y) + 4;
            y = addDashLine(y) + 2;
        }
        y = buildBodyWithQrBlocks(y);
        y += m_padding.bottom();
        // The first paper is closed before the cut marker is added, so the marker lies in the gap
        // between the two papers.
        m_papers.append(QRectF(paperLeft(), top, m_paper.width, y - top));
        if (m_inputs.pixAfterCut && m_content->pixStrip) {
            y = buildCutMarker(y);
            const double second = y;
            // The second paper has its own padding above and below the slip, as the first has
            // around the body.
            y = buildPixAfterCutSlip(y + m_padding.top()) + m_padding.bottom();
            m_papers.append(QRectF(paperLeft(), second, m_paper.width, y - second));
        }
    }
    m_height = y + d::kShadowBottom;
    // sizeHint() reads m_height, so that has to be set before this.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

void CouponReceiptPreviewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Papers are drawn before the items, which would otherwise be covered by the white.
    for (const QRectF& paper : std::as_const(m_papers)) {
        // A soft shadow: black at about 18 %, 4 pixels down, spread as by a blur of 12.
        for (int i = 6; i >= 1; --i) {
            // The layers go from the widest to the narrowest with alpha 8, 10, 12 up to 18. They
            // overlap, so the shade is darkest next to the paper and fades outwards.
            QColor shade(0, 0, 0, 8 + (6 - i) * 2);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(paper.translated(0, 4).adjusted(-i, -i + 2, i, i), i, i);
        }
        p.setBrush(Qt::white);
        p.drawRect(paper);
    }
    // Switched off so that the thin rules and the squares of the codes keep hard edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Item& item : std::as_const(m_items)) {
        switch (item.kind) {
            case Item::textItem: {
                p.setPen(item.color);
                p.setFont(receiptFont(item.fontPx, item.bold));
                // item.align may carry the word wrap flag besides the alignment. Without that flag
                // the text stays on one row and is clipped to its rectangle.
                p.drawText(item.rect, item.align | int(Qt::AlignVCenter), item.text);
                break;
            }
            case Item::qrItem:
                p.drawImage(item.rect, item.image);
                break;
            case Item::logoItem:
                // A logo that did not decode is skipped; its space stays white.
                if (!item.image.isNull()) {
                    const QSizeF fitted =
                        QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
                    const QRectF box(item.rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                                     fitted);
                    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    p.drawImage(box, item.image);
                }
                break;
            case Item::ruleItem:
                p.fillRect(item.rect, item.color);
                break;
            case Item::spinnerItem: {
                p.setRenderHint(QPainter::Antialiasing, true);
                QPen pen(QColor(0x75, 0x75, 0x75), 2);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // Starts at twelve o'clock and runs clockwise for three quarters, which leaves the
                // upper left open. The inset of one pixel keeps the pen, 2 wide, inside the
                // rectangle.
                p.drawArc(item.rect.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
                p.setRenderHint(QPainter::Antialiasing, false);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace vk
