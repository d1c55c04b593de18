#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/clients/view/client_detail_screen.h"

#include <functional>
#include <optional>

namespace vk {

class SalesController;
class SalesLocalDataSource;
class SalesViewFactories;

// Puts the client register into the trading desk as its clients view ("/sales/clients"): the
// desk's close action goes back to the operations, and the desk's trading state follows the
// register's changes (`sales` when the desk has none). A row opens the client detail with the
// given score and history parts.
void registerClientsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                         std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                         ClientDetailScreen::Extensions detail = {});

}  // namespace vk
