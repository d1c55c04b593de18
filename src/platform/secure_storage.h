#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {

class SecureStorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The operating system's store for secrets. Every operation may fail with SecureStorageError;
// the stores built on it catch that and keep working in memory.
class SecureStorage {
  public:
    virtual ~SecureStorage() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The process-wide store. Must be set (by the start-up wiring or a test) before use.
    static SecureStorage& instance();
    static void setInstance(SecureStorage* storage);
    static bool hasInstance();
};

// Kept in memory only: for tests, and for a process that has no other store.
class InMemorySecureStorage : public SecureStorage {
  public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Test switches: make the next operations fail.
    bool failReads = false;
    bool failWrites = false;
    QHash<QString, QString> values;
};

}  // namespace vk
