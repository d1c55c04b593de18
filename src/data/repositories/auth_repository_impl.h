#pragma once

#include "domain/repositories/auth_repository.h"

#include "core/json/json_object.h"

#include <memory>

namespace vk {

class AuthRemoteDataSource;
class UserManagementDataSource;

// Judges the login answer: on success stores the session it carries, loads the permissions and
// builds the user; otherwise raises AuthFailure with the text the login screen shows.
class AuthRepositoryImpl : public AuthRepository {
  public:
    // `users` looks up a full name the login answer lacks; without it no lookup is made.
    explicit AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote,
                                std::shared_ptr<UserManagementDataSource> users = nullptr);

    QCoro::Task<UserAccount> authenticate(QString username, QString password, QString machineId,
                                          std::optional<int> tenantId,
                                          std::optional<QString> clientApp) override;
    QCoro::Task<void> logout() override;

    // Whether a login answer means success.
    static bool isSuccess(const JsonObject& answer);
    // The text to show for a failed login answer, or none when the answer says nothing.
    static std::optional<QString> failureMessage(const JsonObject& answer);

  private:
    std::shared_ptr<AuthRemoteDataSource> m_remote;
    std::shared_ptr<UserManagementDataSource> m_users;
};

}  // namespace vk
