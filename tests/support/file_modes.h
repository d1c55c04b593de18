#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace vk::test {

// The common umask of a desktop session (others may read) for the life of the object.
struct SharedUmask {
    mode_t previous = ::umask(022);
    ~SharedUmask() { ::umask(previous); }
    SharedUmask() = default;
    SharedUmask(const SharedUmask&) = delete;
    SharedUmask& operator=(const SharedUmask&) = delete;
};

// The permission bits of path itself (a link is not followed); -1 when it is not there.
inline int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 0777);
}

// Everything under root (root included) that is not owner-only: a folder not 0700, a file not
// 0600, or anything else (a link, a pipe), as "path mode".
inline QStringList notOwnerOnly(const QString& root) {
    QStringList out;
    const auto check = [&out](const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return;
        const int mode = int(info.st_mode & 0777);
        const bool ok = (S_ISDIR(info.st_mode) && mode == 0700) || (S_ISREG(info.st_mode) && mode == 0600);
        if (!ok) out << path + QStringLiteral(" ") + QString::number(mode, 8);
    };
    check(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) check(it.next());
    return out;
}

// The system's temporary folder (QDir::tempPath) is a fresh empty one for the life of the
// object, so a test sees exactly what the program left there, whatever other runs put in the
// machine's shared one.
class WatchedTempFolder {
  public:
    WatchedTempFolder()
        : m_previous(qEnvironmentVariableIsSet("TMPDIR") ? std::optional<QByteArray>(qgetenv("TMPDIR"))
                                                         : std::nullopt) {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~WatchedTempFolder() {
        if (m_previous)
            qputenv("TMPDIR", *m_previous);
        else
            qunsetenv("TMPDIR");
    }
    WatchedTempFolder(const WatchedTempFolder&) = delete;
    WatchedTempFolder& operator=(const WatchedTempFolder&) = delete;

    QString path() const { return m_dir.path(); }
    // What the program left there; the test support's own folders ("varkendal-tests-…") aside.
    QStringList entries() const {
        QStringList out =
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        out.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("varkendal-tests-")); });
        return out;
    }

  private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_previous;
};

}  // namespace vk::test
