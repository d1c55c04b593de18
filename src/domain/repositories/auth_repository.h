#pragma once

#include "core/auth/user_account.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Turns a username and a password into the logged-in user.
class AuthRepository {
  public:
    virtual ~AuthRepository() = default;

    // The user of a successful login, with the session stored and the permissions loaded;
    // throws AuthFailure with the text to show otherwise.
    virtual QCoro::Task<UserAccount> authenticate(QString username, QString password, QString machineId,
                                                  std::optional<int> tenantId,
                                                  std::optional<QString> clientApp) = 0;
    // Server-side part of a logout (the controller clears the local session).
    virtual QCoro::Task<void> logout() = 0;
};

}  // namespace vk
