#pragma once

#include "core/auth/user_account.h"

#include <QString>

#include <optional>

namespace vk {

// Whether the signed-in user may see a client's score ("Confiança"): the account's
// "clientes.score" right as AccessControl decides it. Without a signed-in account nobody may,
// whatever role text is passed along: a role alone proves no login.
bool canAccessClientConfidenceScore(const std::optional<QString>& role,
                                    const std::optional<UserAccount>& account);

}  // namespace vk
