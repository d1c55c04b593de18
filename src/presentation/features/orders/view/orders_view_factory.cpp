/*
 * Registers a closure under SalesView::orders that builds a new OrdersScreen on each call. What
 * the program supplies once is captured here, while reopenOrder and openOrder come from the
 * SalesViewContext of that call.
 */
#include "presentation/features/orders/view/orders_view_factory.h"

#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerOrdersView(SalesViewFactories& views, SalesLocalDataSource& dataSource, OrdersController& orders,
                        std::function<std::optional<UserAccount>()> currentUser,
                        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode,
                        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient) {
    // The closure outlives this call, so it holds plain pointers: dataSource and orders must live
    // as long as views can still build the screen.
    SalesLocalDataSource* ds = &dataSource;
    OrdersController* controller = &orders;
    views.setViewFactory(
        SalesView::orders,
        [ds, controller, currentUser, paymentByCode, openClient](const SalesViewContext& view) -> QWidget* {
            // The closure's captures are const, so they are copied into services, which leaves
            // them intact for the next call.
            OrdersScreen::Services services;
            services.orders = controller;
            services.dataSource = ds;
            services.currentUser = currentUser;
            services.reopen = view.reopenOrder;
            services.openOrder = view.openOrder;
            services.paymentByCode = paymentByCode;
            services.openClient = openClient;
            return new OrdersScreen(std::move(services));
        });
}

}  // namespace vk
