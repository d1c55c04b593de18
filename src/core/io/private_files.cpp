/*
 * Creates folders and files that only the current user can open, plus a scratch folder that lives
 * as long as its object. Folders are made from the outermost missing parent inwards, and new files
 * are created exclusively, so an existing path is an error and is not overwritten. A write that
 * fails part way removes its file. A scratch folder sits inside the private cache area and sends
 * its writes through the same exclusive file creation.
 */
#include "core/io/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace vk::io {

namespace {

constexpr QFileDevice::Permissions kPrivateFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolderMode = kPrivateFileMode | QFileDevice::ExeOwner;

void setPrivateFileError(QString* error, const QString& reason) {
    if (error) *error = reason;
}

}  // namespace

namespace {

// Makes the folder and its missing parents, each new one owner-only; folders that were already
// there keep their modes (the home folder is not ours to close).
bool createMissingOwnerOnly(const QString& clean) {
    const QFileInfo info(clean);
    // Checked before isDir, which follows links and would accept a link to a folder.
    if (info.isSymLink()) return false;
    if (info.isDir()) return true;
    const QString parent = info.absolutePath();
    // Recurses up to the nearest existing folder, then creates on the way back: with only "/a"
    // present, "/a/b/c" makes "/a/b" first. The comparison ends the recursion at the root, which
    // is its own parent.
    if (parent != clean && !createMissingOwnerOnly(parent)) return false;
#if defined(Q_OS_UNIX)
    // EEXIST is tolerated because another thread or process may have made the folder since the
    // check; the fresh look below confirms that it is a real folder and not a link.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST) return false;
#else
    if (!QDir().mkdir(clean) && !QFileInfo(clean).isDir()) return false;
#endif
    const QFileInfo made(clean);
    return made.isDir() && !made.isSymLink();
}

}  // namespace

bool makeOwnerOnlyFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || !createMissingOwnerOnly(clean)) return false;
    // The named folder is narrowed even when it already existed, unlike its parents.
    return QFile::setPermissions(clean, kPrivateFolderMode);
}

QString privateFolder(PrivateArea area) {
    const QString base = QStandardPaths::writableLocation(
        area == PrivateArea::scratch ? QStandardPaths::CacheLocation : QStandardPaths::AppDataLocation);
    // An empty result means there is no usable private folder, so callers must test for it before
    // building a path on it.
    if (base.isEmpty()) return {};
    const QString folder = base + (area == PrivateArea::scratch ? QStringLiteral("/temporarios")
                                                                : QStringLiteral("/exportacoes"));
    // The application folder itself holds the store and the settings: owner-only as well.
    if (!makeOwnerOnlyFolder(base) || !makeOwnerOnlyFolder(folder)) return {};
    return folder;
}

// [[worker]] a worker's write: the exports, captures and scratch files call it there
bool writeNewOwnerOnlyFile(const QString& path, const QByteArray& bytes, QString* error) {
#if defined(Q_OS_UNIX)
    // O_EXCL makes creation fail if anything already has this name, a symbolic link included, so
    // the bytes cannot land in a file someone else prepared.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        setPrivateFileError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The mode asked for is cut by the umask only downwards; make it exactly owner-only.
    ::fchmod(fd, 0600);
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A signal arrived before any byte was written; nothing is lost, so the same range is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            setPrivateFileError(error, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        // A write may be partial; the next round continues from this offset.
        written += n;
    }
    // Some file systems, network ones above all, report a failed write only at close, so success
    // is not claimed before it. The descriptor is not closed a second time after an error, since
    // its number may already belong to another file.
    if (::close(fd) != 0) {
        setPrivateFileError(error, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setPrivateFileError(error, file.errorString());
        return false;
    }
    file.setPermissions(kPrivateFileMode);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is taken before close and remove, which can replace the file's error.
        setPrivateFileError(error, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    return true;
#endif
}

ScratchFolder::ScratchFolder() {
    const QString area = privateFolder(PrivateArea::scratch);
    // The constructor reports no error; the object stays invalid, its paths are empty and its
    // writes fail.
    if (area.isEmpty()) return;
    // QTemporaryDir makes its folder 0700 under a name no one could guess first.
    m_dir = std::make_unique<QTemporaryDir>(area + QStringLiteral("/acao-XXXXXX"));
    // Dropping an unusable folder keeps one rule for the other methods: a non-null m_dir means the
    // folder exists.
    if (!m_dir->isValid()) m_dir.reset();
}

// Destroying the QTemporaryDir deletes the folder with its contents, so paths handed out are good
// only while this object lives.
ScratchFolder::~ScratchFolder() = default;

bool ScratchFolder::isValid() const {
    return m_dir != nullptr;
}

QString ScratchFolder::path() const {
    return m_dir ? m_dir->path() : QString();
}

QString ScratchFolder::filePath(const QString& name) const {
    if (!m_dir) return {};
    // Keeps just the last part of the name, so the result stays inside the folder:
    // "../../nota.pdf" becomes "nota.pdf", and "docs/" has no last part and becomes "arquivo".
    QString plain = QFileInfo(name).fileName().trimmed();
    if (plain.isEmpty() || plain == u"." || plain == u"..") plain = QStringLiteral("arquivo");
    return m_dir->filePath(plain);
}

// [[worker]] a worker's write, as writeNewOwnerOnlyFile
QString ScratchFolder::write(const QString& name, const QByteArray& bytes, QString* error) const {
    if (!m_dir) {
        setPrivateFileError(error, QStringLiteral("pasta temporária indisponível"));
        return {};
    }
    const QString target = filePath(name);
    // Names must be unique within one scratch folder, also after the reduction in filePath:
    // writing "a/x.pdf" and then "b/x.pdf" fails the second time, because "x.pdf" already exists.
    if (!writeNewOwnerOnlyFile(target, bytes, error)) return {};
    return target;
}

}  // namespace vk::io
