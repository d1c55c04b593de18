#include "platform/system_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>

namespace vk {

namespace {
QString stripExe(QString name) {
    name = name.trimmed().toLower();
    if (name.endsWith(QStringLiteral(".exe"))) name.chop(4);
    return name;
}

QString argAfter(const QStringList& args, const QString& flag) {
    const int i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}
}  // namespace

PosixSystemCommands::PosixSystemCommands(QString procRoot, QString machineIdFile)
    : m_procRoot(std::move(procRoot)), m_machineIdFile(std::move(machineIdFile)) {}

QCoro::Task<CommandResult> PosixSystemCommands::run(QString program, QStringList arguments, bool runInShell) {
    const QString name = stripExe(QFileInfo(program).fileName());
    if (name == QLatin1String("tasklist")) co_return tasklist(arguments);
    if (name == QLatin1String("taskkill")) co_return taskkill(arguments);
    if (name == QLatin1String("reg") &&
        arguments.value(0).compare(QLatin1String("query"), Qt::CaseInsensitive) == 0)
        co_return regQuery(arguments);
    co_return co_await ProcessSystemCommands::run(program, arguments, runInShell);
}

QList<qint64> PosixSystemCommands::findImage(const QString& imageName) const {
    QList<qint64> pids;
    const QString wanted = stripExe(imageName);
    if (wanted.isEmpty()) return pids;
    const QStringList entries = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        QString exe =
            QFileInfo(m_procRoot + QLatin1Char('/') + entry + QStringLiteral("/exe")).symLinkTarget();
        // A process whose program file was replaced (a self-update) shows "name (deleted)".
        if (exe.endsWith(QStringLiteral(" (deleted)"))) exe.chop(10);
        QString base = QFileInfo(exe).fileName();
        if (base.isEmpty()) {
            QFile comm(m_procRoot + QLatin1Char('/') + entry + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly)) base = QString::fromUtf8(comm.readAll()).trimmed();
        }
        if (stripExe(base) == wanted) pids << pid;
    }
    return pids;
}

CommandResult PosixSystemCommands::tasklist(const QStringList& args) const {
    // Only the filter form the program uses: /FI "IMAGENAME eq NAME".
    QString filter = argAfter(args, QStringLiteral("/FI"));
    const QString prefix = QStringLiteral("IMAGENAME eq ");
    CommandResult result;
    if (!filter.startsWith(prefix, Qt::CaseInsensitive)) {
        result.exitCode = 1;
        return result;
    }
    const QString image = filter.mid(prefix.size()).trimmed();
    const QList<qint64> pids = findImage(image);
    if (pids.isEmpty()) {
        result.standardOutput = "INFO: No tasks are running which match the specified criteria.\r\n";
        return result;
    }
    for (qint64 pid : pids)
        result.standardOutput +=
            (image + QStringLiteral("    ") + QString::number(pid) + QStringLiteral(" Console    1\r\n"))
                .toUtf8();
    return result;
}

CommandResult PosixSystemCommands::taskkill(const QStringList& args) const {
    const QString image = argAfter(args, QStringLiteral("/IM"));
    const qint64 self = QCoreApplication::applicationPid();
    CommandResult result;
    result.exitCode = 128;  // what taskkill answers when nothing matched
    for (qint64 pid : findImage(image)) {
        if (pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0) result.exitCode = 0;
    }
    return result;
}

CommandResult PosixSystemCommands::regQuery(const QStringList& args) const {
    CommandResult result;
    const bool machineGuid = args.contains(QStringLiteral("MachineGuid"), Qt::CaseInsensitive) &&
                             args.value(1).contains(QStringLiteral("Cryptography"), Qt::CaseInsensitive);
    QFile file(m_machineIdFile);
    if (!machineGuid || !file.open(QIODevice::ReadOnly)) {
        result.exitCode = 1;
        result.standardError =
            "ERROR: The system was unable to find the specified registry key or value.\r\n";
        return result;
    }
    const QString id = QString::fromLatin1(file.readAll()).trimmed();
    const bool hex32 =
        id.size() == 32 && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
    if (!hex32) {
        result.exitCode = 1;
        return result;
    }
    // The machine id is 32 hexadecimal digits; written in the GUID's 8-4-4-4-12 shape.
    const QString guid = id.mid(0, 8) + QLatin1Char('-') + id.mid(8, 4) + QLatin1Char('-') + id.mid(12, 4) +
                         QLatin1Char('-') + id.mid(16, 4) + QLatin1Char('-') + id.mid(20);
    result.standardOutput =
        ("\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    " + guid +
         "\r\n\r\n")
            .toUtf8();
    return result;
}

}  // namespace vk
