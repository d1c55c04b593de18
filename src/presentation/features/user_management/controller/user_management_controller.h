#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/user_management/state/user_management_state.h"

#include <QObject>

#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class UserManagementDataSource;

// Keeps the user list with its search text, and runs the writes. Each write answers none on
// success, else the text to show. Loads may overlap (a search box typed into): only the answer
// of the latest one started is applied, and the list shows loading until that one ends.
class UserManagementController : public StateController<UserManagementState> {
    Q_OBJECT
  public:
    explicit UserManagementController(std::shared_ptr<UserManagementDataSource> dataSource,
                                      QObject* parent = nullptr);
    ~UserManagementController() override;

    // A controller that has started its first load, as screens get it.
    static std::unique_ptr<UserManagementController> createLoading(
        std::shared_ptr<UserManagementDataSource> dataSource);

    OwnedTask<void> loadUsers();
    // Keeps the text as typed and starts a load without waiting for it.
    void updateSearch(const QString& text);

    // Reload the list after success.
    OwnedTask<std::optional<QString>> createUser(QString username, QString password, QString privilege,
                                                 std::optional<QString> nome = std::nullopt,
                                                 std::optional<QString> sobrenome = std::nullopt,
                                                 std::optional<QString> email = std::nullopt,
                                                 std::optional<QString> telefone = std::nullopt);
    OwnedTask<std::optional<QString>> updateUser(int userId, std::optional<QString> username,
                                                 QString privilege,
                                                 std::optional<QString> nome = std::nullopt,
                                                 std::optional<QString> sobrenome = std::nullopt,
                                                 std::optional<QString> email = std::nullopt,
                                                 std::optional<QString> telefone = std::nullopt);
    OwnedTask<std::optional<QString>> deleteUser(int userId, QString password);
    // Does not reload.
    OwnedTask<std::optional<QString>> resetPassword(int userId, QString newPassword);

  private:
    std::shared_ptr<UserManagementDataSource> m_dataSource;
    RequestTicket m_loads;
};

}  // namespace vk
