#include "core/logging/logging.h"

#include <QtGlobal>

#include <cstdio>

namespace vk {

namespace {
void writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    writeLine(message);
}
}  // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::fine:
            return QStringLiteral("FINE");
        case LogLevel::info:
            return QStringLiteral("INFO");
        case LogLevel::warning:
            return QStringLiteral("WARNING");
        case LogLevel::severe:
            return QStringLiteral("SEVERE");
    }
    return QStringLiteral("INFO");
}

void configureLogging() {
    qInstallMessageHandler(handler);
}

QString formatLogRecord(LogLevel level, const QString& loggerName, const QString& message,
                        const QString& error, const QString& stackTrace) {
    return QStringLiteral("[") + logLevelName(level) + QStringLiteral("] ") + loggerName +
           QStringLiteral(": ") + message + QStringLiteral("\n  Error: ") +
           (error.isEmpty() ? QStringLiteral("null") : error) + QStringLiteral("\n  StackTrace: ") +
           (stackTrace.isEmpty() ? QStringLiteral("null") : stackTrace);
}

void logRecord(LogLevel level, const QString& loggerName, const QString& message, const QString& error,
               const QString& stackTrace) {
    if (static_cast<int>(level) < static_cast<int>(LogLevel::info)) return;
    writeLine(formatLogRecord(level, loggerName, message, error, stackTrace));
}

}  // namespace vk
