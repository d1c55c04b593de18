#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace vk::io {

struct AtomicWriteOptions {
    // Applied to the new file before it replaces the old one (owner-only files, say).
    std::optional<QFileDevice::Permissions> permissions;
    // Create the folder of the file when it is missing.
    bool createFolder = true;
};

// Replaces the file at path with bytes, or leaves the old file exactly as it was. A full disk
// can make a buffered write fail only at flush time while the save file still commits the cut-off
// text, so every byte written and the flush are checked before the new file takes the old one's
// place. Answers false (with the reason in *error) when the old file stayed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         const AtomicWriteOptions& options = {});

// Where the bytes go: a save file at the given path. Tests swap in a device that fails part way
// through; an empty factory restores the real one.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;
void setSaveFileFactoryForTests(SaveFileFactory factory);

// Files holding people's data (CPF, bank accounts, PIX keys, signatures) are for this user's
// eyes only, whatever the process umask: files 0600, their folders 0700. Where the system has
// no such modes these do what its permission mapping can.
//
// Creates the folder (with its parents) when missing and makes it owner-only; false when it
// cannot be created.
bool ensureOwnerOnlyFolder(const QString& folder);
// Makes an existing file owner-only; with create, a missing one is made empty and owner-only
// from the start. False when it neither exists nor could be made.
bool ensureOwnerOnlyFile(const QString& path, bool create = false);

}  // namespace vk::io
