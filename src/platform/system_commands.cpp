#include "platform/system_commands.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

#include <memory>

namespace vk {

namespace {
SystemCommands* g_commands = nullptr;
}

SystemCommands& SystemCommands::instance() {
    if (g_commands) return *g_commands;
#ifdef Q_OS_WIN
    static ProcessSystemCommands real;
#else
    static PosixSystemCommands real;
#endif
    return real;
}

void SystemCommands::setInstance(SystemCommands* commands) {
    g_commands = commands;
}

QCoro::Task<CommandResult> ProcessSystemCommands::run(QString program, QStringList arguments,
                                                      bool runInShell) {
    auto process = std::make_unique<QProcess>();
    if (runInShell) {
#ifdef Q_OS_WIN
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("/c"));
        program = QStringLiteral("cmd.exe");
#else
        QStringList quoted;
        for (const QString& a : arguments)
            quoted << QLatin1Char('\'') + QString(a).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                          QLatin1Char('\'');
        arguments = {QStringLiteral("-c"), program + QLatin1Char(' ') + quoted.join(QLatin1Char(' '))};
        program = QStringLiteral("/bin/sh");
#endif
    }
    auto coro = qCoro(process.get());
    const bool started = co_await coro.start(program, arguments);
    if (!started) throw CommandStartError(QString(QStringLiteral("cannot start ") + program).toStdString());
    co_await coro.waitForFinished(-1);
    CommandResult result;
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.standardOutput = process->readAllStandardOutput();
    result.standardError = process->readAllStandardError();
    co_return result;
}

}  // namespace vk
