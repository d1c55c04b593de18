/*
 * Sets and checks the offline password and counts wrong tries. Two entries in the secure storage
 * carry all the state: the hash, and a small JSON lock record with the attempt count and, once the
 * limit is reached, the end of the lock. verify consults the lock first, then the hash, and
 * finally either clears the record or raises the count. The bcrypt work runs on Qt's thread pool
 * while the calling coroutine waits.
 */
#include "offline/storage/offline_password_store.h"

#include "core/crypto/bcrypt.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "offline/models/offline_state_error.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_secure_keys.h"
#include "platform/secure_storage.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace offline_password_detail {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// An absent entry and one holding only whitespace count the same, so hasPassword and verify agree
// on when a password exists.
bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

// The key locked_until is written only when a lock starts. After two wrong tries the record holds
// attempts 2 and nothing else, which isLocked reads as counting but not locked.
QString lockRecord(qint64 attempts, const std::optional<QDateTime>& lockedUntil) {
    Json o = Json::object();
    o["attempts"] = attempts;
    if (lockedUntil) o["locked_until"] = toStd(offlineStoreTimeText(*lockedUntil));
    return QString::fromUtf8(dumpJson(o));
}

// A computer without the crypt library can neither set nor check the offline password: said as
// such, never as a wrong password (which would count towards the lock).
void requireBcrypt() {
    if (!crypto::bcryptAvailable())
        throw OfflineStateError(QStringLiteral(
            "A senha offline não pode ser usada neste computador: a biblioteca de senhas (libcrypt) "
            "está ausente. Reinstale o programa."));
}

}  // namespace offline_password_detail

// --- hashing ------------------------------------------------------------------------------------

QCoro::Task<QString> offlineHashPassword(QString password) {
    offline_password_detail::requireBcrypt();
    // Cost 10 takes tens of milliseconds on purpose: never on the UI thread.
    const auto job = [password]() -> std::optional<QString> { return crypto::bcryptHash(password.toUtf8()); };
    QFuture<std::optional<QString>> hashing = QtConcurrent::run(job);
    const std::optional<QString> hash = co_await hashing;
    // An empty result means that hashing failed. Throwing here stops setPassword before its write,
    // so the hash stored earlier stays in force.
    if (!hash) throw OfflineStateError(QStringLiteral("Nao foi possivel proteger a senha. Tente de novo."));
    co_return *hash;
}

QCoro::Task<bool> offlineCheckPassword(QString password, QString storedHash) {
    offline_password_detail::requireBcrypt();
    // Both strings are captured by value, so the pool thread works on its own copies.
    const auto job = [password, storedHash]() -> bool {
        return crypto::bcryptVerify(password.toUtf8(), storedHash);
    };
    QFuture<bool> checking = QtConcurrent::run(job);
    const bool same = co_await checking;
    co_return same;
}

// --- offline password ---------------------------------------------------------------------------

QCoro::Task<bool> OfflinePasswordStore::hasPassword() {
    const std::optional<QString> hash = co_await SecureStorage::instance().read(
        offline_password_detail::key(OfflineSecureKeys::passwordHash));
    co_return !offline_password_detail::isBlank(hash);
}

QCoro::Task<void> OfflinePasswordStore::setPassword(QString password) {
    // Trimming comes before the length check: "  ab  " counts as 2 characters and is refused,
    // while the inner blank of "ab c" counts and makes 4.
    const QString trimmed = password.trimmed();
    if (trimmed.size() < kMinLength)
        throw OfflineStateError(QStringLiteral("A senha offline deve ter pelo menos 4 caracteres."));
    const QString hash = co_await offlineHashPassword(trimmed);
    // The hash is written before the lock is cleared. If the write throws, the old password, the
    // count and any running lock all remain.
    co_await SecureStorage::instance().write(offline_password_detail::key(OfflineSecureKeys::passwordHash),
                                             hash);
    co_await clearLock();
}

QCoro::Task<bool> OfflinePasswordStore::verify(QString password) {
    // This call also removes a lock that has run out, so it must come before a failure is counted.
    // Otherwise the first wrong try after a lock would read 5, store 6 and lock again at once.
    if (co_await isLocked())
        throw OfflineStateError(
            QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente."));
    const std::optional<QString> hash = co_await SecureStorage::instance().read(
        offline_password_detail::key(OfflineSecureKeys::passwordHash));
    if (offline_password_detail::isBlank(hash))
        throw OfflineStateError(
            QStringLiteral("Defina a senha do modo offline em Configurações antes de usar."));
    // The password was hashed trimmed, so it is checked trimmed: typed as it was set, it passes.
    const QString typed = password.trimmed();
    // A blank text skips the bcrypt work and goes on as a mismatch.
    const bool same = !typed.isEmpty() && co_await offlineCheckPassword(typed, *hash);
    if (same) {
        co_await clearLock();
        co_return true;
    }
    // The new count is stored before the answer is given; if that write fails, the caller gets the
    // exception instead of false.
    co_await registerFailedAttempt();
    co_return false;
}

QCoro::Task<bool> OfflinePasswordStore::isLocked() {
    const std::optional<QString> record =
        co_await SecureStorage::instance().read(offline_password_detail::key(OfflineSecureKeys::lock));
    if (offline_password_detail::isBlank(record)) co_return false;
    const JsonObject lock = JsonObject::parse(record->toUtf8());
    if (!lock.isObject()) {
        // A record that cannot be read never locks anybody out.
        co_await clearLock();
        co_return false;
    }
    const QString untilText = lock.text("locked_until");
    // Without an end time the record only counts tries, so it is left in place for
    // registerFailedAttempt to continue from.
    if (untilText.isEmpty()) co_return false;
    const std::optional<QDateTime> until = parseOfflineStoreTime(untilText);
    // An end time that cannot be read drops the whole record, the count included.
    if (!until) {
        co_await clearLock();
        co_return false;
    }
    // The end itself is already free: with a lock from 12:00:00 to 12:15:00, a try at 12:14:59 is
    // refused and one at 12:15:00 goes through.
    if (Clock::instance().now() < *until) co_return true;
    // The lock has run out: counting starts again from zero.
    co_await clearLock();
    co_return false;
}

QCoro::Task<void> OfflinePasswordStore::registerFailedAttempt() {
    const std::optional<QString> record =
        co_await SecureStorage::instance().read(offline_password_detail::key(OfflineSecureKeys::lock));
    qint64 attempts = 0;
    if (!offline_password_detail::isBlank(record)) {
        const JsonObject lock = JsonObject::parse(record->toUtf8());
        bool ok = false;
        // ok stays false when the record is not an object, and a zero or negative count is ignored
        // as well; in each case counting starts from 0.
        const qint64 stored = lock.isObject() ? lock.text("attempts").toLongLong(&ok) : 0;
        if (ok && stored > 0) attempts = stored;
    }
    attempts += 1;
    std::optional<QDateTime> until;
    // With 4 stored, this try makes 5 and sets the end 900 seconds ahead. The test is >= so that a
    // stored count already past the limit also locks.
    if (attempts >= kMaxAttempts) until = Clock::instance().now().addSecs(kLockSeconds);
    co_await SecureStorage::instance().write(offline_password_detail::key(OfflineSecureKeys::lock),
                                             offline_password_detail::lockRecord(attempts, until));
}

// No exception leaves this method, so a storage failure here cannot turn a matching password in
// verify, or a hash just written by setPassword, into an error.
QCoro::Task<void> OfflinePasswordStore::clearLock() {
    try {
        co_await SecureStorage::instance().remove(offline_password_detail::key(OfflineSecureKeys::lock));
    } catch (...) {
        // Clearing is best effort: an old record is read as absent or runs out by itself.
    }
}

}  // namespace vk
