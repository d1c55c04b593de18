#pragma once

#include "core/auth/user_account.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

namespace http {
class HttpClient;
class Interceptor;
}  // namespace http

// The client of the server's user management API ("/user_management/users"): list and search
// users, create, update and delete one, reset a password. Every failure is raised as a
// UserManagementException carrying the text to show.
class UserManagementDataSource {
  public:
    // On the API base address.
    UserManagementDataSource();
    // The write confirmation gate comes first; `leading` run after it and before the session
    // step, in order.
    explicit UserManagementDataSource(const QString& baseUrl,
                                      std::vector<std::shared_ptr<http::Interceptor>> leading = {});
    ~UserManagementDataSource();
    UserManagementDataSource(const UserManagementDataSource&) = delete;
    UserManagementDataSource& operator=(const UserManagementDataSource&) = delete;

    // A search text of blanks (or none) lists everyone.
    QCoro::Task<QList<UserAccount>> fetchUsers(std::optional<QString> search = std::nullopt);
    QCoro::Task<void> createUser(QString username, QString password, QString privilege,
                                 std::optional<QString> nome = std::nullopt,
                                 std::optional<QString> sobrenome = std::nullopt,
                                 std::optional<QString> email = std::nullopt,
                                 std::optional<QString> telefone = std::nullopt);
    // No password travels with an update.
    QCoro::Task<void> updateUser(int userId, std::optional<QString> username, QString privilege,
                                 std::optional<QString> nome = std::nullopt,
                                 std::optional<QString> sobrenome = std::nullopt,
                                 std::optional<QString> email = std::nullopt,
                                 std::optional<QString> telefone = std::nullopt);
    QCoro::Task<void> resetPassword(int userId, QString newPassword);
    // `password` is the confirmation the screen asks for.
    QCoro::Task<void> deleteUser(int userId, QString password);

    http::HttpClient& client() { return *m_client; }

  private:
    std::unique_ptr<http::HttpClient> m_client;
};

}  // namespace vk
