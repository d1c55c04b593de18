/*
 * Reads a file the operator picked, up to a size cap, and returns either its bytes or a failure
 * with a sentence for the screen. Bytes already delivered by the chooser are checked against the
 * cap and returned directly; otherwise the path is read on a small dedicated pool while the
 * caller's coroutine is suspended. Every refusal is built in one place, so failure and message
 * always match.
 */
#include "core/io/picked_file_read.h"

#include "core/io/pending_io.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace vk::io {

namespace {

PickedFileRead refusedRead(PickedFileRead::Failure failure, qint64 maxBytes) {
    PickedFileRead out;
    out.failure = failure;
    out.message = failure == PickedFileRead::Failure::tooLarge ? fileTooLargeMessage(maxBytes)
                                                               : fileUnreadableMessage();
    return out;
}

}  // namespace

QString fileTooLargeMessage(qint64 maxBytes) {
    // Whole megabytes, rounded down but at least 1: a cap of 20971520 bytes shows 20, and one of
    // 512 KB shows 1 instead of 0.
    const qint64 mb = std::max<qint64>(1, maxBytes / (1024 * 1024));
    return QStringLiteral("O arquivo tem mais de %1 MB.").arg(mb);
}

QString fileUnreadableMessage() {
    return QStringLiteral("Não foi possível ler o arquivo selecionado.");
}

QThreadPool& pickedFileReaderPool() {
    // Allocated once and not deleted: a QThreadPool's destructor waits for its running jobs, so a
    // stalled read would hold up the program's exit. Watching it also requires that it live to the
    // end.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // With two threads, one stalled read still leaves the other free for the next file.
        p->setMaxThreadCount(2);
        PendingIo::watchPool(p);
        return p;
    }();
    return *pool;
}

// [[worker]] runs on the readers' pool (readPickedFile, CompanyPreferences::keptLogoFile)
PickedFileRead readFileCapped(const QString& path, qint64 maxBytes) {
    using Failure = PickedFileRead::Failure;
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return refusedRead(Failure::unreadable, maxBytes);
    const QFileInfo info(trimmed);
    if (!info.exists() || info.isDir()) return refusedRead(Failure::unreadable, maxBytes);
    // Just a shortcut for regular files, whose size is known up front; the loop below enforces the
    // cap for everything else.
    if (info.isFile() && info.size() > maxBytes) return refusedRead(Failure::tooLarge, maxBytes);
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refusedRead(Failure::unreadable, maxBytes);
    QByteArray bytes;
    constexpr qint64 kChunk = 256 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    while (bytes.size() <= maxBytes) {
        // Asks for one byte past the cap, which is what tells a file of exactly maxBytes from a
        // longer one. With a cap of 300000, the first read asks for 262144 bytes and the second
        // for at most 37857, stopping at 300001.
        const qint64 n = file.read(chunk.data(), std::min<qint64>(kChunk, maxBytes + 1 - bytes.size()));
        // A read error drops what was already collected, so a cut-off file is not passed on as
        // complete.
        if (n < 0) return refusedRead(Failure::unreadable, maxBytes);
        if (n == 0) break;
        bytes.append(chunk.constData(), n);
    }
    if (bytes.size() > maxBytes) return refusedRead(Failure::tooLarge, maxBytes);
    if (bytes.isEmpty()) return refusedRead(Failure::unreadable, maxBytes);
    PickedFileRead out;
    out.bytes = std::move(bytes);
    return out;
}

QCoro::Task<PickedFileRead> readPickedFile(PickedFile file, qint64 maxBytes) {
    if (!file.bytes.isEmpty()) {
        if (file.bytes.size() > maxBytes) co_return refusedRead(PickedFileRead::Failure::tooLarge, maxBytes);
        PickedFileRead out;
        out.bytes = std::move(file.bytes);
        co_return out;
    }
    // The job captures its own copy of the path, so the worker does not depend on the coroutine's
    // parameters.
    const QString path = file.path;
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [path, maxBytes] { return readFileCapped(path, maxBytes); };
    QFuture<PickedFileRead> reading = QtConcurrent::run(&pickedFileReaderPool(), job);
    co_return co_await reading;
}

}  // namespace vk::io
