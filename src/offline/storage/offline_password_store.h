#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The offline password, kept only as a bcrypt hash in the secure storage, and the lock after
// five wrong passwords in a row (900 seconds from the fifth, on the program's clock). Nothing
// is cached: every call reads the secure storage again. Refusals throw OfflineStateError with
// the sentence to show; secure-storage failures reach the caller (SecureStorageError), except
// while clearing the lock record.
class OfflinePasswordStore {
  public:
    OfflinePasswordStore() = delete;

    static constexpr int kMinLength = 4;
    static constexpr int kMaxAttempts = 5;
    static constexpr int kLockSeconds = 900;

    static QCoro::Task<bool> hasPassword();
    // Hashes the trimmed text (fresh salt, cost 10) and clears the lock record; fewer than 4
    // characters is refused.
    static QCoro::Task<void> setPassword(QString password);
    // Locked: refused at once, not counted. No password set: refused. Else the trimmed text is
    // checked: a match clears the count, a mismatch (a blank text included) counts one more.
    static QCoro::Task<bool> verify(QString password);

  private:
    static QCoro::Task<bool> isLocked();
    static QCoro::Task<void> registerFailedAttempt();
    static QCoro::Task<void> clearLock();
};

// The bcrypt hash (cost 10, "$2a$") of a password, computed off the UI thread.
QCoro::Task<QString> offlineHashPassword(QString password);
QCoro::Task<bool> offlineCheckPassword(QString password, QString storedHash);

}  // namespace vk
