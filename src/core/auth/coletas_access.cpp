/*
 * Decides membership of the collections app from the account's profile code or role, and ownership
 * of a location from its path.
 */
#include "core/auth/coletas_access.h"

namespace vk {

bool ColetasAccess::isColetasUser(const std::optional<UserAccount>& account) {
    if (!account) return false;
    const QString profile = account->perfilCodigo.value_or(QString()).trimmed().toLower();
    if (profile == QLatin1String("coletas") || profile == QLatin1String("coleta")) return true;
    const QString role = account->privilegio.trimmed().toLower();
    return role == QLatin1String("coletas") || role == QLatin1String("coleta") ||
           role == QLatin1String("motorista");
}

bool ColetasAccess::isColetasRoute(const QString& path) {
    // Cutting at the first "?" makes "/coletas?x=1" match as "/coletas"; the query never decides.
    const QString p = path.section(QLatin1Char('?'), 0, 0).trimmed();
    return p == QLatin1String("/coletas") || p.startsWith(QLatin1String("/coletas/"));
}

}  // namespace vk
