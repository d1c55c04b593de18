/*
 * Each function here stores a factory under one SalesView key; when run with a SalesViewContext,
 * the factory gathers the screen's services and returns a new widget. What is fixed at
 * registration is captured: services and callbacks by copy, data sources and controllers as raw
 * pointers that must outlive the factories and their screens. What belongs to one opening, such as
 * the shell or the close action, is read from the context at each build. A null shell means the
 * screen stands outside the desk.
 */
#include "app/desk_views_wiring.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerAdministracaoView(SalesViewFactories& views, AdministracaoScreen::Services services,
                               std::function<void(AdministracaoScreen&)> attach) {
    views.setViewFactory(SalesView::administracao, [services, attach](const SalesViewContext&) -> QWidget* {
        auto* screen = new AdministracaoScreen(services);
        // The default attach is empty, and calling an empty std::function throws, hence the test.
        // It runs before the return, so the desk receives a screen that is already attached.
        if (attach) attach(*screen);
        return screen;
    });
}

void registerClientsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                         std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                         ClientDetailScreen::Extensions detail) {
    // Taken as a pointer so that the by-value capture below copies an address and not the data
    // source.
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(SalesView::clients,
                         [ds, currentUser, sales, detail](const SalesViewContext& view) -> QWidget* {
                             ClientsScreen::Services services;
                             services.currentUser = currentUser;
                             // The shell is tested before it is asked, since it may be null. A
                             // shell whose sales() is null still gets the registered controller,
                             // and the result is null only when that one is null too.
                             services.sales = view.shell && view.shell->sales() ? view.shell->sales() : sales;
                             services.close = view.close;
                             // Inside the desk the desk's own bar carries the title.
                             services.embedded = view.shell != nullptr;
                             services.detail = detail;
                             return new ClientsScreen(*ds, std::move(services));
                         });
}

void registerEmployeesView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           EmployeesScreenServices seams) {
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(SalesView::employees, [ds, seams](const SalesViewContext& view) -> QWidget* {
        // A fresh copy for each build, because the next two fields differ from view to view. The
        // captured seams is const inside the lambda and stays as it was registered.
        EmployeesScreenServices services = seams;
        services.embedded = view.shell != nullptr;
        services.location = view.match.location;
        return new EmployeesScreen(*ds, std::move(services));
    });
}

void registerInventoryView(SalesViewFactories& views, SalesLocalDataSource& dataSource, AuthController& auth,
                           std::function<QWidget*()> makeBell) {
    SalesLocalDataSource* ds = &dataSource;
    AuthController* fallback = &auth;
    views.setViewFactory(SalesView::inventory,
                         [ds, fallback, makeBell](const SalesViewContext& view) -> QWidget* {
                             // Chosen once, so that user, password and change notifier all come
                             // from the same session. Mixing the two controllers could pair one
                             // session's user with the other's password. The address is kept by
                             // the callbacks after this factory returns, so the chosen controller
                             // must outlive the screen.
                             AuthController* session = view.shell ? &view.shell->auth() : fallback;
                             InventoryScreen::Services services;
                             services.dataSource = ds;
                             // Asked at call time, as is the password below, so a sign-in change
                             // after the screen was built is seen at the next call.
                             services.currentUser = [session] { return session->state().user; };
                             services.sessionPassword = [session] { return session->sessionPassword(); };
                             services.sessionNotifier = session;
                             services.close = view.close;
                             // Inside the desk the desk's own bar carries the title.
                             services.embedded = view.shell != nullptr;
                             services.makeBell = makeBell;
                             services.hooks.openProduction = &openProductionWizard;
                             // The installers work on this local hooks object and must run before
                             // services is moved into the screen: a hook set afterwards would not
                             // reach it.
                             installInventoryTransferAndTrace(services.hooks);
                             installInventoryCountHistory(services.hooks);
                             installInventoryPhysicalCount(services.hooks);
                             installInventoryAuditAndProductionHistory(services.hooks);
                             return new InventoryScreen(std::move(services));
                         });
}

void registerMaterialsView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           std::function<std::optional<UserAccount>()> currentUser, SalesController* sales,
                           OrdersController* orders, std::function<QWidget*()> makeBell,
                           MaterialsScreenHooks hooks) {
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(
        SalesView::materials,
        [ds, currentUser, sales, orders, makeBell, hooks](const SalesViewContext& view) -> QWidget* {
            MaterialsScreen::Services services;
            services.currentUser = currentUser;
            // The same choice as in the clients view. The order controller below has no such
            // choice: the registered one is used inside a shell too.
            services.sales = view.shell && view.shell->sales() ? view.shell->sales() : sales;
            services.orders = orders;
            services.makeBell = makeBell;
            services.hooks = hooks;
            return new MaterialsScreen(*ds, std::move(services));
        });
}

void registerOrdersView(SalesViewFactories& views, SalesLocalDataSource& dataSource, OrdersController& orders,
                        std::function<std::optional<UserAccount>()> currentUser,
                        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode,
                        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient) {
    SalesLocalDataSource* ds = &dataSource;
    // The view's shell is not consulted in this factory: the registered controller and user
    // callback serve the orders view wherever it is built.
    OrdersController* controller = &orders;
    views.setViewFactory(
        SalesView::orders,
        [ds, controller, currentUser, paymentByCode, openClient](const SalesViewContext& view) -> QWidget* {
            OrdersScreen::Services services;
            services.orders = controller;
            services.dataSource = ds;
            services.currentUser = currentUser;
            // This and the next hand-off come from the view context, so they belong to the opening
            // being built and must not be captured at registration.
            services.reopen = view.reopenOrder;
            services.openOrder = view.openOrder;
            // The captured shared_ptr keeps the container alive for as long as this factory
            // exists. It is null by default and is passed on as it is.
            services.paymentByCode = paymentByCode;
            services.openClient = openClient;
            return new OrdersScreen(std::move(services));
        });
}

}  // namespace vk
