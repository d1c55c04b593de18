#pragma once

#include "core/auth/user_account.h"

#include <QString>

#include <optional>

namespace vk {

// Who belongs to the collections app and which locations are its own.
class ColetasAccess {
  public:
    ColetasAccess() = delete;

    // Profile code "coletas"/"coleta", or role "coletas"/"coleta"/"motorista" (trimmed, any case).
    static bool isColetasUser(const std::optional<UserAccount>& account);
    // "/coletas" or anything below "/coletas/"; "/coletas-erp" is a desktop page.
    static bool isColetasRoute(const QString& path);
};

}  // namespace vk
