// The company header drawn by the receipt's own renderers, for the settings screen's preview.
#include "utils/coupon_header_picture.h"

#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_pdf_painting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vk {

QByteArray couponHeaderEscPosBytes(const CouponData& data, CouponFormat format) {
    // The length is given because the sequence holds a zero byte in fifth place; built from the
    // bare literal, the array would end after four bytes.
    QByteArray out("\x1B\x40\x1B\x4D\x00\x1B\x74\x10", 8);
    // Both writers append to the same buffer by reference, so bytes and text land in the order the
    // header code emits them.
    const EscPosByteWriter writeBytes = [&out](const QByteArray& bytes) { out += bytes; };
    const EscPosTextWriter writeText = [&out](const QString& text, const EscPosTextStyle& style) {
        out += coupon_escpos::textLineBytes(text, style);
    };
    coupon_escpos::appendEscPosCompanyHeader(writeBytes, writeText, data, format,
                                             coupon_escpos::resolveEscPosLogoBytesLocally(data));
    return out;
}

QImage couponHeaderPicture(const CouponData& data, CouponFormat format, const CouponLayoutSettings& layout,
                           double pixelsPerPoint) {
    // Rolls ignore layout and pixelsPerPoint: their picture comes from the printer bytes alone.
    if (format != CouponFormat::a4)
        return coupon_escpos::renderEscPosDots(couponHeaderEscPosBytes(data, format), format);

    std::optional<QByteArray> logo;
    // Empty logo bytes count as no logo, so the packaged assets are tried in order until one can
    // be read.
    if (data.logoBytes && !data.logoBytes->isEmpty()) logo = data.logoBytes;
    for (const char* asset : coupon_pdf::kPackagedLogoAssets) {
        if (logo) break;
        logo = coupon_pdf::readPackagedAsset(QString::fromLatin1(asset));
    }
    const double s = std::max(0.25, pixelsPerPoint);
    // The A4 width less the side margins, in points, kept at 1 or more so that oversized margins
    // still give an image. Margins of 12 mm leave 186 mm, about 527.2 points, which at 1.25 pixels
    // a point rounds up to 660 pixels.
    const double width = std::max(1.0, 210 * kPdfPointsPerMm - layout.marginLeftMm * kPdfPointsPerMm -
                                           layout.marginRightMm * kPdfPointsPerMm);
    const double height = coupon_pdf::a4CompanyHeaderHeight(data, layout, width);
    QImage image(static_cast<int>(std::ceil(width * s)), static_cast<int>(std::ceil(height * s)),
                 QImage::Format_RGB32);
    // Points on this image are s pixels, as on the PDF page they are s of its units.
    const int dotsPerMeter = static_cast<int>(std::lround(72.0 * s / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    coupon_pdf_painting::PtPainter p(painter, s);
    p.setPen(Qt::black);
    coupon_pdf::paintA4CompanyHeader(p, data, layout, logo, 0, 0, width);
    // Ends painting before the image is handed back, since the painter object would otherwise
    // still be active on it at the return.
    painter.end();
    return image;
}

}  // namespace vk
