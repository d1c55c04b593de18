#pragma once

#include "platform/update_package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace vk {

// What the self-updater needs of the operating system: where the program runs, how a
// downloaded package is unpacked, checked and unmarked, how the external updater is started
// detached, and how the process ends. Implementations never throw.
class UpdatePlatform {
  public:
    virtual ~UpdatePlatform() = default;

    // Full path of the running executable, and the current process id.
    virtual QString executablePath() const = 0;
    virtual qint64 processId() const = 0;
    // An environment variable ("" when unset).
    virtual QString environment(const char* name) const;
    // The user's own data folder of the program (no other account can write there): where the
    // package is staged when the program folder cannot be written.
    virtual QString userDataDirectory() const;

    // File names of the updater in the program folder, and of its older name.
    virtual QString updaterFileName() const = 0;
    virtual QString legacyUpdaterFileName() const = 0;

    // Unpacks the ZIP package into the folder (overwriting); false when the archive cannot be
    // read or an entry would land outside the folder. `error` says why.
    virtual bool extractPackage(const QString& packagePath, const QString& folder, QString* error) const;
    // Every file of an unpacked package must be vouched for by the program's publisher, and so
    // must the product and version it installs: the publisher's signed manifest, or none, which
    // refuses the package. `error` says why.
    virtual std::optional<update_package::SignedRelease> verifyStagedPackage(const QString& folder,
                                                                             QString* error) const = 0;
    // Removes the mark the system puts on downloaded files (nothing where there is none).
    virtual void unblock(const QString& path) const;
    // Starts the program detached, hidden, in the working folder; true once it was started.
    virtual bool launchDetached(const QString& program, const QStringList& arguments,
                                const QString& workingFolder) const = 0;
    // Ends the process with the code.
    virtual void endProcess(int code) const = 0;

    static UpdatePlatform& instance();
    static void setInstance(UpdatePlatform* platform);  // nullptr restores the platform's
};

// One Windows command line from arguments: "" for an empty one, double quotes around one with
// white space or a double quote (each inner quote as \"), others as they are; joined by blanks.
QString buildWindowsCommandLineArgs(const QStringList& arguments);
// Every "'" doubled, for a single-quoted PowerShell string.
QString escapePsSingleQuoted(const QString& text);

// This system's own implementation (Windows: signatures of the publisher; elsewhere: a signed
// manifest of hashes checked against the public key the program was built with).
std::unique_ptr<UpdatePlatform> createSystemUpdatePlatform();

}  // namespace vk
