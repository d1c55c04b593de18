/*
 * Runs a login by handing the credentials to the shared AuthRepository and awaiting the user it
 * returns; an exception thrown there reaches whoever awaits the call.
 */
#pragma once

#include "domain/repositories/auth_repository.h"

#include <memory>

namespace vk {

// The login as the authentication controller asks for it.
class AuthenticateUser {
  public:
    explicit AuthenticateUser(std::shared_ptr<AuthRepository> repository)
        : m_repository(std::move(repository)) {}
    // The strings come by value so that the coroutine owns them while it is suspended.
    QCoro::Task<UserAccount> call(QString username, QString password, QString machineId,
                                  std::optional<int> tenantId, std::optional<QString> clientApp);

    const std::shared_ptr<AuthRepository>& repository() const { return m_repository; }

  private:
    std::shared_ptr<AuthRepository> m_repository;
};

}  // namespace vk
