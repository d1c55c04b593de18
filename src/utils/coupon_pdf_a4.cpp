// The A4 receipt PDF: header, information row beside its QR panels, the item table flowing
// over as many pages as it needs, totals, paid block, footer, and the responsibility term on a
// page of its own.
#include "core/formatting/br_format.h"
#include "core/product_identity.h"
#include "utils/coupon_footer_templates.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_pdf_painting.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <functional>

namespace vk {

namespace coupon_pdf_a4_detail {

// Turns the millimetre settings into PDF points: the 210 mm width of A4 becomes about 595.3 points
// and its 297 mm height about 841.9.
constexpr double kMm = kPdfPointsPerMm;
const QColor kLogoBorder(0xBD, 0xBD, 0xBD);
const QColor kTableBorder(0x9E, 0x9E, 0x9E);
const QColor kHeaderFill(0xE0, 0xE0, 0xE0);
const QColor kOddRowFill(0xF5, 0xF5, 0xF5);

// An absent value and a blank one both come back empty, so callers need only test isEmpty().
QString trimmedOf(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

// Measuring and drawing must use the same font and width. columnHeight, Flow::text and tableRow
// reserve space from this value and then draw into a box of exactly that height.
double textHeight(const QFont& font, const QString& text, double width) {
    return coupon_pdf_painting::wrappedHeightOf(font, text, width);
}

double textWidth(const QFont& font, const QString& text) {
    return coupon_pdf_painting::advanceOf(font, text);
}

// One text of a column: its face and size already in the font.
struct Text {
    QString text;
    QFont font;
    double spaceBefore = 0;
};

// Adds up the same gaps and heights that drawColumn steps through. A change to the spacing in one
// has to be made in the other, or the row reserved for a column no longer fits what is drawn.
double columnHeight(const QList<Text>& texts, double width) {
    double h = 0;
    for (const Text& t : texts) h += t.spaceBefore + textHeight(t.font, t.text, width);
    return h;
}

// Draws downwards from y, which is a local copy: the caller moves its own cursor afterwards, by
// the height columnHeight gave.
void drawColumn(coupon_pdf_painting::PtPainter& p, const QList<Text>& texts, double x, double y, double width,
                Qt::Alignment align) {
    for (const Text& t : texts) {
        y += t.spaceBefore;
        const double h = textHeight(t.font, t.text, width);
        p.setFont(t.font);
        p.drawText(QRectF(x, y, width, h), static_cast<int>(Qt::TextDontClip | align | Qt::TextWordWrap),
                   t.text);
        y += h;
    }
}

// A QR panel or a blank box in the wrap of the information row.
struct Panel {
    QString payload;  // empty: a blank box
    QStringList captions;
    // Space between the code and its first caption, counted once and only when the panel has a
    // caption list.
    double gap = 0;
    double side = 0;
    QFont captionFont;
    // The width of a blank box. A default Panel has this width and no height, so it serves as a
    // spacer between two codes.
    double width = 10;

    // Mirrors the steps of drawPanel, so the two must change together. With a side of 100, a gap
    // of 1.5 and two captions whose line height is 8, the result is 100 + 1.5 + 2 × (1 + 8) =
    // 119.5 points. Blank captions take no room.
    double height() const {
        if (payload.isEmpty()) return 0;
        double h = side;
        if (!captions.isEmpty()) h += gap;
        for (const QString& c : captions)
            if (!c.trimmed().isEmpty()) h += 1 + coupon_pdf_painting::lineHeightOf(captionFont);
        return h;
    }
};

// The panel is as wide as the code or its widest caption, whichever is larger, so that a long
// caption pushes the neighbouring panel away instead of running into it.
Panel qrPanel(const QFont& font, const QStringList& captions, const QString& payload, double gap, double side,
              double captionSize) {
    Panel panel;
    panel.payload = payload;
    panel.captions = captions;
    panel.gap = gap;
    panel.side = side;
    panel.captionFont = font;
    panel.captionFont.setPointSizeF(captionSize);
    panel.width = side;
    // Measured trimmed, because drawPanel also trims the captions before drawing them.
    for (const QString& c : captions)
        if (!c.trimmed().isEmpty())
            panel.width = std::max(panel.width, textWidth(panel.captionFont, c.trimmed()));
    return panel;
}

void drawPanel(coupon_pdf_painting::PtPainter& p, const Panel& panel, double x, double y) {
    if (panel.payload.isEmpty()) return;
    // Centres the code in the panel, which matters when a caption has made the panel wider than
    // the code.
    coupon_pdf_painting::drawQr(p, QRectF(x + (panel.width - panel.side) / 2, y, panel.side, panel.side),
                                panel.payload);
    y += panel.side;
    if (!panel.captions.isEmpty()) y += panel.gap;
    p.setFont(panel.captionFont);
    const double h = coupon_pdf_painting::lineHeightOf(panel.captionFont);
    for (const QString& c : panel.captions) {
        if (c.trimmed().isEmpty()) continue;
        y += 1;
        // The box reaches 40 points past the panel on both sides, which keeps the caption centred
        // on the panel. Captions are not wrapped; height() counts one line for each.
        p.drawText(QRectF(x - 40, y, panel.width + 80, h),
                   static_cast<int>(Qt::TextDontClip | Qt::AlignHCenter | Qt::AlignTop), c.trimmed());
        y += h;
    }
}

// Runs of panels left to right, 10 pt apart, wrapping at maxWidth, 6 pt between runs.
struct PanelWrap {
    QList<QList<Panel>> runs;
    double width = 0;
    double height = 0;
};

// Fills each run greedily, in the order given. Panels 100, 10 and 100 wide with a maxWidth of 200
// reach 100, then 120, and the third would make 230, so it opens a second run. The result is 120
// wide and as tall as both runs plus 6.
PanelWrap wrapPanels(const QList<Panel>& panels, double maxWidth) {
    PanelWrap wrap;
    QList<Panel> run;
    double runWidth = 0;
    for (const Panel& panel : panels) {
        const double add = run.isEmpty() ? panel.width : 10 + panel.width;
        // The first panel of a run is accepted whatever its width, so a panel wider than maxWidth
        // gets a run of its own and no empty run is stored.
        if (!run.isEmpty() && runWidth + add > maxWidth) {
            wrap.runs << run;
            run.clear();
            runWidth = 0;
        }
        // Worked out again rather than taken from add: if the run was just closed, this panel is
        // now the first and carries no 10 point gap.
        runWidth += run.isEmpty() ? panel.width : 10 + panel.width;
        run << panel;
    }
    if (!run.isEmpty()) wrap.runs << run;
    // The wrap is as wide as its widest run; its height is the sum of the tallest panel in each
    // run, plus the gaps between runs. drawPanels repeats the same arithmetic.
    for (int i = 0; i < wrap.runs.size(); ++i) {
        double w = 0;
        double h = 0;
        for (int j = 0; j < wrap.runs[i].size(); ++j) {
            w += (j ? 10 : 0) + wrap.runs[i][j].width;
            h = std::max(h, wrap.runs[i][j].height());
        }
        wrap.width = std::max(wrap.width, w);
        wrap.height += (i ? 6 : 0) + h;
    }
    return wrap;
}

// right is the edge the runs end at, so each run starts at right minus its own width and shorter
// runs are aligned to the right.
void drawPanels(coupon_pdf_painting::PtPainter& p, const PanelWrap& wrap, double right, double top) {
    double y = top;
    for (const QList<Panel>& run : wrap.runs) {
        double w = 0;
        double h = 0;
        for (int j = 0; j < run.size(); ++j) {
            w += (j ? 10 : 0) + run[j].width;
            h = std::max(h, run[j].height());
        }
        double x = right - w;
        for (const Panel& panel : run) {
            // Panels of one run stand on a common bottom edge; one with fewer captions starts
            // lower.
            drawPanel(p, panel, x, y + h - panel.height());
            x += panel.width + 10;
        }
        y += h + 6;
    }
}

// The page flow: a cursor that moves to the next page when a block does not fit.
class Flow {
  public:
    // Holds the canvas by reference, so the canvas must outlive the flow. The cursor starts at the
    // top margin, and bottom is a page coordinate, not a height.
    Flow(coupon_pdf_painting::PdfCanvas& canvas, double left, double top, double width, double bottom)
        : m_canvas(canvas), m_left(left), m_top(top), m_width(width), m_bottom(bottom), m_y(top) {}

    coupon_pdf_painting::PtPainter& painter() { return m_canvas.painter(); }
    double left() const { return m_left; }
    double width() const { return m_width; }
    double y() const { return m_y; }

    // Call it with the full height of a block before reading y(), because a page break resets the
    // cursor. With top 57, bottom 785 and the cursor at 780, a block of 20 moves to the next page.
    // At the top of a page no break is made: a block taller than the page would gain no room and
    // would only leave a blank page behind.
    void ensure(double height) {
        if (m_y + height > m_bottom && m_y > m_top + 0.5) newPage();
    }
    void newPage() {
        m_canvas.newPage();
        m_y = m_top;
    }
    // A gap is cut off at the bottom edge and does not open a page itself. From 780 with bottom
    // 785, a gap of 12 stops at 785, and the next block's ensure() makes the break; the rest of
    // the gap is not carried over to the new page.
    void space(double height) { m_y = std::min(m_y + height, m_bottom); }
    // For blocks the caller has drawn itself at y(). Unlike space() it is not limited to the
    // bottom edge, since it records room already used.
    void advance(double height) { m_y += height; }

    // Treats the whole wrapped text as one block: it moves to the next page together and is not
    // split between lines.
    void text(const QString& text, const QFont& font, Qt::Alignment align) {
        const double h = textHeight(font, text, m_width);
        ensure(h);
        painter().setFont(font);
        painter().drawText(QRectF(m_left, m_y, m_width, h),
                           static_cast<int>(Qt::TextDontClip | align | Qt::TextWordWrap), text);
        m_y += h;
    }
    void divider() {
        ensure(9);
        painter().save();
        painter().setPen(QPen(kLogoBorder, 1));
        painter().drawLine(QPointF(m_left, m_y + 4), QPointF(m_left + m_width, m_y + 4));
        painter().restore();
        m_y += 9;
    }

  private:
    coupon_pdf_painting::PdfCanvas& m_canvas;
    double m_left;
    double m_top;
    double m_width;
    double m_bottom;
    double m_y;
};

// One table cell: 4 pt of padding left and right, 3 pt above and below.
struct Cell {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
};

// Works on a copy of the font, so the caller's shared face keeps its size.
Cell cell(const QString& text, double size, Qt::Alignment align, const QFont& font) {
    QFont f = font;
    f.setPointSizeF(size);
    return Cell{text, f, align};
}

// Every cell needs an entry in widths at the same index. The row is as tall as its tallest cell:
// wrapped texts of 12 and 24 points give 24 + 6 = 30. A row moves to the next page whole.
void tableRow(Flow& flow, const QList<Cell>& cells, const QList<double>& widths, const QColor& fill) {
    double h = 0;
    for (int i = 0; i < cells.size(); ++i)
        h = std::max(h, textHeight(cells[i].font, cells[i].text, widths[i] - 8) + 6);
    flow.ensure(h);
    coupon_pdf_painting::PtPainter& p = flow.painter();
    double x = flow.left();
    // Read only after ensure(), which may have started a new page and put the cursor back at the
    // top.
    const double y = flow.y();
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF box(x, y, widths[i], h);
        // A default QColor is invalid and stands for no fill. The fill comes first so that border
        // and text lie on top of it.
        if (fill.isValid()) p.fillRect(box, fill);
        p.save();
        p.setPen(QPen(kTableBorder, 0.6));
        // Without this, drawRect would also fill the box with whatever brush is set and cover the
        // background just painted.
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        p.restore();
        p.setFont(cells[i].font);
        // The insets of 4 and 3 points match the 8 and 6 used when the row was measured; change
        // them together.
        p.drawText(box.adjusted(4, 3, -4, -3),
                   static_cast<int>(Qt::TextDontClip | cells[i].align | Qt::TextWordWrap | Qt::AlignTop),
                   cells[i].text);
        x += widths[i];
    }
    flow.advance(h);
}

// Qt rejects point sizes of zero or less and keeps the old size, so such a setting becomes 1 point
// here.
QFont sized(const QFont& font, double size) {
    QFont f = font;
    f.setPointSizeF(size > 0 ? size : 1.0);
    return f;
}

// The footer lines: a piece naming the product's web address in the bold face, the others
// in the body face; an empty piece is a gap.
void footerLines(Flow& flow, const QFont& bold, const QString& text, const QFont& body, double size) {
    const QString domain = product::webDomain();
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) {
            // The gap grows with the footer's font size: 7 points at size 10.
            flow.space(0.7 * size);
            continue;
        }
        // The empty test is needed because every text contains the empty string, which would turn
        // the whole footer bold. Only the piece is lower-cased; the domain is compared as it
        // stands.
        const bool web = !domain.isEmpty() && piece.toLower().contains(domain);
        flow.text(piece, sized(web ? bold : body, size), Qt::AlignLeft);
    }
}

// Without a custom part the original text is printed undivided. Otherwise the slogan comes first,
// then a centred row of 42 hyphens, then the custom text. At size 10 the hyphens are 8.5 points,
// with gaps of 3.5 above and 5.5 below.
void splitFooter(Flow& flow, const QFont& bold, const QString& text, const QFont& body, double size) {
    const CouponFooterSplit split = CouponFooterTemplates::splitSloganAndCustom(text);
    if (split.custom.trimmed().isEmpty()) {
        footerLines(flow, bold, text, body, size);
        return;
    }
    footerLines(flow, bold, split.slogan, body, size);
    flow.space(0.35 * size);
    flow.text(QString(42, QLatin1Char('-')), sized(body, 0.85 * size), Qt::AlignHCenter);
    flow.space(0.55 * size);
    footerLines(flow, bold, split.custom, body, size);
}

// Expects the caller to have started a fresh page. Everything goes through Flow::text in one
// centred bold font, so a long list of materials continues on further pages.
void termSection(Flow& flow, const QFont& bold, const CouponData& data, double size) {
    const QFont f = sized(bold, size);
    auto line = [&](const QString& text) { flow.text(text, f, Qt::AlignHCenter); };
    const QString brought = nomeQuemTrouxeCupom(data);
    const QString broughtDocument = documentoQuemTrouxeCupom(data);
    const QString received = nomeQuemRecebeuCupom(data);
    const QString receivedDocument = documentoQuemRecebeuCupom(data);
    flow.space(24);
    line(QStringLiteral("TERMO DE RESPONSABILIDADE"));
    flow.space(6);
    line(QStringLiteral("Lei PR 21.154/2022 art. 3º § 2º"));
    flow.space(16);
    line(QStringLiteral("Pedido: ") + data.orderNumber);
    line(QStringLiteral("Data/hora: ") + fmt::dateTime(data.timestamp.toLocalTime()));
    flow.space(12);
    line(QStringLiteral("Quem trouxe: ") + brought);
    // A document line appears only when there is a document, whereas the name lines are printed
    // even with an empty name.
    if (!broughtDocument.isEmpty()) line(QStringLiteral("CPF/CNPJ: ") + broughtDocument);
    flow.space(8);
    line(QStringLiteral("Quem recebeu: ") + received);
    if (!receivedDocument.isEmpty()) line(QStringLiteral("CPF/CNPJ: ") + receivedDocument);
    flow.space(14);
    line(QStringLiteral("Materiais (quantidade)"));
    flow.space(6);
    // Goes through the stored lines, not the merged display lines of the table, so repeated
    // weighings of a material are listed one by one.
    for (const CouponLine& item : data.lines) {
        const QString description = item.description.trimmed();
        // Leaves out blank and separator lines. It tests only the beginning, so a description such
        // as "--- Lote" is skipped as well, while "--" is kept.
        if (description.isEmpty() || description.startsWith(QStringLiteral("---"))) continue;
        const QString quantity = item.quantityLabel.trimmed();
        line(quantity.isEmpty() ? description : description + QStringLiteral(" - ") + quantity);
    }
    flow.space(18);
    // A stored wording replaces the built-in declaration; one made only of blanks counts as
    // missing.
    const QString stored = data.termoResponsabilidadeTexto.value_or(QString()).trimmed();
    line(stored.isEmpty()
             ? QStringLiteral(
                   "Declaro, sob minha inteira responsabilidade, que sou o legitimo proprietario dos "
                   "materiais ora vendidos, que sua procedencia e licita e que assumo integral "
                   "responsabilidade civil e penal pela origem dos materiais ofertados, nos termos do § 2º "
                   "do art. 3º da Lei Estadual do Parana nº 21.154/2022.")
             : stored);
    // Leaves room for the signature above the line.
    flow.space(36);
    line(QString(32, QLatin1Char('_')));
    flow.space(6);
    line(QStringLiteral("Assinatura do fornecedor"));
}

}  // namespace coupon_pdf_a4_detail

bool showTransactionTitle(const CouponData& data) {
    return !cupomEhCompra(data);
}

namespace coupon_pdf_a4_detail {

// The company's identity of the header row: the name, the header lines, the title.
QList<Text> companyIdentity(const CouponData& data, const CouponLayoutSettings& settings) {
    // Both the height and the painting of the header take their texts from this function, so a
    // line added here is measured and drawn alike.
    const CouponCompanyStyle& style = data.companyStyle;
    const QFont regular = coupon_pdf_painting::sansFont(10, false);
    const QFont bold = coupon_pdf_painting::sansFont(10, true);
    const QFont body = style.fullCouponBold ? bold : regular;
    QList<Text> identity;
    identity << Text{data.companyName, sized(bold, style.nameFontSize)};
    // Only two faces are used, so any weight other than regular is shown as bold.
    const bool detailsBold = style.fullCouponBold || style.detailsWeight != CompanyFontWeightOption::regular;
    for (const QString& header : data.headerLines)
        identity << Text{style.detailsUppercase ? header.toUpper() : header,
                         sized(detailsBold ? bold : regular, style.detailsFontSize)};
    if (showTransactionTitle(data))
        identity << Text{QStringLiteral("Comprovante de ") + data.transactionLabel,
                         sized(body, settings.transactionFontSize), 8};
    return identity;
}

constexpr double kLogoBoxWidth = 120;
constexpr double kLogoBoxHeight = 80;
// The 120 points of the logo box plus a gutter of 12.
constexpr double kIdentityLeft = 132;

}  // namespace coupon_pdf_a4_detail

double coupon_pdf::a4CompanyHeaderHeight(const CouponData& data, const CouponLayoutSettings& settings,
                                         double width) {
    using namespace coupon_pdf_a4_detail;
    // With 20 mm margins the content is about 481.9 points wide, which leaves about 349.9 for the
    // identity. The floor of 1 keeps the width positive in a very narrow area;
    // paintA4CompanyHeader uses the same expression.
    const double columnWidth = std::max(1.0, width - kIdentityLeft);
    // The row is at least as tall as the logo box, and grows when the identity needs more lines.
    return std::max(kLogoBoxHeight, columnHeight(companyIdentity(data, settings), columnWidth));
}

void coupon_pdf::paintA4CompanyHeader(coupon_pdf_painting::PtPainter& p, const CouponData& data,
                                      const CouponLayoutSettings& settings,
                                      const std::optional<QByteArray>& logoBytes, double left, double top,
                                      double width) {
    using namespace coupon_pdf_a4_detail;
    const QFont body = coupon_pdf_painting::sansFont(10, data.companyStyle.fullCouponBold);
    const QRectF box(left, top, kLogoBoxWidth, kLogoBoxHeight);
    p.save();
    p.setPen(QPen(kLogoBorder, 0.8));
    p.drawRect(box);
    p.restore();
    // Bytes that cannot be decoded give a null image and lead to the same placeholder as a missing
    // logo.
    const QImage logo = logoBytes ? QImage::fromData(*logoBytes) : QImage();
    if (!logo.isNull()) {
        // Inset by 1 point so that the picture does not cover the border.
        coupon_pdf_painting::drawImageFitted(p, box.adjusted(1, 1, -1, -1), logo);
    } else {
        p.setFont(sized(body, settings.bodyFontSize));
        p.drawText(box, static_cast<int>(Qt::TextDontClip | Qt::AlignCenter), QStringLiteral("Logomarca"));
    }
    drawColumn(p, companyIdentity(data, settings), left + kIdentityLeft, top,
               std::max(1.0, width - kIdentityLeft), Qt::AlignRight);
}

// Data and settings are taken by value because the coroutine may suspend before it draws; its
// frame then owns the copies it still needs.
QCoro::Task<QByteArray> buildA4Coupon(CouponTemplateVariant variant, CouponData data,
                                      CouponLayoutSettings settings, bool hideQrCodes) {
    using namespace coupon_pdf_a4_detail;
    namespace paint = coupon_pdf_painting;
    // Both caches are awaited before any of their values are needed. Apart from the logo there is
    // no further suspension, so the layout below runs in one go and reads cached settings
    // directly, as the paid block does.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    co_await PixTxidCache::ensureLoaded();
    const int quantityDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();

    const QFont regular = paint::sansFont(10, false);
    const QFont bold = paint::sansFont(10, true);
    // The table, its text size and the total weight work on these lines. The item count and the
    // responsibility term use the stored data instead.
    const QList<CouponLine> displayLines = resolveCouponDisplayLines(data, settings);
    const QString weightText = couponTotalWeightText(data, displayLines, quantityDecimals);
    const std::optional<QString> operation = coupon_pdf::operationLabelFor(data.transactionLabel);
    const CouponCompanyStyle& style = data.companyStyle;
    const QFont body = style.fullCouponBold ? bold : regular;
    const QString dateTime = fmt::dateTime(data.timestamp.toLocalTime());

    // The QR-only receipt draws no logo: it is not fetched.
    std::optional<QByteArray> logoBytes;
    if (!data.printAuthQrOnly) logoBytes = co_await resolveLogoBytes(data);

    const double pageWidth = 210 * kMm;
    const double pageHeight = 297 * kMm;
    const double left = settings.marginLeftMm * kMm;
    const double top = settings.marginTopMm * kMm;
    // Margins of 20 mm on both sides leave about 481.9 points. Margins wider than the page fall
    // back to 1 point instead of a negative width.
    const double width = std::max(1.0, pageWidth - left - settings.marginRightMm * kMm);
    // A page coordinate: about 785.2 with a 20 mm margin. It stays at least 1 point below the top
    // so that the flow keeps a valid range.
    const double bottom = std::max(top + 1, pageHeight - settings.marginBottomMm * kMm);

    paint::PdfCanvas canvas(pageWidth, pageHeight, buildJobName(data, CouponFormat::a4));
    // Flow draws with the canvas's painter too. Code that uses p directly must therefore call
    // flow.ensure() first, draw at flow.y() and then call flow.advance(), or later blocks will
    // overlap it.
    coupon_pdf_painting::PtPainter& p = canvas.painter();
    p.setPen(Qt::black);
    Flow flow(canvas, left, top, width, bottom);

    const QString code = couponAuthCode(data);

    // This form of the receipt consists of the order, the date, any beneficiary block and one
    // large code; header, table, totals and footer belong to the other branch.
    if (data.printAuthQrOnly) {
        flow.space(24);
        flow.text(QStringLiteral("Pedido: ") + data.orderNumber, sized(bold, settings.transactionFontSize),
                  Qt::AlignHCenter);
        flow.space(6);
        flow.text(dateTime, sized(body, settings.bodyFontSize), Qt::AlignHCenter);
        const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
        if (!beneficiary.isEmpty()) {
            flow.space(12);
            // Lines that begin with five hyphens are set in bold to mark off the block.
            for (const QString& line : beneficiary)
                flow.text(
                    line,
                    sized(line.startsWith(QStringLiteral("-----")) ? bold : body, settings.bodyFontSize),
                    Qt::AlignHCenter);
        }
        flow.space(16);
        // Kept between 40 and 90 mm: a setting of 30 gives 40 mm, or about 113.4 points.
        const double side = std::clamp(settings.qrCodeSizeMm, 40.0, 90.0) * kMm;
        flow.ensure(side);
        paint::drawQr(p, QRectF(left + (width - side) / 2, flow.y(), side, side),
                      OrderDeepLink::buildAuthQrPayload(code, data.orderNumber));
        flow.advance(side);
    } else {
        // The tabular variant shrinks body, detail and table header text by a tenth, so a body
        // size of 10 becomes 9. The totals, footer and transaction sizes are used as set.
        const double scale = variant == CouponTemplateVariant::tabular ? 0.9 : 1.0;
        const double B = settings.bodyFontSize * scale;
        const double D = settings.detailFontSize * scale;
        const double T = settings.tableHeaderFontSize * scale;
        // Counts item lines and their detail lines together: 10 items with 8 details make 18,
        // which is over the limit and selects the smaller text. With B at 10, item text goes from
        // about 8.1 to about 7.6 points. The choice holds for the whole table.
        int denseCount = static_cast<int>(displayLines.size());
        for (const CouponLine& line : displayLines)
            denseCount += static_cast<int>(couponLineDetailLines(line).size());
        const bool dense = denseCount > 17;
        const double itemSize = (dense ? 0.88 : 0.94) * B * 0.86;
        const double detailSize = (dense ? 0.84 : 0.9) * D * 0.84;

        // Header row: the logo box, then the company's identity against the right edge.
        {
            // The header painter knows nothing of pages, so its height is measured and reserved
            // here before it draws.
            const double rowHeight = coupon_pdf::a4CompanyHeaderHeight(data, settings, width);
            flow.ensure(rowHeight);
            coupon_pdf::paintA4CompanyHeader(p, data, settings, logoBytes, left, flow.y(), width);
            flow.advance(rowHeight);
            flow.space(12);
            flow.divider();
        }

        // Information row beside the QR panels.
        {
            // Stays unset when codes are hidden, the purchase is restricted or the order is
            // already paid; no PIX panel is then added.
            std::optional<QString> pixPayload;
            if (!hideQrCodes && !data.restrictedPurchase && !data.alreadyPaid)
                pixPayload = buildPixQrPayloadForCoupon(data);
            // The code appears either as a panel or, when codes are hidden, as a line of text, but
            // not both.
            const bool orderPanel = !code.isEmpty() && !hideQrCodes;
            const bool codeLine = !code.isEmpty() && hideQrCodes;
            // The written PIX details stand in for the code when it is hidden or the purchase is
            // restricted. A paid order or a receipt that suppresses payment details shows neither
            // line.
            const bool pixTextLines = (hideQrCodes || data.restrictedPurchase) &&
                                      !data.suppressPaymentDetailsOnPrint() && !data.alreadyPaid;
            // The panels use 54 percent of the configured size: 50 mm becomes 27 mm, about 76.5
            // points. Unlike the large code above, this is not clamped.
            const double side = settings.qrCodeSizeMm * kMm * 0.54;
            const double captionSize = 0.88 * D;

            QList<Text> info;
            // Positions of the name texts in info. They can be shortened only once the panels are
            // measured and the column width is known, and indices stay valid while the list grows.
            QList<int> nameRows;
            info << Text{QStringLiteral("Pedido: ") + data.orderNumber, sized(body, B)};
            const QString counterparty = trimmedOf(data.counterpartyName);
            if (data.counterpartyLabel && !counterparty.isEmpty()) {
                nameRows << static_cast<int>(info.size());
                info << Text{*data.counterpartyLabel + QStringLiteral(": ") + counterparty, sized(body, B)};
            }
            const QString contact = trimmedOf(data.counterpartyContact);
            if (!contact.isEmpty())
                info << Text{QStringLiteral("Contato: ") + coupon_pdf::formatContactForPrint(contact),
                             sized(body, D)};
            if (operation) info << Text{QStringLiteral("Operação: ") + *operation, sized(body, B)};
            info << Text{QStringLiteral("Data/Hora: ") + dateTime, sized(body, B)};
            // A restricted purchase shows no amounts: the total is left out here and the price
            // columns are left out of the table.
            if (!data.restrictedPurchase)
                info << Text{QStringLiteral("Total: ") + fmt::money(data.total),
                             sized(body, settings.totalsFontSize), 4};
            if (codeLine) info << Text{QStringLiteral("Pedido: ") + code, sized(body, D), 4};
            if (pixTextLines) {
                const QString beneficiary = trimmedOf(data.pixBeneficiaryName);
                const QString key = trimmedOf(data.pixKey);
                if (!beneficiary.isEmpty()) {
                    nameRows << static_cast<int>(info.size());
                    info << Text{QStringLiteral("Beneficiário PIX: ") + beneficiary, sized(body, D)};
                }
                if (!key.isEmpty()) {
                    const QString keyType = trimmedOf(data.pixKeyType);
                    // A blank key type is passed on as no type at all rather than as an empty
                    // text.
                    info << Text{
                        QStringLiteral("Chave PIX: ") +
                            coupon_pdf::formatPixKeyForPrint(
                                key, keyType.isEmpty() ? std::nullopt : std::optional<QString>(keyType)),
                        sized(body, D)};
                }
            }

            QList<Panel> panels;
            if (orderPanel) {
                const QString number = data.orderNumber.trimmed();
                // The caption is the order number, or the authentication code when there is no
                // number.
                panels << qrPanel(body, {number.isEmpty() ? code : number},
                                  OrderDeepLink::buildAuthQrPayload(code, data.orderNumber), 0.8, side,
                                  captionSize);
            }
            if (pixPayload) {
                // The blank box plus the 10 point gap on each side of it puts 30 points between
                // two codes in the same run.
                if (orderPanel) panels << Panel{};
                const QString key = trimmedOf(data.pixKey);
                panels << qrPanel(body,
                                  {trimmedOf(data.pixBeneficiaryName),
                                   coupon_pdf::formatPixKeyForPrint(key, data.pixKeyType)},
                                  *pixPayload, 1.5, side, captionSize);
            }
            // This panel depends only on whether its address is present.
            const QString secure = trimmedOf(data.secureRevealQrUrl);
            if (!secure.isEmpty()) {
                if (!panels.isEmpty()) panels << Panel{};
                panels << qrPanel(body, {QStringLiteral("Dados do cupom"), QStringLiteral("(exige senha)")},
                                  secure, 1, side, captionSize);
            }
            // Reserving 212 points leaves the text at least 200 beside the 12 point gutter, as
            // long as no single panel exceeds the limit. At a content width of 481.9 the panels
            // may take about 269.9 before they wrap.
            const PanelWrap wrap =
                panels.isEmpty() ? PanelWrap{} : wrapPanels(panels, std::max(60.0, width - 212));
            const double infoWidth = std::max(1.0, width - (panels.isEmpty() ? 0 : wrap.width + 12));
            // Names may be one unbroken word: broken inside the column, cut after a few lines.
            for (const int at : std::as_const(nameRows))
                info[at].text = coupon_pdf_painting::fitToLines(info[at].font, info[at].text, infoWidth,
                                                                coupon_pdf::kNameMaxLines);
            // Must follow the shortening of the names, since that changes how many lines the
            // column has.
            const double infoHeight = columnHeight(info, infoWidth);
            const double rowHeight = std::max(infoHeight, wrap.height);
            flow.ensure(rowHeight);
            drawColumn(p, info, left, flow.y(), infoWidth, Qt::AlignLeft);
            // The text starts at the top of the row, while the panels rest on its bottom edge.
            if (!panels.isEmpty()) drawPanels(p, wrap, left + width, flow.y() + rowHeight - wrap.height);
            flow.advance(rowHeight);
        }

        // Item table.
        {
            flow.space(8);
            const bool restricted = data.restrictedPurchase;
            // Shares of the content width, one per column. Over 481.9 points, 5, 1.5, 2.5 and 2.5
            // out of 11.5 give about 209.5, 62.9, 104.8 and 104.8. The number of entries must
            // match the cells of the header and item rows.
            const QList<double> ratios = restricted ? QList<double>{7, 3} : QList<double>{5, 1.5, 2.5, 2.5};
            double sum = 0;
            for (double r : ratios) sum += r;
            QList<double> widths;
            for (double r : ratios) widths << width * r / sum;
            QList<Cell> header{cell(QStringLiteral("Descrição"), T, Qt::AlignLeft, body),
                               cell(QStringLiteral("Qtd."), T, Qt::AlignHCenter, bold)};
            if (!restricted)
                header << cell(QStringLiteral("Unitário"), T, Qt::AlignRight, body)
                       << cell(QStringLiteral("Total"), T, Qt::AlignRight, body);
            // Drawn once; a table that continues on another page goes on with its item rows.
            tableRow(flow, header, widths, kHeaderFill);
            for (int i = 0; i < displayLines.size(); ++i) {
                const CouponLine& line = displayLines[i];
                // The band alternates per item, not per row, so an item's detail rows share its
                // background.
                const QColor fill = i % 2 == 1 ? kOddRowFill : QColor();
                // The compact variant replaces the quantity label with its numeric form.
                const QString quantity = variant == CouponTemplateVariant::compact
                                             ? coupon_pdf::numericQuantity(line.quantityLabel)
                                             : line.quantityLabel;
                QList<Cell> row{cell(line.description, itemSize, Qt::AlignLeft, body),
                                cell(quantity, itemSize, Qt::AlignHCenter, body)};
                if (!restricted)
                    row << cell(line.unitPriceLabel, itemSize, Qt::AlignRight, body)
                        << cell(line.totalLabel, itemSize, Qt::AlignRight, body);
                tableRow(flow, row, widths, fill);
                // Details are rows of their own, so a page break may fall between an item and its
                // details. The remaining columns get empty cells, which keep the borders of the
                // grid complete.
                for (const QString& detail : couponLineDetailLines(line)) {
                    QList<Cell> detailRow{cell(detail, detailSize, Qt::AlignLeft, body)};
                    for (int c = 1; c < widths.size(); ++c)
                        detailRow << cell(QString(), detailSize, Qt::AlignLeft, body);
                    tableRow(flow, detailRow, widths, fill);
                }
            }
        }

        // Totals, operator, paid block.
        {
            flow.space(6);
            const QFont f = sized(body, B);
            // Uses the stored count, so merging the weighings of a material does not change the
            // figure.
            const QString items = QStringLiteral("Itens: ") + QString::number(data.itemCount);
            const QString weight = QStringLiteral("Peso total: ") + weightText;
            // The two texts share one row, each in its own half. They are drawn directly because
            // Flow::text would move the cursor down after the first.
            const double h = textHeight(f, items, width / 2);
            flow.ensure(h);
            p.setFont(f);
            p.drawText(QRectF(left, flow.y(), width / 2, h),
                       static_cast<int>(Qt::TextDontClip | Qt::AlignLeft), items);
            p.drawText(QRectF(left + width / 2, flow.y(), width / 2, h),
                       static_cast<int>(Qt::TextDontClip | Qt::AlignRight), weight);
            flow.advance(h);
            flow.space(10);
            const QString operatorName = trimmedOf(data.operatorName);
            if (!operatorName.isEmpty()) {
                flow.space(6);
                const QFont nameFont = sized(body, D);
                flow.text(
                    coupon_pdf_painting::fitToLines(nameFont, QStringLiteral("Operador: ") + operatorName,
                                                    flow.width(), coupon_pdf::kNameMaxLines),
                    nameFont, Qt::AlignLeft);
            }
            // An empty list leaves out the whole block, including its two dividers.
            const QStringList paid = buildCouponPaidStatusLines(data);
            if (!paid.isEmpty()) {
                flow.space(12);
                flow.divider();
                flow.space(6);
                for (const QString& line : paid) {
                    // An empty entry in the list is a small gap between groups of lines, not a
                    // line of text.
                    if (line.isEmpty()) {
                        flow.space(4);
                        continue;
                    }
                    // The status line is set in the body size and the other lines in the detail
                    // size. The comparison ignores case.
                    const bool status = line.toUpper().startsWith(QStringLiteral("STATUS:"));
                    flow.text(line, sized(body, status ? B : D), Qt::AlignLeft);
                }
                flow.space(6);
                flow.divider();
            }
            flow.space(operatorName.isEmpty() ? 16 : 22);
            const QString footer = trimmedOf(data.footerMessage);
            splitFooter(flow, bold,
                        footer.isEmpty() ? QStringLiteral("Documento gerado eletronicamente.") : footer, body,
                        settings.footerFontSize);
        }
    }

    // Applies to both forms of the receipt, the QR-only one included. The page break is
    // unconditional, so the term does not share a page with the receipt, and its text uses the
    // detail size as set, without the tabular scaling.
    if (data.printTermoResponsabilidade) {
        flow.newPage();
        termSection(flow, bold, data, settings.detailFontSize);
    }
    // Everything must be drawn before this call, which closes the document and yields its bytes.
    co_return canvas.finish();
}

}  // namespace vk
