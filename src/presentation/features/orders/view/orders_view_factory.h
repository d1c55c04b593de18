#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

struct CaixaPaymentByCodeContainer;
class OrdersController;
class SalesLocalDataSource;
class SalesViewFactories;

// Puts the order list into the trading desk as its orders view ("/sales/orders"), with the
// desk's reopen hand-off and the order to open at start; openClient opens a client's detail
// from the supplier-behaviour tab (none: the plain client detail).
void registerOrdersView(SalesViewFactories& views, SalesLocalDataSource& dataSource, OrdersController& orders,
                        std::function<std::optional<UserAccount>()> currentUser,
                        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode = {},
                        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient = {});

}  // namespace vk
