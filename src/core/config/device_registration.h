#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// What identifies this installation to the server.
struct DeviceRegistration {
    QString deviceId;                     // may be empty
    std::optional<int> tenantId;          // the company, as the server numbers it
    std::optional<QString> tenantCode;    // the code that scopes requests (codigo_cliente)
    std::optional<QString> sessionToken;  // used only when the session store holds no token

    bool hasTenant() const { return tenantId && *tenantId >= 1; }
    bool operator==(const DeviceRegistration&) const = default;

    // The code that scopes requests for a tenant: the decimal text of its id + 1000 (12 → "1012").
    static QString tenantCodeForId(int tenantId);
};

// Where the registration lives. It is provisioned when the workstation is set up, in the local
// configuration file (LocalAppConfigStore):
//   "device_registration_device_id"    text, the installation's id (absent or empty: none)
//   "device_registration_tenant_id"    integer (as a number or a text), the tenant's id
//   "device_registration_tenant_code"  text, optional; when absent the code comes from the
//                                      tenant id (id + 1000)
// A session token is a secret, so it never goes into that file: it lives in the secure storage
// under "device_registration_session_token".
// Never throws: unreadable parts count as absent and the failure goes to the debug console.
class DeviceRegistrationStore {
  public:
    static const QString kDeviceIdKey;
    static const QString kTenantIdKey;
    static const QString kTenantCodeKey;
    static const QString kSessionTokenSecureKey;

    // None when the workstation holds no registration at all.
    static QCoro::Task<std::optional<DeviceRegistration>> load();
    // Writes every field; empty or absent fields are removed. A tenant code equal to the one the
    // tenant id gives is not written, so the id stays the one source of it.
    static QCoro::Task<void> save(DeviceRegistration registration);

    // The file's three keys themselves, as the texts stored there ("" for none), for screens
    // that follow their change signal.
    static Setting<QString>& deviceIdSetting();
    static Setting<QString>& tenantIdSetting();
    static Setting<QString>& tenantCodeSetting();

    static void resetForTests();
};

}  // namespace vk
