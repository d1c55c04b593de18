#include "core/auth/permission_service.h"

#include "core/auth/permission_catalog.h"

namespace vk {

namespace {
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
}  // namespace

void PermissionService::setFromLogin(bool master, const QStringList& codes, bool listGiven,
                                     const QString& privilege) {
    g_master = master;
    if (master) {
        replaceGranted(PermissionCatalog::allCodes());
    } else if (listGiven || !codes.isEmpty()) {
        // An explicit empty list grants nothing: the profile says so, the defaults do not apply.
        replaceGranted(codes);
    } else {
        replaceGranted(PermissionCatalog::permissionsForPrivilege(privilege));
    }
    g_loaded = true;
}

bool PermissionService::has(const QString& code) {
    if (!g_loaded) return false;
    if (g_master) return true;
    return !code.isEmpty() && g_granted.contains(code);
}

QStringList PermissionService::granted() {
    return g_grantedOrder;
}
bool PermissionService::isMaster() {
    return g_master;
}
bool PermissionService::isLoaded() {
    return g_loaded;
}

void PermissionService::clear() {
    g_master = false;
    g_grantedOrder.clear();
    g_granted.clear();
    g_loaded = false;
}

}  // namespace vk
