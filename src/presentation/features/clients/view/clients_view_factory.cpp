/*
 * Files a factory under SalesView::clients that builds a new ClientsScreen per call from the
 * captured data source, callbacks and detail parts.
 */
#include "presentation/features/clients/view/clients_view_factory.h"

#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerClientsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                         std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                         ClientDetailScreen::Extensions detail) {
    // The stored factory runs after this call has returned and holds only this pointer, so the
    // data source must outlive the registration.
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(SalesView::clients,
                         [ds, currentUser, sales, detail](const SalesViewContext& view) -> QWidget* {
                             ClientsScreen::Services services;
                             services.currentUser = currentUser;
                             // A desk held by the shell wins; the `sales` given at registration
                             // serves when there is no shell or its desk is null.
                             services.sales = view.shell && view.shell->sales() ? view.shell->sales() : sales;
                             services.close = view.close;
                             // Inside the desk the desk's own bar carries the title.
                             services.embedded = view.shell != nullptr;
                             services.detail = detail;
                             return new ClientsScreen(*ds, std::move(services));
                         });
}

}  // namespace vk
