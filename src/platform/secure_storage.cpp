/*
 * Keeps the process-wide pointer to the secret store and implements the variant that holds its
 * values in a hash. instance() hands out the pointer given to setInstance, or the static fallback,
 * which hasInstance() doesn't count as set.
 */
#include "platform/secure_storage.h"

namespace vk {

namespace {
SecureStorage* g_storage = nullptr;
}

SecureStorage& SecureStorage::instance() {
    if (!g_storage) {
        // A store that forgets at exit beats a crash; the start-up wiring always sets one.
        static InMemorySecureStorage fallback;
        return fallback;
    }
    return *g_storage;
}

void SecureStorage::setInstance(SecureStorage* storage) {
    g_storage = storage;
}
bool SecureStorage::hasInstance() {
    return g_storage != nullptr;
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) {
    // Thrown inside a coroutine, so the task holds the exception and the caller meets it on
    // awaiting.
    if (failReads) throw SecureStorageError("leitura do armazenamento seguro falhou");
    auto it = values.constFind(key);
    if (it == values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStorage::write(QString key, QString value) {
    if (failWrites) throw SecureStorageError("gravação no armazenamento seguro falhou");
    values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStorage::remove(QString key) {
    if (failWrites) throw SecureStorageError("gravação no armazenamento seguro falhou");
    // Removing a key that was never stored succeeds too.
    values.remove(key);
    co_return;
}

}  // namespace vk
