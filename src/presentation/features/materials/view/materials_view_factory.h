#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <functional>
#include <optional>

class QWidget;

namespace vk {

class OrdersController;
class SalesController;
class SalesLocalDataSource;
class SalesViewFactories;

// Puts the materials screen into the trading desk as its materials view ("/sales/materials"):
// the desk's trading state (`sales` when the desk has none) and the order list reload after
// the screen's changes; makeBell gives the bell of the screen's own bar outside a shell; every
// screen takes a copy of hooks.
void registerMaterialsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                           OrdersController* orders, std::function<QWidget*()> makeBell = {},
                           MaterialsScreenHooks hooks = {});

}  // namespace vk
