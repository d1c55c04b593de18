/*
 * Turns a receipt's footer text into ESC/POS output: centred, wrapped text first, then one raster
 * picture unless the template is plain. appendCouponFooterEscPosBlock drives the work, sending
 * text through writeText and picture bytes through writeBytes in print order. Picture sizes come
 * from footerPictureMetrics, so both paper formats share the same drawing code. Pictures are drawn
 * on white and padded to the paper width, because the raster command is sent left-aligned. The
 * asset root is the only state kept between calls.
 */
#include "utils/coupon_footer_escpos.h"

#include "core/product_identity.h"
#include "utils/coupon_text_wrap.h"

#include <QFile>
#include <QPainter>

#include <cmath>

namespace vk {

namespace coupon_footer_escpos {

namespace coupon_footer_escpos_detail {

// Empty means the Qt resources; loadAssetRaster reads it on each call, so a change applies from
// the next load.
QString& assetRoot() {
    static QString root;
    return root;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

void writeFooterTextLines(const QString& text, int width, const EscPosTextWriter& writeText) {
    if (text.trimmed().isEmpty()) return;
    const QString domain = product::webDomain();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A blank line inside the text is kept as an empty printed line, while a text that is
        // blank throughout writes nothing.
        if (line.trimmed().isEmpty()) {
            writeText(QString(), {});
            continue;
        }
        // The empty check matters because every string contains the empty one, which would make
        // all lines bold. Only the line is lowered, so the domain has to be lower case to match.
        // Deciding before the wrap keeps all pieces of a line equally bold, even if the domain is
        // split between them.
        const bool bold = !domain.isEmpty() && line.toLower().contains(domain);
        for (const QString& piece : wrapCouponTextLines(line, width))
            writeText(piece, {.align = 1, .bold = bold});
    }
}

void writeSloganAndCustomFooterText(const QString& custom, const QString& slogan, int width,
                                    const EscPosTextWriter& writeText) {
    // The dashed rule and the empty line belong to the slogan: without one, the custom text starts
    // directly.
    if (!slogan.trimmed().isEmpty()) {
        writeFooterTextLines(slogan, width, writeText);
        writeText(dashedLine(width), {.align = 1});
        writeText(QString(), {});
    }
    writeFooterTextLines(custom, width, writeText);
}

QCoro::Task<void> appendAssetIconFooter(CouponFormat format, EscPosByteWriter writeBytes) {
    const FooterPictureMetrics m = footerPictureMetrics(format);
    const std::optional<QImage> icon = co_await loadAssetRaster(kInstagramAsset, m.instagramWidth);
    // Without the icon nothing is sent, not even the line feed.
    if (!icon) co_return;
    coupon_escpos::appendEscPosRasterImage(writeBytes, centerOnPaper(*icon, format), false);
    writeBytes(QByteArray(1, '\n'));
}

QCoro::Task<void> appendGoogleMapsFooter(CouponFormat format, EscPosByteWriter writeBytes) {
    const QImage picture = co_await buildGoogleMapsPicture(format);
    coupon_escpos::appendEscPosRasterImage(writeBytes, centerOnPaper(picture, format), false);
    writeBytes(QByteArray(1, '\n'));
}

}  // namespace coupon_footer_escpos_detail

void setAssetRootForTests(const QString& root) {
    coupon_footer_escpos_detail::assetRoot() = root;
}

// For mm58 the icon height of 52 gives stars of 48 (47.84 rounded), gaps of 5 and 6, and a star
// row of 5 * 48 + 4 * 5 = 260. Otherwise 72 gives 66, 7, 9 and 358. These are starting
// proportions; buildGoogleMapsPicture scales them to googleRowWidth.
FooterPictureMetrics footerPictureMetrics(CouponFormat format) {
    using coupon_footer_escpos_detail::roundHalfAway;
    FooterPictureMetrics m;
    m.paper = coupon_escpos::paperWidthDots(format);
    m.instagramWidth = roundHalfAway(0.55 * m.paper);
    m.googleRowWidth = roundHalfAway(0.92 * m.paper);
    m.mapIconHeight = format == CouponFormat::mm58 ? 52 : 72;
    m.starSize = roundHalfAway(0.92 * m.mapIconHeight);
    m.starGap = std::max(2, roundHalfAway(0.1 * m.starSize));
    m.starIconGap = std::max(6, roundHalfAway(0.12 * m.mapIconHeight));
    m.starRowWidth = 5 * m.starSize + 4 * m.starGap;
    return m;
}

QString dashedLine(int n) {
    // A width below 1 still yields one dash, never an empty string.
    return n < 1 ? QStringLiteral("-") : QString(n, QLatin1Char('-'));
}

QCoro::Task<std::optional<QImage>> loadAssetRaster(QString path, std::optional<int> maxWidth,
                                                   std::optional<int> maxHeight) {
    const QString root = coupon_footer_escpos_detail::assetRoot();
    QFile file((root.isEmpty() ? QStringLiteral(":/") : root + QLatin1Char('/')) + path);
    if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
    QImage image;
    if (!image.loadFromData(file.readAll()) || image.isNull()) co_return std::nullopt;
    // The limits act as target sizes: a narrower image is enlarged too. Width wins when both are
    // given, and a limit of zero or less is ignored.
    if (maxWidth && *maxWidth > 0) co_return image.scaledToWidth(*maxWidth, Qt::SmoothTransformation);
    if (maxHeight && *maxHeight > 0) co_return image.scaledToHeight(*maxHeight, Qt::SmoothTransformation);
    co_return image;
}

QImage centerOnPaper(const QImage& image, CouponFormat format) {
    const int paper = coupon_escpos::paperWidthDots(format);
    // An image already as wide as the paper, or wider, passes through uncropped.
    if (image.width() >= paper) return image;
    QImage out(paper, std::max(1, image.height()), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage((paper - image.width()) / 2, 0, image);
    return out;
}

// Outer and inner points alternate every 36 degrees. The start at -90 degrees puts the first tip
// straight up, at (cx, cy - outer), since y grows downwards.
QList<QPointF> starVertices(double cx, double cy, double outer, double inner) {
    QList<QPointF> points;
    points.reserve(10);
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = i * M_PI / 5 - M_PI / 2;
        points.append(QPointF(cx + std::cos(angle) * radius, cy + std::sin(angle) * radius));
    }
    return points;
}

// Even-odd test: each edge crossed to the right of the point flips the answer, and j trails i from
// the last point so the outline closes. A horizontal edge has both ends on the same side and never
// reaches the division.
bool pointInPolygon(const QList<QPointF>& points, double x, double y) {
    bool inside = false;
    if (points.isEmpty()) return inside;
    qsizetype j = points.size() - 1;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double xi = points[i].x(), yi = points[i].y();
        const double xj = points[j].x(), yj = points[j].y();
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi + 0.00001) + xi) inside = !inside;
        j = i;
    }
    return inside;
}

// A size of zero or less gives a single white pixel. For 48 the outer radius is 22.08, leaving
// nearly 2 dots of white above the top tip.
QImage buildStarBitmap(int size) {
    QImage image(std::max(1, size), std::max(1, size), QImage::Format_RGB32);
    image.fill(Qt::white);
    const double outer = 0.46 * size;
    const QList<QPointF> points = starVertices(size / 2.0, size / 2.0, outer, 0.42 * outer);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (pointInPolygon(points, x, y)) image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QImage buildFiveStarsRow(int gap, int size) {
    QImage row(std::max(1, 5 * size + 4 * gap), std::max(1, size), QImage::Format_RGB32);
    row.fill(Qt::white);
    const QImage star = buildStarBitmap(size);
    QPainter painter(&row);
    // With size 48 and gap 5 the stars start at 0, 53, 106, 159 and 212, and the last ends at 260,
    // the starRowWidth of the metrics.
    for (int i = 0; i < 5; ++i) painter.drawImage((gap + size) * i, 0, star);
    return row;
}

QCoro::Task<QImage> buildGoogleMapsPicture(CouponFormat format) {
    using coupon_footer_escpos_detail::roundHalfAway;
    const FooterPictureMetrics m = footerPictureMetrics(format);
    // The icon is read once and scaled twice: to measure the row, then to its final height.
    const std::optional<QImage> original = co_await loadAssetRaster(kGoogleMapsAsset);
    const auto iconOfHeight = [&original](int height) -> std::optional<QImage> {
        if (!original) return std::nullopt;
        if (height <= 0) return original;
        return original->scaledToHeight(height, Qt::SmoothTransformation);
    };
    const std::optional<QImage> probe = iconOfHeight(m.mapIconHeight);
    // Half the height stands in for the width of an icon that could not be loaded, so the stars
    // still get a sensible scale.
    const int iconWidth = probe ? probe->width() : m.mapIconHeight / 2;
    // One factor fits stars, gap and icon into googleRowWidth. If that were 353 with a 36-dot icon
    // on mm58, 353 / 302 is about 1.169: the icon becomes 61 high, the stars 304 wide and the gap
    // 7.
    const double scale = static_cast<double>(m.googleRowWidth) / (m.starRowWidth + m.starIconGap + iconWidth);
    const int iconHeight = roundHalfAway(m.mapIconHeight * scale);
    const int rowWidth = roundHalfAway(m.starRowWidth * scale);
    const int gap = roundHalfAway(m.starIconGap * scale);
    const std::optional<QImage> icon = iconOfHeight(iconHeight);
    const QImage stars =
        buildFiveStarsRow(m.starGap, m.starSize).scaledToWidth(rowWidth, Qt::SmoothTransformation);
    if (!icon) co_return stars;
    // The taller part sets the height and both rest on the bottom edge.
    const int height = std::max(stars.height(), icon->height());
    QImage picture(stars.width() + gap + icon->width(), height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, height - stars.height(), stars);
    painter.drawImage(stars.width() + gap, height - icon->height(), *icon);
    painter.end();
    co_return picture;
}

}  // namespace coupon_footer_escpos

QCoro::Task<void> appendCouponFooterEscPosBlock(QString text, CouponFormat format, int width,
                                                EscPosByteWriter writeBytes, EscPosTextWriter writeText) {
    const QString t = text.trimmed();
    if (t.isEmpty()) co_return;
    const CouponFooterTemplateKind kind = CouponFooterTemplates::detectKind(t);
    const CouponFooterSplit split = CouponFooterTemplates::splitSloganAndCustom(t);
    // Custom text prints below its slogan; with no custom part, the template's own printable text
    // is used instead.
    if (!split.custom.isEmpty()) {
        coupon_footer_escpos::coupon_footer_escpos_detail::writeSloganAndCustomFooterText(
            split.custom, split.slogan, width, writeText);
    } else {
        const QString printable = CouponFooterTemplates::textForEscPosPrint(t);
        if (!printable.isEmpty())
            coupon_footer_escpos::coupon_footer_escpos_detail::writeFooterTextLines(printable, width,
                                                                                    writeText);
    }
    if (kind == CouponFooterTemplateKind::plain) co_return;
    // Separates text from picture, and is written before the picture loads, so it stays even if
    // the icon is missing.
    writeText(QString(), {});
    if (kind == CouponFooterTemplateKind::googleMaps)
        co_await coupon_footer_escpos::coupon_footer_escpos_detail::appendGoogleMapsFooter(format,
                                                                                           writeBytes);
    else
        co_await coupon_footer_escpos::coupon_footer_escpos_detail::appendAssetIconFooter(format, writeBytes);
}

}  // namespace vk
