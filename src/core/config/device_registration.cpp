/*
 * Assembles the workstation's registration from two places and splits it up again on the way back.
 * The device id, tenant id and tenant code are texts held by three process-wide Setting objects,
 * while the session token goes through SecureStorage behind a process-wide cache. load() trims and
 * parses the raw texts and fills in a missing tenant code from the id; save() applies the same
 * rules in reverse, so what one leaves out the other can rebuild. The accessors hand out the very
 * Setting objects that load() and save() use, so a listener on changed() also hears of a save.
 */
#include "core/config/device_registration.h"

#include "core/config/setting.h"
#include "core/json/json_readers.h"
#include "platform/secure_storage.h"

#include <QDebug>

#include <cmath>

namespace vk {

const QString DeviceRegistrationStore::kDeviceIdKey = QStringLiteral("device_registration_device_id");
const QString DeviceRegistrationStore::kTenantIdKey = QStringLiteral("device_registration_tenant_id");
const QString DeviceRegistrationStore::kTenantCodeKey = QStringLiteral("device_registration_tenant_code");
const QString DeviceRegistrationStore::kSessionTokenSecureKey =
    QStringLiteral("device_registration_session_token");

namespace device_registration_detail {

// The secure value, once read successfully (an absent one is remembered as none), so that the
// request pipeline does not ask the keychain on every request.
struct TokenCache {
    bool loaded = false;
    std::optional<QString> token;
};

TokenCache& tokenCache() {
    static TokenCache cache;
    return cache;
}

// The three texts as the file holds them; the readers below give them their meaning.
struct Keys {
    Setting<QString> deviceId{localAppConfigBackend(), DeviceRegistrationStore::kDeviceIdKey, QString()};
    Setting<QString> tenantId{localAppConfigBackend(), DeviceRegistrationStore::kTenantIdKey, QString()};
    Setting<QString> tenantCode{localAppConfigBackend(), DeviceRegistrationStore::kTenantCodeKey, QString()};
};

// Built on first use and kept for the life of the process, so references handed out and signal
// connections made to these settings stay valid.
Keys& keys() {
    static Keys k;
    return k;
}

// The fallback is an empty text, so the text alone cannot tell an absent key from a stored "".
// isStored() can, but only after load() has run, hence the order.
QCoro::Task<std::optional<QString>> storedText(Setting<QString>& setting) {
    const QString text = co_await setting.load();
    if (!setting.isStored()) co_return std::nullopt;
    co_return text;
}

// Accepts "12", " 12 " and "12.0" as 12; "12.5", "abc" and an empty text give none. Zero and
// negative numbers pass here, and hasTenant() is what later refuses them.
std::optional<int> parseTenantId(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    bool ok = false;
    const int asInt = t.toInt(&ok);
    if (ok) return asInt;
    // A number written as 12.0 in the file.
    const std::optional<double> asDouble = json::readPointDecimal(t);
    // The bound lies below the largest int (2147483647), so the cast cannot overflow. The floor
    // test drops fractions instead of rounding them to some other tenant's id.
    if (asDouble && *asDouble == std::floor(*asDouble) && std::fabs(*asDouble) < 2e9)
        return static_cast<int>(*asDouble);
    return std::nullopt;
}

// Used on both reading and saving, so a text of blanks only counts as absent and " 77 " becomes
// "77".
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

QCoro::Task<std::optional<QString>> loadSessionToken() {
    TokenCache& cache = tokenCache();
    // A copy: QCoro moves from a non-const lvalue given to co_return, which would empty the cache.
    const std::optional<QString> cached = cache.token;
    if (cache.loaded) co_return cached;
    try {
        const QString key = DeviceRegistrationStore::kSessionTokenSecureKey;
        const std::optional<QString> stored = co_await SecureStorage::instance().read(key);
        cache.token = nonBlank(stored);
        // Set only after the read has returned. If it throws, the flag stays false and the next
        // call asks the secure storage again.
        cache.loaded = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "DeviceRegistrationStore.load: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
    const std::optional<QString> token = cache.token;
    co_return token;
}

}  // namespace device_registration_detail

QString DeviceRegistration::tenantCodeForId(int tenantId) {
    // Widened before the addition, so an id near the top of the int range does not overflow:
    // 2147483647 gives "2147484647".
    return QString::number(static_cast<qint64>(tenantId) + 1000);
}

QCoro::Task<std::optional<DeviceRegistration>> DeviceRegistrationStore::load() {
    const std::optional<QString> deviceId =
        co_await device_registration_detail::storedText(deviceIdSetting());
    const std::optional<QString> tenantId =
        co_await device_registration_detail::storedText(tenantIdSetting());
    const std::optional<QString> tenantCode =
        co_await device_registration_detail::storedText(tenantCodeSetting());
    DeviceRegistration reg;
    reg.deviceId = deviceId.value_or(QString()).trimmed();
    reg.tenantId = device_registration_detail::parseTenantId(tenantId);
    reg.tenantCode = device_registration_detail::nonBlank(tenantCode);
    // A stored code wins over the derived one. An id below 1 yields no code, although the id
    // itself stays in the result.
    if (!reg.tenantCode && reg.hasTenant())
        reg.tenantCode = DeviceRegistration::tenantCodeForId(*reg.tenantId);
    reg.sessionToken = co_await device_registration_detail::loadSessionToken();
    if (reg.deviceId.isEmpty() && !reg.tenantId && !reg.tenantCode && !reg.sessionToken)
        co_return std::nullopt;
    co_return reg;
}

QCoro::Task<void> DeviceRegistrationStore::save(DeviceRegistration registration) {
    const QString deviceId = registration.deviceId.trimmed();
    if (deviceId.isEmpty())
        co_await deviceIdSetting().clear();
    else
        co_await deviceIdSetting().set(deviceId);

    if (registration.tenantId) {
        const QString tenantId = QString::number(*registration.tenantId);
        co_await tenantIdSetting().set(tenantId);
    } else {
        co_await tenantIdSetting().clear();
    }

    const std::optional<QString> code = device_registration_detail::nonBlank(registration.tenantCode);
    // With tenant id 12, the code "1012" is derived and its key is cleared, while "77" is kept as
    // a code of its own. Without a valid tenant id nothing can be derived, so whatever code is
    // given gets stored.
    const bool derived = code && registration.hasTenant() &&
                         *code == DeviceRegistration::tenantCodeForId(*registration.tenantId);
    if (code && !derived)
        co_await tenantCodeSetting().set(*code);
    else
        co_await tenantCodeSetting().clear();

    const std::optional<QString> token = device_registration_detail::nonBlank(registration.sessionToken);
    device_registration_detail::TokenCache& cache = device_registration_detail::tokenCache();
    // The cache takes the new token before the secure storage is asked, so a load() that runs
    // during the write already sees it. If the write throws, the failure is only logged and this
    // process goes on with the new token.
    cache.token = token;
    cache.loaded = true;
    try {
        const QString key = kSessionTokenSecureKey;
        if (token)
            co_await SecureStorage::instance().write(key, *token);
        else
            co_await SecureStorage::instance().remove(key);
    } catch (const std::exception& e) {
        qDebug().noquote() << "DeviceRegistrationStore.save: " + QString::fromUtf8(e.what());
    }
}

Setting<QString>& DeviceRegistrationStore::deviceIdSetting() {
    return device_registration_detail::keys().deviceId;
}
Setting<QString>& DeviceRegistrationStore::tenantIdSetting() {
    return device_registration_detail::keys().tenantId;
}
Setting<QString>& DeviceRegistrationStore::tenantCodeSetting() {
    return device_registration_detail::keys().tenantCode;
}

// Drops only what is held in memory; the file and the secure storage keep their contents and are
// read again by the next load(). unload() puts the fallbacks back without emitting changed().
void DeviceRegistrationStore::resetForTests() {
    device_registration_detail::tokenCache() = device_registration_detail::TokenCache{};
    device_registration_detail::keys().deviceId.unload();
    device_registration_detail::keys().tenantId.unload();
    device_registration_detail::keys().tenantCode.unload();
}

}  // namespace vk
