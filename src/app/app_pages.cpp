/*
 * Fills the context's page tables with factories that build the screens later, when a route, desk
 * view or section is opened. The factories copy pointers to the context and its session
 * controller; the tables belong to that same context. Some shared parts are built during
 * registration itself, among them the session, trading and order controllers and the main data
 * source. Screens receive the user as a function, so they read the session as it is when they ask.
 * When the tables are filled, appWiringGaps collects what still has no factory, and the
 * registration ends with a check of that list.
 */
#include "app/app_pages.h"

#include "app/app_context.h"
#include "app/assinaturas_remotas_wiring.h"
#include "app/caixa_payment_wiring.h"
#include "app/client_score_wiring.h"
#include "app/coletas_wiring.h"
#include "app/desk_views_wiring.h"
#include "app/fiscal_nfe_wiring.h"
#include "app/load_dispatch_wiring.h"
#include "app/produtos_recuperados_wiring.h"
#include "app/settings_pages_wiring.h"
#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/feature_switch.h"
#include "core/navigation/navigator.h"
#include "core/routing/pending_order_route_store.h"
#include "core/routing/route_table.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/offline_pending_counts.h"
#include "platform/mpv_stream_player.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/login_screen_mobile.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/dashboard/view/dashboard_screen.h"
#include "presentation/features/employees/view/employee_details.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/features/finance/view/finance_tabs_screen.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/features/materials/view/catalogue_price_dialogs.h"
#include "presentation/features/materials/view/material_actions_view.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/orders/view/order_receipt_top_bar.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/features/orders/view/orders_nfe_dev_action.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/orders/widgets/order_payout_dialogs.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/features/sales/view/purchase_finalize_flow.h"
#include "presentation/features/sales/view/purchase_payee_mount.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/features/supplies/view/itens_tab.h"
#include "presentation/features/supplies/widgets/quick_epi_delivery_panel.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_shell.h"
#include "presentation/widgets/missing_wiring.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QApplication>

namespace vk {

namespace app_pages_detail {

// The notification bell of a screen's own title bar (none before the router is up).
QWidget* makeNotificationBell(AppContext& app) {
    // Looked up for each bell, since the factories are registered before a screen needs one.
    // Callers get nullptr, not a bell without navigation.
    Navigator* navigator = Navigator::instance();
    if (!navigator) return nullptr;
    NotificationBellController::Sources sources;
    AppContext* context = &app;
    sources.fetchReminders = [context] { return context->salesLocalDataSource().fetchEmployeeReminders(); };
    // Goes through the context at each count instead of copying the counters, so counters that
    // start-up fills in after the bell was built are still used.
    sources.countPendingSync = [context] { return context->offlinePendingCounts().countPendingSync(); };
    sources.countPendingPagamentoSync = [context] {
        return context->offlinePendingCounts().countPendingPagamentoSync();
    };
    sources.offlineSender = &app.salesLocalDataSource();
    // The controller has to exist before the bell, which takes it by reference, so it starts
    // without a parent.
    auto* bellController = new NotificationBellController(app.inAppNotifications(), std::move(sources));
    auto* bell = new NotificationBell(*bellController, *navigator);
    // From here the bell owns its controller and deletes it along with itself. The bell has no
    // parent yet: whoever called takes it over.
    bellController->setParent(bell);
    // Started last, when the bell is built and the ownership is settled.
    bellController->start();
    return bell;
}

}  // namespace app_pages_detail

// Meant for start-up, before the first page is opened. The factories outlive this function, so
// they capture pointers and shared handles by value and never refer to its local variables. The
// order of the registrations matters only where a later one captures the result of an earlier one,
// as with the payment services.
void registerAppPages(AppContext& context) {
    // F2 on the desk: the camera profile of the operation, asked over the window in front.
    setBalancaDvrPerfilPicker([](QList<BalancaDvrPerfil> perfis) {
        // Asked when the picker opens, not at registration. It is null while no window of the
        // program is active, and the picker is then called without a window.
        QWidget* where = QApplication::activeWindow();
        return mostrarBalancaDvrPerfilPicker(where, std::move(perfis));
    });
    using app_pages_detail::makeNotificationBell;
    RoutePages& routes = context.routePages();
    SalesViewFactories& views = context.salesViews();
    AuthController& auth = context.authController();
    // A pointer, because the lambdas capture by value: capturing the reference that way would try
    // to copy the session controller itself.
    AuthController* controller = &auth;
    routes.setFactory(QStringLiteral("splash"),
                      [controller](const RouteMatch&) -> QWidget* { return new SplashScreen(*controller); });
    AppContext* root = &context;
    routes.setFactory(QStringLiteral("login"), [controller, root](const RouteMatch&) -> QWidget* {
        // Both functions turn a missing route into an empty string, so for the login form an empty
        // string means that no order is waiting to be opened.
        LoginController::PendingRoute pending;
        pending.peek = [] { return PendingOrderRouteStore::peek().value_or(QString()); };
        pending.take = [] { return PendingOrderRouteStore::take().value_or(QString()); };
        return new LoginScreenMobile(*controller, pending, {}, {}, root->offlinePendingCounts());
    });
    // Password reset through the company portal; the router hands over the link's token trimmed.
    routes.setFactory(QStringLiteral("esqueci-senha"),
                      [](const RouteMatch&) -> QWidget* { return new ForgotPasswordScreen; });
    routes.setFactory(QStringLiteral("redefinir-senha"), [](const RouteMatch& match) -> QWidget* {
        // A link without a token gives an empty string and the screen is still built; a token of "
        // abc " arrives as "abc".
        return new ResetPasswordScreen(
            match.queryValue(QStringLiteral("token")).value_or(QString()).trimmed());
    });
    // The offline mode, behind the offline password (the route's redirect sees to that).
    // Its sales go through the program's own data source, which tells the session and the
    // connection as the online screens do.
    routes.setFactory(QStringLiteral("offline"), [root](const RouteMatch&) -> QWidget* {
        OfflineShellScreen::Services services;
        // The pointer is taken when the page is built; the data source belongs to the context, not
        // to the screen.
        services.dataSource = &root->salesLocalDataSource();
        return new OfflineShellScreen(std::move(services));
    });
    routes.setFactory(QStringLiteral("point-setup"),
                      [](const RouteMatch&) -> QWidget* { return new PointServerSetupScreen; });
    AppContext* app = &context;
    // The payment by receipt code's services, for the screens that pay by code.
    const std::shared_ptr<const CaixaPaymentByCodeContainer> pay = registerCaixaPaymentByCode(context);
    // The lambda holds its own share of the payment services, which therefore live at least as
    // long as this factory. The same handle goes to the order list and to the shell's receipt-code
    // scan further down.
    routes.setFactory(QStringLiteral("caixa"), [app, controller, pay](const RouteMatch& match) -> QWidget* {
        CaixaScreenController::Services services;
        // A function and not the user itself: after a sign-out or a change of user, the screen's
        // next question gets the new state.
        services.currentUser = [controller] { return controller->state().user; };
        services.paymentByCode = pay;
        return new CaixaScreen(app->salesLocalDataSource(), CaixaRouteParams::fromLocation(match.location),
                               std::move(services));
    });
    // One order in full, pushed by the order list: "Pedido N" with its own app bar and bell.
    routes.setFactory(
        QStringLiteral("sales_order_details"), [app, controller](const RouteMatch& match) -> QWidget* {
            // A route without the number still opens the screen, with an empty order number.
            const QString number = match.queryValue(QStringLiteral("numero")).value_or(QString());
            OrdersDetailsScreen::Services services;
            services.controller.currentUser = [controller] { return controller->state().user; };
            services.makeBell = [app]() -> QWidget* { return makeNotificationBell(*app); };
            services.extensions.topBarActions = [app](OrdersDetailsScreen& page) {
                // The fiscal actions come first in the bar, then the receipt actions. The fiscal
                // client is fetched when the actions are made, so one put in place through
                // setFiscalNfeDataSource after registration is the one used.
                return orderNfeDevTopBarActions(page, app->fiscalNfeDataSource()) +
                       orderReceiptTopBarActions(page);
            };
            services.extensions.payoutActions = [](OrdersDetailsScreen& page, const OrdersDetailsView& view) {
                return orderPayoutActions(page, view);
            };
            auto* screen = new OrdersDetailsScreen(app->salesLocalDataSource(), number, std::move(services));
            // With the screen as receiver, Qt drops the connection when the screen is destroyed.
            // The session controller lives on, and each order opened adds a connection of its own.
            QObject::connect(controller, &AuthController::stateChanged, screen,
                             &OrdersDetailsScreen::sessionChanged);
            return screen;
        });
    // Built once and copied to both users, so a client opened from the register and one opened
    // from the order list get the same extensions. This line already builds the main data source.
    const ClientDetailScreen::Extensions clientDetail =
        clientDetailExtensions(app->salesLocalDataSource(), auth);
    // The client register inside the desk ("/sales/clients"), closed back to the operations.
    registerClientsView(
        views, app->salesLocalDataSource(), [controller] { return controller->state().user; },
        &app->salesController(), clientDetail);
    // The RH screen inside the desk ("/sales/employees"): register, payments and time control.
    {
        EmployeesScreenServices rh;
        // An empty optional means nobody is signed in, which keeps that case apart from a user
        // whose login is an empty string.
        rh.usuarioLogin = [controller]() -> std::optional<QString> {
            if (!controller->state().user) return std::nullopt;
            return controller->state().user->usuarioLogin;
        };
        // Adds its functions to the same struct, so it has to run before the struct is moved into
        // the registration below.
        installEmployeeDetailsSeams(rh, app->salesLocalDataSource());
        // The settings table may still be empty here, since registerSettingsPages runs further
        // down. That does no harm: the pointer is followed only when the user opens the time
        // clocks' page.
        const SettingsPages* settings = &context.settingsPages();
        // Hands on the task that open returns and is no coroutine itself, so its capture is not
        // needed once the call has returned.
        rh.openPontoDispositivos = [settings](QWidget* from) -> QCoro::Task<void> {
            return settings->open(from, SettingsPage::pontoDispositivos);
        };
        registerEmployeesView(views, app->salesLocalDataSource(), std::move(rh));
    }
    // The material catalogue and its price tables inside the desk ("/sales/materials"), with
    // the material form, the pictures and each material's actions.
    MaterialsScreenHooks materialHooks;
    // The three installers each add to the same hooks, and all of them must be done before the
    // hooks are moved into the registration.
    installMaterialScreenHooks(materialHooks);
    installCataloguePriceHooks(materialHooks);
    installPriceTableHooks(materialHooks);
    // The addresses of the trading and order controllers are taken here and now, so both are built
    // during registration and not when the catalogue is first opened.
    registerMaterialsView(
        views, app->salesLocalDataSource(), [controller] { return controller->state().user; },
        &app->salesController(), &app->ordersController(),
        [app]() -> QWidget* { return makeNotificationBell(*app); }, std::move(materialHooks));
    // The order list inside the desk ("/sales/orders").
    registerOrdersView(
        views, app->salesLocalDataSource(), app->ordersController(),
        [controller] { return controller->state().user; }, pay,
        [app, controller, clientDetail](QWidget* where, ContactSummary client) {
            // Opens over the widget the list passes in, on the profile tab. The summary is moved
            // because the lambda received its own copy; the extensions are the ones the client
            // register uses.
            return openClientDetailScreen(
                where, std::move(client), ClientDetailMainTab::profile, app->salesLocalDataSource(),
                [controller] { return controller->state().user; }, {}, {}, clientDetail);
        });
    // The stock screen inside the desk ("/sales/inventory"), closed back to the operations.
    registerInventoryView(views, app->salesLocalDataSource(), *controller,
                          [app]() -> QWidget* { return makeNotificationBell(*app); });
    // The trading desk: one page for every desk path; it follows the location itself.
    for (const RouteDef& route : RouteTable::desktop()) {
        // Routes without a desk view are skipped: they are not desk paths, and this loop must not
        // give them the desk as their page.
        if (route.salesView.isEmpty()) continue;
        // A view name that is not recognised falls back to the operations view. The value is
        // copied into the factory, so every desk route keeps its own initial view although the
        // factories are otherwise alike.
        const SalesView initial = salesViewFromName(route.salesView).value_or(SalesView::operations);
        routes.setFactory(route.name, [app, controller, initial](const RouteMatch&) -> QWidget* {
            // The cast gives null both when there is no navigator yet and when the navigator is of
            // another kind. The desk takes a Router by reference, so in either case no page is
            // built.
            auto* router = dynamic_cast<Router*>(Navigator::instance());
            if (!router) return nullptr;
            SalesShellScreen::Services services;
            // The desk borrows the context's controllers and does not own them, so an entry being
            // made and the notices outlive the page when the user leaves the desk.
            services.sales = &app->salesController();
            services.notices = &app->inAppNotifications();
            services.payees = &app->payeeRegister();
            // Passes the function that creates players, not a player, so none is started by
            // opening the desk alone.
            services.players = &MpvStreamPlayer::create;
            return new SalesShellScreen(initial, *controller, *router, app->salesViews(), services);
        });
    }
    // The sale tab in the desk's sale slot.
    views.setSectionFactory(SalesSubmenu::sale, [](const SalesSectionContext& section) -> QWidget* {
        // The shell, the trading controller and the PIX setting come from the desk that asks, so
        // this factory needs no capture.
        return createSaleSection(section.shell, section.sales, section.showPixManagement);
    });
    // The partner tab in the desk's partner slot; the desk shows the tab only once partner
    // operations are released.
    views.setSectionFactory(SalesSubmenu::partner, [](const SalesSectionContext& section) -> QWidget* {
        return createPartnerSection(section.shell, section.sales);
    });
    // The weigher station, home of the weigher-only users ("/sales/balanceiro").
    views.setViewFactory(SalesView::balanceiro, [app](const SalesViewContext& view) -> QWidget* {
        BalanceiroSection::Services services;
        // Both launchers are made from the context for each new section and then moved in with the
        // other services.
        services.loadTab = loadDispatchTab(*app);
        services.termoCargaSaida = loadExitTermLauncher(*app);
        services.players = &MpvStreamPlayer::create;
        return createBalanceiroSection(view.shell, std::move(services));
    });
    // Vehicle weighing ("/sales/pesagem-veicular"), only once the feature is released.
    if (!FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular)) {
        // The switch is read once, at registration. While the feature is held back no factory is
        // set for this view, and a later change of the switch has no effect until the pages are
        // registered again.
        views.setViewFactory(
            SalesView::pesagemVeicular, [app, controller](const SalesViewContext&) -> QWidget* {
                PesagemVeicularScreen::Services services;
                // One data source fills all three roles, so tickets, clients and materials come
                // over the same connection settings and session.
                services.controller.tickets = &app->salesLocalDataSource();
                services.controller.clientes = &app->salesLocalDataSource();
                services.controller.materiais = &app->salesLocalDataSource();
                services.controller.currentUser = [controller] { return controller->state().user; };
                services.players = &MpvStreamPlayer::create;
                return new PesagemVeicularScreen(std::move(services));
            });
    }
    // The desk's read-only dashboard ("/sales/dashboard"): it asks the right again whenever
    // the session changes.
    views.setViewFactory(SalesView::dashboard, [app, controller](const SalesViewContext&) -> QWidget* {
        DashboardController::Services services;
        services.dataSource = &app->salesLocalDataSource();
        services.currentUser = [controller] { return controller->state().user; };
        auto* screen = new DashboardScreen(std::move(services));
        // Needed besides currentUser: that function answers when asked, while this signal tells an
        // open dashboard that it should ask again.
        QObject::connect(controller, &AuthController::stateChanged, screen, &DashboardScreen::sessionChanged);
        return screen;
    });
    // The desk's administration view ("/sales/administracao"): the change history, the users
    // and the permission profiles, each by the rights of whoever is signed in.
    {
        AdministracaoScreen::Services admin;
        admin.audit = &app->salesLocalDataSource();
        admin.currentUser = [controller] { return controller->state().user; };
        // A function, so the screen obtains its clients when it needs them. Both this one and the
        // profiles' make a new client per call, shared with nobody in the context.
        admin.usersDataSource = [app] { return app->createUserManagementDataSource(); };
        admin.perfisDataSource = [] { return std::make_shared<PerfisDataSource>(); };
        // The registration builds the screen itself, later on, so the connection to the session is
        // made in this callback, which receives the finished screen.
        registerAdministracaoView(views, std::move(admin), [controller](AdministracaoScreen& screen) {
            QObject::connect(controller, &AuthController::stateChanged, &screen,
                             &AdministracaoScreen::sessionChanged);
        });
    }
    // The desk's finance view ("/sales/finance").
    views.setViewFactory(SalesView::finance, [app, controller](const SalesViewContext&) -> QWidget* {
        FinanceTabsScreen::Services services;
        services.dataSource = &app->salesLocalDataSource();
        services.dashboard.currentUser = [controller] { return controller->state().user; };
        services.makeBell = [app]() -> QWidget* { return makeNotificationBell(*app); };
        // The summary and performance tabs are handed over as functions, not as finished widgets,
        // so neither exists until the tabs screen calls for it.
        services.resumo = [app]() -> QWidget* {
            return new FinanceResumoScreen(app->salesLocalDataSource());
        };
        services.desempenho = [app]() -> QWidget* {
            return new PerformanceScreen(app->salesLocalDataSource());
        };
        return new FinanceTabsScreen(std::move(services));
    });
    // The skips view of the desk ("/sales/cacambas").
    views.setViewFactory(SalesView::cacambas, [app](const SalesViewContext&) -> QWidget* {
        CacambasScreen::Services services;
        services.dataSource = &app->salesLocalDataSource();
        // Adds the logistics part to the services and must come before they are moved into the
        // screen.
        CacambasLogistica::instalar(services);
        return new CacambasScreen(std::move(services));
    });
    // Supplies and expenses ("/supplies"), on the supplies' own data source.
    routes.setFactory(QStringLiteral("GestaoSuprimentos"), [app, controller](const RouteMatch&) -> QWidget* {
        GestaoSuprimentosScreen::Services services;
        // This screen, its stock tab, its withdrawal history and the quick delivery panel are
        // given the same supplies controller, so they work on one shared state.
        services.supplies = &app->suppliesController();
        services.despesas.currentUser = [controller] { return controller->state().user; };
        services.itensEstoque = [app, controller]() -> QWidget* {
            ItensTab::Services itens;
            itens.currentUser = [controller] { return controller->state().user; };
            return new ItensTab(app->suppliesController(), std::move(itens));
        };
        services.historicoRetiradas = [app, controller]() -> QWidget* {
            HistoricoRetiradasTab::Services historico;
            historico.currentUser = [controller] { return controller->state().user; };
            // A plain function address: the report action needs nothing from this factory.
            historico.imprimirRelatorioEpi = &HistoricoRetiradasTab::imprimirRelatorioEpiDaAba;
            return new HistoricoRetiradasTab(app->suppliesController(), std::move(historico));
        };
        return new GestaoSuprimentosScreen(std::move(services));
    });
    registerProdutosRecuperadosPage(context);
    // The quick-notes overlay's "EPI" tab, for users who manage supplies.
    auto epiPanel = [app, controller](std::function<void()> onInteracao) -> QWidget* {
        // The right is checked whenever the panel is asked for, not at registration. The caller
        // must accept nullptr, which stands for a user who gets no such tab.
        if (!AccessControl::canManageSupplies(controller->state().user)) return nullptr;
        QuickEpiDeliveryController::Services services;
        services.supplies = &app->suppliesController();
        services.currentUser = [controller] { return controller->state().user; };
        services.onInteracao = std::move(onInteracao);
        return new QuickEpiDeliveryPanel(std::move(services));
    };
    // The desk's settings view: the settings hub and the pages its cards open.
    registerSettingsPages(context);
    // These registrations write into the tables of the same context. They have to stand before the
    // check at the end, which would otherwise report their pages as missing.
    registerFiscalNfePages(context);
    registerAssinaturasRemotasPages(context);
    registerColetasPages(routes);
    // The desk's "Compra" tab.
    views.setSectionFactory(SalesSubmenu::purchase, [app](const SalesSectionContext& section) -> QWidget* {
        // The purchase tab cannot work without the trading controller, so the desk gets no widget
        // in that case. The shell, by contrast, may be missing.
        if (!section.sales) return nullptr;
        PurchaseSection::Services services;
        services.sales = section.sales;
        services.shell = section.shell;
        services.payees = &app->payeeRegister();
        services.hasPendingPhotos = [](const QString& lineId) {
            // Asked anew for each line, so photos that were added or sent in the meantime are
            // taken into account.
            return ItemPedidoImagensPendentes::temImagens(lineId);
        };
        services.showPendingPhotos = [](QWidget* where, QString lineId, QString material) {
            // The gallery is a task, while this hook is an ordinary function: it starts the task
            // on the given widget and returns without waiting for the gallery to close.
            spawn(where, mostrarImagensOfflineItemPedido(where, std::move(lineId), std::move(material)));
        };
        PurchaseFinalizeFlowServices flow;
        // The session is taken from the shell the tab sits in. Without a shell, currentUser stays
        // unset and the finalizing flow is built with no source for the user.
        if (section.shell) {
            AuthController* auth = &section.shell->auth();
            flow.currentUser = [auth]() -> std::optional<UserAccount> { return auth->state().user; };
        }
        services.finalize = purchaseFinalizeHook(std::move(flow));
        auto* tab = new PurchaseSection(std::move(services));
        // Works on the finished tab, so it follows the constructor; the desk receives the tab with
        // its payee part already in place.
        mountPurchasePayee(*tab);
        return tab;
    });
    // The parts that stay the same for every shell are gathered here and copied into the factory.
    // The pending counters are left out on purpose of timing: they are added when a shell is
    // built.
    AppShell::Services shellServices;
    shellServices.notices = &context.inAppNotifications();
    shellServices.epiPanel = epiPanel;
    shellServices.openCupomScan = cupomScanOpener(pay);
    shellServices.fetchReminders = [root] { return root->salesLocalDataSource().fetchEmployeeReminders(); };
    routes.setShellFactory([controller, root, shellServices]() -> ShellHost* {
        // The router building the shell is the process-wide navigator.
        auto* router = dynamic_cast<Router*>(Navigator::instance());
        // The shell takes the router by reference, so without one of the expected kind there is no
        // shell.
        if (!router) return nullptr;
        if (!shellServices.notices) return nullptr;
        // The counters start-up put in place after this table was filled.
        AppShell::Services services = shellServices;
        // The captured services are constant inside the lambda, so each shell fills in its own
        // copy and leaves the template unchanged for the next one.
        services.pendingCounts = root->offlinePendingCounts();
        return new AppShell(*controller, *router, std::move(services));
    });
    // Every page, view, section and settings page has its screen now: a missing one is a fault
    // of this wiring, found at start-up and never shown to a yard as a stand-in.
    requireCompleteWiring(appWiringGaps(context));
}

// Joins the missing names of the three tables: routes first, then desk views and sections, then
// settings pages. An empty list means the wiring is complete; one route without a factory and
// nothing else missing gives a list of one. The context is not const because its getters create a
// table on first use, so the question can also be asked before anything was registered.
QStringList appWiringGaps(AppContext& context) {
    return context.routePages().missingFactories() + context.salesViews().missingFactories() +
           context.settingsPages().missingFactories();
}

}  // namespace vk
