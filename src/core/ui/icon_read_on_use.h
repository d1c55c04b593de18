#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace vk {

// An icon of one picture file (a resource) that is decoded each time a size of it is asked
// for and kept by nobody: the program's window icon is a 256 × 256 picture (a quarter of a
// megabyte decoded) that the system asks for once per new window and that would otherwise stay
// in memory all day. Its sizes come from the file's header; each answer is the one the same
// picture given to QIcon as a pixmap would give. format names the file's kind, so that the
// reader guesses nothing (guessing loads every image plugin to ask each of them).
QIcon iconReadOnUse(const QString& path, const QByteArray& format);

}  // namespace vk
