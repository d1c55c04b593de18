#include "core/config/desktop_secure_storage.h"

#include "core/crypto/crypto.h"
#include "core/io/atomic_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace vk {

namespace {
// Files written before the key file existed: sealed under a key derived from the machine id and
// the user name, with the salt in the file. Only read, once, to move their secrets over.
constexpr char kLegacyMagic[] = "VKSS1";
constexpr int kSaltLen = 16;
constexpr int kIterations = 60000;
// The current files: sealed under the random key of the key file beside them.
constexpr char kMagic[] = "VKSS2";
constexpr int kMagicLen = 5;
constexpr int kKeyLen = 32;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

EncryptedFileSecureStorage::EncryptedFileSecureStorage(QString filePath, QByteArray legacySecret)
    : m_path(std::move(filePath)),
      m_legacySecrets(legacySecret.isEmpty() ? defaultLegacySecrets() : QList<QByteArray>{legacySecret}) {}

QString EncryptedFileSecureStorage::defaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.varkendal");
    return base + QStringLiteral("/secure_store.bin");
}

QString EncryptedFileSecureStorage::keyFilePath() const {
    return m_path + QStringLiteral(".key");
}

QByteArray EncryptedFileSecureStorage::defaultMachineSecret() {
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    return id + ':' + qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toUtf8();
}

QList<QByteArray> EncryptedFileSecureStorage::defaultLegacySecrets() {
    QList<QByteArray> secrets{defaultMachineSecret()};
    // An old file was sealed with the user name of its session; a start without USER still
    // finds it under the account's own name.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    QByteArray account;
#if defined(Q_OS_UNIX)
    if (const passwd* entry = ::getpwuid(::getuid())) account = QByteArray(entry->pw_name);
#endif
    const QByteArray byAccount = id + ':' + account;
    if (!account.isEmpty() && !secrets.contains(byAccount)) secrets.append(byAccount);
    return secrets;
}

namespace {
// The derived key of an old file: the rounds make it slow on purpose; derived once per secret
// and salt and kept in memory only, never written anywhere.
struct DerivedKeyCache {
    QByteArray secret;
    QByteArray salt;
    QByteArray key;
    int derivations = 0;
};
DerivedKeyCache& derivedKeyCache() {
    static DerivedKeyCache cache;
    return cache;
}

QByteArray deriveLegacyKey(const QByteArray& secret, const QByteArray& salt) {
    DerivedKeyCache& cache = derivedKeyCache();
    if (cache.key.isEmpty() || cache.secret != secret || cache.salt != salt) {
        cache.key = crypto::pbkdf2Sha256(secret, salt, kIterations, 32);
        cache.secret = secret;
        cache.salt = salt;
        ++cache.derivations;
    }
    return cache.key;
}

std::optional<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}
}  // namespace

int EncryptedFileSecureStorage::keyDerivationsForTests() {
    return derivedKeyCache().derivations;
}

void EncryptedFileSecureStorage::loadValues(const QByteArray& plain) {
    const QJsonObject obj = QJsonDocument::fromJson(plain).object();
    for (auto it = obj.begin(); it != obj.end(); ++it) m_values.insert(it.key(), it.value().toString());
}

void EncryptedFileSecureStorage::ensureLoaded() {
    // Once unreadable, every operation fails: answering "nothing stored" would let callers
    // take a sealed secret for a missing one.
    if (m_unreadable) throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    if (m_loaded) return;
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists()) {
        // A key file left by a first save cut short is used again; otherwise the first save
        // makes one.
        const std::optional<QByteArray> key = readWhole(keyFilePath());
        if (key && key->size() == kKeyLen) m_key = *key;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        throw SecureStorageError("não foi possível abrir o armazenamento seguro");
    }
    const QByteArray raw = file.readAll();
    if (raw.startsWith(kMagic)) {
        const int header = kMagicLen + 12 + 16;
        const std::optional<QByteArray> key = readWhole(keyFilePath());
        if (raw.size() < header || !key || key->size() != kKeyLen) {
            m_unreadable = true;
            throw SecureStorageError("armazenamento seguro danificado ou sem a sua chave");
        }
        const crypto::GcmSealed sealed{raw.mid(kMagicLen, 12), raw.mid(header), raw.mid(kMagicLen + 12, 16)};
        const auto plain = crypto::aes256GcmDecrypt(*key, sealed, QByteArray(kMagic, kMagicLen));
        if (!plain) {
            m_unreadable = true;
            throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
        }
        m_key = *key;
        loadValues(*plain);
        return;
    }
    const int legacyHeader = kMagicLen + kSaltLen + 12 + 16;
    if (raw.size() < legacyHeader || !raw.startsWith(kLegacyMagic)) {
        m_unreadable = true;
        throw SecureStorageError("armazenamento seguro danificado");
    }
    const QByteArray salt = raw.mid(kMagicLen, kSaltLen);
    const crypto::GcmSealed sealed{raw.mid(kMagicLen + kSaltLen, 12), raw.mid(legacyHeader),
                                   raw.mid(kMagicLen + kSaltLen + 12, 16)};
    std::optional<QByteArray> plain;
    for (const QByteArray& secret : m_legacySecrets) {
        plain = crypto::aes256GcmDecrypt(deriveLegacyKey(secret, salt), sealed,
                                         QByteArray(kLegacyMagic, kMagicLen));
        if (plain) break;
    }
    if (!plain) {
        m_unreadable = true;
        throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    }
    loadValues(*plain);
    // Moved at once under a random key of its own; should that save fail, the old file stays
    // and the next save tries again.
    try {
        persist();
    } catch (const SecureStorageError&) {
        qDebug().noquote() << "EncryptedFileSecureStorage: arquivo antigo lido, mudança adiada";
    }
}

void EncryptedFileSecureStorage::persist() {
    if (m_unreadable) throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    if (!io::ensureOwnerOnlyFolder(QFileInfo(m_path).absolutePath()))
        throw SecureStorageError("não foi possível criar a pasta do armazenamento seguro");
    io::AtomicWriteOptions options;
    options.permissions = kOwnerOnly;
    if (m_key.isEmpty()) {
        // The key goes first: a data file never exists without the key that opens it.
        const QByteArray key = crypto::randomBytes(kKeyLen);
        if (key.size() != kKeyLen || !io::writeFileAtomically(keyFilePath(), key, nullptr, options))
            throw SecureStorageError("não foi possível gravar a chave do armazenamento seguro");
        m_key = key;
    }
    QJsonObject obj;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) obj.insert(it.key(), it.value());
    const auto sealed = crypto::aes256GcmEncrypt(m_key, QJsonDocument(obj).toJson(QJsonDocument::Compact),
                                                 QByteArray(kMagic, kMagicLen));
    if (!sealed) throw SecureStorageError("falha ao cifrar o armazenamento seguro");
    const QByteArray bytes = QByteArray(kMagic, kMagicLen) + sealed->iv + sealed->tag + sealed->ciphertext;
    if (!io::writeFileAtomically(m_path, bytes, nullptr, options))
        throw SecureStorageError("não foi possível gravar o armazenamento seguro");
}

QCoro::Task<std::optional<QString>> EncryptedFileSecureStorage::read(QString key) {
    ensureLoaded();
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> EncryptedFileSecureStorage::write(QString key, QString value) {
    ensureLoaded();
    const QMap<QString, QString> before = m_values;
    m_values.insert(key, value);
    try {
        persist();
    } catch (...) {
        m_values = before;  // memory keeps agreeing with the file that stayed
        throw;
    }
    co_return;
}

QCoro::Task<void> EncryptedFileSecureStorage::remove(QString key) {
    ensureLoaded();
    const QMap<QString, QString> before = m_values;
    if (m_values.remove(key) == 0) co_return;
    try {
        persist();
    } catch (...) {
        m_values = before;
        throw;
    }
}

DesktopSecureStorage::DesktopSecureStorage(QString serviceName) : m_service(std::move(serviceName)) {}
DesktopSecureStorage::~DesktopSecureStorage() = default;

namespace {
// Runs a keychain job and waits at most timeoutMs for it; a job that never answers counts as
// an unavailable keychain.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job* job, int timeoutMs) {
    job->setAutoDelete(false);
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, job, [&] {
        timedOut = true;
        Q_EMIT job->finished(job);
    });
    timer.start(timeoutMs);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    timer.stop();
    co_return timedOut ? QKeychain::NoBackendAvailable : job->error();
}

struct LaterDeleter {
    void operator()(QObject* o) const { o->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, LaterDeleter>;
}  // namespace

namespace desktop_secure_storage_detail {

bool sessionBusMayExist(const QString& busAddress, const QString& runtimeDir, const QString& display) {
    if (!busAddress.trimmed().isEmpty()) return true;
    // Where the bus library looks without an address: the user's runtime folder, then a bus
    // started for the X display.
    if (!runtimeDir.isEmpty() && QFileInfo::exists(QDir(runtimeDir).filePath(QStringLiteral("bus"))))
        return true;
    return !display.isEmpty();
}

}  // namespace desktop_secure_storage_detail

QCoro::Task<bool> DesktopSecureStorage::keychainAvailable() {
    if (m_available) co_return *m_available;
    if (m_probing) {
        ProbeWait answer{this};
        co_return co_await answer;
    }
    m_probing = true;
    const bool available = co_await probeKeychain();
    probeAnswered(available);
    co_return available;
}

void DesktopSecureStorage::probeAnswered(bool available) {
    m_available = available;
    m_probing = false;
    for (std::coroutine_handle<> waiter : std::exchange(m_probeWaiters, {})) waiter.resume();
}

QCoro::Task<bool> DesktopSecureStorage::probeKeychain() {
#if defined(Q_OS_LINUX)
    // A Linux desktop's keychains (the Secret Service, KWallet) are all services of the
    // session bus: without a bus there is nothing to ask, and asking would start the bus
    // machinery (a thread and its connection) to learn it.
    if (!desktop_secure_storage_detail::sessionBusMayExist(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                           qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                           qEnvironmentVariable("DISPLAY"))) {
        qDebug().noquote() << "DesktopSecureStorage: sem barramento de sessão, usando arquivo cifrado";
        m_fallback =
            std::make_unique<EncryptedFileSecureStorage>(EncryptedFileSecureStorage::defaultFilePath());
        co_return false;
    }
#endif
    JobPtr<QKeychain::ReadPasswordJob> probe(new QKeychain::ReadPasswordJob(m_service));
    probe->setKey(QStringLiteral("__probe__"));
    const QKeychain::Error error = co_await runJob(probe.get(), 3000);
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) co_return true;
    qDebug().noquote() << "DesktopSecureStorage: sem serviço de chaveiro, usando arquivo cifrado";
    m_fallback = std::make_unique<EncryptedFileSecureStorage>(EncryptedFileSecureStorage::defaultFilePath());
    co_return false;
}

QCoro::Task<std::optional<QString>> DesktopSecureStorage::read(QString key) {
    const bool keychain = co_await keychainAvailable();
    if (!keychain) co_return co_await m_fallback->read(key);
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.get(), 10000);
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (error != QKeychain::NoError) throw SecureStorageError("falha ao ler o chaveiro do sistema");
    co_return job->textData();
}

QCoro::Task<void> DesktopSecureStorage::write(QString key, QString value) {
    const bool keychain = co_await keychainAvailable();
    if (!keychain) {
        co_await m_fallback->write(key, value);
        co_return;
    }
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    const QKeychain::Error error = co_await runJob(job.get(), 10000);
    if (error != QKeychain::NoError) throw SecureStorageError("falha ao gravar no chaveiro do sistema");
}

QCoro::Task<void> DesktopSecureStorage::remove(QString key) {
    const bool keychain = co_await keychainAvailable();
    if (!keychain) {
        co_await m_fallback->remove(key);
        co_return;
    }
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.get(), 10000);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw SecureStorageError("falha ao apagar do chaveiro do sistema");
}

}  // namespace vk
