/*
 * Turns a list of priced materials into the things the app can share: a plain text message, the
 * data for a receipt, and a PDF with its file name. The functions keep no shared state and do not
 * call one another, except that the receipt takes its price labels from couponPrice. Text and PDF
 * write prices with fmt::money, while the receipt has its own "R$:" form. Page sizes are in
 * points, and the PDF is laid out from top to bottom with one running y position.
 */
#include "presentation/features/materials/utils/price_table_documents.h"

#include "core/formatting/br_format.h"
#include "utils/coupon_pdf_painting.h"

namespace vk::price_table_documents {

namespace price_table_documents_detail {

namespace pp = coupon_pdf_painting;

constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;
constexpr double kMargin = 24;
constexpr double kContentW = kPageW - 2 * kMargin;

}  // namespace price_table_documents_detail

QString shareText(const QString& title, const QList<Row>& rows) {
    QString text;
    // A guess at the final length to save reallocations, not a limit: 10 rows reserve 464
    // characters, and longer names still fit.
    text.reserve(64 + rows.size() * 40);
    text += QStringLiteral("Tabela de preços\n");
    text += title + QLatin1Char('\n');
    text += QLatin1Char('\n');
    for (const Row& row : rows) {
        text += row.name + QLatin1Char('\n');
        text += fmt::money(row.price) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

QString couponPrice(double price) {
    return QStringLiteral("R$:") + fmt::number(price, 2);
}

CouponData couponData(const QList<Row>& rows, const QStringList& headerLines, const CouponCompanyStyle& style,
                      const QDateTime& now) {
    CouponData data;
    data.companyName = headerLines.isEmpty() ? QStringLiteral("Varkendal Desktop") : headerLines.first();
    // The first header line is already the company name, so the rest starts at index 1; an empty
    // list stays empty here.
    data.headerLines = headerLines.mid(1);
    data.transactionLabel = QStringLiteral("tabela de preços");
    // A price table has no order of its own, so the moment stands in: 5 March 2024, 14:07:09 gives
    // "20240305140709".
    data.orderNumber = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    data.timestamp = now;
    data.total = 0;
    data.companyStyle = style;
    data.logoPath = style.logoPath;
    data.pixIncludeOrderTxidInQr = true;
    data.lines.reserve(rows.size());
    for (const Row& row : rows) {
        CouponLine line;
        line.description = row.name;
        line.quantityLabel = QStringLiteral("1 UN");
        line.unitPriceLabel = couponPrice(row.price);
        // The quantity is one on every line, so the total column repeats the unit price.
        line.totalLabel = line.unitPriceLabel;
        data.lines.append(line);
    }
    data.itemCount = static_cast<int>(data.lines.size());
    return data;
}

QByteArray pdf(const QString& title, const QList<Row>& rows) {
    namespace d = price_table_documents_detail;
    namespace pp = coupon_pdf_painting;
    pp::PdfCanvas canvas(d::kPageW, d::kPageH, QStringLiteral("Tabela de preços"));
    pp::PtPainter& p = canvas.painter();
    p.setPen(Qt::black);
    const QFont heading = pp::sansFont(18, true);
    const QFont subtitle = pp::sansFont(11, false);
    const QFont nameFont = pp::sansFont(9.5, false);
    const QFont priceFont = pp::sansFont(10, true);
    const double bottom = d::kPageH - d::kMargin;
    double y = d::kMargin;

    const double headingH = pp::lineHeightOf(heading);
    p.setFont(heading);
    p.drawText(QRectF(d::kMargin, y, d::kContentW, headingH), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Tabela de preços"));
    y += headingH + 4;
    // Height is measured with the same font and width as the drawing below; if they differed, a
    // long title could run into the first row.
    const double titleH = pp::wrappedHeightOf(subtitle, title, d::kContentW);
    p.setFont(subtitle);
    p.drawText(QRectF(d::kMargin, y, d::kContentW, titleH), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               title);
    y += titleH + 14;

    const double priceH = pp::lineHeightOf(priceFont);
    for (const Row& row : rows) {
        const double nameH = pp::wrappedHeightOf(nameFont, row.name, d::kContentW);
        const double rowH = nameH + 2 + priceH + 8;
        // A row is kept whole: at y = 800 a row 30 high would end at 830, past the bottom at
        // 817.89, so it starts a new page. The second test stops a row that is already at the top
        // of a page from leaving that page empty.
        if (y + rowH > bottom && y > d::kMargin + 0.5) {
            canvas.newPage();
            p.setPen(Qt::black);
            y = d::kMargin;
        }
        p.setFont(nameFont);
        p.drawText(QRectF(d::kMargin, y, d::kContentW, nameH),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.name);
        y += nameH + 2;
        p.setFont(priceFont);
        p.drawText(QRectF(d::kMargin, y, d::kContentW, priceH), Qt::AlignRight | Qt::AlignTop,
                   fmt::money(row.price));
        y += priceH;
        QPen rule(QColor(200, 200, 200));
        rule.setWidthF(0.4);
        p.setPen(rule);
        // The grey line sits in the middle of the 8 pt gap counted in rowH, and the pen goes back
        // to black for the next row's text.
        p.drawLine(QPointF(d::kMargin, y + 4), QPointF(d::kMargin + d::kContentW, y + 4));
        p.setPen(Qt::black);
        y += 8;
    }
    return canvas.finish();
}

// Files of the same month share a name: any day in March 2024 gives "tabela_precos_202403.pdf".
QString pdfFileName(const QDate& date) {
    return QStringLiteral("tabela_precos_") + date.toString(QStringLiteral("yyyyMM")) +
           QStringLiteral(".pdf");
}

}  // namespace vk::price_table_documents
