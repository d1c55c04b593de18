#pragma once

#include "core/async/owned_task.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

class FilePicker;

// A picture chosen for a material, ready to send: JPEG bytes under a ".jpg" name.
struct PickedImage {
    QByteArray bytes;
    QString fileName;
    QString contentType = QStringLiteral("image/jpeg");
};

// A refused or failed picture; the message is shown to the user as it is.
class ImagePickException : public std::exception {
  public:
    explicit ImagePickException(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    QString m_message;
    QByteArray m_utf8;
};

struct MaterialImageLimits {
    static constexpr qint64 kMaxPickedBytes = 31457280;   // 30 MiB, refused before reading
    static constexpr qint64 kMaxPreparedBytes = 8388608;  // 8 MiB
    static constexpr int kLongSide = 1280;
    static constexpr int kLastLongSide = 960;
    static constexpr int kQualities[3] = {60, 50, 45};
};

// The size with its longer side brought down to longSide (each side times longSide over the
// longer side, rounded, at least 1); unchanged when it already fits.
QSize materialImageScaledSize(const QSize& size, int longSide);

// Decodes any picture Qt can read (recognised by content), brings its longer side to 1280 and
// encodes JPEG at quality 60; above maxBytes at 50; still above, at 960 and quality 45. Throws
// ImagePickException for bytes that are no picture.
QByteArray normalizeMaterialImageBytes(const QByteArray& bytes,
                                       qint64 maxBytes = MaterialImageLimits::kMaxPreparedBytes);
// The name without its last extension (trimmed; "material" when nothing is left) + ".jpg".
QString normalizeMaterialImageFilename(const QString& name);
// By the name's ending in lower case: "image/png", "image/webp", else "image/jpeg".
QString mimeTypeFromFilename(const QString& name);

// The chooser for one picture, then the checks, the read and the preparation, the last two on
// workers. None when the user chose nothing; throws ImagePickException otherwise.
OwnedTask<std::optional<PickedImage>> pickImageFromDevice(FilePicker& picker, QObject* context);

}  // namespace vk
