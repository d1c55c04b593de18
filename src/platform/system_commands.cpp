#include "platform/system_commands.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

#include <coroutine>
#include <memory>

namespace vk {

namespace {
SystemCommands* g_commands = nullptr;

// Resumes once the process has left the starting state, whichever way it went.
struct StartSettled {
    QProcess* process;

    bool await_ready() const { return process->state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Queued: the process finishes its own state change before the caller moves on. A
        // change already queued when the first one resumes the caller must not resume it again.
        auto resumed = std::make_shared<bool>(false);
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            process, &QProcess::stateChanged, process,
            [handle, resumed, connection](QProcess::ProcessState state) {
                if (*resumed || state == QProcess::Starting) return;
                *resumed = true;
                QObject::disconnect(*connection);
                handle.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const {}
};
}  // namespace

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
    // Wait on the state, not on "started": a program that cannot start never sends that
    // signal, and waiting for it would hold the caller until a time-out.
    process->start(program, arguments);
    StartSettled settled{process.get()};
    co_await settled;
    if (process->state() != QProcess::Running && process->error() == QProcess::FailedToStart)
        throw CommandStartError(QString(QStringLiteral("cannot start ") + program).toStdString());
    auto coro = qCoro(process.get());
    co_await coro.waitForFinished(-1);
    CommandResult result;
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.standardOutput = process->readAllStandardOutput();
    result.standardError = process->readAllStandardError();
    co_return result;
}

}  // namespace vk
