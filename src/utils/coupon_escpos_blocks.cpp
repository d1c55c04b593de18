// Text lines, the text filter and the column layout of the ESC/POS receipt stream.
#include "utils/coupon_escpos_blocks.h"

#include <QDebug>

#include <algorithm>

namespace vk::coupon_escpos {

// Each replacement is one character for one, so the text keeps its length and any column layout
// already made.
QString sanitize(const QString& text) {
    QString out = text;
    out.replace(QChar(0x2605), QLatin1Char('*'));
    out.replace(QChar(0x2606), QLatin1Char('*'));
    out.replace(QChar(0x2013), QLatin1Char('-'));
    out.replace(QChar(0x2014), QLatin1Char('-'));
    out.replace(QChar(0x201C), QLatin1Char('"'));
    out.replace(QChar(0x201D), QLatin1Char('"'));
    out.replace(QChar(0x2019), QLatin1Char('\''));
    out.replace(QChar(0x0060), QLatin1Char('\''));
    return out;
}

QString toLatin1Printable(const QString& text) {
    // The replacements have to come first: stars, dashes and curved quotes lie above U+00FF and
    // the loop below would drop them.
    const QString clean = sanitize(text);
    QString out;
    out.reserve(clean.size());
    for (const QChar c : clean) {
        const char16_t u = c.unicode();
        if (u == u'\t') {
            out.append(QLatin1Char(' '));
            continue;
        }
        // Control characters would reach the printer as commands (a cut, a drawer kick, a
        // code-page change); commands come only from the encoder.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u > 0xFF) continue;
        out.append(c);
    }
    return out;
}

QByteArray textLineBytes(const QString& text, const EscPosTextStyle& style) {
    // The mode byte adds one bit per style: bold with double height is 8 + 16 = 24. The separate
    // size byte holds width in its high half and height in its low half, so both doubled give 17.
    const int mode = (style.compact ? 1 : 0) | (style.bold ? 8 : 0) | (style.doubleHeight ? 16 : 0) |
                     (style.doubleWidth ? 32 : 0) | (style.underline ? 128 : 0);
    const int size = (style.doubleWidth ? 16 : 0) + (style.doubleHeight ? 1 : 0);
    const QByteArray body = toLatin1Printable(text).toLatin1();
    QByteArray out;
    // Seven commands of three bytes and the line feed make the 22 extra bytes.
    out.reserve(body.size() + 22);
    const auto put = [&out](std::initializer_list<int> bytes) {
        for (const int b : bytes) out.append(static_cast<char>(b));
    };
    // Modes that are off are sent too, because the printer keeps its state and the previous line's
    // style would otherwise carry over.
    put({27, 97, std::clamp(style.align, 0, 2)});
    put({27, 33, mode});
    put({27, 77, style.compact ? 1 : 0});
    put({27, 69, style.bold ? 1 : 0});
    put({27, 71, style.doubleStrike ? 1 : 0});
    put({27, 45, style.underline ? 1 : 0});
    put({29, 33, size});
    out.append(body);
    out.append('\n');
    return out;
}

// With font A's 12-dot characters, 48 columns fill the 576 dots of 80 mm paper and 32 fill the 384
// of 58 mm, so these widths and paperWidthDots must change together.
int lineWidthForFormat(CouponFormat format) {
    switch (format) {
        case CouponFormat::a4:
            return 64;
        case CouponFormat::mm80:
            return 48;
        case CouponFormat::mm58:
            return 32;
    }
    return 48;
}

int maxOrderInfoCharsForQr(CouponFormat format) {
    switch (format) {
        case CouponFormat::a4:
            return 40;
        case CouponFormat::mm80:
            return 34;
        case CouponFormat::mm58:
            return 21;
    }
    return 34;
}

int paperWidthDots(CouponFormat format) {
    return format == CouponFormat::mm58 ? 384 : 576;
}

QString fit(const QString& text, int n) {
    // Without this check a negative width would return the whole text, since QString::left treats
    // a negative length that way.
    if (n <= 0) return QString();
    return text.size() > n ? text.left(n) : text;
}

QString repeat(const QString& s, int n) {
    return n > 0 ? s.repeated(n) : QString();
}

// Text that is too long loses its end, not its start; "AB" in 5 columns becomes three blanks and
// "AB".
QString alignRight(const QString& text, int n) {
    const QString t = fit(text.trimmed(), n);
    return QString(std::max(0, n - static_cast<int>(t.size())), QLatin1Char(' ')) + t;
}

QString composeItemValueLine(const QString& left, const QString& right, int n) {
    const QString l = left.trimmed();
    const QString r = right.trimmed();
    if (r.size() >= n) return fit(r, n);
    if (r.size() == n - 1) return fit(l + QLatin1Char(' ') + r, n);
    // The value's width is set aside first, plus one blank. With n = 32 and an 8-character value,
    // 23 columns remain: a 30-character name is cut to 23 and gets one blank, a 10-character name
    // gets 14. The returns above ensure that room is at least 1.
    const int room = n - static_cast<int>(r.size()) - 1;
    const QString cut = l.size() > room ? l.left(room) : l;
    return cut + QString(n - static_cast<int>(cut.size()) - static_cast<int>(r.size()), QLatin1Char(' ')) + r;
}

namespace coupon_escpos_blocks_detail {

constexpr int kLogoReserveColumns = 6;

void writeCommand(const EscPosByteWriter& writeBytes, std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int b : bytes) out.append(static_cast<char>(b));
    writeBytes(out);
}

QString rightWithReserve(const QString& text, int n, int reserveCap) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // For n = 48 the reserve is 6 and the text is aligned in the other 42 columns.
    const int r = std::clamp(kLogoReserveColumns, 0, std::max(0, reserveCap));
    return QString(r, QLatin1Char(' ')) + alignRight(text, n - r);
}

}  // namespace coupon_escpos_blocks_detail

// The cap leaves the text at least 2 columns on a narrow line: n = 5 reserves 3.
QString composeRightWithReservedLeft(const QString& text, int n) {
    return coupon_escpos_blocks_detail::rightWithReserve(text, n, n - 2);
}

// Here the cap keeps 4 columns for the name, so n = 5 reserves only 1.
QString composeCompanyBrandLine(const QString& name, int n) {
    return coupon_escpos_blocks_detail::rightWithReserve(name, n, n - 4);
}

void appendEscPosNativeQr(const EscPosByteWriter& writeBytes, const QString& text, int moduleSize) {
    // The limit and the count below are in UTF-8 bytes, not characters; an accented letter takes
    // two.
    const QByteArray data = text.toUtf8();
    // The store command counts its data in two bytes; past what a QR can hold the count would
    // wrap and the rest of the text would be read as printer commands (a cut, a drawer pulse).
    if (data.size() > kEscPosNativeQrMaxBytes) {
        qDebug().noquote() << QStringLiteral("ESC/POS QR recusado (") + QString::number(data.size()) +
                                  QStringLiteral(" bytes): dados grandes demais para um QR");
        coupon_escpos_blocks_detail::writeCommand(writeBytes, {27, 97, 1});
        writeBytes(QByteArrayLiteral("QR indisponivel (dados longos)\n"));
        coupon_escpos_blocks_detail::writeCommand(writeBytes, {27, 97, 0});
        return;
    }
    // The count includes the three bytes 49, 80, 48 sent before the data. At the limit of 2331
    // bytes it is 2334, sent low byte first as 30 and 9 (9 * 256 + 30).
    const int k = static_cast<int>(data.size()) + 3;
    QByteArray out;
    out.reserve(data.size() + 40);
    const auto put = [&out](std::initializer_list<int> bytes) {
        for (const int b : bytes) out.append(static_cast<char>(b));
    };
    put({27, 97, 1});
    // Model, error correction level and module size are set before the data is stored, and the
    // symbol is printed last from what was stored.
    put({29, 40, 107, 4, 0, 49, 65, 50, 0});
    put({29, 40, 107, 3, 0, 49, 69, 49});
    put({29, 40, 107, 3, 0, 49, 67, std::clamp(moduleSize, 3, 16)});
    put({29, 40, 107, k % 256, (k / 256) % 256, 49, 80, 48});
    out.append(data);
    put({29, 40, 107, 3, 0, 49, 81, 48});
    // Justification stays in force in the printer, so it is put back to the left for whatever
    // follows.
    put({27, 97, 0});
    writeBytes(out);
}

}  // namespace vk::coupon_escpos
