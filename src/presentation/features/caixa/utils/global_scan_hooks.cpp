/*
 * Decides whether scanned codes are taken and builds the route a scan leads to, without state of
 * its own.
 */
#include "presentation/features/caixa/utils/global_scan_hooks.h"

#include "core/auth/access_control.h"
#include "core/routing/route_location.h"

namespace vk {

bool GlobalScanHooks::captureEnabled(const AuthState& state) {
    if (!state.isAuthenticated() || !state.user) return false;
    if (AccessControl::isBalanceiroLike(state.user)) return false;
    return AccessControl::canAccessCaixa(state.user);
}

QString GlobalScanHooks::cashDeskRouteForScan(const QString& code, qint64 nowMs) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return QString();
    // The code goes in trimmed, so " A1 " and "A1" give the same authCode and just nowMs tells two
    // scans apart.
    const QueryItems query{{QStringLiteral("authCode"), trimmed},
                           {QStringLiteral("_scan"), QString::number(nowMs)}};
    return buildLocation(QStringLiteral("/caixa"), query);
}

}  // namespace vk
