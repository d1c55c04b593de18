#pragma once

#include "platform/secure_storage.h"

#include <QMap>

#include <memory>

namespace vk {

// Secrets in one owner-only file, sealed with AES-256-GCM under a key derived (PBKDF2) from
// this machine's and user's identity and a random salt kept in the file. Used where no
// keychain service runs. Loaded once, written through atomically.
class EncryptedFileSecureStorage : public SecureStorage {
  public:
    explicit EncryptedFileSecureStorage(QString filePath, QByteArray machineSecret = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString filePath() const { return m_path; }

    static QString defaultFilePath();
    // What ties the file to this machine and user: the machine id and the user name.
    static QByteArray defaultMachineSecret();
    // How many times this process ran the key derivation.
    static int keyDerivationsForTests();

  private:
    void ensureLoaded();
    void persist();
    QByteArray deriveKey() const;

    QString m_path;
    QByteArray m_secret;
    QByteArray m_salt;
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
    QCoro::Task<bool> keychainAvailable();

    QString m_service;
    bool m_probed = false;
    std::unique_ptr<EncryptedFileSecureStorage> m_fallback;
};

}  // namespace vk
