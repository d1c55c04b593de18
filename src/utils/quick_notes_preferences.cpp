#include "utils/quick_notes_preferences.h"

#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/config/setting.h"
#include "core/time/clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

namespace vk {

const QString QuickNotesPreferences::kTextKey = QStringLiteral("quick_notes_text");
const QString QuickNotesPreferences::kPinnedKey = QStringLiteral("quick_notes_pinned");

namespace quick_notes_preferences_detail {

// Wakes the writes that wait for the one in progress.
class WriteGate : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void finished();
};

struct State {
    QString text;
    bool loaded = false;
    Clock::TimerId debounce = 0;
    bool writing = false;
    QuickNotesPreferences::Writer writer;
    QuickNotesPreferences::Reader reader;
};

State& state() {
    static State s;
    return s;
}

WriteGate& gate() {
    static WriteGate* g = new WriteGate;
    return *g;
}

// Answers whether the value reached the file; a writer given by a test fails by throwing.
QCoro::Task<bool> write(QString key, QString value) {
    if (state().writer) {
        const auto writer = state().writer;
        co_await writer(std::move(key), std::move(value));
        co_return true;
    }
    co_return co_await LocalAppConfigStore::writeString(std::move(key), std::move(value));
}

QCoro::Task<std::optional<QString>> read(QString key) {
    if (state().reader) {
        const auto reader = state().reader;
        co_return co_await reader(std::move(key));
    }
    co_return co_await LocalAppConfigStore::readString(std::move(key));
}

// The pin goes through the same reader and writer as the text, so a test's storage sees both.
SettingBackend pinBackend() {
    SettingBackend b;
    b.read = [](QString key) { return read(std::move(key)); };
    b.write = [](QString key, QString text) { return write(std::move(key), std::move(text)); };
    b.remove = [](QString key) { return LocalAppConfigStore::deleteKey(std::move(key)); };
    b.generation = [] { return LocalAppConfigStore::generation(); };
    return b;
}

SettingCodec<bool> pinCodec() {
    return {[](const QString& text) -> std::optional<bool> {
                if (text.trimmed().isEmpty()) return std::nullopt;
                return QuickNotesPreferences::readPinned(text, false);
            },
            [](const bool& pinned) { return pinned ? QStringLiteral("true") : QStringLiteral("false"); }};
}

Setting<bool>& pin() {
    static Setting<bool> s{pinBackend(), QuickNotesPreferences::kPinnedKey, false, pinCodec()};
    return s;
}

void cancelDebounce() {
    if (state().debounce) Clock::instance().cancel(state().debounce);
    state().debounce = 0;
}

}  // namespace quick_notes_preferences_detail

bool QuickNotesPreferences::readPinned(const std::optional<QString>& stored, bool fallback) {
    if (!stored || stored->trimmed().isEmpty()) return fallback;
    return stored->trimmed().toLower() == QLatin1String("true");
}

QCoro::Task<void> QuickNotesPreferences::ensureLoaded() {
    if (quick_notes_preferences_detail::state().loaded) co_return;
    try {
        const std::optional<QString> stored = co_await quick_notes_preferences_detail::read(kTextKey);
        if (stored) quick_notes_preferences_detail::state().text = *stored;
    } catch (...) {
    }
    try {
        co_await quick_notes_preferences_detail::pin().load();
    } catch (...) {
    }
    quick_notes_preferences_detail::state().loaded = true;
}

bool QuickNotesPreferences::isLoaded() {
    return quick_notes_preferences_detail::state().loaded;
}

QString QuickNotesPreferences::text() {
    return quick_notes_preferences_detail::state().text;
}

bool QuickNotesPreferences::pinned() {
    return quick_notes_preferences_detail::pin().value();
}

Setting<bool>& QuickNotesPreferences::pinnedSetting() {
    return quick_notes_preferences_detail::pin();
}

void QuickNotesPreferences::notifyTextChanged(const QString& text) {
    quick_notes_preferences_detail::state().text = text;
    quick_notes_preferences_detail::cancelDebounce();
    quick_notes_preferences_detail::state().debounce = Clock::instance().schedule(kDebounceMs, nullptr, [] {
        quick_notes_preferences_detail::state().debounce = 0;
        spawn(flush());
    });
}

QCoro::Task<void> QuickNotesPreferences::flush() {
    quick_notes_preferences_detail::cancelDebounce();
    co_await ensureLoaded();
    // One write of the text at a time; the one in progress may fail without stopping this one.
    while (quick_notes_preferences_detail::state().writing)
        co_await qCoro(&quick_notes_preferences_detail::gate(),
                       &quick_notes_preferences_detail::WriteGate::finished);
    quick_notes_preferences_detail::state().writing = true;
    std::exception_ptr failure;
    try {
        co_await quick_notes_preferences_detail::write(kTextKey,
                                                       quick_notes_preferences_detail::state().text);
    } catch (...) {
        failure = std::current_exception();
    }
    quick_notes_preferences_detail::state().writing = false;
    Q_EMIT quick_notes_preferences_detail::gate().finished();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> QuickNotesPreferences::setPinned(bool value) {
    co_await ensureLoaded();
    co_await quick_notes_preferences_detail::pin().set(value);
}

void QuickNotesPreferences::setStorageForTests(Writer writer, Reader reader) {
    quick_notes_preferences_detail::state().writer = std::move(writer);
    quick_notes_preferences_detail::state().reader = std::move(reader);
}

void QuickNotesPreferences::resetForTests() {
    quick_notes_preferences_detail::cancelDebounce();
    quick_notes_preferences_detail::state() = quick_notes_preferences_detail::State{};
    quick_notes_preferences_detail::pin().unload();
}

}  // namespace vk

#include "quick_notes_preferences.moc"
