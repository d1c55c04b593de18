#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace vk::io {

// The program's own folders for what it writes beside its data: the scratch files of an action
// (a document handed to the chooser or the share sheet, a download waiting to be opened) and
// the packages it exports. They live under this user's application folders, never in the
// machine's shared temporary folder: another account cannot read them, plant a link in them or
// see them emptied at boot. Created owner-only (0700) on first use.
enum class PrivateArea {
    scratch,  // the cache location: files that live only as long as their action
    exports,  // the data location: packages the user keeps
};

// The folder of that area, created and made owner-only; empty when it cannot be made.
QString privateFolder(PrivateArea area);

// Writes a new owner-only (0600) file at path. Refused when something already stands there,
// a link included, so an existing file is never truncated and no link is ever followed.
bool writeNewOwnerOnlyFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates the folder (and its missing parents) owner-only (0700); false when it cannot be made.
bool makeOwnerOnlyFolder(const QString& path);

// A folder of one action's own under the scratch area, with a unique name, removed with
// everything in it when the action ends (the object goes). Files keep the names they are given,
// so a share sheet or a chooser shows "danfe_12.pdf", not a random name.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const;
    QString path() const;
    // The path of a file named name inside the folder (name reduced to its last part).
    QString filePath(const QString& name) const;
    // Writes bytes as a new owner-only file named name; the path, or empty (reason in *error).
    QString write(const QString& name, const QByteArray& bytes, QString* error = nullptr) const;

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace vk::io
