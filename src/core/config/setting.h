#pragma once

#include <QDebug>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

// Where a Setting keeps its text: the local configuration file or the preference store
// (see localAppConfigBackend() and preferenceStoreBackend()), or a fake in tests.
struct SettingBackend {
    std::function<QCoro::Task<std::optional<QString>>(QString key)> read;
    // Answers whether the new text reached the disk.
    std::function<QCoro::Task<bool>(QString key, QString text)> write;
    std::function<QCoro::Task<bool>(QString key)> remove;
    // Changes when the store drops its in-memory copy; the setting then reads it again. None
    // for a store that never does.
    std::function<quint64()> generation;
};

// The LocalAppConfigStore (config.json) as a setting backend.
SettingBackend localAppConfigBackend();

// How a value of T is stored as text. decode answers none for a text it cannot read, and the
// setting keeps its fallback.
template <class T>
struct SettingCodec {
    std::function<std::optional<T>(const QString&)> decode;
    std::function<QString(const T&)> encode;
};

SettingCodec<QString> textCodec();
// "true"/"1" and "false"/"0", any case and blanks around; anything else is unreadable.
SettingCodec<bool> boolCodec();
SettingCodec<int> intCodec();
SettingCodec<double> doubleCodec();

template <class T>
SettingCodec<T> defaultCodec();
template <>
inline SettingCodec<QString> defaultCodec<QString>() {
    return textCodec();
}
template <>
inline SettingCodec<bool> defaultCodec<bool>() {
    return boolCodec();
}
template <>
inline SettingCodec<int> defaultCodec<int>() {
    return intCodec();
}
template <>
inline SettingCodec<double> defaultCodec<double>() {
    return doubleCodec();
}

// The signal half of every Setting (a template cannot carry Q_OBJECT).
class SettingBase : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  Q_SIGNALS:
    // The value in force changed (after a load that found a stored value, a set, or a failed
    // write that put the old value back).
    void changed();
    // A set() could not write its value: the value before it is in force again.
    void writeFailed();
};

// Every setting's failed write, process-wide, so the program can tell the user wherever the
// setting was changed from (the application wires it to a snack bar).
class SettingWriteFailures : public QObject {
    Q_OBJECT
  public:
    static SettingWriteFailures& instance();

  Q_SIGNALS:
    void failed(const QString& key);

  private:
    SettingWriteFailures() = default;
};

// One typed setting: read from its store once, then served from memory. set() puts the new
// value in force at once (a page opened right after a toggle reads it), then writes through and
// answers whether the write succeeded; when it fails the value before it comes back, with
// changed() and writeFailed() — unless a later set() has replaced it meanwhile.
template <class T>
class Setting : public SettingBase {
  public:
    Setting(SettingBackend backend, QString key, T fallback, SettingCodec<T> codec = defaultCodec<T>(),
            QObject* parent = nullptr)
        : SettingBase(parent),
          m_backend(std::move(backend)),
          m_key(std::move(key)),
          m_fallback(fallback),
          m_value(std::move(fallback)),
          m_codec(std::move(codec)) {}

    const QString& key() const { return m_key; }
    const T& fallback() const { return m_fallback; }

    // The value in force: the fallback until load() has read a stored one.
    const T& value() const { return m_value; }
    // Read (or set) since the store last dropped its in-memory copy.
    bool isLoaded() const { return m_loaded && m_generation == storeGeneration(); }
    // Whether a readable value was found in the store (or set since).
    bool isStored() const { return m_stored; }

    // Reads the store the first time (and again after the store dropped its copy); later calls
    // answer from memory.
    QCoro::Task<T> load() {
        if (isLoaded()) co_return T(m_value);
        const quint64 generation = storeGeneration();
        const std::optional<QString> text = co_await m_backend.read(m_key);
        if (isLoaded()) co_return T(m_value);  // a set() finished while the read waited
        m_loaded = true;
        m_generation = generation;
        std::optional<T> decoded = text ? m_codec.decode(*text) : std::nullopt;
        m_stored = decoded.has_value();
        assign(decoded ? std::move(*decoded) : m_fallback);
        m_committed = Committed{m_value, true, m_stored, m_generation};
        co_return T(m_value);
    }

    QCoro::Task<bool> set(T next) {
        const QString text = m_codec.encode(next);
        const quint64 mine = ++m_setSequence;
        m_loaded = true;
        m_generation = storeGeneration();
        m_stored = true;
        T written = next;
        assign(std::move(next));
        const bool ok = co_await m_backend.write(m_key, text);
        if (ok) {
            m_committed = Committed{std::move(written), true, true, m_generation};
            co_return true;
        }
        // A later set() still running owns the value in force; otherwise what the store holds
        // comes back.
        if (mine == m_setSequence) {
            m_loaded = m_committed.loaded;
            m_stored = m_committed.stored;
            m_generation = m_committed.generation;
            assign(m_committed.value);
        }
        qWarning().noquote() << QStringLiteral("Setting: não foi possível gravar \"") + m_key +
                                    QStringLiteral("\"; vale o valor anterior.");
        Q_EMIT writeFailed();
        Q_EMIT SettingWriteFailures::instance().failed(m_key);
        co_return false;
    }

    // Removes the stored value; the fallback comes back in force.
    QCoro::Task<bool> clear() {
        const bool removed = co_await m_backend.remove(m_key);
        if (!removed) co_return false;
        m_loaded = true;
        m_generation = storeGeneration();
        m_stored = false;
        assign(m_fallback);
        m_committed = Committed{m_fallback, true, false, m_generation};
        co_return true;
    }

    // Forgets what was read (tests, or a store reset under it).
    void unload() {
        m_loaded = false;
        m_stored = false;
        m_value = m_fallback;
        m_committed = Committed{m_fallback, false, false, 0};
    }

  private:
    quint64 storeGeneration() const { return m_backend.generation ? m_backend.generation() : 0; }

    void assign(T next) {
        if (next == m_value) return;
        m_value = std::move(next);
        Q_EMIT changed();
    }

    SettingBackend m_backend;
    QString m_key;
    T m_fallback;
    T m_value;
    SettingCodec<T> m_codec;
    bool m_loaded = false;
    bool m_stored = false;
    quint64 m_generation = 0;
    // What the store is known to hold: the state a failed set() puts back.
    struct Committed {
        T value;
        bool loaded = false;
        bool stored = false;
        quint64 generation = 0;
    };
    Committed m_committed{m_fallback};
    quint64 m_setSequence = 0;
};

}  // namespace vk
