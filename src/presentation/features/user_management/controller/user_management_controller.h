#pragma once

#include "presentation/features/user_management/state/user_management_state.h"

#include <QObject>

#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class UserManagementDataSource;

// Keeps the user list with its search text, and runs the writes. Each write answers none on
// success, else the text to show. Loads are not serialised: the last one to finish wins.
class UserManagementController : public QObject {
    Q_OBJECT
  public:
    explicit UserManagementController(std::shared_ptr<UserManagementDataSource> dataSource,
                                      QObject* parent = nullptr);
    ~UserManagementController() override;

    // A controller that has started its first load, as screens get it.
    static std::unique_ptr<UserManagementController> createLoading(
        std::shared_ptr<UserManagementDataSource> dataSource);

    const UserManagementState& state() const { return m_state; }

    QCoro::Task<void> loadUsers();
    // Keeps the text as typed and starts a load without waiting for it.
    void updateSearch(const QString& text);

    // Reload the list after success.
    QCoro::Task<std::optional<QString>> createUser(QString username, QString password, QString privilege,
                                                   std::optional<QString> nome = std::nullopt,
                                                   std::optional<QString> sobrenome = std::nullopt,
                                                   std::optional<QString> email = std::nullopt,
                                                   std::optional<QString> telefone = std::nullopt);
    QCoro::Task<std::optional<QString>> updateUser(int userId, std::optional<QString> username,
                                                   QString privilege,
                                                   std::optional<QString> nome = std::nullopt,
                                                   std::optional<QString> sobrenome = std::nullopt,
                                                   std::optional<QString> email = std::nullopt,
                                                   std::optional<QString> telefone = std::nullopt);
    QCoro::Task<std::optional<QString>> deleteUser(int userId, QString password);
    // Does not reload.
    QCoro::Task<std::optional<QString>> resetPassword(int userId, QString newPassword);

  Q_SIGNALS:
    void stateChanged();

  private:
    void setState(const UserManagementState& next);

    std::shared_ptr<UserManagementDataSource> m_dataSource;
    UserManagementState m_state;
};

}  // namespace vk
