#include "core/io/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vk::io {

namespace {

SaveFileFactory& factory() {
    static SaveFileFactory f;
    return f;
}

std::unique_ptr<QSaveFile> openSaveFile(const QString& path) {
    if (const SaveFileFactory& custom = factory()) return custom(path);
    return std::make_unique<QSaveFile>(path);
}

bool fail(QSaveFile& file, QString* error, const QString& reason) {
    file.cancelWriting();
    if (error) *error = reason;
    return false;
}

}  // namespace

void setSaveFileFactoryForTests(SaveFileFactory f) {
    factory() = std::move(f);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const AtomicWriteOptions& options) {
    if (options.createFolder) QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<QSaveFile> file = openSaveFile(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error) *error = file->errorString();
        return false;
    }
    if (options.permissions) file->setPermissions(*options.permissions);
    qint64 written = 0;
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

}  // namespace vk::io
