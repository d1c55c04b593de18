#pragma once

#include "platform/secure_storage.h"

#include <QList>
#include <QMap>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace vk {

// Secrets in one owner-only file, sealed with AES-256-GCM under a random key kept in an
// owner-only key file of its own beside it (the file's path and ".key"); the folder is
// owner-only too. Used where no keychain service runs. Needs nothing of the environment (no
// user name) and no slow derivation. A file of the older kind, sealed under a key derived
// (PBKDF2) from the machine id and the user name, is read once and moved to a key file of its
// own. Loaded once, written through atomically.
class EncryptedFileSecureStorage : public SecureStorage {
  public:
    // legacySecret: what an older file was sealed with; empty: this machine's and user's.
    explicit EncryptedFileSecureStorage(QString filePath, QByteArray legacySecret = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString filePath() const { return m_path; }
    QString keyFilePath() const;

    static QString defaultFilePath();
    // What tied an older file to this machine and user: the machine id and the user name.
    static QByteArray defaultMachineSecret();
    // The secrets an older file is tried with: that one, and the machine id with the account's
    // own name (for a start without USER).
    static QList<QByteArray> defaultLegacySecrets();
    // How many times this process ran the older files' key derivation.
    static int keyDerivationsForTests();

  private:
    void ensureLoaded();
    void loadValues(const QByteArray& plain);
    void persist();

    QString m_path;
    QList<QByteArray> m_legacySecrets;
    QByteArray m_key;
    bool m_loaded = false;
    bool m_unreadable = false;  // a file we cannot open is never overwritten
    QMap<QString, QString> m_values;
};

namespace desktop_secure_storage_detail {
// Whether a session bus can be reached from what the environment says: an address, a bus in the
// runtime folder, or an X display a bus may be started for.
bool sessionBusMayExist(const QString& busAddress, const QString& runtimeDir, const QString& display);
}  // namespace desktop_secure_storage_detail

// The operating system's keychain (QtKeychain); falls back for the whole process to the
// encrypted file when no keychain service answers, as on a headless machine.
class DesktopSecureStorage : public SecureStorage {
  public:
    explicit DesktopSecureStorage(QString serviceName = QStringLiteral("Varkendal"));
    ~DesktopSecureStorage() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool usingFileFallback() const { return m_fallback != nullptr; }

  private:
    // Whether the keychain answers, asked once: callers that come while the probe runs wait for
    // its answer instead of taking the keychain for granted.
    QCoro::Task<bool> keychainAvailable();
    QCoro::Task<bool> probeKeychain();
    void probeAnswered(bool available);

    struct ProbeWait {
        DesktopSecureStorage* storage;
        bool await_ready() const noexcept { return storage->m_available.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { storage->m_probeWaiters.push_back(waiter); }
        bool await_resume() const noexcept { return *storage->m_available; }
    };

    QString m_service;
    bool m_probing = false;
    std::optional<bool> m_available;
    std::vector<std::coroutine_handle<>> m_probeWaiters;
    std::unique_ptr<EncryptedFileSecureStorage> m_fallback;
};

}  // namespace vk
