/*
 * Opens one screen per data row over a fake API server and fails if the shared check finds an icon
 * button that is unnamed or too small. For each row, init builds the clock, the session, the
 * server answers and the shared controllers; an opener then creates the screen, puts it in
 * m_screen and waits until its data has arrived. The test settles the layout, saves a picture and
 * runs the check on the whole widget tree. Openers assert on their own, so the test looks at the
 * failure flag before it goes on. Cleanup takes things down from the screen back to the session,
 * because screens and controllers work on the session's data source.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/auth/view/login_screen_mobile.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/app_icon.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/fake_ponto_server.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

// The main screens as the program shows them over the fake server: every button that shows only
// an icon (the money eye, the search and refresh icons, the close crosses...) has a Portuguese
// tooltip and an accessible name, and is not squeezed below its minimum or the house's least
// side for an icon button.
class IconOnlyButtonsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Holds the fake server and the data source that the controllers and screens refer to, so it
    // is built before them and released after them.
    std::unique_ptr<test::AuthHarness> m_auth;
    // Filled in init for each row, but only the desk rows hand it on.
    std::unique_ptr<InAppNotificationCenter> m_notices;
    // Works on the data source of m_auth and may still have tasks running when a row ends; cleanup
    // waits for them before releasing it.
    std::unique_ptr<SalesController> m_sales;
    std::unique_ptr<UpdateManager> m_updates;
    // Set only by openDesk. The RootView is built on its routes, so the tables have to outlive the
    // screen; cleanup releases the screen and leaves the tables in place.
    std::unique_ptr<test::DeskTables> m_tables;
    // Created only for the orders and materials rows and null in the others. The screen gets a raw
    // pointer, so it must go first.
    std::unique_ptr<OrdersController> m_orders;
    // Used only by the employees row, whose page comes out of a registered factory.
    std::unique_ptr<SalesViewFactories> m_views;
    // Plugged into the fake server by openEmployees, so it is released before m_auth, which holds
    // that server.
    std::unique_ptr<test::FakePontoServer> m_ponto;
    // Owns the top-level widget under test. Its concrete type differs by row: a RootView for the
    // desk rows, a single screen or a plain page for the others.
    std::unique_ptr<QWidget> m_screen;

    // The cast is unchecked, so this and the two helpers below are valid only after openDesk has
    // put a RootView into m_screen.
    Router& router() { return static_cast<RootView*>(m_screen.get())->router(); }
    // Null as long as the router shows another page, for example the login before the session
    // exists.
    SalesShellScreen* desk() { return qobject_cast<SalesShellScreen*>(router().currentPage()); }
    // Finds the first visible section of the given type. Sections that are not on show can still
    // be in the desk's widget tree, so finding one is not enough; its visibility decides.
    template <class Tab>
    Tab* shownTab() {
        // Returning null instead of failing lets the openers poll this while the desk is still
        // being built.
        if (!desk()) return nullptr;
        for (auto* t : desk()->findChildren<Tab*>())
            if (t->isVisible()) return t;
        return nullptr;
    }

    // These stores are process-wide, so they are reset both before and after each row; otherwise a
    // setting made by one screen, such as the coupon configuration of the cash desk, would reach
    // the next.
    static void resetAll() {
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
    }

    // Registers the answers shared by the rows. It runs before the sales controller is created, so
    // no request of that controller can come ahead of its answer. Openers add the routes that only
    // their screen needs.
    void serve() {
        test::FakeApiServer& server = m_auth->fx.server;
        server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":48213})");
        server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":10,"code":"COB","name":"Cobre mel","unit":"kg","price":38.5,"salePrice":41.9,"status":"ativo"}])");
        server.onJson("GET", "/api/price-tables/resolve", 200, R"({"purchasePrice":0})");
        server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"}])");
        server.onJson("GET", "/api/suppliers", 200, R"(["Zeca"])");
        server.onJson("GET", "/api/clients/*", 200, "{}");
        // The session is reported as open, so the cash desk comes up with a running session;
        // openCashDesk waits for this status to arrive.
        server.onJson("GET", "/api/caixa/session/status", 200,
                      R"({"hasOpenSession":true,"id":77,"status":"aberto","operatorName":"joao",)"
                      R"("openedAt":"2026-01-15T09:00:00","initialBalance":150})");
        server.onJson("GET", "/api/caixa/summary", 200,
                      R"({"totalEntradas":0,"totalSaidas":0,"saldoAtual":0,)"
                      R"("totalEntradasDinheiro":320.5,"totalSaidasDinheiro":12})");
        server.onJson(
            "GET", "/api/caixa/movements", 200,
            R"([{"id":1,"type":"entrada_dinheiro","value":320.5,"dateTime":"2026-01-15T10:00:00"}])");
        server.onJson("GET", "/api/caixa/session/history", 200, "[]");
    }

    // Signs in as a manager. The rights are written after the login has finished, so the
    // catalogue's full list for "gerente" is what the screens find, whatever the login itself put
    // there.
    void login() {
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        PermissionService::setFromLogin(false,
                                        PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")),
                                        true, QStringLiteral("gerente"));
    }

    // The frame and the trading desk on its purchase tab, or on its sale tab.
    void openDesk(bool saleTab) {
        // Tables first, then factories, then the RootView: the frame is built on these routes and
        // the desk takes its sections from these views.
        m_tables = std::make_unique<test::DeskTables>();
        // The notification centre is passed twice because it fills two separate parameters.
        test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                               m_notices.get(), m_notices.get());
        m_tables->views.setSectionFactory(SalesSubmenu::purchase,
                                          [](const SalesSectionContext& section) -> QWidget* {
                                              // Only the sales controller and the shell are
                                              // supplied; the remaining services keep their
                                              // defaults.
                                              PurchaseSection::Services services;
                                              services.sales = section.sales;
                                              services.shell = section.shell;
                                              return new PurchaseSection(std::move(services));
                                          });
        m_tables->views.setSectionFactory(
            SalesSubmenu::sale, [](const SalesSectionContext& section) -> QWidget* {
                return createSaleSection(section.shell, section.sales, section.showPixManagement);
            });
        // The preferences are loaded before the frame exists, so the desk does not start on values
        // that are still being read.
        test::await(SalesMobileSpecialPreferences::ensureLoaded());
        m_screen = std::make_unique<RootView>(*m_auth->controller, m_tables->routes);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // The login comes after the window is on show, so the frame goes through its own start-up
        // and then follows the session change.
        login();
        test::settleDesk(m_clock.get());
        router().go(QStringLiteral("/sales"));
        test::settleDesk(m_clock.get());
        QVERIFY(desk());
        // The line is added only once the catalogue is loaded and no task is left, so a late load
        // cannot interfere with it.
        QVERIFY(test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
        QVERIFY(test::waitFor([this] { return shownTab<PurchaseSection>() != nullptr; }));
        // The values follow the served material: id 10 at a purchase price of 38.5. The sale line
        // further down uses the same id with the sale price, 41.9.
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 120.0, 38.5);
        // The sale row passes through the purchase tab as well, so its purchase line is already
        // there when the tab is changed.
        if (!saleTab) return;
        QTabBar* tabs = desk()->tabBar();
        // The tab is found by its caption and clicked like a user would. If no caption matches,
        // nothing is clicked and the wait after the loop fails.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Venda"))
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        QVERIFY(test::waitFor([this] { return shownTab<SaleSection>() != nullptr; }));
        m_sales->addSaleLine(QStringLiteral("Cobre mel"), 10, 120.0, 41.9);
    }

    void openCashDesk() {
        login();
        // The coupon settings are awaited before the screen is built, so it finds the local
        // configuration already stored.
        test::await(CouponPreferences::setCashLocalConfig(true, QStringLiteral("simplificado"),
                                                          QStringLiteral("transferencia_e_dinheiro")));
        CaixaScreenController::Services services;
        AuthController* auth = m_auth->controller.get();
        services.currentUser = [auth] { return auth->state().user; };
        auto* screen = new CaixaScreen(*m_auth->fx.dataSource, CaixaRouteParams{}, services);
        // From here m_screen owns the screen; the raw pointer stays valid for the wait below
        // because nothing replaces it before cleanup.
        m_screen.reset(screen);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // Both conditions are needed: not loading alone would not show that a session status has
        // arrived.
        QVERIFY(test::waitFor([screen] {
            const CaixaScreenState& s = screen->controller().state();
            return s.sessionStatus.has_value() && !s.loading;
        }));
    }

    void openClients() {
        login();
        ClientsScreen::Services services;
        services.sales = m_sales.get();
        AuthController* auth = m_auth->controller.get();
        services.currentUser = [auth] { return auth->state().user; };
        // Shown as a window of its own, without the desk around it.
        services.embedded = false;
        auto* screen = new ClientsScreen(*m_auth->fx.dataSource, services);
        m_screen.reset(screen);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([screen] { return !screen->controller().state().loading; }));
    }

    // A fixed user for screens that ask for the current user through a callback. The role matches
    // the one used by login, so the user and the rights agree.
    std::optional<UserAccount> manager() const {
        UserAccount user;
        user.id = 8;
        user.usuarioLogin = QStringLiteral("joao");
        user.privilegio = QStringLiteral("gerente");
        return user;
    }

    // Takes ownership of the widget and destroys the one shown before. A failed exposure ends only
    // this helper; the opener continues, and its pointer is still valid because m_screen keeps the
    // widget.
    void showScreen(QWidget* screen) {
        m_screen.reset(screen);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }

    void openOrders() {
        login();
        // Registered after the login and before the controller exists, so the first orders request
        // already finds the single order, with a total of 1 to match.
        m_auth->fx.server.onJson(
            "GET", "/api/orders", 200,
            R"({"data":[{"orderNumber":"5","timestamp":"2026-01-15 09:00:00","clientName":"Ana",)"
            R"("type":"compra","total":120}],"total":1})");
        m_auth->fx.server.onJson("POST", "/api/orders/finance-batch", 200, "{}");
        m_orders = std::make_unique<OrdersController>(*m_auth->fx.dataSource);
        OrdersScreen::Services services;
        services.orders = m_orders.get();
        services.dataSource = m_auth->fx.dataSource.get();
        services.currentUser = [this] { return manager(); };
        auto* screen = new OrdersScreen(std::move(services));
        showScreen(screen);
        // The list view may not exist yet when loading ends, so the wait asks for both; otherwise
        // the check could run on a screen without its rows.
        QVERIFY(test::waitFor([this, screen] { return !m_orders->state().loading && screen->listView(); }));
    }

    void openMaterials() {
        login();
        m_auth->fx.server.onJson("GET", "/api/price-tables", 200,
                                 R"({"tables":[{"nome":"Especial","id":2}],"materialTables":{}})");
        m_auth->fx.server.onJson("GET", "/api/price-tables/assignments", 200, R"({"assignments":[]})");
        // An empty list is enough here. The route does not clash with the one in openOrders
        // because each row gets its own server.
        m_auth->fx.server.onJson("GET", "/api/orders", 200, "[]");
        m_orders = std::make_unique<OrdersController>(*m_auth->fx.dataSource);
        MaterialsScreen::Services services;
        services.sales = m_sales.get();
        services.orders = m_orders.get();
        services.currentUser = [this] { return manager(); };
        auto* screen = new MaterialsScreen(*m_auth->fx.dataSource, services);
        showScreen(screen);
        // loadedOnce rules out the moment before the first load, when isLoading could be false as
        // well.
        QVERIFY(test::waitFor([screen] {
            const auto& s = screen->controller().state();
            return s.loadedOnce && !s.isLoading;
        }));
    }

    void openEmployees() {
        login();
        m_ponto = std::make_unique<test::FakePontoServer>();
        m_ponto->instalar(m_auth->fx.server);
        QJsonObject ana;
        ana.insert(QStringLiteral("codigo"), 12);
        ana.insert(QStringLiteral("nome"), QStringLiteral("Ana Souza"));
        ana.insert(QStringLiteral("cpf_cnpj"), QStringLiteral("12345678901"));
        ana.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
        // Added before the page is created, so the employee is there when the page makes its first
        // request.
        m_ponto->funcionarios.append(ana);
        m_views = std::make_unique<SalesViewFactories>();
        // The page is obtained through the registered factory, as the desk would get it, so the
        // registration is exercised along with the screen.
        registerEmployeesView(*m_views, *m_auth->fx.dataSource, EmployeesScreenServices{});
        SalesViewContext context;
        context.view = SalesView::employees;
        context.match.location = RouteLocation(QStringLiteral("/sales/employees"));
        QWidget* page = m_views->createView(context);
        QVERIFY(qobject_cast<EmployeesScreen*>(page));
        showScreen(page);
        // Waits only until the request has been recorded; the settling steps in the test come
        // after it and before the check.
        QVERIFY(test::waitFor(
            [this] { return !m_auth->fx.server.requestsTo("GET", "/api/employees").isEmpty(); }));
    }

    void openStock() {
        login();
        // Registers the materials route again, this time with quantity and average cost, the stock
        // figures that the answer from serve lacks.
        m_auth->fx.server.onJson(
            "GET", "/api/materials", 200,
            R"([{"code":"M0","name":"Cobre","unit":"KG","quantity":12,"averageCost":2,"salePrice":3}])");
        InventoryScreen::Services services;
        services.sessionNotifier = m_auth->controller.get();
        services.dataSource = m_auth->fx.dataSource.get();
        services.currentUser = [this] { return manager(); };
        // A constant password, so the screen can get one through its callback without any dialog.
        services.sessionPassword = [] { return std::optional<QString>(QStringLiteral("pw-sessao")); };
        services.embedded = false;
        auto* screen = new InventoryScreen(std::move(services));
        showScreen(screen);
        // The stock tab must exist as well as the load being over, since the buttons to check sit
        // in the tree only once it is built.
        QVERIFY(
            test::waitFor([screen] { return !screen->controller().state().loading && screen->stockTab(); }));
    }

    // The desk's tall boxed summary with the money eye beside the total's caption, at the width
    // of the desk's summary column.
    void openBoxedSummary() {
        // Needs neither login nor server: the panel is filled by hand and placed in a plain page.
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* panel = new SummaryInfoPanel(page);
        SummaryInfoPanel::Fields fields;
        fields.orderCaption = QStringLiteral("Pedido");
        fields.orderText = QStringLiteral("48213");
        fields.counterpartyCaption = QStringLiteral("Sócio");
        fields.counterpartyText = QStringLiteral("Reciclagem São João Ltda");
        fields.totalCaption = QStringLiteral("Lucro bruto");
        fields.totalText = QStringLiteral("R$ 3.950,40");
        fields.itemCount = 3;
        fields.totalWeight = 1234.5;
        fields.prominent = false;
        fields.showTotal = true;
        // Puts the money eye on the panel, the icon-only button this row is about; without it the
        // row would have nothing to check.
        fields.showMoneyToggle = true;
        fields.moneyVisible = true;
        panel->setFields(fields);
        column->addWidget(panel);
        // The stretch takes the spare height, so the panel keeps its own size instead of being
        // pulled to the page's.
        column->addStretch(1);
        showScreen(page);
        // Has to follow showScreen, which sets 1366 by 768 for every screen it shows.
        m_screen->resize(900, 240);
    }

    // Runs bootstrap but not login, because the login screen belongs to a session that is not
    // signed in.
    void openLogin() {
        test::await(m_auth->controller->bootstrap());
        // The fake check stands in for the real connectivity test, so the result does not depend
        // on a network.
        auto* screen =
            new LoginScreenMobile(*m_auth->controller, LoginController::PendingRoute{}, &test::fakeCheck);
        showScreen(screen);
        // A stored diagnosis shows that the check has run; the flag alone could also be false
        // before it begins.
        QVERIFY(test::waitFor([screen] {
            const LoginState& s = screen->controller().state();
            return !s.checkingConnectivity && s.lastDiagnosis.has_value();
        }));
    }

  private Q_SLOTS:
    // The order matters: clean preferences first, then the clock, then the session with its server
    // answers, and only then the controllers that use the data source.
    void init() {
        resetAll();
        m_clock = std::make_unique<test::FakeClock>();
        m_auth = std::make_unique<test::AuthHarness>();
        m_auth->fx.signIn();
        serve();
        m_notices = std::make_unique<InAppNotificationCenter>();
        m_sales = std::make_unique<SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<UpdateManager>();
    }
    void cleanup() {
        // An open dialog would outlast the row and could block or cover the next one, so visible
        // ones are rejected before their screen goes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // The screen goes before the controllers, since it holds raw pointers and references to
        // them.
        m_screen.reset();
        // Deletions asked for with deleteLater wait for the event loop; sending them now destroys
        // those widgets while the controllers still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::settleDesk(m_clock.get());
        (void)QTest::qWaitFor([this] { return m_sales->pendingTasks() == 0; }, 10000);
        (void)QTest::qWaitFor([] { return PendingIo::count() == 0; }, 10000);
        // What is left is released from the users back to what they use, with the session after
        // the controllers and the clock after the session. The waits just above keep running tasks
        // and file work from touching released objects.
        m_views.reset();
        m_orders.reset();
        m_ponto.reset();
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        resetAll();
        m_clock.reset();
        PermissionService::resetForTests();
    }

    // Each row name selects an opener and also appears in the picture's name and in the failure
    // text. A new screen needs a row here and a branch in the test.
    void everyIconOnlyButtonIsNamedAndWhole_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("compra") << "compra";
        QTest::newRow("venda") << "venda";
        QTest::newRow("caixa") << "caixa";
        QTest::newRow("clientes") << "clientes";
        QTest::newRow("pedidos") << "pedidos";
        QTest::newRow("materiais") << "materiais";
        QTest::newRow("funcionarios") << "funcionarios";
        QTest::newRow("estoque") << "estoque";
        QTest::newRow("login") << "login";
        QTest::newRow("resumo-em-caixa") << "resumo-em-caixa";
    }
    void everyIconOnlyButtonIsNamedAndWhole() {
        // A name without a branch of its own ends in openLogin, so a mistyped row would check the
        // login screen instead of failing.
        QFETCH(QString, screen);
        if (screen == QStringLiteral("compra") || screen == QStringLiteral("venda"))
            openDesk(screen == QStringLiteral("venda"));
        else if (screen == QStringLiteral("caixa"))
            openCashDesk();
        else if (screen == QStringLiteral("clientes"))
            openClients();
        else if (screen == QStringLiteral("pedidos"))
            openOrders();
        else if (screen == QStringLiteral("materiais"))
            openMaterials();
        else if (screen == QStringLiteral("funcionarios"))
            openEmployees();
        else if (screen == QStringLiteral("estoque"))
            openStock();
        else if (screen == QStringLiteral("resumo-em-caixa"))
            openBoxedSummary();
        else
            openLogin();
        // An assertion inside an opener returns only from that opener. Without this check the test
        // would go on with a half-built screen, or with none at all.
        if (QTest::currentTestFailed()) return;
        // Sizes are measured next, so pending work and layouts have to be finished; a button not
        // yet laid out could be reported as squeezed.
        test::settleDesk(m_clock.get());
        test::settleLayouts(m_screen.get());
        // Saved before the assertion, so a failing row leaves its picture too; the sale row gives
        // icon_buttons_venda.
        test::grabToPng(m_screen.get(), QStringLiteral("icon_buttons_") + screen);
        // Gathers every fault on the screen before failing, so one run lists them all, one per
        // line under the row's name.
        const QStringList faults = test::unnamedIconButtons(m_screen.get(), kMinIconButtonSide);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(screen + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(IconOnlyButtonsTest)
#include "test_icon_only_buttons.moc"
