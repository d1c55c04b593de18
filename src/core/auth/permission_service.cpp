#include "core/auth/permission_service.h"

#include "core/auth/permission_catalog.h"

namespace vk {

namespace permission_service_detail {
QStringList g_grantedOrder;
QSet<QString> g_granted;
bool g_master = false;
bool g_loaded = false;

void replaceGranted(const QStringList& codes) {
    g_grantedOrder.clear();
    g_granted.clear();
    for (const QString& raw : codes) {
        const QString code = raw.trimmed();
        if (code.isEmpty() || g_granted.contains(code)) continue;
        g_granted.insert(code);
        g_grantedOrder.append(code);
    }
}
}  // namespace permission_service_detail

void PermissionService::setFromLogin(bool master, const QStringList& codes, bool listGiven,
                                     const QString& privilege) {
    permission_service_detail::g_master = master;
    if (master) {
        permission_service_detail::replaceGranted(PermissionCatalog::allCodes());
    } else if (listGiven || !codes.isEmpty()) {
        // An explicit empty list grants nothing: the profile says so, the defaults do not apply.
        permission_service_detail::replaceGranted(codes);
    } else {
        permission_service_detail::replaceGranted(PermissionCatalog::permissionsForPrivilege(privilege));
    }
    permission_service_detail::g_loaded = true;
}

bool PermissionService::has(const QString& code) {
    if (!permission_service_detail::g_loaded) return false;
    if (permission_service_detail::g_master) return true;
    return !code.isEmpty() && permission_service_detail::g_granted.contains(code);
}

QStringList PermissionService::granted() {
    return permission_service_detail::g_grantedOrder;
}
bool PermissionService::isMaster() {
    return permission_service_detail::g_master;
}
bool PermissionService::isLoaded() {
    return permission_service_detail::g_loaded;
}

void PermissionService::clear() {
    permission_service_detail::g_master = false;
    permission_service_detail::g_grantedOrder.clear();
    permission_service_detail::g_granted.clear();
    permission_service_detail::g_loaded = false;
}

}  // namespace vk
