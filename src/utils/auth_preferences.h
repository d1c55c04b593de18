#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// The remembered login, as the login screen shows it.
struct AuthStoredCredentials {
    bool remember = false;
    std::optional<QString> username;
    std::optional<QString> password;

    bool operator==(const AuthStoredCredentials&) const = default;
};

// Everything a login leaves on the workstation: the session token and its expiry, the API key
// that signs requests, the user's id, the tenant code (codigo_cliente) and the remembered login.
// One in-memory cache serves the whole process; it is filled from storage by the first caller.
//
// Every value lives in the secure storage. The remember-me flag, the remembered username and the
// tenant code are also backed up in the preference store, so the login screen still knows them
// when the secure storage cannot be read; the password and the session never go there.
//
// Nothing here throws: storage failures go to the debug console (never with a value) and the
// cached values keep working for the rest of the process.
class AuthPreferences {
  public:
    // Secure-storage keys.
    static const QString kRememberKey;       // "auth_remember_credentials"
    static const QString kUsernameKey;       // "auth_username"
    static const QString kPasswordKey;       // "auth_password"
    static const QString kCodigoKey;         // "auth_codigo_cliente"
    static const QString kApiKeyKey;         // "auth_api_key"
    static const QString kSessionTokenKey;   // "auth_session_token"
    static const QString kSessionExpiryKey;  // "auth_session_expiry"
    static const QString kUserIdKey;         // "auth_user_id"
    static const QString kPortalTokenKey;    // "portal_session_token"
    // Preference-store backup keys.
    static const QString kRememberBackupKey;  // "auth_remember_credentials_v2"
    static const QString kUsernameBackupKey;  // "auth_username_v2"
    static const QString kCodigoBackupKey;    // "auth_codigo_cliente_v2"

    static QCoro::Task<std::optional<QString>> getSessionToken();
    static QCoro::Task<std::optional<QDateTime>> getSessionExpiry();
    static QCoro::Task<std::optional<QString>> getApiKey();
    static QCoro::Task<std::optional<int>> getUserId();
    static QCoro::Task<std::optional<QString>> getCodigoCliente();
    static QCoro::Task<AuthStoredCredentials> load();

    // A token empty after trimming removes it; without an expiry the stored expiry is removed.
    static QCoro::Task<void> saveSessionToken(QString token, std::optional<QDateTime> expiry = std::nullopt);
    static QCoro::Task<void> saveApiKey(QString key);
    // An id absent or below 1 removes it.
    static QCoro::Task<void> saveUserId(std::optional<int> id);
    static QCoro::Task<void> saveCodigoCliente(QString code);
    // Turning it off also forgets the remembered username and password.
    static QCoro::Task<void> setRememberMe(bool remember);
    static QCoro::Task<void> clearRememberedLogin();
    static QCoro::Task<void> saveCredentials(QString username, QString password);
    // Forgets the session (token, expiry, user id, portal token); keeps the remembered login, the
    // API key and the tenant code.
    static QCoro::Task<void> clearSession();

    // The tenant code to show and to use: the device registration's (tenant id + 1000, stored
    // here when it differs) or else the stored one; none without either.
    static QCoro::Task<std::optional<QString>> resolveTenantDisplayCode();
    // The header label of a tenant code: "1012" and "vk 1012" give "VK-1012".
    static QString formatTenantDisplayLabel(const QString& code);

    // The preference-store backups themselves: the remember-me flag (false until a readable
    // flag is stored), the remembered username and the tenant code (as stored, "" for none).
    static Setting<bool>& rememberBackupSetting();
    static Setting<QString>& usernameBackupSetting();
    static Setting<QString>& codigoBackupSetting();

    static void resetForTests();
};

// A device id fit for a diagnostic line: its first 8 characters and "…", or "***" when short.
QString maskDeviceId(const QString& deviceId);

}  // namespace vk
