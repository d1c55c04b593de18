#pragma once

#include "core/auth/user_account.h"

#include <functional>
#include <memory>
#include <optional>

namespace vk {

struct CaixaPaymentByCodeContainer;
class OrdersController;
class SalesLocalDataSource;
class SalesViewFactories;

// Puts the order list into the trading desk as its orders view ("/sales/orders"), with the
// desk's reopen hand-off and the order to open at start.
void registerOrdersView(SalesViewFactories& views, SalesLocalDataSource& dataSource, OrdersController& orders,
                        std::function<std::optional<UserAccount>()> currentUser,
                        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode = {});

}  // namespace vk
