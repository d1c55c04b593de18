// Raster images of the ESC/POS receipt stream: the dots of an image, the data QR drawn by the
// program, the logo and its sources, and the paper-wide company header picture.
#include "utils/coupon_escpos_blocks.h"

#include "core/qr/qr_code.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"

#include <QBuffer>
#include <QDebug>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>

namespace vk::coupon_escpos {

namespace coupon_escpos_images_detail {

// Grey values below this become a black dot: 169 prints, 170 stays blank. There is no dithering,
// so a mid-grey of 128 comes out solid.
constexpr int kThreshold = 170;
constexpr int kLogoBox = 144;
constexpr int kHeaderLinePitch = 24;
constexpr int kHeaderRightMargin = 6;

// Only the low eight bits of a value survive, so larger numbers must be split into bytes first, as
// rasterImageBlock does with its sizes.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (const int b : values) out.append(static_cast<char>(b));
    return out;
}

// A yard prints the same logo on every receipt of the day: the results worked out from a logo's
// bytes are kept for the last few distinct logos instead of decoding the picture each time.
template <class Value>
class RecentByBytes {
  public:
    // Compares the full bytes and calls make only on a miss. make runs with the lock released, so
    // a slow decode does not hold up other threads; two threads missing on the same bytes may both
    // compute and insert, which costs a slot but gives each its result. A nullopt is kept like any
    // other value, sparing a second attempt on an undecodable logo.
    template <class Make>
    Value get(const QByteArray& bytes, Make make) {
        {
            const std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->first != bytes) continue;
                // Moves the hit to the front without copying it, keeping the list ordered from
                // most to least recently used.
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second;
            }
        }
        Value value = make();
        const std::lock_guard lock(m_mutex);
        m_entries.emplace_front(bytes, value);
        // The back is the entry unused for longest: with four kept, a fifth distinct logo pushes
        // it out.
        if (m_entries.size() > kKeep) m_entries.pop_back();
        return value;
    }

  private:
    static constexpr std::size_t kKeep = 4;
    std::mutex m_mutex;
    std::list<std::pair<QByteArray, Value>> m_entries;
};

std::optional<QImage> decodeUncached(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull()) return std::nullopt;
    return image;
}

// Empty input is turned away before the cache, so it never takes up a slot.
std::optional<QImage> decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    static RecentByBytes<std::optional<QImage>> recent;
    return recent.get(bytes, [&] { return decodeUncached(bytes); });
}

// Proportions are not kept: a 300x100 logo is squeezed and stretched into 144x144.
QImage toBox(const QImage& image) {
    return image.scaled(kLogoBox, kLogoBox, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace coupon_escpos_images_detail

// Builds one GS v 0 command: bytes per row and row count, both low byte first, then the dots. A
// 384x146 image has 48 bytes per row, so the header ends in 48, 0, 146, 0 and 7008 data bytes
// follow.
QByteArray rasterImageBlock(const QImage& image) {
    using coupon_escpos_images_detail::kThreshold;
    // The 32-bit format is what lets the scan lines below be read as QRgb, whatever the source
    // format was.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // Rounds up to whole bytes: 9 dots take 2 bytes, and the 7 spare bits stay 0 and print blank.
    const int perRow = (w + 7) / 8;
    QByteArray out = coupon_escpos_images_detail::bytesOf(
        {29, 118, 48, 0, perRow % 256, (perRow / 256) % 256, h % 256, (h / 256) % 256});
    const qsizetype header = out.size();
    out.resize(header + static_cast<qsizetype>(perRow) * h, '\0');
    auto* dots = reinterpret_cast<unsigned char*>(out.data() + header);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* row = dots + static_cast<qsizetype>(y) * perRow;
        // The leftmost dot is the highest bit: x = 10 lands in row[1] with mask 0x80 >> 2 = 0x20.
        for (int x = 0; x < w; ++x) {
            // The grayscale value alone decides; transparency is not looked at.
            if (qGray(line[x]) < kThreshold) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return out;
}

void appendEscPosRasterImage(const EscPosByteWriter& writeBytes, const QImage& image, bool withLineFeed) {
    // ESC a 0 selects left alignment, so the image's position does not depend on what the
    // preceding text chose.
    writeBytes(coupon_escpos_images_detail::bytesOf({27, 97, 0}));
    writeBytes(rasterImageBlock(image));
    if (withLineFeed) writeBytes(QByteArray(1, '\n'));
}

std::optional<QImage> buildQrRasterImage(const QString& text, int moduleSize) {
    const std::optional<qr::QrMatrix> matrix = qr::encode(text, qr::ErrorCorrection::Low);
    if (!matrix) return std::nullopt;
    const QImage image = qr::toImage(*matrix, std::clamp(moduleSize, 2, 5), 0);
    if (image.isNull()) return std::nullopt;
    return image;
}

void appendEscPosQrPayload(const EscPosByteWriter& writeBytes, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    const std::optional<QImage> qr = buildQrRasterImage(t, 3);
    if (!qr) {
        qDebug().noquote() << QStringLiteral("ESC/POS QR raster falhou (") + QString::number(t.size()) +
                                  QStringLiteral(" chars): dados grandes demais para um QR");
        writeBytes(coupon_escpos_images_detail::bytesOf({27, 97, 1}));
        writeBytes(QByteArrayLiteral("QR indisponivel (dados longos)\n"));
        writeBytes(coupon_escpos_images_detail::bytesOf({27, 97, 0}));
        return;
    }
    writeBytes(coupon_escpos_images_detail::bytesOf({27, 97, 1}));
    writeBytes(rasterImageBlock(*qr));
    writeBytes(QByteArray(1, '\n'));
    // Alignment stays in force until changed, so left is restored for whatever prints next.
    writeBytes(coupon_escpos_images_detail::bytesOf({27, 97, 0}));
}

std::optional<QByteArray> normalizeLogoToEscPosBox(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    static coupon_escpos_images_detail::RecentByBytes<std::optional<QByteArray>> recent;
    return recent.get(bytes, [&]() -> std::optional<QByteArray> {
        const std::optional<QImage> image = coupon_escpos_images_detail::decodeUncached(bytes);
        if (!image) return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // These bytes are decoded again within the same receipt: stored uncompressed, which
        // costs a fraction of the deflate and inflate otherwise spent on them.
        if (!coupon_escpos_images_detail::toBox(*image).save(&buffer, "PNG", 100)) return std::nullopt;
        return png;
    });
}

// The first non-empty source decides: the receipt's own bytes, the kept file, then the company
// logo. If those bytes cannot be decoded the result is nullopt and later sources are not tried;
// only the packaged assets are tried one after another.
QCoro::Task<std::optional<QByteArray>> resolveEscPosLogoBytes(CouponData data) {
    if (data.logoBytes && !data.logoBytes->isEmpty()) co_return normalizeLogoToEscPosBox(*data.logoBytes);
    const std::optional<QByteArray> kept =
        CompanyPreferences::keptLogoFile(data.logoPath.value_or(QString()));
    if (kept && !kept->isEmpty()) co_return normalizeLogoToEscPosBox(*kept);
    std::optional<QByteArray> company;
    try {
        company = co_await CompanyPreferences::getLogoBytes();
    } catch (...) {
        company.reset();
    }
    if (company && !company->isEmpty()) co_return normalizeLogoToEscPosBox(*company);
    for (const char* asset : coupon_pdf::kPackagedLogoAssets) {
        const std::optional<QByteArray> bytes = coupon_pdf::readPackagedAsset(QString::fromLatin1(asset));
        if (!bytes) continue;
        if (std::optional<QByteArray> normalized = normalizeLogoToEscPosBox(*bytes)) co_return normalized;
    }
    co_return std::nullopt;
}

void appendEscPosLogo(const EscPosByteWriter& writeBytes, const QByteArray& bytes) {
    const std::optional<QImage> image = coupon_escpos_images_detail::decode(bytes);
    if (!image) return;
    appendEscPosRasterImage(writeBytes, coupon_escpos_images_detail::toBox(*image));
}

// Draws the logo at the left and the text at the right, both resting on the bottom edge, and gives
// nullopt when the logo cannot be decoded or no text is left. Two lines make a 146-dot image: the
// logo starts at y = 2, the lines at 98 and 122. Seven lines make it 170 high, with the logo at 26
// and the text from 2.
std::optional<QImage> companyHeaderImage(const CouponData& data, CouponFormat format,
                                         const QByteArray& logo) {
    using namespace coupon_escpos_images_detail;
    const std::optional<QImage> decoded = decode(logo);
    if (!decoded) return std::nullopt;
    QStringList texts;
    for (const QString& text : QStringList{data.companyName} + data.headerLines) {
        // Blank lines are dropped here, so they leave no gap, and the bold first line is the first
        // non-blank one even when the company name is empty.
        const QString t = text.trimmed();
        if (!t.isEmpty()) texts.append(t);
    }
    if (texts.isEmpty()) return std::nullopt;

    const int paper = paperWidthDots(format);
    const int textBlock = kHeaderLinePitch * static_cast<int>(texts.size());
    const int h = std::max(kLogoBox, textBlock);
    QImage image(paper, h + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, h + 2 - kLogoBox, toBox(*decoded));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kHeaderLinePitch);
    // Without antialiasing the glyphs have no grey edges for the print threshold to thicken or eat
    // away.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Right-justified so the text ends at rightEdge; the line's box starts at y.
    const auto drawRightText = [&](const QString& text, int y, bool bold, int rightEdge) {
        const QString clean = sanitize(text);
        const QRect box(0, y, rightEdge, kHeaderLinePitch);
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, clean);
        // Bold is the same text drawn again one dot to the left, so the right edge stays aligned
        // with the other lines.
        if (bold)
            painter.drawText(box.translated(-1, 0), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                             clean);
    };
    const int y0 = h + 2 - textBlock;
    for (int k = 0; k < texts.size(); ++k)
        drawRightText(texts.at(k), y0 + kHeaderLinePitch * k, k == 0, paper - kHeaderRightMargin);
    // Painting must end before the return moves the image into the optional, while the painter is
    // still in scope.
    painter.end();
    return image;
}

}  // namespace vk::coupon_escpos
