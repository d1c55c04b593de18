#pragma once

#include <QByteArray>
#include <QString>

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

// The chooser's content when it gave one, else the file read from its path; none when
// there is nothing, or nothing but an empty file.
std::optional<QByteArray> readPickedFileBytes(const QByteArray& delivered, const QString& path);

// One pdf, jpg, jpeg or png file; none when nothing usable was chosen, or once the context
// (the screen asking) is gone. The file's content is read, never opened.
QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(QObject* context, FilePicker* picker);

}  // namespace vk
