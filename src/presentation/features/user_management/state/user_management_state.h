#pragma once

#include "core/auth/user_account.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The user list the administration screens show.
struct UserManagementState {
    QList<UserAccount> users;  // of the last successful load
    bool isLoading = true;     // a controller starts loading at once
    QString searchQuery;
    std::optional<QString> errorMessage;  // of the last failed load

    bool operator==(const UserManagementState&) const = default;
};

}  // namespace vk
