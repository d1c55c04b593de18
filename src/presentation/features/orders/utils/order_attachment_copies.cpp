#include "presentation/features/orders/utils/order_attachment_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vk::order_attachments {

namespace order_attachment_copies_detail {

constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The folder, created when missing and private whatever it was; false when it cannot be. A
// link put in its place is never followed.
bool ensurePrivateFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && !QFile::remove(path)) return false;
    if (!QDir().mkpath(path)) return false;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::setPermissions(path, kFolderPermissions) && !(QFileInfo(path).permissions() & others);
}

bool isInside(const QString& folder, const QString& path) {
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !parent.isEmpty() && parent == QFileInfo(folder).canonicalFilePath();
}

}  // namespace order_attachment_copies_detail

QString copiesFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.varkendal");
    return base + QStringLiteral("/anexos_abertos");
}

// [[worker]] runs on QtConcurrent::run (the attachments sheet's open)
std::optional<QString> saveCopy(const QString& fileName, const QByteArray& bytes) {
    using namespace order_attachment_copies_detail;
    const QString folder = copiesFolder();
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') ||
        fileName.startsWith(u'.') || !ensurePrivateFolder(folder))
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName);
    QFile::remove(path);  // a leftover of the same name, or a link put there
    QFile file(path);
    // NewOnly: the file is made here, never opened through something already in its place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::nullopt;
    const bool written =
        file.setPermissions(kFilePermissions) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(path);
        return std::nullopt;
    }
    return path;
}

void removeCopy(const QString& path) {
    if (path.isEmpty() || !order_attachment_copies_detail::isInside(copiesFolder(), path)) return;
    QFile::remove(path);
}

void removeAllCopies() {
    QDir folder(copiesFolder());
    if (!folder.exists()) return;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) QFile::remove(entry.absoluteFilePath());
}

}  // namespace vk::order_attachments
