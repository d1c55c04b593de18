#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The local copies of attachments handed to the system's viewer. They live in one folder of the
// program that only this user can enter (0700), each file readable by this user only (0600), and
// are removed when the sheet that made them closes and at every start (what a crash left).
namespace vk::order_attachments {

// <application data>/anexos_abertos.
QString copiesFolder();
// Writes the bytes as fileName (a name from tempFileName) in the folder, made private first;
// the path, or none when the folder or the file could not be written (nothing is left behind).
std::optional<QString> saveCopy(const QString& fileName, const QByteArray& bytes);
// Removes one copy; a path outside the folder is left alone.
void removeCopy(const QString& path);
// Removes every copy in the folder.
void removeAllCopies();

}  // namespace vk::order_attachments
