/*
 * Checks a folder's type, owner and mode on Unix, its type alone elsewhere.
 */
#include "platform/owner_only_folder.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vk {

bool isOwnerOnlyFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat info {};
    // lstat keeps a symbolic link from passing as its target.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    // Mode 0700 passes, 0750 fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#else
    return QFileInfo(folder).isDir();
#endif
}

}  // namespace vk
