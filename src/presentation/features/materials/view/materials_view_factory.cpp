/*
 * Registering only stores a lambda; every time the desk runs it for the materials view, it fills a
 * fresh Services value from its captures and returns a new screen without a parent.
 */
#include "presentation/features/materials/view/materials_view_factory.h"

#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerMaterialsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                           OrdersController* orders, std::function<QWidget*()> makeBell,
                           MaterialsScreenHooks hooks) {
    // The lambda outlives this call, so it keeps a pointer; the data source must outlive the
    // screens built from it.
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(
        SalesView::materials,
        [ds, currentUser, sales, orders, makeBell, hooks](const SalesViewContext& view) -> QWidget* {
            MaterialsScreen::Services services;
            services.currentUser = currentUser;
            // The shell's own trading state comes first, the captured one otherwise.
            services.sales = view.shell && view.shell->sales() ? view.shell->sales() : sales;
            services.orders = orders;
            services.makeBell = makeBell;
            services.hooks = hooks;
            return new MaterialsScreen(*ds, std::move(services));
        });
}

}  // namespace vk
