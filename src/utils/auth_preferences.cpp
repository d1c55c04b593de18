/*
 * Keeps login, session and tenant values in one process-wide cache, filled from secure storage on
 * first use. Readers and writers wait for that fill; a writer then changes the cache and marks the
 * fields as written before it suspends again, and only afterwards updates storage. The remember
 * flag, username and tenant code also have a backup in the preference store, which the fill uses
 * when the secure values are missing. Secure storage failures are logged and not passed on, so the
 * cache can be ahead of what is stored.
 */
#include "utils/auth_preferences.h"

#include "core/config/device_registration.h"
#include "core/config/setting.h"
#include "platform/secure_storage.h"
#include "utils/preference_setting.h"

#include <QDebug>
#include <QRegularExpression>

namespace vk {

// These names are the storage keys themselves: changing one leaves the value saved under the old
// name unread.
const QString AuthPreferences::kRememberKey = QStringLiteral("auth_remember_credentials");
const QString AuthPreferences::kUsernameKey = QStringLiteral("auth_username");
const QString AuthPreferences::kPasswordKey = QStringLiteral("auth_password");
const QString AuthPreferences::kCodigoKey = QStringLiteral("auth_codigo_cliente");
const QString AuthPreferences::kApiKeyKey = QStringLiteral("auth_api_key");
const QString AuthPreferences::kSessionTokenKey = QStringLiteral("auth_session_token");
const QString AuthPreferences::kSessionExpiryKey = QStringLiteral("auth_session_expiry");
const QString AuthPreferences::kUserIdKey = QStringLiteral("auth_user_id");
// This key has no field in the cache; clearSession removes it together with the rest of the
// session.
const QString AuthPreferences::kPortalTokenKey = QStringLiteral("portal_session_token");
// The three backup keys belong to the preference store, not to secure storage. Password, API key
// and session token have no counterpart here.
const QString AuthPreferences::kRememberBackupKey = QStringLiteral("auth_remember_credentials_v2");
const QString AuthPreferences::kUsernameBackupKey = QStringLiteral("auth_username_v2");
const QString AuthPreferences::kCodigoBackupKey = QStringLiteral("auth_codigo_cliente_v2");

namespace auth_preferences_detail {

// An unset member means that nothing usable was found or that the value was cleared; a failed read
// looks the same as a missing key.
struct Values {
    std::optional<bool> remember;
    std::optional<int> userId;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> tenantCode;
    std::optional<QString> apiKey;
    std::optional<QString> sessionToken;
    std::optional<QDateTime> sessionExpiry;
};

// One bit for each member of Values, combined with | when a writer changes several at once: token
// and expiry together are 64 | 128 = 192. A new member of Values needs its own bit, a take() line
// in hydrate() and a mark in its writers.
enum Field : unsigned {
    fRemember = 1u << 0,
    fUserId = 1u << 1,
    fUsername = 1u << 2,
    fPassword = 1u << 3,
    fTenantCode = 1u << 4,
    fApiKey = 1u << 5,
    fSessionToken = 1u << 6,
    fSessionExpiry = 1u << 7,
};

struct Cache {
    // Becomes true only at the end of a complete fill.
    bool hydrated = false;
    Values values;
    // Fields a writer has set. A fill from storage that was already running when the writer ran
    // read the older stored value, and must not put it back over the newer one.
    unsigned written = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

struct Backups {
    Setting<bool> remember{preferenceStoreBackend(), AuthPreferences::kRememberBackupKey, false};
    Setting<QString> username{preferenceStoreBackend(), AuthPreferences::kUsernameBackupKey, QString()};
    Setting<QString> codigo{preferenceStoreBackend(), AuthPreferences::kCodigoBackupKey, QString()};
};

// Built on the first call, so the preference backend is not asked for before a backup is needed.
// The public backup accessors return references into this same object.
Backups& backups() {
    static Backups b;
    return b;
}

// Bits are only added here and stay set until resetForTests. Callers must mark in the same stretch
// as the assignment, with no co_await between, or a fill ending in that gap could put the older
// value back.
void markWritten(unsigned fields) {
    cache().written |= fields;
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

// The key is taken by value so that the coroutine owns it while it is suspended. A failure becomes
// nullopt, which lets hydrate() go on with the remaining keys.
QCoro::Task<std::optional<QString>> readSecureOrNull(QString key) {
    try {
        const std::optional<QString> value = co_await SecureStorage::instance().read(key);
        co_return value;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("AuthPreferences: falha ao ler ") + key + QStringLiteral(": ") +
                                  errorText(e);
    }
    co_return std::nullopt;
}

// The secure flag when it reads "true" or "false"; anything else takes the backup flag.
QCoro::Task<bool> readRememberFlag() {
    try {
        const QString key = AuthPreferences::kRememberKey;
        const std::optional<QString> stored = co_await SecureStorage::instance().read(key);
        // The match is exact: a missing value, "True" or "true " with a trailing space all go on
        // to the backup flag.
        if (stored == QLatin1String("true")) co_return true;
        if (stored == QLatin1String("false")) co_return false;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("AuthPreferences: falha ao ler remember: ") + errorText(e);
    }
    // Placed after the handler because C++ does not allow co_await inside a catch block. This load
    // is outside the try, so an exception from it reaches the caller.
    co_return co_await backups().remember.load();
}

// Fills gaps in v, which must outlive the call; hydrate() awaits it at once. The tenant code is
// restored whatever the remember flag says, but the username only when the backup flag is true.
QCoro::Task<void> applyPrefsBackupFallback(Values& v) {
    const bool remember = co_await backups().remember.load();
    const QString username = (co_await backups().username.load()).trimmed();
    const QString codigo = (co_await backups().codigo.load()).trimmed();
    if (isBlank(v.tenantCode) && !codigo.isEmpty()) v.tenantCode = codigo;
    if (remember) {
        // A true backup flag wins even over a stored "false". With a backup username "ana", the
        // result is remember on, username "ana" and no password, since hydrate() has by then
        // skipped the secure login keys. This is why the writers must keep both flags in step.
        v.remember = true;
        if (isBlank(v.username) && !username.isEmpty()) v.username = username;
    }
}

// Collects everything in a local Values across many suspensions and touches the cache only at the
// end, so other coroutines do not see a half-filled cache.
QCoro::Task<void> hydrate() {
    Values v;
    // Read first because it decides below whether the username and password are read at all.
    v.remember = co_await readRememberFlag();
    v.tenantCode = co_await readSecureOrNull(AuthPreferences::kCodigoKey);
    v.apiKey = co_await readSecureOrNull(AuthPreferences::kApiKeyKey);
    v.sessionToken = co_await readSecureOrNull(AuthPreferences::kSessionTokenKey);

    const std::optional<QString> userIdText = co_await readSecureOrNull(AuthPreferences::kUserIdKey);
    if (userIdText) {
        bool ok = false;
        const int id = userIdText->trimmed().toInt(&ok);
        // Text that is not an integer leaves the id unset instead of turning it into 0.
        if (ok) v.userId = id;
    }

    const std::optional<QString> expiryText = co_await readSecureOrNull(AuthPreferences::kSessionExpiryKey);
    if (expiryText && !expiryText->trimmed().isEmpty()) {
        // Must be the same format that saveSessionToken writes; text that does not parse leaves
        // the expiry unset.
        const QDateTime expiry = QDateTime::fromString(expiryText->trimmed(), Qt::ISODateWithMs);
        if (expiry.isValid()) v.sessionExpiry = expiry;
    }

    if (v.remember.value_or(false)) {
        v.username = co_await readSecureOrNull(AuthPreferences::kUsernameKey);
        v.password = co_await readSecureOrNull(AuthPreferences::kPasswordKey);
    }

    // Runs after the secure reads because it fills only what they left blank.
    co_await applyPrefsBackupFallback(v);

    Cache& c = cache();
    // Copies a field unless a writer has already set it. Example: two fills overlap, the first
    // ends, saveApiKey stores a new key and sets fApiKey, then the second fill ends with the old
    // key; the bit makes it skip that field and still fill the others.
    const auto take = [&c](unsigned field, auto& target, const auto& value) {
        if (!(c.written & field)) target = value;
    };
    take(fRemember, c.values.remember, v.remember);
    take(fUserId, c.values.userId, v.userId);
    take(fUsername, c.values.username, v.username);
    take(fPassword, c.values.password, v.password);
    take(fTenantCode, c.values.tenantCode, v.tenantCode);
    take(fApiKey, c.values.apiKey, v.apiKey);
    take(fSessionToken, c.values.sessionToken, v.sessionToken);
    take(fSessionExpiry, c.values.sessionExpiry, v.sessionExpiry);
    // Set last, so a fill that ends in an exception leaves it false and the next caller tries
    // again.
    c.hydrated = true;
}

// Does not join a fill already under way: callers that arrive before the first one ends each start
// their own. The written bits keep the later fills from undoing a writer's change.
QCoro::Task<void> ensureHydrated() {
    if (!cache().hydrated) co_await hydrate();
}

// Each step is tried on its own, so one failing key does not keep the others as they were.
QCoro::Task<void> writeSecure(QString key, QString value, QString logPrefix) {
    try {
        co_await SecureStorage::instance().write(key, value);
    } catch (const std::exception& e) {
        // The failure ends here and the caller is not told: the cache keeps the new value for this
        // process, while the next start reads whatever storage still holds. The prefix names the
        // public method that asked for the write.
        qDebug().noquote() << logPrefix + errorText(e);
    }
}

// Handles failures as writeSecure does, so a key that could not be removed can come back with the
// next process's fill.
QCoro::Task<void> removeSecure(QString key, QString logPrefix) {
    try {
        co_await SecureStorage::instance().remove(key);
    } catch (const std::exception& e) {
        qDebug().noquote() << logPrefix + errorText(e);
    }
}

// Brings the preference store in line with the values passed, which are copies because the
// coroutine suspends between steps. There is no try here, so an exception from a setting reaches
// the caller and skips the later steps.
QCoro::Task<void> writePrefsBackup(std::optional<QString> tenantCode, bool remember,
                                   std::optional<QString> username) {
    co_await backups().remember.set(remember);
    const QString user = username.value_or(QString()).trimmed();
    // The username is kept only while login is remembered; with remember off, or a blank name, the
    // old backup name is cleared.
    if (remember && !user.isEmpty())
        co_await backups().username.set(user);
    else
        co_await backups().username.clear();
    // An empty code leaves the backup as it was: it is what the next login needs.
    const QString code = tenantCode.value_or(QString()).trimmed();
    if (!code.isEmpty()) co_await backups().codigo.set(code);
}

// Tests for empty text without trimming, so "  " counts as a value; saveSessionToken and
// saveApiKey trim before they call it.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace auth_preferences_detail

// Readers hand out copies held in locals: QCoro moves from a non-const lvalue given to co_return,
// which would empty the cache itself.
QCoro::Task<std::optional<QString>> AuthPreferences::getSessionToken() {
    co_await auth_preferences_detail::ensureHydrated();
    const auto value = auth_preferences_detail::cache().values.sessionToken;
    co_return value;
}

// The expiry is returned as stored and is not compared with the clock, so a time already past
// comes back like any other.
QCoro::Task<std::optional<QDateTime>> AuthPreferences::getSessionExpiry() {
    co_await auth_preferences_detail::ensureHydrated();
    const auto value = auth_preferences_detail::cache().values.sessionExpiry;
    co_return value;
}

QCoro::Task<std::optional<QString>> AuthPreferences::getApiKey() {
    co_await auth_preferences_detail::ensureHydrated();
    const auto value = auth_preferences_detail::cache().values.apiKey;
    co_return value;
}

QCoro::Task<std::optional<int>> AuthPreferences::getUserId() {
    co_await auth_preferences_detail::ensureHydrated();
    const auto value = auth_preferences_detail::cache().values.userId;
    co_return value;
}

QCoro::Task<std::optional<QString>> AuthPreferences::getCodigoCliente() {
    co_await auth_preferences_detail::ensureHydrated();
    const auto value = auth_preferences_detail::cache().values.tenantCode;
    co_return value;
}

QCoro::Task<AuthStoredCredentials> AuthPreferences::load() {
    co_await auth_preferences_detail::ensureHydrated();
    // A reference is enough here because nothing suspends between this line and the copies below.
    // The password can be missing while remember is true, for example when the login came from the
    // backup.
    const auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    AuthStoredCredentials credentials;
    credentials.remember = v.remember.value_or(false);
    credentials.username = v.username;
    credentials.password = v.password;
    co_return credentials;
}

// Writers fill the cache from storage first: a writer that ran before any reader would otherwise
// leave the other values unread for the whole process, and back up an empty login over the
// remembered one.
QCoro::Task<void> AuthPreferences::saveSessionToken(QString token, std::optional<QDateTime> expiry) {
    co_await auth_preferences_detail::ensureHydrated();
    const QString trimmed = token.trimmed();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    // A blank token counts as none and is removed from storage below.
    v.sessionToken = auth_preferences_detail::nonEmpty(trimmed);
    // Each call replaces both values: saving without a valid expiry drops the previous one instead
    // of leaving it beside the new token.
    v.sessionExpiry = expiry && expiry->isValid() ? expiry : std::nullopt;
    // Marked before the first storage write, so readers already get the new session while those
    // writes are pending.
    auth_preferences_detail::markWritten(auth_preferences_detail::fSessionToken |
                                         auth_preferences_detail::fSessionExpiry);

    const QString prefix = QStringLiteral("AuthPreferences.saveSessionToken: falha ao gravar: ");
    if (trimmed.isEmpty())
        co_await auth_preferences_detail::removeSecure(kSessionTokenKey, prefix);
    else
        co_await auth_preferences_detail::writeSecure(kSessionTokenKey, trimmed, prefix);
    if (expiry && expiry->isValid())
        co_await auth_preferences_detail::writeSecure(kSessionExpiryKey, expiry->toString(Qt::ISODateWithMs),
                                                      prefix);
    else
        co_await auth_preferences_detail::removeSecure(kSessionExpiryKey, prefix);
}

// A blank key means removal, in the cache and in secure storage alike. The API key is not part of
// the preference backup.
QCoro::Task<void> AuthPreferences::saveApiKey(QString key) {
    co_await auth_preferences_detail::ensureHydrated();
    const QString trimmed = key.trimmed();
    auth_preferences_detail::cache().values.apiKey = auth_preferences_detail::nonEmpty(trimmed);
    auth_preferences_detail::markWritten(auth_preferences_detail::fApiKey);

    const QString prefix = QStringLiteral("AuthPreferences.saveApiKey: falha ao gravar: ");
    if (trimmed.isEmpty())
        co_await auth_preferences_detail::removeSecure(kApiKeyKey, prefix);
    else
        co_await auth_preferences_detail::writeSecure(kApiKeyKey, trimmed, prefix);
}

QCoro::Task<void> AuthPreferences::saveUserId(std::optional<int> id) {
    co_await auth_preferences_detail::ensureHydrated();
    // Ids start at 1: 0 or a negative number is treated as no id and removes the stored one.
    if (id && *id < 1) id.reset();
    auth_preferences_detail::cache().values.userId = id;
    auth_preferences_detail::markWritten(auth_preferences_detail::fUserId);

    const QString prefix = QStringLiteral("AuthPreferences.saveUserId: falha ao gravar: ");
    if (id)
        co_await auth_preferences_detail::writeSecure(kUserIdKey, QString::number(*id), prefix);
    else
        co_await auth_preferences_detail::removeSecure(kUserIdKey, prefix);
}

QCoro::Task<void> AuthPreferences::saveCodigoCliente(QString code) {
    co_await auth_preferences_detail::ensureHydrated();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    // The code is kept as given, without trimming; only the backup copy is trimmed.
    v.tenantCode = auth_preferences_detail::nonEmpty(code);
    auth_preferences_detail::markWritten(auth_preferences_detail::fTenantCode);
    // Copied before the first suspension because v refers to the shared cache, which another
    // coroutine may change while the writes run.
    const std::optional<QString> username = v.username;
    const bool remember = v.remember.value_or(false);

    const QString prefix = QStringLiteral("AuthPreferences.saveCodigoCliente: falha ao gravar: ");
    if (code.isEmpty())
        co_await auth_preferences_detail::removeSecure(kCodigoKey, prefix);
    else
        co_await auth_preferences_detail::writeSecure(kCodigoKey, code, prefix);
    // With an empty code the secure key is gone but the backup code stays, so the next process's
    // fill takes the tenant code from the backup.
    co_await auth_preferences_detail::writePrefsBackup(auth_preferences_detail::nonEmpty(code), remember,
                                                       username);
}

QCoro::Task<void> AuthPreferences::setRememberMe(bool remember) {
    co_await auth_preferences_detail::ensureHydrated();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    v.remember = remember;
    auth_preferences_detail::markWritten(auth_preferences_detail::fRemember);
    const std::optional<QString> tenantCode = v.tenantCode;
    // Turning remember off passes no username, and the backup name is cleared with the flag.
    const std::optional<QString> username = remember ? v.username : std::nullopt;

    const QString prefix = QStringLiteral("AuthPreferences.setRememberMe: falha ao gravar: ");
    const QString flag = remember ? QStringLiteral("true") : QStringLiteral("false");
    co_await auth_preferences_detail::writeSecure(kRememberKey, flag, prefix);
    // Must follow the flag: a backup left at true would switch remember on again at the next fill,
    // as applyPrefsBackupFallback lets it win.
    co_await auth_preferences_detail::writePrefsBackup(tenantCode, remember, username);
    // Turning the flag off also forgets the login itself. Turning it on stores no credentials;
    // that is the work of saveCredentials.
    if (!remember) co_await clearRememberedLogin();
}

// Forgets username, password and flag but leaves the tenant code, session and API key alone. Every
// step is attempted even if an earlier secure removal fails.
QCoro::Task<void> AuthPreferences::clearRememberedLogin() {
    co_await auth_preferences_detail::ensureHydrated();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    v.username.reset();
    v.password.reset();
    v.remember = false;
    auth_preferences_detail::markWritten(auth_preferences_detail::fUsername |
                                         auth_preferences_detail::fPassword |
                                         auth_preferences_detail::fRemember);
    const std::optional<QString> tenantCode = v.tenantCode;

    const QString prefix = QStringLiteral("AuthPreferences.clearRememberedLogin: falha ao limpar: ");
    co_await auth_preferences_detail::removeSecure(kUsernameKey, prefix);
    co_await auth_preferences_detail::removeSecure(kPasswordKey, prefix);
    const QString flag = QStringLiteral("false");
    co_await auth_preferences_detail::writeSecure(kRememberKey, flag, prefix);
    // Clears the backup flag and name too, otherwise the next fill would bring the username back.
    // The tenant code is passed along so its backup is refreshed, not lost.
    co_await auth_preferences_detail::writePrefsBackup(tenantCode, false, std::nullopt);
}

// Saving credentials implies remember. Both texts are stored exactly as given, since spaces may
// belong to a password; only the backup username is trimmed, and the password has no backup.
QCoro::Task<void> AuthPreferences::saveCredentials(QString username, QString password) {
    co_await auth_preferences_detail::ensureHydrated();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    v.username = username;
    v.password = password;
    v.remember = true;
    auth_preferences_detail::markWritten(auth_preferences_detail::fUsername |
                                         auth_preferences_detail::fPassword |
                                         auth_preferences_detail::fRemember);
    // Taken before the writes suspend, so the backup gets the code that was current when the
    // credentials were saved.
    const std::optional<QString> tenantCode = v.tenantCode;

    const QString prefix = QStringLiteral("AuthPreferences.saveCredentials: falha ao gravar credenciais: ");
    co_await auth_preferences_detail::writeSecure(kUsernameKey, username, prefix);
    co_await auth_preferences_detail::writeSecure(kPasswordKey, password, prefix);
    const QString flag = QStringLiteral("true");
    co_await auth_preferences_detail::writeSecure(kRememberKey, flag, prefix);
    // Even when the secure writes failed, the username and the flag survive in the backup.
    const std::optional<QString> user = username;
    co_await auth_preferences_detail::writePrefsBackup(tenantCode, true, user);
}

// Ends the session only: the API key, tenant code and remembered login stay, so the next login can
// still be prefilled.
QCoro::Task<void> AuthPreferences::clearSession() {
    co_await auth_preferences_detail::ensureHydrated();
    auth_preferences_detail::Values& v = auth_preferences_detail::cache().values;
    v.sessionToken.reset();
    v.sessionExpiry.reset();
    v.userId.reset();
    auth_preferences_detail::markWritten(auth_preferences_detail::fSessionToken |
                                         auth_preferences_detail::fSessionExpiry |
                                         auth_preferences_detail::fUserId);

    const QString prefix = QStringLiteral("AuthPreferences.clearSession: falha ao limpar: ");
    co_await auth_preferences_detail::removeSecure(kSessionTokenKey, prefix);
    co_await auth_preferences_detail::removeSecure(kSessionExpiryKey, prefix);
    // Has no cache field to reset and no bit to mark, so the stored key is all there is to remove.
    co_await auth_preferences_detail::removeSecure(kPortalTokenKey, prefix);
    co_await auth_preferences_detail::removeSecure(kUserIdKey, prefix);
}

// The device registration outranks the stored code. A tenant id of 1 or more yields the code, and
// a stored code that differs is corrected on the way; without such an id the stored code is used,
// or nullopt when it is blank.
QCoro::Task<std::optional<QString>> AuthPreferences::resolveTenantDisplayCode() {
    std::optional<int> tenantId;
    try {
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        if (registration) tenantId = registration->tenantId;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("AuthPreferences.resolveTenantDisplayCode: ") +
                                  auth_preferences_detail::errorText(e);
    }
    const std::optional<QString> stored = co_await getCodigoCliente();
    const QString storedCode = stored.value_or(QString()).trimmed();
    if (tenantId && *tenantId >= 1) {
        const QString code = DeviceRegistration::tenantCodeForId(*tenantId);
        // Written only on a difference, so repeated calls do not write storage each time.
        // saveCodigoCliente updates the cache, secure storage and backup together.
        if (storedCode != code) co_await saveCodigoCliente(code);
        co_return code;
    }
    if (storedCode.isEmpty()) co_return std::nullopt;
    co_return storedCode;
}

// Gives one spelling for codes typed with or without the prefix: "vk-123", "VK 123", "vk123" and
// "123" all become "VK-123". The part after the prefix keeps its case, so "vk-ab" gives "VK-ab".
QString AuthPreferences::formatTenantDisplayLabel(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return QString();
    // Anchored at the start and taking at most one separator, so only a leading prefix goes:
    // "vk--5" becomes "VK--5". Static, so the pattern is built once.
    static const QRegularExpression productPrefix(QStringLiteral("^vk[\\s-]?"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString rest = trimmed;
    const QRegularExpressionMatch match = productPrefix.match(rest);
    if (match.hasMatch()) rest = rest.mid(match.capturedLength());
    // The text was only the prefix: "vk" gives "VK", not a label with nothing after the dash.
    if (rest.isEmpty()) return trimmed.toUpper();
    return QStringLiteral("VK-") + rest;
}

// These three return the live setting objects, not copies. A value set through them does not reach
// a cache that is already filled.
Setting<bool>& AuthPreferences::rememberBackupSetting() {
    return auth_preferences_detail::backups().remember;
}
Setting<QString>& AuthPreferences::usernameBackupSetting() {
    return auth_preferences_detail::backups().username;
}
Setting<QString>& AuthPreferences::codigoBackupSetting() {
    return auth_preferences_detail::backups().codigo;
}

void AuthPreferences::resetForTests() {
    // Replacing the whole object also clears hydrated and the written bits; with old bits left
    // set, the next fill would skip those fields and leave them unset.
    auth_preferences_detail::cache() = auth_preferences_detail::Cache{};
    auth_preferences_detail::backups().remember.unload();
    auth_preferences_detail::backups().username.unload();
    auth_preferences_detail::backups().codigo.unload();
}

QString maskDeviceId(const QString& deviceId) {
    const QString trimmed = deviceId.trimmed();
    // An id of 8 characters or fewer would be shown whole, so it becomes "***", as does an empty
    // one; "abcdefghij" gives "abcdefgh…".
    if (trimmed.size() > 8) return trimmed.left(8) + QStringLiteral("…");
    return QStringLiteral("***");
}

}  // namespace vk
