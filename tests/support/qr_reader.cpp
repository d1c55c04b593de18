/*
 * Turns an image into 8-bit grey pixels and has ZXing look for QR codes in them, giving back the
 * first valid text or the whole list.
 */
#include "support/qr_reader.h"

#include <ZXing/ReadBarcode.h>

namespace vk::test {

std::optional<QString> decodeQr(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels, so gray must outlive the read. QImage pads rows to four
    // bytes: a 30-pixel row takes 32, and without that stride each row would be read shifted.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return QString::fromStdString(result.text());
}

QStringList decodeAllQr(const QImage& image) {
    QStringList out;
    if (image.isNull()) return out;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // A null image or one without codes gives an empty list; equal texts are kept twice.
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid()) out << QString::fromStdString(result.text());
    return out;
}

}  // namespace vk::test
