#include "services/dvr/dvr_stream_frame_normalizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

namespace vk {

QImage DvrStreamFrameNormalizer::orientarPaisagemDvr(const QImage& image) {
    if (image.isNull() || image.width() >= image.height()) return image;
    return image.transformed(QTransform().rotate(90));
}

std::optional<QByteArray> DvrStreamFrameNormalizer::prepararJpegCaptura(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QByteArray data = bytes;
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);  // the EXIF orientation, so the pixels stand upright
    QImage image = reader.read();
    if (image.isNull()) return bytes;
    image = orientarPaisagemDvr(image);
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpg");
    writer.setQuality(90);
    if (!writer.write(image) || out.isEmpty()) return bytes;
    return out;
}

}  // namespace vk
