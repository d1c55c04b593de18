#include "domain/usecases/authenticate_user.h"

namespace vk {

QCoro::Task<UserAccount> AuthenticateUser::call(QString username, QString password, QString machineId,
                                                std::optional<int> tenantId,
                                                std::optional<QString> clientApp) {
    // Kept alive by the frame even if the owner lets go while the login runs.
    const std::shared_ptr<AuthRepository> repository = m_repository;
    UserAccount user = co_await repository->authenticate(
        std::move(username), std::move(password), std::move(machineId), tenantId, std::move(clientApp));
    co_return user;
}

}  // namespace vk
