/*
 * Reads and writes the restricted-mode flag and the reveal password through the process-wide
 * SecureStorage; nothing is cached here, so each call goes to the store. save() is the checked way
 * in: it validates, stores the password through storeRevealPassword() and writes the flag last.
 * The password is kept under two keys, itself and its hash, and either one counts as a password
 * being set.
 */
#include "offline/storage/offline_restricted_settings_store.h"

#include "offline/models/offline_state_error.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_secure_keys.h"
#include "platform/secure_storage.h"

namespace vk {

namespace offline_restricted_detail {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// An absent entry and one holding only spaces are treated alike.
bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

}  // namespace offline_restricted_detail

// --- restricted mode ----------------------------------------------------------------------------

QCoro::Task<bool> OfflineRestrictedSettingsStore::isRestricted() {
    const std::optional<QString> flag = co_await SecureStorage::instance().read(
        offline_restricted_detail::key(OfflineSecureKeys::restrictedMode));
    if (!flag) co_return false;
    const QString t = flag->trimmed();
    // " True " and "1" read as on; "0", "yes" and an empty value read as off.
    co_return t == QLatin1String("1") || t.toLower() == QLatin1String("true");
}

QCoro::Task<void> OfflineRestrictedSettingsStore::setRestricted(bool on) {
    co_await SecureStorage::instance().write(
        offline_restricted_detail::key(OfflineSecureKeys::restrictedMode),
        on ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<bool> OfflineRestrictedSettingsStore::hasRevealPassword() {
    const std::optional<QString> clear = co_await SecureStorage::instance().read(
        offline_restricted_detail::key(OfflineSecureKeys::revealPassword));
    if (!offline_restricted_detail::isBlank(clear)) co_return true;
    const std::optional<QString> hash = co_await SecureStorage::instance().read(
        offline_restricted_detail::key(OfflineSecureKeys::revealPasswordHash));
    // The hash alone is enough here, so a true answer does not promise that getRevealPassword()
    // returns a value.
    co_return !offline_restricted_detail::isBlank(hash);
}

QCoro::Task<std::optional<QString>> OfflineRestrictedSettingsStore::getRevealPassword() {
    const std::optional<QString> clear = co_await SecureStorage::instance().read(
        offline_restricted_detail::key(OfflineSecureKeys::revealPassword));
    if (!clear) co_return std::nullopt;
    const QString trimmed = clear->trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    co_return trimmed;
}

QCoro::Task<void> OfflineRestrictedSettingsStore::storeRevealPassword(QString password) {
    // Hashed first: a hashing failure then writes nothing.
    const QString hash = co_await offlineHashPassword(password);
    co_await SecureStorage::instance().write(
        offline_restricted_detail::key(OfflineSecureKeys::revealPassword), password);
    co_await SecureStorage::instance().write(
        offline_restricted_detail::key(OfflineSecureKeys::revealPasswordHash), hash);
}

QCoro::Task<void> OfflineRestrictedSettingsStore::save(bool restricted, QString password, QString confirm) {
    const QString typed = password.trimmed();
    const QString confirmation = confirm.trimmed();
    // With no password typed, the confirmation is ignored and a stored password stays as it is.
    if (!typed.isEmpty()) {
        // The length is taken after trimming: " abc " counts as 3 and is refused, "abcd" passes.
        if (typed.size() < kMinLength)
            throw OfflineStateError(QStringLiteral("A senha do cupom deve ter pelo menos 4 caracteres."));
        if (typed != confirmation)
            throw OfflineStateError(QStringLiteral("As senhas do cupom nao coincidem."));
        // Stored before the flag, so a failure here throws before restricted mode is switched on.
        co_await storeRevealPassword(typed);
    } else if (restricted && !co_await hasRevealPassword()) {
        throw OfflineStateError(QStringLiteral(
            "Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina."));
    }
    co_await setRestricted(restricted);
}

}  // namespace vk
