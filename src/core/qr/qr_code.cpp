/*
 * Turns text into a QR symbol with libqrencode, loaded at run time, and paints symbols into
 * images. encode copies the library's result into a QrMatrix, so toImage works on plain data and
 * needs no library. renderToFit chains the two. When the library cannot be loaded, callers see the
 * same result as for a text that cannot be encoded: no matrix, or a null image.
 */
#include "core/qr/qr_code.h"

#include "platform/system_library.h"
#include "platform/system_library_versions.h"

#include <qrencode.h>

#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace vk::qr {

namespace qr_code_detail {

QRecLevel levelOf(ErrorCorrection errorCorrection) {
    switch (errorCorrection) {
        case ErrorCorrection::Low:
            return QR_ECLEVEL_L;
        case ErrorCorrection::Medium:
            return QR_ECLEVEL_M;
        case ErrorCorrection::Quartile:
            return QR_ECLEVEL_Q;
        case ErrorCorrection::High:
            return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// libqrencode, loaded with the first code drawn: most desks never draw one.
struct QrencodeLibrary {
    // The types come from the declarations in qrencode.h, so the pointers follow the header's
    // signatures; decltype does not evaluate the name, so no link to the library is needed.
    decltype(&::QRcode_encodeString) encodeString = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

bool loadQrencode(QrencodeLibrary& api) {
    // The version only names the file outside Windows.
    static SystemLibrary library(QStringLiteral("qrencode"), system_library_versions::kQrencode,
                                 "libqrencode");
    if (!library.load()) return false;
    bool ok = library.resolve(api.encodeString, "QRcode_encodeString");
    // The call stands before "&& ok" so that this symbol is looked up even when the first one
    // failed. Both are required, since encode frees whatever it gets.
    ok = library.resolve(api.free, "QRcode_free") && ok;
    return ok;
}

const QrencodeLibrary* qrencode() {
    return loadedOnce<QrencodeLibrary, &loadQrencode>();
}

}  // namespace qr_code_detail

std::optional<QrMatrix> encode(const QString& text, ErrorCorrection errorCorrection) {
    using namespace qr_code_detail;
    const QByteArray bytes = text.toUtf8();
    // The encoder reads a C string: a text with a NUL inside would be cut short silently.
    if (bytes.isEmpty() || bytes.contains('\0')) return std::nullopt;
    const QrencodeLibrary* api = qrencode();
    if (!api) return std::nullopt;
    // Version 0: the smallest that fits. Case-sensitive, so lower-case letters stay as written.
    const auto release = [api](QRcode* code) { api->free(code); };
    // The symbol belongs to the library and must go back through QRcode_free; the deleter does so
    // on every way out and is not called for a null result, which is what a text too long gives.
    const std::unique_ptr<QRcode, decltype(release)> code(
        api->encodeString(bytes.constData(), 0, levelOf(errorCorrection), QR_MODE_8, 1), release);
    if (!code || code->width <= 0) return std::nullopt;
    QrMatrix matrix;
    matrix.size = code->width;
    // Widened before multiplying. A version 1 symbol has 21 * 21 = 441 entries, stored row by row
    // as isDark reads them.
    const std::size_t count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(count);
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (std::size_t i = 0; i < count; ++i) matrix.dark[i] = code->data[i] & 1u;
    return matrix;
}

QImage toImage(const QrMatrix& matrix, int moduleSize, int quietZone, QColor darkColor, QColor lightColor) {
    if (matrix.isEmpty() || moduleSize < 1) return QImage();
    quietZone = std::max(0, quietZone);
    // With 21 modules, a quiet zone of 4 and 4 pixels per module, the side is (21 + 8) * 4 = 116
    // pixels, and the first module starts at pixel 16.
    const int side = (matrix.size + 2 * quietZone) * moduleSize;
    const bool grayscale = darkColor == QColor(Qt::black) && lightColor == QColor(Qt::white);
    QImage image(side, side, grayscale ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    if (grayscale) {
        image.fill(255);
        for (int y = 0; y < matrix.size; ++y) {
            for (int x = 0; x < matrix.size; ++x) {
                if (!matrix.isDark(x, y)) continue;
                const int left = (x + quietZone) * moduleSize;
                const int top = (y + quietZone) * moduleSize;
                // One byte is one pixel in this format, so each dark module is written as
                // moduleSize runs of zeros, straight into the rows.
                for (int row = top; row < top + moduleSize; ++row)
                    std::fill_n(image.scanLine(row) + left, moduleSize, static_cast<uchar>(0));
            }
        }
        return image;
    }
    image.fill(lightColor);
    QPainter painter(&image);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.isDark(x, y))
                painter.fillRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize,
                                 moduleSize, darkColor);
    // Ended before the return, so no painter is still active on the image when it is handed over.
    painter.end();
    return image;
}

QImage renderToFit(const QString& text, int sidePixels, ErrorCorrection errorCorrection, int quietZone) {
    const std::optional<QrMatrix> matrix = encode(text, errorCorrection);
    if (!matrix) return QImage();
    // The quiet zone is limited as in toImage, so both count the same modules.
    const int modules = matrix->size + 2 * std::max(0, quietZone);
    // Rounds down: 300 pixels for 29 modules give 10 per module and an image of 290. For 20 pixels
    // the division gives 0, raised to 1, so the image is 29 wide and exceeds the request.
    return toImage(*matrix, std::max(1, sidePixels / modules), quietZone);
}

}  // namespace vk::qr
