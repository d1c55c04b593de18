/*
 * Turns a picture chosen on the device into a JPEG of limited size with a matching name and
 * content type. pickImageFromDevice drives the steps: the dialog, a capped read, then prepare on a
 * worker, which decodes, flattens, scales and encodes. Refusals reach the caller as
 * ImagePickException with a text for the operator, while a cancelled dialog gives no picture.
 */
#include "presentation/features/materials/utils/material_image_preparation.h"
#include "core/async/owned_task.h"

#include "core/io/picked_file_read.h"
#include "platform/file_picker.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace material_image_preparation_detail {

QString unsupportedFormat() {
    return QStringLiteral("Formato de imagem não suportado. Use JPG, PNG ou WEBP.");
}

// An empty result is the only sign of a failed encoding, so callers test for it before they
// compare sizes.
QByteArray encodeJpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return QByteArray();
    return out;
}

// The target already has the right proportions, so the aspect ratio is ignored to get exactly that
// size.
QImage scaledTo(const QImage& image, int longSide) {
    const QSize target = materialImageScaledSize(image.size(), longSide);
    if (target == image.size()) return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What the worker hands back: the bytes, or the refusal's message.
struct Prepared {
    QByteArray bytes;
    std::optional<QString> error;
};

// Runs on the worker and lets no exception out: the refusal travels back as a message, and
// pickImageFromDevice throws it again after the await.
Prepared prepare(const QByteArray& bytes) {
    try {
        return Prepared{normalizeMaterialImageBytes(bytes), std::nullopt};
    } catch (const ImagePickException& e) {
        return Prepared{QByteArray(), e.message()};
    } catch (...) {
        return Prepared{QByteArray(), QStringLiteral("Não foi possível processar a imagem selecionada.")};
    }
}

QString retryMessage() {
    return QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.");
}
QString tooLargeMessage() {
    return QStringLiteral("A imagem selecionada excede o limite de 30 MB.");
}
QString unreadableMessage() {
    return QStringLiteral("Não foi possível ler a imagem selecionada.");
}
QString preparedTooLargeMessage() {
    return QStringLiteral("A imagem processada excede o limite de 8 MB.");
}
QString pickerTitle() {
    return QStringLiteral("Selecionar imagem");
}
QString fallbackName() {
    return QStringLiteral("material.jpg");
}

QStringList pickableExtensions() {
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")};
}

}  // namespace material_image_preparation_detail

// Only shrinks: 4000 x 3000 with a long side of 1000 gives 1000 x 750, while 800 x 600 stays as it
// is.
QSize materialImageScaledSize(const QSize& size, int longSide) {
    const int longer = std::max(size.width(), size.height());
    if (longer <= longSide || longer <= 0) return size;
    const auto side = [&](int length) {
        // Multiplying as double avoids int overflow. The lower bound keeps thin pictures valid:
        // 5000 x 2 at 1000 would round its short side to 0, and becomes 1000 x 1.
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * longSide / longer)));
    };
    return QSize(side(size.width()), side(size.height()));
}

// Makes up to three attempts, each meant to be smaller than the one before. maxBytes decides only
// whether the first two are good enough.
QByteArray normalizeMaterialImageBytes(const QByteArray& bytes, qint64 maxBytes) {
    namespace d = material_image_preparation_detail;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides the format, so a JPEG named ".png" still decodes.
    reader.setDecideFormatFromContent(true);
    // Applies the orientation kept in the metadata to the pixels, so the scaling and the new JPEG
    // work on the upright picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) throw ImagePickException(d::unsupportedFormat());
    // JPEG has no transparency: transparent areas become white rather than black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    const QImage first = d::scaledTo(image, MaterialImageLimits::kLongSide);
    QByteArray out = d::encodeJpeg(first, MaterialImageLimits::kQualities[0]);
    if (!out.isEmpty() && out.size() <= maxBytes) return out;
    out = d::encodeJpeg(first, MaterialImageLimits::kQualities[1]);
    if (!out.isEmpty() && out.size() <= maxBytes) return out;
    out = d::encodeJpeg(d::scaledTo(first, MaterialImageLimits::kLastLongSide),
                        MaterialImageLimits::kQualities[2]);
    if (out.isEmpty())
        throw ImagePickException(QStringLiteral("Não foi possível processar a imagem selecionada."));
    // The last attempt is returned even above maxBytes, so the caller has to check the size, as
    // pickImageFromDevice does against kMaxPreparedBytes.
    return out;
}

// Only the last extension is replaced: "foto.final.png" becomes "foto.final.jpg". A name that is
// nothing but an extension, such as ".png", becomes "material.jpg".
QString normalizeMaterialImageFilename(const QString& name) {
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]+$"));
    QString base = name.trimmed();
    base.remove(lastExtension);
    base = base.trimmed();
    if (base.isEmpty()) base = QStringLiteral("material");
    return base + QStringLiteral(".jpg");
}

QString mimeTypeFromFilename(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(QStringLiteral(".png"))) return QStringLiteral("image/png");
    if (lower.endsWith(QStringLiteral(".webp"))) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

// No value means the dialog was closed without a file. Each later step throws its own message, so
// the order of the checks decides which one the operator sees.
OwnedTask<std::optional<PickedImage>> pickImageFromDevice(FilePicker& picker, QObject* context) {
    namespace d = material_image_preparation_detail;
    const QString retry = d::retryMessage();
    std::optional<PickedFile> file;
    try {
        auto picking = picker.pickOne(context, d::pickerTitle(), d::pickableExtensions());
        file = co_await std::move(picking);
    } catch (...) {
        throw ImagePickException(retry);
    }
    if (!file) co_return std::nullopt;

    // The size, the read and the refusal all happen on the reader pool: even a stat of a file on
    // a share can wait. Never more than the cap, even when the file grew after it was chosen.
    const io::PickedFileRead read = co_await io::readPickedFile(*file, MaterialImageLimits::kMaxPickedBytes);
    if (read.failure == io::PickedFileRead::Failure::tooLarge) throw ImagePickException(d::tooLargeMessage());
    const QByteArray bytes = read.bytes;
    // Catches whatever else leaves no bytes, an empty file included, before a worker is started
    // for it.
    if (bytes.isEmpty()) throw ImagePickException(d::unreadableMessage());

    // Always on a worker: even a small file can hold a picture of many megapixels, and decoding
    // it here would hold the window still.
    QFuture<d::Prepared> running = QtConcurrent::run(&d::prepare, bytes);
    const d::Prepared prepared = co_await running;
    if (prepared.error) throw ImagePickException(*prepared.error);
    if (prepared.bytes.size() > MaterialImageLimits::kMaxPreparedBytes)
        throw ImagePickException(d::preparedTooLargeMessage());

    PickedImage picked;
    picked.bytes = prepared.bytes;
    picked.fileName =
        normalizeMaterialImageFilename(file->name.trimmed().isEmpty() ? d::fallbackName() : file->name);
    // The name ends in ".jpg" by now, so this gives "image/jpeg", which matches the encoded bytes
    // whatever format was picked.
    picked.contentType = mimeTypeFromFilename(picked.fileName);
    co_return picked;
}

}  // namespace vk
