/*
 * Keeps named secrets in the system keychain when one answers, otherwise in one encrypted file.
 * DesktopSecureStorage probes on its first operation, and the outcome, held as the presence or
 * absence of m_fallback, steers the later reads, writes and removals. The file store loads on
 * first use, answers from a map in memory and rewrites the whole file when an entry is written or
 * removed. Failures are thrown as SecureStorageError, which keeps a store that cannot be read
 * distinct from an entry that is absent.
 */
#include "platform/desktop_secure_storage.h"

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

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace vk {

namespace {
// Opens the file and is also passed as the cipher's associated data, so reading and writing must
// use the same bytes.
constexpr char kMagic[] = "VKSS1";
// Leaves out the terminating zero that the array itself carries.
constexpr int kMagicLen = 5;
constexpr int kSaltLen = 16;
// The count is not stored in the file: with another value here, files already written would no
// longer decrypt.
constexpr int kIterations = 60000;
}  // namespace

EncryptedFileSecureStorage::EncryptedFileSecureStorage(QString filePath, QByteArray machineSecret)
    : m_path(std::move(filePath)),
      m_secret(machineSecret.isEmpty() ? defaultMachineSecret() : std::move(machineSecret)) {}

QString EncryptedFileSecureStorage::defaultFilePath() {
    // Qt builds this folder from the application's organization and name, so both must be set
    // before the call for the path to stay the same between runs.
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.varkendal");
    return base + QStringLiteral("/secure_store.bin");
}

QByteArray EncryptedFileSecureStorage::defaultMachineSecret() {
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    // The exact text feeds the key derivation. Any difference in the id, the separator or the user
    // name gives another key, and an existing file then fails to decrypt.
    return id + ':' + qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toUtf8();
}

namespace {
// The derived key of this process: the rounds make it slow on purpose, and every save needs it,
// so it is derived once per secret and salt and kept in memory only, never written anywhere.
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
}  // namespace

QByteArray EncryptedFileSecureStorage::deriveKey() const {
    DerivedKeyCache& cache = derivedKeyCache();
    // The secret and the salt are both compared, since two stores in one process may differ in
    // either.
    if (cache.key.isEmpty() || cache.secret != m_secret || cache.salt != m_salt) {
        cache.key = crypto::pbkdf2Sha256(m_secret, m_salt, kIterations, 32);
        cache.secret = m_secret;
        cache.salt = m_salt;
        ++cache.derivations;
    }
    return cache.key;
}

int EncryptedFileSecureStorage::keyDerivationsForTests() {
    return derivedKeyCache().derivations;
}

void EncryptedFileSecureStorage::ensureLoaded() {
    // Once unreadable, every operation fails: answering "nothing stored" would let callers
    // take a sealed secret for a missing one.
    if (m_unreadable) throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    if (m_loaded) return;
    // Set before the work is done; the failures below set m_unreadable, which is tested first, so
    // a failed load is not taken for a finished one.
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists()) {
        // The new salt lives in memory until the first persist() writes it; reading from a store
        // that has no file creates none.
        m_salt = crypto::randomBytes(kSaltLen);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        throw SecureStorageError("não foi possível abrir o armazenamento seguro");
    }
    const QByteArray raw = file.readAll();
    // 5 + 16 + 12 + 16 = 49 bytes come before the ciphertext: magic at 0, salt at 5, IV at 21, tag
    // at 33. persist() writes the same order, and the two must change together.
    const int header = kMagicLen + kSaltLen + 12 + 16;
    if (raw.size() < header || !raw.startsWith(kMagic)) {
        m_unreadable = true;
        throw SecureStorageError("armazenamento seguro danificado");
    }
    // Must be set before deriveKey() below, which derives from it.
    m_salt = raw.mid(kMagicLen, kSaltLen);
    crypto::GcmSealed sealed{raw.mid(kMagicLen + kSaltLen, 12), raw.mid(header),
                             raw.mid(kMagicLen + kSaltLen + 12, 16)};
    const auto plain = crypto::aes256GcmDecrypt(deriveKey(), sealed, QByteArray(kMagic, kMagicLen));
    // A wrong key and altered bytes look the same here, as GCM only reports that the tag does not
    // match.
    if (!plain) {
        m_unreadable = true;
        throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    }
    const QJsonObject obj = QJsonDocument::fromJson(*plain).object();
    for (auto it = obj.begin(); it != obj.end(); ++it) m_values.insert(it.key(), it.value().toString());
}

void EncryptedFileSecureStorage::persist() {
    if (m_unreadable) throw SecureStorageError("armazenamento seguro ilegível nesta máquina");
    QJsonObject obj;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) obj.insert(it.key(), it.value());
    // Keeps the salt of the loaded or new file, so the cached key serves each save. An emptied map
    // is still written, as "{}": 49 + 2 = 51 bytes.
    const auto sealed = crypto::aes256GcmEncrypt(
        deriveKey(), QJsonDocument(obj).toJson(QJsonDocument::Compact), QByteArray(kMagic, kMagicLen));
    if (!sealed) throw SecureStorageError("falha ao cifrar o armazenamento seguro");
    io::AtomicWriteOptions options;
    // Owner read and write only, asked for as part of the atomic write.
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QByteArray bytes =
        QByteArray(kMagic, kMagicLen) + m_salt + sealed->iv + sealed->tag + sealed->ciphertext;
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
    // An absent key changes nothing, so the file is not rewritten.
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
    // The caller's JobPtr owns the job, and error() is still read after finished; a job deleting
    // itself would break both.
    job->setAutoDelete(false);
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, job, [&] {
        timedOut = true;
        // Wakes the co_await below, which waits for this very signal.
        Q_EMIT job->finished(job);
    });
    timer.start(timeoutMs);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    timer.stop();
    // The flag decides, because a job that was cut short has no outcome of its own to report.
    co_return timedOut ? QKeychain::NoBackendAvailable : job->error();
}

// The waiting coroutine resumes from inside the job's finished signal, so deleting the job at once
// could destroy it while it is still emitting.
struct LaterDeleter {
    void operator()(QObject* o) const { o->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, LaterDeleter>;
}  // namespace

namespace desktop_secure_storage_detail {

// True only means that asking is worthwhile; the probe still decides. With no address and a
// runtime folder of /run/user/1000, the file looked for is /run/user/1000/bus.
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
    // After the probe, m_fallback alone carries the answer for the rest of this object's life.
    if (m_probed) co_return m_fallback == nullptr;
    m_probed = true;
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
    // The entry need not exist: "not found" also proves that a keychain answered. Any other error,
    // a timeout after 3 seconds included, selects the file.
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) co_return true;
    qDebug().noquote() << "DesktopSecureStorage: sem serviço de chaveiro, usando arquivo cifrado";
    m_fallback = std::make_unique<EncryptedFileSecureStorage>(EncryptedFileSecureStorage::defaultFilePath());
    co_return false;
}

QCoro::Task<std::optional<QString>> DesktopSecureStorage::read(QString key) {
    // Has to come before any use of m_fallback, which is created in there. On the first call the
    // probe's 3 seconds add to the 10 allowed below.
    const bool keychain = co_await keychainAvailable();
    if (!keychain) co_return co_await m_fallback->read(key);
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.get(), 10000);
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    // Thrown rather than answered as nullopt, so that a locked or failing keychain is not mistaken
    // for an empty one.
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
    // Removing what is not there succeeds, as it does in the file store.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw SecureStorageError("falha ao apagar do chaveiro do sistema");
}

}  // namespace vk
