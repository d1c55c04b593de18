#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

class FilePicker;

// One proof file as picked: never empty.
struct ComprovantePickResult {
    QByteArray bytes;
    QString fileName;
    QString contentType;  // "application/pdf", "image/png" or "image/jpeg"

    bool operator==(const ComprovantePickResult&) const = default;
};

// Where a proof comes from: on the desktop always a file, without asking.
QCoro::Task<std::optional<QString>> pickComprovanteSourceDialog();

// The type a proof is sent with, from its name: "pdf" (also a name without a point) is a PDF,
// "png" a PNG, every other extension a JPEG.
QString comprovanteContentType(const QString& fileName);

// One pdf, jpg, jpeg or png file of at most io::pickedFileCap::kDocumentBytes; none when nothing
// usable was chosen, or once the context (the screen asking) is gone. The file's content is read
// off the UI thread, never opened: reading hears true when that read starts and false when it
// ends, so the screen can say it is reading. A file refused (too large, unreadable) is told to
// refused with the sentence to show.
QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(
    QObject* context, FilePicker* picker, std::function<void(const QString&)> refused = {},
    std::function<void(bool)> reading = {});

}  // namespace vk
