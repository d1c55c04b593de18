#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// The quick note of the shell and its pin, kept in the local configuration file. One per
// process: loaded once, the text written 400 ms after the last change, at most one write of the
// text at a time, each waiting for the one before.
class QuickNotesPreferences {
  public:
    QuickNotesPreferences() = delete;
    static constexpr qint64 kDebounceMs = 400;
    static const QString kTextKey;    // "quick_notes_text"
    static const QString kPinnedKey;  // "quick_notes_pinned"

    static QCoro::Task<void> ensureLoaded();
    static bool isLoaded();
    static QString text();
    static bool pinned();

    // Records the text and writes it 400 ms later (a newer change restarts the wait).
    static void notifyTextChanged(const QString& text);
    // Writes the text now; a failure of this write reaches the caller, the text stays in memory
    // and the next write tries again.
    static QCoro::Task<void> flush();
    // A write the file refuses leaves the pin as it was.
    static QCoro::Task<void> setPinned(bool value);
    // The pin itself, for screens that follow its change signal.
    static Setting<bool>& pinnedSetting();

    // A stored pin: "true" in any case with blanks around counts; blank or absent keeps `fallback`.
    static bool readPinned(const std::optional<QString>& stored, bool fallback);

    using Writer = std::function<QCoro::Task<void>(QString key, QString value)>;
    using Reader = std::function<QCoro::Task<std::optional<QString>>(QString key)>;
    // Tests count or fail writes; none restores the configuration store.
    static void setStorageForTests(Writer writer, Reader reader = {});
    static void resetForTests();
};

}  // namespace vk
