/*
 * Loads the user list for the current search text and runs the account writes against the data
 * source. Loads take a numbered ticket before they wait, and an answer whose ticket is no longer
 * the latest is dropped before it touches the state. Writes catch whatever the data source throws
 * and answer with a text instead; creating, updating and deleting then wait for a reload, while a
 * password reset leaves the state alone. Write failures go to the caller, load failures to
 * errorMessage in the state.
 */
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "domain/errors/user_management_exception.h"
#include "infrastructure/auth/user_management_data_source.h"

#include <QPointer>

namespace vk {

namespace {
// The text of a failed write: the data source's own, else the operation's fixed text.
QString writeFailureText(std::exception_ptr failure, const QString& fixedText) {
    // Rethrowing is how the stored exception gets sorted by type, so it must not be null; callers
    // test it first. A UserManagementException with the message "X" gives "X", while a
    // std::runtime_error gives the fixed text.
    try {
        std::rethrow_exception(failure);
    } catch (const UserManagementException& error) {
        return error.message();
    } catch (...) {
        return fixedText;
    }
}
}  // namespace

UserManagementController::UserManagementController(std::shared_ptr<UserManagementDataSource> dataSource,
                                                   QObject* parent)
    : StateController(UserManagementState{}, parent), m_dataSource(std::move(dataSource)) {}

UserManagementController::~UserManagementController() = default;

std::unique_ptr<UserManagementController> UserManagementController::createLoading(
    std::shared_ptr<UserManagementDataSource> dataSource) {
    auto controller = std::make_unique<UserManagementController>(std::move(dataSource));
    // Not awaited, so the caller has the controller before the list arrives; a failed request is
    // reported through the state.
    spawn(controller->loadUsers());
    return controller;
}

OwnedTask<void> UserManagementController::loadUsers() {
    const std::shared_ptr<UserManagementDataSource> dataSource = m_dataSource;
    // Taken before the wait, so that start order decides and not arrival order. If "an" is typed
    // and then "ana", the load for "an" holds the older ticket, and its answer is dropped even
    // when it comes last.
    const RequestTicket::Number ticket = m_loads.next();
    update([](UserManagementState& s) {
        s.isLoading = true;
        s.errorMessage.reset();
    });

    const QString query = state().searchQuery;
    std::optional<QString> search;
    // An empty search box is passed as no search at all, not as an empty text.
    if (!query.isEmpty()) search = query;
    QList<UserAccount> users;
    std::optional<QString> error;
    try {
        users = co_await dataSource->fetchUsers(search);
    } catch (const UserManagementException& e) {
        error = e.message();
    } catch (...) {
        error = QStringLiteral("Não foi possível carregar os usuários.");
    }
    // A later load (the search changed meanwhile) owns the list now.
    if (!m_loads.isLatest(ticket)) co_return;
    update([&](UserManagementState& s) {
        s.isLoading = false;
        if (error) {
            // The users of the last successful load stay in the state next to the error.
            s.errorMessage = error;
        } else {
            s.users = users;
            s.errorMessage.reset();
        }
    });
}

void UserManagementController::updateSearch(const QString& text) {
    // The text must be stored before the load starts, because loadUsers reads it from the state
    // and takes no argument.
    update([&](UserManagementState& s) { s.searchQuery = text; });
    spawn(loadUsers());
}

OwnedTask<std::optional<QString>> UserManagementController::createUser(
    QString username, QString password, QString privilege, std::optional<QString> nome,
    std::optional<QString> sobrenome, std::optional<QString> email, std::optional<QString> telefone) {
    const std::shared_ptr<UserManagementDataSource> dataSource = m_dataSource;
    // Stays null on success; a caught exception is kept here so that its text is chosen after the
    // handler has ended.
    std::exception_ptr failure;
    try {
        // The parameters are taken by value, so they live in the coroutine while the request is
        // pending. They are moved from here and must not be read afterwards.
        co_await dataSource->createUser(std::move(username), std::move(password), std::move(privilege),
                                        std::move(nome), std::move(sobrenome), std::move(email),
                                        std::move(telefone));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text =
            writeFailureText(failure, QStringLiteral("Não foi possível cadastrar o usuário."));
        co_return text;
    }
    // Reloads with the search text as it is now, which may have changed during the write. A failed
    // reload does not turn the finished write into a failure: the caller still gets none.
    co_await loadUsers();
    co_return std::nullopt;
}

OwnedTask<std::optional<QString>> UserManagementController::updateUser(
    int userId, std::optional<QString> username, QString privilege, std::optional<QString> nome,
    std::optional<QString> sobrenome, std::optional<QString> email, std::optional<QString> telefone) {
    const std::shared_ptr<UserManagementDataSource> dataSource = m_dataSource;
    std::exception_ptr failure;
    try {
        co_await dataSource->updateUser(userId, std::move(username), std::move(privilege), std::move(nome),
                                        std::move(sobrenome), std::move(email), std::move(telefone));
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaves before the reload, so a failed update changes neither the list nor its loading flag.
    if (failure) {
        const QString text =
            writeFailureText(failure, QStringLiteral("Não foi possível atualizar o usuário."));
        co_return text;
    }
    co_await loadUsers();
    co_return std::nullopt;
}

OwnedTask<std::optional<QString>> UserManagementController::deleteUser(int userId, QString password) {
    const std::shared_ptr<UserManagementDataSource> dataSource = m_dataSource;
    std::exception_ptr failure;
    try {
        // Nothing is checked before the request; a refusal reaches the caller only if the data
        // source throws it.
        co_await dataSource->deleteUser(userId, std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = writeFailureText(failure, QStringLiteral("Não foi possível remover o usuário."));
        co_return text;
    }
    co_await loadUsers();
    co_return std::nullopt;
}

// Touches no state on either path: the list, the loading flag and an earlier load error stay as
// they are, and the result is the only sign of how it went.
OwnedTask<std::optional<QString>> UserManagementController::resetPassword(int userId, QString newPassword) {
    const std::shared_ptr<UserManagementDataSource> dataSource = m_dataSource;
    std::exception_ptr failure;
    try {
        co_await dataSource->resetPassword(userId, std::move(newPassword));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = writeFailureText(failure, QStringLiteral("Não foi possível redefinir a senha."));
        co_return text;
    }
    co_return std::nullopt;
}

}  // namespace vk
