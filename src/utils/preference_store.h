#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The key-value preference store: one INI file ("preferences.ini") in the application data
// folder, read once into memory and written through after every change. Writes reach the disk
// one at a time and in order, off the UI thread. Never throws to its callers: a file that cannot
// be read or written is reported on the debug console and the in-memory values keep working.
class PreferenceStore {
  public:
    static QCoro::Task<void> ensureLoaded();

    // None when the key is absent; a stored text other than true/false/1/0 is no boolean.
    static QCoro::Task<std::optional<bool>> getBool(QString key);
    static QCoro::Task<std::optional<QString>> getString(QString key);

    // These answer whether the file took the change; the in-memory value changes either way.
    static QCoro::Task<bool> setBool(QString key, bool value);
    static QCoro::Task<bool> setString(QString key, QString value);
    static QCoro::Task<bool> remove(QString key);

    // The file in use, under the per-user application data folder.
    static QString resolveFilePath();

    // Counts the times the in-memory copy was dropped (resetForTests); a reader that keeps its
    // own copy reads again when it changed.
    static quint64 generation();

    // Waits until every started write has reached the disk (called on exit).
    static void waitForPendingWrites();

    static void resetForTests();
};

}  // namespace vk
