/*
 * Registers the builder for the desk's inventory view. When the factory runs, the lambda picks a
 * session, fills the services and hooks, and moves them into a new InventoryScreen.
 */
#include "presentation/features/inventory/view/inventory_view_factory.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerInventoryView(SalesViewFactories& views, SalesLocalDataSource& dataSource, AuthController& auth,
                           std::function<QWidget*()> makeBell) {
    // The lambda keeps plain pointers, so the data source and the controller must outlive it and
    // the screens it makes.
    SalesLocalDataSource* ds = &dataSource;
    AuthController* fallback = &auth;
    views.setViewFactory(SalesView::inventory,
                         [ds, fallback, makeBell](const SalesViewContext& view) -> QWidget* {
                             AuthController* session = view.shell ? &view.shell->auth() : fallback;
                             InventoryScreen::Services services;
                             services.dataSource = ds;
                             // The user and the password are read from the session at each call,
                             // not copied here, so a change of user after the screen opens is
                             // seen.
                             services.currentUser = [session] { return session->state().user; };
                             services.sessionPassword = [session] { return session->sessionPassword(); };
                             services.sessionNotifier = session;
                             services.close = view.close;
                             // Inside the desk the desk's own bar carries the title.
                             services.embedded = view.shell != nullptr;
                             services.makeBell = makeBell;
                             services.hooks.openProduction = &openProductionWizard;
                             installInventoryTransferAndTrace(services.hooks);
                             installInventoryCountHistory(services.hooks);
                             installInventoryPhysicalCount(services.hooks);
                             installInventoryAuditAndProductionHistory(services.hooks);
                             // No parent is passed here; the caller of the factory gets a bare
                             // pointer and has to place the screen in a parent or delete it.
                             return new InventoryScreen(std::move(services));
                         });
}

}  // namespace vk
