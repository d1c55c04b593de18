#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {

struct CommandResult {
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Raised when a command cannot be started at all.
class CommandStartError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs the operating system's commands ("reg", "tasklist", "taskkill", "powershell", "cmd").
// On Windows they run as given. Elsewhere the implementation answers those Windows commands
// with the nearest real thing of that system (the process table, the machine id), in the
// output shape the Windows command prints, so callers parse one format everywhere.
class SystemCommands {
  public:
    virtual ~SystemCommands() = default;
    // runInShell: through the command shell ("cmd /c" on Windows, "/bin/sh -c" elsewhere).
    virtual QCoro::Task<CommandResult> run(QString program, QStringList arguments,
                                           bool runInShell = false) = 0;

    static SystemCommands& instance();
    static void setInstance(SystemCommands* commands);  // nullptr restores the real one
};

// Plain QProcess runner: what Windows uses, and what other systems use for every command
// they do not emulate.
class ProcessSystemCommands : public SystemCommands {
  public:
    QCoro::Task<CommandResult> run(QString program, QStringList arguments, bool runInShell = false) override;
};

#ifndef Q_OS_WIN
// Emulates "tasklist /FI "IMAGENAME eq X" /NH", "taskkill /IM X /F" and the registry query of
// the machine GUID from /proc and /etc/machine-id; never kills its own process.
class PosixSystemCommands : public ProcessSystemCommands {
  public:
    explicit PosixSystemCommands(QString procRoot = QStringLiteral("/proc"),
                                 QString machineIdFile = QStringLiteral("/etc/machine-id"));
    QCoro::Task<CommandResult> run(QString program, QStringList arguments, bool runInShell = false) override;

    // Process ids whose executable name matches the image name (case-insensitive, a trailing
    // ".exe" ignored on both sides).
    QList<qint64> findImage(const QString& imageName) const;

  private:
    CommandResult tasklist(const QStringList& args) const;
    CommandResult taskkill(const QStringList& args) const;
    CommandResult regQuery(const QStringList& args) const;

    QString m_procRoot;
    QString m_machineIdFile;
};
#endif

}  // namespace vk
