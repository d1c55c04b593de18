#include "utils/image_upload_compress.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace vk {

namespace image_upload_compress_detail {

// The photo is decoded on the first attempt and reused by the next ones.
class QImageJpegCompressor {
  public:
    std::optional<QByteArray> operator()(const QByteArray& bytes, int size, int quality) {
        if (!m_decoded) {
            m_decoded = true;
            m_image = QImage::fromData(bytes);
        }
        if (m_image.isNull()) return std::nullopt;
        QImage scaled = m_image;
        if (scaled.width() > size || scaled.height() > size)
            scaled = scaled.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray out;
        QBuffer buffer(&out);
        if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
        if (!scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality)) return std::nullopt;
        return out;
    }

  private:
    bool m_decoded = false;
    QImage m_image;
};

}  // namespace image_upload_compress_detail

QByteArray compressImageForUpload(const QByteArray& bytes, const ImageUploadCompressor& compressor) {
    if (bytes.isEmpty() || bytes.size() <= kImageUploadLimitBytes) return bytes;
    ImageUploadCompressor encode = compressor;
    if (!encode) {
        auto shared = std::make_shared<image_upload_compress_detail::QImageJpegCompressor>();
        encode = [shared](const QByteArray& b, int size, int quality) { return (*shared)(b, size, quality); };
    }
    QByteArray kept = bytes;
    int size = 1280;
    int quality = 60;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        std::optional<QByteArray> answer;
        try {
            answer = encode(bytes, size, quality);
        } catch (...) {
            answer.reset();
        }
        if (!answer) return kept;
        if (!answer->isEmpty()) {
            kept = *answer;
            if (kept.size() <= kImageUploadLimitBytes) return kept;
        }
        quality = std::clamp(quality - 10, 28, 85);
        if (attempt >= 3) size = std::clamp(static_cast<int>(std::lround(size * 0.85)), 640, 1280);
    }
    return kept;
}

}  // namespace vk
