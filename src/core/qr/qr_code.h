#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vk::qr {

// How much of a symbol may be damaged and still read: about 7, 15, 25 and 30 % of it.
enum class ErrorCorrection { Low, Medium, Quartile, High };

// The modules of one QR symbol, row by row, without the quiet zone around it.
struct QrMatrix {
    int size = 0;                    // modules per side (21 for version 1, 4 more per version)
    std::vector<std::uint8_t> dark;  // size * size entries, 1 for a dark module

    bool isEmpty() const { return size <= 0; }
    bool isDark(int x, int y) const {
        return x >= 0 && y >= 0 && x < size && y < size && dark[static_cast<std::size_t>(y) * size + x] != 0;
    }
    bool operator==(const QrMatrix&) const = default;
};

// The smallest symbol that holds the text's UTF-8 bytes (digits and upper-case letters take the
// compact modes). None for an empty text or one too long for any symbol at that level.
std::optional<QrMatrix> encode(const QString& text,
                               ErrorCorrection errorCorrection = ErrorCorrection::Medium);

// The symbol drawn with square modules of moduleSize pixels and quietZone light modules on
// every side (4 is the standard's minimum); a null image for an empty matrix or a module size
// below 1. The image is 8-bit grayscale when the colours are black and white, else ARGB.
QImage toImage(const QrMatrix& matrix, int moduleSize = 4, int quietZone = 4, QColor darkColor = Qt::black,
               QColor lightColor = Qt::white);

// encode() then toImage() with the largest module size that keeps the symbol and its quiet zone
// within sidePixels (at least 1 pixel per module); a null image when the text cannot be
// encoded.
QImage renderToFit(const QString& text, int sidePixels,
                   ErrorCorrection errorCorrection = ErrorCorrection::Medium, int quietZone = 4);

}  // namespace vk::qr
