#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The workstation's text settings: one JSON object per user, loaded once and written through
// after every change. Writes are atomic (temporary file and rename) and one at a time, so a
// crash or an immediate exit never leaves a cut-off file. Never throws to its callers.
class LocalAppConfigStore {
  public:
    static QCoro::Task<void> ensureLoaded();
    static QCoro::Task<std::optional<QString>> readString(QString key);
    // Both answer whether the file was written. The change stays in memory either way and
    // reaches the disk with the next successful write.
    static QCoro::Task<bool> writeString(QString key, QString value);
    static QCoro::Task<bool> deleteKey(QString key);

    // The value if already loaded, without waiting (for code that runs after start-up).
    static std::optional<QString> cachedString(const QString& key);
    static bool isLoaded();
    // Counts the times the in-memory copy was dropped (resetForTests); a reader that keeps its
    // own copy reads again when it changed.
    static quint64 generation();

    // The file in use: USERPROFILE/Documents/Varkendal_/config.json when USERPROFILE is set,
    // else HOME (or the current folder)/.varkendal/config.json. Empty when none resolves.
    static QString resolveFilePath();

    // Waits until every started write has reached the disk (called on exit).
    static void waitForPendingWrites();

    static void resetForTests();
};

}  // namespace vk
