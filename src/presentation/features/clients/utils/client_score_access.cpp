#include "presentation/features/clients/utils/client_score_access.h"

#include "core/auth/access_control.h"

namespace vk {

bool canAccessClientConfidenceScore(const std::optional<QString>& role,
                                    const std::optional<UserAccount>& account) {
    Q_UNUSED(role);  // callers pass the account's own privilege; the account decides
    if (!account) return false;
    return AccessControl::canClientScore(*account);
}

}  // namespace vk
