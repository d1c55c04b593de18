#include "domain/entities/termo_digital_item.h"

#include <QBuffer>
#include <QImage>

namespace vk {

std::optional<TermoDigitalItemImagem> imagemBytesParaSigvel(const QByteArray& bytes, const QString& tipo) {
    if (bytes.isEmpty()) return std::nullopt;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85)) return std::nullopt;
    return TermoDigitalItemImagem{
        tipo, QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64())};
}

}  // namespace vk
