#pragma once

#include "platform/file_picker.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class QThreadPool;

namespace vk::io {

// How large a picked file of each kind may be: a file past its cap is refused before it is read
// whole, and the screen says so.
namespace pickedFileCap {
inline constexpr qint64 kDocumentBytes = 20LL * 1024 * 1024;    // a proof, a scan, a payee document
inline constexpr qint64 kPhotoBytes = 30LL * 1024 * 1024;       // a photo from a camera or a phone
inline constexpr qint64 kCertificateBytes = 8LL * 1024 * 1024;  // an A1 certificate (a few KB)
inline constexpr qint64 kLogoBytes = 10LL * 1024 * 1024;        // the company's logo for receipts
}  // namespace pickedFileCap

// A picked file as read: its bytes, or why there are none.
struct PickedFileRead {
    enum class Failure { none, tooLarge, unreadable };
    QByteArray bytes;
    Failure failure = Failure::none;
    // The Portuguese sentence for the failure ("O arquivo tem mais de 20 MB."); empty on success.
    QString message;

    bool ok() const { return failure == Failure::none; }
};

// "O arquivo tem mais de N MB."
QString fileTooLargeMessage(qint64 maxBytes);
// "Não foi possível ler o arquivo selecionado."
QString fileUnreadableMessage();

// The threads that read what the operator picks. A file on a network share or a slow disk can
// take seconds, and a stalled one forever: those reads never wait on the UI thread and never take
// the shared pool's threads from the picture encoding.
QThreadPool& pickedFileReaderPool();

// Reads the file at path here and now, never more than maxBytes + 1 bytes: a regular file past
// the cap is refused from its size, anything else (a pipe, a file still growing) when more arrives.
// An empty or missing file is unreadable. For a worker; a screen awaits readPickedFile.
PickedFileRead readFileCapped(const QString& path, qint64 maxBytes);

// What the chooser delivered, or the file at its path read on the reader pool; refused past
// maxBytes either way. Safe to await from the UI thread: it waits, it does not block.
QCoro::Task<PickedFileRead> readPickedFile(PickedFile file, qint64 maxBytes);

}  // namespace vk::io
