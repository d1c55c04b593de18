/*
 * Writes whole files through a save file that replaces the target on commit, and makes files and
 * folders owner-only. A write goes through open, permissions, bytes, flush and commit in that
 * order, and a failure at any step leaves the old file in place. The save file comes from a
 * replaceable factory, so tests can make a step fail.
 */
#include "core/io/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vk::io {

namespace {

SaveFileFactory& factory() {
    static SaveFileFactory f;
    return f;
}

std::unique_ptr<QSaveFile> openSaveFile(const QString& path) {
    // An empty std::function tests false, which is how clearing the factory brings back the plain
    // QSaveFile.
    if (const SaveFileFactory& custom = factory()) return custom(path);
    return std::make_unique<QSaveFile>(path);
}

// Cancelling makes a later commit impossible and discards the temporary file. The caller's reason
// string is built before the cancel, so it still describes the original error.
bool fail(QSaveFile& file, QString* error, const QString& reason) {
    file.cancelWriting();
    if (error) *error = reason;
    return false;
}

}  // namespace

void setSaveFileFactoryForTests(SaveFileFactory f) {
    factory() = std::move(f);
}

// [[worker]] a worker's write: the disk writer's jobs and the other workers call it
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const AtomicWriteOptions& options) {
    if (options.createFolder) QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<QSaveFile> file = openSaveFile(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error) *error = file->errorString();
        return false;
    }
    // Set while the file is still empty, so the content is not exposed under wider default
    // permissions.
    if (options.permissions) file->setPermissions(*options.permissions);
    qint64 written = 0;
    // A device may take fewer bytes than offered: if 100 are offered and 60 taken, the next round
    // offers the remaining 40 from offset 60. Zero counts as failure, otherwise the loop could
    // spin forever. Empty input skips the loop and commits an empty file.
    while (written < bytes.size()) {
        const qint64 n = file->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) return fail(*file, error, file->errorString());
        written += n;
    }
    if (!file->flush() || file->error() != QFileDevice::NoError)
        return fail(*file, error, file->errorString());
    if (!file->commit()) {
        if (error) *error = file->errorString();
        return false;
    }
    return true;
}

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit for its owner to reach the files inside.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
}  // namespace

bool ensureOwnerOnlyFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, kOwnerFolder);
    return true;
}

// [[worker]] a worker's step: the writes that make owner-only files call it there
bool ensureOwnerOnlyFile(const QString& path, bool create) {
    if (QFileInfo::exists(path)) return QFile::setPermissions(path, kOwnerFile);
    if (!create) return false;
#if defined(Q_OS_UNIX)
    // Made with its final mode: not even the empty file is ever readable by others.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The exclusive open also fails when another thread or process made the file after the check
    // above; that file is then narrowed like any existing one.
    if (fd < 0) return QFileInfo::exists(path) && QFile::setPermissions(path, kOwnerFile);
    ::close(fd);
    return true;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QFileInfo::exists(path);
    file.close();
    return QFile::setPermissions(path, kOwnerFile);
#endif
}

}  // namespace vk::io
