#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class AuthController;
class OrdersController;
class SalesController;
class SalesLocalDataSource;
struct CaixaPaymentByCodeContainer;
class SalesViewFactories;

// The trading desk's module views, registered by the composition root into the desk's view
// table: the desk builds whichever the location names, and no feature reaches up to the desk's
// table to put itself there.

// Puts the administration screen into the trading desk as its administration view
// ("/sales/administracao"). `attach` runs on every screen made (to follow the session).
void registerAdministracaoView(SalesViewFactories& views, AdministracaoScreen::Services services,
                               std::function<void(AdministracaoScreen&)> attach = {});

// Puts the client register into the trading desk as its clients view ("/sales/clients"): the
// desk's close action goes back to the operations, and the desk's trading state follows the
// register's changes (`sales` when the desk has none). A row opens the client detail with the
// given score and history parts.
void registerClientsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                         std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                         ClientDetailScreen::Extensions detail = {});

// Puts the RH screen into the trading desk as its employees view ("/sales/employees"). The
// details, the menu and the reminder's payment dialog come from `seams` (empty ones do nothing).
void registerEmployeesView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           EmployeesScreenServices seams);

// Puts the stock screen into the trading desk as its inventory view ("/sales/inventory"),
// closed back to the operations. The session is the desk's own, else the given one.
void registerInventoryView(SalesViewFactories& views, SalesLocalDataSource& dataSource, AuthController& auth,
                           std::function<QWidget*()> makeBell = {});

// Puts the materials screen into the trading desk as its materials view ("/sales/materials"):
// the desk's trading state (`sales` when the desk has none) and the order list reload after
// the screen's changes; makeBell gives the bell of the screen's own bar outside a shell; every
// screen takes a copy of hooks.
void registerMaterialsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                           OrdersController* orders, std::function<QWidget*()> makeBell = {},
                           MaterialsScreenHooks hooks = {});

// Puts the order list into the trading desk as its orders view ("/sales/orders"), with the
// desk's reopen hand-off and the order to open at start; openClient opens a client's detail
// from the supplier-behaviour tab (none: the plain client detail).
void registerOrdersView(SalesViewFactories& views, SalesLocalDataSource& dataSource, OrdersController& orders,
                        std::function<std::optional<UserAccount>()> currentUser,
                        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode = {},
                        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient = {});

}  // namespace vk
