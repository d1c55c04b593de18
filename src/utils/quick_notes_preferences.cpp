#include "utils/quick_notes_preferences.h"

#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/time/clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

namespace vk {

const QString QuickNotesPreferences::kTextKey = QStringLiteral("quick_notes_text");
const QString QuickNotesPreferences::kPinnedKey = QStringLiteral("quick_notes_pinned");

namespace {

// Wakes the writes that wait for the one in progress.
class WriteGate : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void finished();
};

struct State {
    QString text;
    bool pinned = false;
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

QCoro::Task<void> write(QString key, QString value) {
    if (state().writer) {
        const auto writer = state().writer;
        co_await writer(std::move(key), std::move(value));
        co_return;
    }
    co_await LocalAppConfigStore::writeString(std::move(key), std::move(value));
}

QCoro::Task<std::optional<QString>> read(QString key) {
    if (state().reader) {
        const auto reader = state().reader;
        co_return co_await reader(std::move(key));
    }
    co_return co_await LocalAppConfigStore::readString(std::move(key));
}

void cancelDebounce() {
    if (state().debounce) Clock::instance().cancel(state().debounce);
    state().debounce = 0;
}

}  // namespace

bool QuickNotesPreferences::readPinned(const std::optional<QString>& stored, bool fallback) {
    if (!stored || stored->trimmed().isEmpty()) return fallback;
    return stored->trimmed().toLower() == QLatin1String("true");
}

QCoro::Task<void> QuickNotesPreferences::ensureLoaded() {
    if (state().loaded) co_return;
    try {
        const std::optional<QString> stored = co_await read(kTextKey);
        if (stored) state().text = *stored;
    } catch (...) {
    }
    try {
        const std::optional<QString> stored = co_await read(kPinnedKey);
        state().pinned = readPinned(stored, state().pinned);
    } catch (...) {
    }
    state().loaded = true;
}

bool QuickNotesPreferences::isLoaded() {
    return state().loaded;
}

QString QuickNotesPreferences::text() {
    return state().text;
}

bool QuickNotesPreferences::pinned() {
    return state().pinned;
}

void QuickNotesPreferences::notifyTextChanged(const QString& text) {
    state().text = text;
    cancelDebounce();
    state().debounce = Clock::instance().schedule(kDebounceMs, nullptr, [] {
        state().debounce = 0;
        spawn(flush());
    });
}

QCoro::Task<void> QuickNotesPreferences::flush() {
    cancelDebounce();
    co_await ensureLoaded();
    // One write of the text at a time; the one in progress may fail without stopping this one.
    while (state().writing) co_await qCoro(&gate(), &WriteGate::finished);
    state().writing = true;
    std::exception_ptr failure;
    try {
        co_await write(kTextKey, state().text);
    } catch (...) {
        failure = std::current_exception();
    }
    state().writing = false;
    Q_EMIT gate().finished();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> QuickNotesPreferences::setPinned(bool value) {
    co_await ensureLoaded();
    state().pinned = value;
    co_await write(kPinnedKey, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void QuickNotesPreferences::setStorageForTests(Writer writer, Reader reader) {
    state().writer = std::move(writer);
    state().reader = std::move(reader);
}

void QuickNotesPreferences::resetForTests() {
    cancelDebounce();
    state() = State{};
}

}  // namespace vk

#include "quick_notes_preferences.moc"
