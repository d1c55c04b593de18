#pragma once

#include <QString>

namespace vk {

enum class LogLevel { fine = 500, info = 800, warning = 900, severe = 1000 };

// Installs the program's message handler: debug lines go to the console one line each;
// records of a named logger are written as three lines:
//   [SEVERE] PointBootstrap: Unhandled error
//     Error: <error or null>
//     StackTrace: <stack or null>
// Records below INFO are dropped. Never pass secrets (tokens, keys, passwords) here.
void configureLogging();

void logRecord(LogLevel level, const QString& loggerName, const QString& message, const QString& error = {},
               const QString& stackTrace = {});

// The three lines of a record, as written.
QString formatLogRecord(LogLevel level, const QString& loggerName, const QString& message,
                        const QString& error, const QString& stackTrace);

QString logLevelName(LogLevel level);

}  // namespace vk
