/*
 * Checks the controller that keeps the sales desk's view and tab in step with the location: who
 * may open which view, how a location is read, how choices are written as locations, and how
 * refusals and reopened orders end. Choices go out to the navigator, and a view picked in the desk
 * is taken up when the location is applied by a sync; Desk wires up both ends and drains the
 * queue, because that sync is scheduled. PermissionService keeps its rights outside the desk, so
 * each test calls grant() before it builds one, and cleanup() clears them afterwards. The last
 * three tests cover the version text and the looks of the top bar, which are plain functions of
 * their arguments.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/navigation/navigator.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/state/sales_top_bar_state.h"
#include "sales_test_support.h"
#include "support/async.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace sales_shell_controller_test_detail {

// Where the desk went; the location is what it last asked for.
class FakeNavigator : public vk::Navigator {
  public:
    explicit FakeNavigator(QString location = QStringLiteral("/sales")) : m_current(std::move(location)) {}
    // Records the request and moves at once but tells nobody: the controller takes up the new
    // location when a sync is run.
    void go(const QString& location) override {
        gone.append(location);
        m_current = location;
    }
    void push(const QString&) override {}
    void pop() override {}
    QString currentLocation() const override { return m_current; }
    // Moves without recording, so that gone holds just the locations the controller asked for.
    void moveTo(const QString& location) { m_current = location; }

    QStringList gone;

  private:
    QString m_current;
};

// The role is the one thing that varies between accounts; finer rights come from grant().
vk::UserAccount account(const QString& role) {
    vk::UserAccount user;
    user.id = 3;
    user.usuarioLogin = QStringLiteral("ana");
    user.privilegio = role;
    return user;
}

// Permissions: "-" not loaded, "*" the master flag, else the granted codes separated by ",".
void grant(const QString& rights, const QString& role) {
    vk::PermissionService::clear();
    // Leaves the service in its "not loaded" state, in which the role decides. That differs from
    // loaded rights with no codes in them.
    if (rights == QLatin1String("-")) return;
    if (rights == QLatin1String("*")) {
        vk::PermissionService::setFromLogin(true, {}, true, role);
        return;
    }
    // Skipping empty parts turns an empty text into an empty list; otherwise it would grant one
    // code with an empty name.
    vk::PermissionService::setFromLogin(false, rights.split(QLatin1Char(','), Qt::SkipEmptyParts), true,
                                        role);
}

// The controller gets a reference to the navigator and a callback into this object, so a Desk has
// to stay where it was built. The navigator is declared first and is therefore destroyed after the
// controller.
struct Desk {
    FakeNavigator navigator;
    std::optional<vk::UserAccount> user;
    std::unique_ptr<vk::SalesShellController> controller;

    Desk(const QString& role, const QString& location, vk::SalesView initial = vk::SalesView::operations,
         vk::SalesController* sales = nullptr)
        : navigator(location), user(account(role)) {
        vk::SalesShellController::Services services;
        // Reads the member at each call, so the controller sees the account the desk holds at that
        // moment.
        services.currentUser = [this] { return user; };
        services.sales = sales;
        controller = std::make_unique<vk::SalesShellController>(initial, navigator, std::move(services));
        // After this the state follows the given location, not the initial view: a desk built with
        // "operations" at "/sales/orders" starts its test on the orders.
        vk::test::drainQueued();
    }
    // The location changes (the router announced it) and the desk follows after the frame.
    void moveTo(const QString& location) {
        navigator.moveTo(location);
        controller->scheduleSyncWithRoute();
        vk::test::drainQueued();
    }
    // A reference to the live state; a test that compares before and after has to take a copy.
    const vk::SalesShellState& state() const { return controller->state(); }
};

}  // namespace sales_shell_controller_test_detail

class SalesShellControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so rights granted for one case
    // cannot decide the next.
    void cleanup() { vk::PermissionService::clear(); }

    void accessRule_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("allowed");
        const auto row = [](const char* name, const char* role, const char* rights, const char* view,
                            bool ok) {
            QTest::newRow(name) << QString::fromUtf8(role) << QString::fromUtf8(rights)
                                << QString::fromUtf8(view) << ok;
        };
        // Permissions not loaded: the role decides.
        row("manager, dashboard", "gerente", "-", "dashboard", true);
        // Blanks and capitals in the role do not matter.
        row("administrator in capitals, dashboard", " Administrador ", "-", "dashboard", true);
        // Until permissions are loaded, the role text "master" opens the administration but not
        // the dashboard, which managers and administrators do get.
        row("master role without the flag, dashboard", "master", "-", "dashboard", false);
        row("master role, administration", "master", "-", "administracao", true);
        row("manager, finance", "gerente", "-", "finance", true);
        // Vehicle weighing is refused in each row that asks for it, even with the master flag.
        row("manager, vehicle weighing", "gerente", "-", "pesagemVeicular", false);
        row("order taker, operations", "usuario", "-", "operations", true);
        row("order taker, orders", "usuario", "-", "orders", true);
        row("order taker, finance", "usuario", "-", "finance", false);
        row("order taker, dashboard", "usuario", "-", "dashboard", false);
        row("weigher, weigher view", "balanceiro", "-", "balanceiro", true);
        row("weigher, operations", "balanceiro", "-", "operations", true);
        row("weigher, orders", "balanceiro", "-", "orders", false);
        row("weigher, vehicle weighing", "balanceiro", "-", "pesagemVeicular", false);
        // An account with no role still gets the operations, but not the orders.
        row("empty role, operations", "", "-", "operations", true);
        row("empty role, orders", "", "-", "orders", false);
        row("unknown role, finance", "estagiario", "-", "finance", false);
        row("unknown role, dashboard", "estagiario", "-", "dashboard", false);
        // Permissions loaded: the view's right decides.
        row("granted orders", "usuario", "nav.operacoes,nav.pedidos", "orders", true);
        row("refused finance", "usuario", "nav.operacoes,nav.pedidos", "finance", false);
        // Once rights are loaded, even the operations need their own code; before that, the role
        // alone opened them.
        row("operations need their right", "usuario", "nav.pedidos", "operations", false);
        row("dashboard by its right", "usuario", "nav.dashboard", "dashboard", true);
        row("dashboard without it", "usuario", "nav.pedidos", "dashboard", false);
        // The dashboard keeps an exception for managers, who get it without the code. Finance has
        // none, as the next row shows.
        row("manager dashboard without the right", "gerente", "nav.pedidos", "dashboard", true);
        row("manager finance without the right", "gerente", "nav.pedidos", "finance", false);
        row("master flag, administration", "gerente", "*", "administracao", true);
        row("master flag, vehicle weighing", "gerente", "*", "pesagemVeicular", false);
        // With loaded rights a role that is not known is no obstacle: the code is enough.
        row("unknown role with the right", "estagiario", "nav.estoque", "inventory", true);
    }
    void accessRule() {
        namespace d = sales_shell_controller_test_detail;
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(QString, view);
        QFETCH(bool, allowed);
        // canAccessSalesView() is static and gets just the view and the account, so the rights
        // have to be in place before it is called.
        d::grant(rights, role);
        // The view column must hold a name that salesViewFromName() knows, since its result is
        // dereferenced right away.
        QCOMPARE(vk::SalesShellController::canAccessSalesView(*vk::salesViewFromName(view), d::account(role)),
                 allowed);
    }

    void locationToViewAndTab_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("tab");
        const auto row = [](const char* name, const char* role, const char* rights, const char* location,
                            const char* view, const char* tab) {
            QTest::newRow(name) << QString::fromUtf8(role) << QString::fromUtf8(rights)
                                << QString::fromUtf8(location) << QString::fromUtf8(view)
                                << QString::fromUtf8(tab);
        };
        row("purchase", "gerente", "*", "/sales?submenu=purchase", "operations", "purchase");
        row("sale", "gerente", "*", "/sales?submenu=sale", "operations", "sale");
        // A request for the partner tab ends on the sale tab, the last one the desk offers.
        row("partner while in development", "gerente", "*", "/sales?submenu=partner", "operations", "sale");
        // "compra" is not a submenu name, so it changes nothing and the desk stays on the purchase
        // tab it started with.
        row("unknown submenu", "gerente", "*", "/sales?submenu=compra", "operations", "purchase");
        row("unknown path under the desk", "gerente", "*", "/sales/nada", "operations", "purchase");
        row("trailing slash", "gerente", "*", "/sales/?submenu=sale", "operations", "sale");
        // The parameter decodes to two blanks, which must not keep the orders view from opening as
        // usual.
        row("orders with a blank order", "gerente", "*", "/sales/orders?openOrder=%20%20", "orders",
            "purchase");
        // Further path segments after a view's name do not change which view is meant.
        row("below a view path", "gerente", "*", "/sales/orders/123", "orders", "purchase");
        // A refused view does not leave the desk empty: the operations are shown in its place.
        row("vehicle weighing for a master", "gerente", "*", "/sales/pesagem-veicular", "operations",
            "purchase");
        row("administration", "gerente", "*", "/sales/administracao", "administracao", "purchase");
        row("order taker on finance", "usuario", "-", "/sales/finance", "operations", "purchase");
        // The sale tab is not open to this user, so the parameter is ignored and the tab stays on
        // purchase.
        row("order taker on the sale tab", "usuario", "-", "/sales?submenu=sale", "operations", "purchase");
        // The weigher view's code is this user's single right, so the fallback to the operations
        // does not apply.
        row("weigher-only on the weigher view", "balanceiro", "nav.balanceiro", "/sales/balanceiro",
            "balanceiro", "purchase");
        row("refused weigher view", "gerente", "nav.pedidos", "/sales/balanceiro", "operations", "purchase");
    }
    void locationToViewAndTab() {
        namespace d = sales_shell_controller_test_detail;
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(QString, location);
        QFETCH(QString, view);
        QFETCH(QString, tab);
        d::grant(rights, role);
        // Each row starts in the operations on the purchase tab. That matters for the sale rows:
        // coming from another view, the same location would open the purchase tab.
        d::Desk desk(role, QStringLiteral("/sales"));
        desk.moveTo(location);
        QCOMPARE(vk::salesViewName(desk.state().currentView), view);
        QCOMPARE(vk::salesSubmenuName(desk.state().currentSubmenu), tab);
        // The sync never writes a location itself.
        QVERIFY(desk.navigator.gone.isEmpty());
    }

    void theTabFollowsTheLocationAndEnteringOperationsLandsOnPurchase() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales"));
        desk.moveTo(QStringLiteral("/sales?submenu=sale"));
        // In the operations the title names the selected tab, not the view.
        QCOMPARE(desk.controller->title(), QStringLiteral("Venda"));
        // Without the parameter the selected tab stays.
        desk.moveTo(QStringLiteral("/sales"));
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);

        // From the dashboard, "/sales?submenu=sale" opens the purchase tab, and the tabs reset.
        desk.moveTo(QStringLiteral("/sales/dashboard"));
        QCOMPARE(desk.state().currentView, vk::SalesView::dashboard);
        QCOMPARE(desk.controller->title(), QStringLiteral("Dashboard"));
        // Created after the move to the dashboard, so that just the return to the operations is
        // counted.
        QSignalSpy resets(desk.controller.get(), &vk::SalesShellController::tabResetRequested);
        desk.moveTo(QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::purchase);
        QCOMPARE(resets.count(), 1);

        // The employees view has an empty title.
        desk.moveTo(QStringLiteral("/sales/employees"));
        QCOMPARE(desk.controller->title(), QString());
    }

    void entriesCountAndTheContentKeyFollowsThem() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales"));
        // The number counts how often the view has been entered since the desk was built; the view
        // it starts on stands at 0.
        QCOMPARE(desk.controller->content().contentKey, QStringLiteral("operations_0"));
        // The operations build their storage key from the tab and not from the entry count, so it
        // is the same on each visit to that tab.
        QCOMPARE(desk.controller->content().storageKey, QStringLiteral("operations_purchase"));
        desk.moveTo(QStringLiteral("/sales/orders"));
        QCOMPARE(desk.controller->content().contentKey, QStringLiteral("orders_1"));
        // Other views use the count here too, so each new entry gets a storage key of its own.
        QCOMPARE(desk.controller->content().storageKey, QStringLiteral("orders_1"));
        // The same view again (another query): no new entry.
        desk.moveTo(QStringLiteral("/sales/orders?openOrder=12"));
        QCOMPARE(desk.controller->content().contentKey, QStringLiteral("orders_1"));
        desk.moveTo(QStringLiteral("/sales?submenu=sale"));
        // Coming back from another view counts as an entry, which takes the operations from 0 to
        // 1.
        QCOMPARE(desk.controller->content().contentKey, QStringLiteral("operations_1"));
        desk.moveTo(QStringLiteral("/sales/orders"));
        QCOMPARE(desk.controller->content().contentKey, QStringLiteral("orders_2"));
        // This view is refused and the desk lands in the operations, so the next move enters the
        // orders anew. The last one enters the operations from outside, hence the purchase key
        // despite "submenu=sale".
        desk.moveTo(QStringLiteral("/sales/pesagem-veicular"));
        desk.moveTo(QStringLiteral("/sales/orders"));
        desk.moveTo(QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(desk.controller->content().storageKey, QStringLiteral("operations_purchase"));
    }

    void choicesAreWrittenAsLocations() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales?submenu=purchase"));
        desk.controller->selectSubmenu(vk::SalesSubmenu::sale);
        QCOMPARE(desk.navigator.gone, QStringList{QStringLiteral("/sales?submenu=sale")});
        // A tab is selected at once, without waiting for the location to be applied. A view has to
        // wait for it, as the check after the clients request shows.
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);
        // Asking again for where it already is writes nothing.
        desk.controller->selectSubmenu(vk::SalesSubmenu::sale);
        QCOMPARE(desk.navigator.gone.size(), 1);

        // A refused view leads to the operations; a view path is written as it is.
        desk.controller->setView(vk::SalesView::pesagemVeicular);
        // The desk is already in the operations, so falling back to them adds no further location
        // and the count stays at 1.
        QCOMPARE(desk.navigator.gone.size(), 1);
        desk.controller->setView(vk::SalesView::clients);
        QCOMPARE(desk.navigator.gone.last(), QStringLiteral("/sales/clients"));
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);  // until the location is applied
        // Plays the router's part: the fake has stored the requested location, and applying it is
        // what changes the view.
        desk.moveTo(desk.navigator.currentLocation());
        QCOMPARE(desk.state().currentView, vk::SalesView::clients);

        // Back to the operations from another view: the purchase tab.
        desk.controller->setView(vk::SalesView::operations);
        // The sale tab was selected before the desk went to the clients, but it is not restored.
        QCOMPARE(desk.navigator.gone.last(), QStringLiteral("/sales?submenu=purchase"));
    }

    void thePartnerTabIsRefusedWithTheNotice() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales?submenu=purchase"));
        // The tabs are purchase at 0 and sale at 1, so the index 2 tapped below lies just past the
        // last one.
        QCOMPARE(vk::SalesShellController::tabCount(), 2);
        QSignalSpy notices(desk.controller.get(), &vk::SalesShellController::partnerNoticeRequested);
        QSignalSpy tabs(desk.controller.get(), &vk::SalesShellController::tabIndexRequested);
        desk.controller->tabTapped(2);
        QCOMPARE(notices.count(), 1);
        // The tab bar is sent back to index 1, so it does not stay on a tab the desk cannot show.
        QCOMPARE(tabs.last().at(0).toInt(), 1);
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);
        // The refused tap still has an effect: the desk was on purchase and now goes to sale, with
        // its location written like a normal choice.
        QCOMPARE(desk.navigator.gone, QStringList{QStringLiteral("/sales?submenu=sale")});
    }

    void aRestrictedOperatorStaysOnThePurchaseTab() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("nav.operacoes,nav.pedidos"), QStringLiteral("usuario"));
        d::Desk desk(QStringLiteral("usuario"), QStringLiteral("/sales?submenu=purchase"));
        // The restriction holds with loaded rights for the operations and the orders, and it takes
        // the tab bar away as well.
        QVERIFY(desk.controller->isRestrictedOperator());
        QVERIFY(!desk.controller->showsTabBar());
        // Ignored without a trace: neither the tab nor the location changes.
        desk.controller->selectSubmenu(vk::SalesSubmenu::sale);
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::purchase);
        QVERIFY(desk.navigator.gone.isEmpty());
        // The same rule has to hold when the sale tab is asked for by location and not by a choice
        // in the desk.
        desk.moveTo(QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::purchase);
        QCOMPARE(desk.controller->title(), QStringLiteral("Compra"));
    }

    void aRefusedInitialViewFallsBack_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("view");
        QTest::newRow("weigher") << "balanceiro"
                                 << "/sales/balanceiro"
                                 << "balanceiro";
        QTest::newRow("order taker") << "usuario"
                                     << "/sales?submenu=purchase"
                                     << "operations";
    }
    void aRefusedInitialViewFallsBack() {
        namespace d = sales_shell_controller_test_detail;
        QFETCH(QString, role);
        QFETCH(QString, landing);
        QFETCH(QString, view);
        // With permissions not loaded the role decides, and finance is refused to both roles in
        // the table.
        d::grant(QStringLiteral("-"), role);
        d::FakeNavigator navigator(QStringLiteral("/sales/finance"));
        const std::optional<vk::UserAccount> user = d::account(role);
        vk::SalesShellController::Services services;
        services.currentUser = [user] { return user; };
        // Built by hand because Desk drains the queue in its constructor, and the content has to
        // be looked at before any queued work has run.
        vk::SalesShellController controller(vk::SalesView::finance, navigator, services);
        // What the first build shows: the fallback's content, while it asks for its location.
        const vk::SalesShellContent content = controller.content();
        QVERIFY(content.refused);
        QCOMPARE(vk::salesViewName(content.shownView), view);
        // The two fallbacks have different kinds of key: the weigher view uses its entry count,
        // the operations use their tab.
        QCOMPARE(content.storageKey, view == QLatin1String("balanceiro")
                                         ? QStringLiteral("balanceiro_0")
                                         : QStringLiteral("operations_purchase"));
        // The fallback's location is asked for through the queue, so nothing may be expected of
        // the navigator before the drain.
        controller.scheduleFallbackIfRefused();
        vk::test::drainQueued();
        QCOMPARE(navigator.gone.last(), landing);
        // The fake navigator announces no change, so the sync is called by hand to apply the
        // landing location.
        controller.syncWithRoute();
        QCOMPARE(vk::salesViewName(controller.state().currentView), view);
    }

    void fromMaterialsToOperationsReloadsTheTradingData() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales/materials"));
        QCOMPARE(desk.state().currentView, vk::SalesView::materials);
        // Created once the desk is on the materials, so arriving there cannot add to the count.
        QSignalSpy reloads(desk.controller.get(), &vk::SalesShellController::tradingDataReloadRequested);
        // Through the drawer: one reload when asked for, one when the location is applied.
        desk.controller->setView(vk::SalesView::operations);
        desk.moveTo(desk.navigator.currentLocation());
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);
        QCOMPARE(reloads.count(), 2);
        // Between other views nothing is reloaded.
        desk.moveTo(QStringLiteral("/sales/orders"));
        desk.moveTo(QStringLiteral("/sales/clients"));
        QCOMPARE(reloads.count(), 2);
    }

    void reopeningASaleOrderLandsOnTheSaleTab() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        // Declared before the desk, which holds a plain pointer to this controller, so that it is
        // destroyed after it.
        vk::test::SalesHarness sales;
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales/orders"), vk::SalesView::operations,
                     sales.controller.get());
        QCOMPARE(desk.state().currentView, vk::SalesView::orders);
        // Noted before the reopen: landing in the operations this way must not count as an entry,
        // since another count would change the content key.
        const int entries = desk.state().entryCount(vk::SalesView::operations);
        // The client's name under "cliente" makes this a sale, and with that the sale tab is the
        // one to land on.
        const vk::JsonObject order(vk::parseJson(
            R"({"header":{"cliente":"Ana"},"items":[{"material":"Cobre","quantity":2,"price":30}]})"));
        QVERIFY(vk::test::await(desk.controller->handleOrderReopen(QStringLiteral("900"), order)));
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);
        QCOMPARE(desk.state().entryCount(vk::SalesView::operations), entries);
        QCOMPARE(desk.navigator.gone, QStringList{QStringLiteral("/sales?submenu=sale")});
        // Applies the location the reopen has written. The view is already the operations, so this
        // is no entry from outside and must not reset the tab to purchase.
        desk.moveTo(desk.navigator.currentLocation());
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);
    }

    void aFailedReopenLeavesViewTabAndLocation() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        vk::test::SalesHarness sales;
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales/orders"), vk::SalesView::operations,
                     sales.controller.get());
        // A copy, because state() refers to the live object and would change along with it.
        const vk::SalesShellState before = desk.state();
        // Nothing given and nothing on the server.
        QVERIFY(!vk::test::await(desk.controller->handleOrderReopen(QStringLiteral("78"), std::nullopt)));
        QCOMPARE(desk.state(), before);
        QVERIFY(desk.navigator.gone.isEmpty());
    }

    void aReopenThatEndsAfterTheUserMovedOnStillLandsOnItsTab() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        vk::test::SalesHarness sales;
        // No order is handed over, so it must be read from here. Its empty item list calls for a
        // second request, for the details.
        sales.fx.server.onJson("GET", "/api/orders/77", 200,
                               R"({"orderNumber":77,"type":"sale","clientName":"Ana","items":[]})");
        sales.fx.server.onJson("GET", "/api/orders/77/details", 200,
                               R"([{"id":5,"material":"Cobre","quantity":"1,5","unitPrice":30}])");
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales/orders"), vk::SalesView::operations,
                     sales.controller.get());
        // Started but not awaited, so that the user's move below falls while the reopen is still
        // open.
        auto reopen = desk.controller->handleOrderReopen(QStringLiteral("77"), std::nullopt);
        // While the order is read the user goes to the clients view.
        desk.navigator.moveTo(QStringLiteral("/sales/clients"));
        // Called directly in place of Desk::moveTo(), whose drain could let the reopen finish
        // before the view has changed.
        desk.controller->syncWithRoute();
        QCOMPARE(desk.state().currentView, vk::SalesView::clients);
        QVERIFY(vk::test::await(std::move(reopen)));
        // The finished reopen wins over the view the user has gone to in the meantime.
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);
        QCOMPARE(desk.state().currentSubmenu, vk::SalesSubmenu::sale);
        QCOMPARE(desk.navigator.gone.last(), QStringLiteral("/sales?submenu=sale"));
    }

    void drawerEntriesPerUserClass_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("master") << "gerente"
                                << "*"
                                << QStringList{"Dashboard",
                                               "Operações",
                                               "Pedidos",
                                               "Financeiro",
                                               "Materiais",
                                               "Clientes",
                                               "Estoque",
                                               "Caixa",
                                               "Suprimentos / Despesas",
                                               "Loja de recuperados",
                                               "Balanceiro",
                                               "Caçambas",
                                               "RH",
                                               "Coletas",
                                               "Assinaturas remotas",
                                               "Administração",
                                               "Configurações"};
        // This user also has the operations' code, yet the drawer shows the weigher entry alone.
        QTest::newRow("weigher-only") << "balanceiro"
                                      << "nav.balanceiro,nav.operacoes" << QStringList{"Balanceiro"};
        QTest::newRow("order taker") << "usuario"
                                     << "nav.operacoes,nav.pedidos,nav.caixa"
                                     << QStringList{"Operações", "Pedidos", "Caixa"};
        // Without nav.operacoes there is no entry for the operations. The entries keep the
        // drawer's own order: Pedidos comes before Caixa although its code is listed last.
        QTest::newRow("cashier without the purchase desk")
            << "caixa"
            << "nav.caixa,caixa.acessar,nav.pedidos" << QStringList{"Pedidos", "Caixa"};
        // The settings appear here although neither granted code names them; the order taker and
        // the cashier do not get them.
        QTest::newRow("stock keeper")
            << "operador"
            << "nav.estoque,nav.materiais" << QStringList{"Materiais", "Estoque", "Configurações"};
    }
    void drawerEntriesPerUserClass() {
        namespace d = sales_shell_controller_test_detail;
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(QStringList, titles);
        d::grant(rights, role);
        QStringList shown;
        const QList<vk::DrawerEntry> entries = vk::SalesShellController::drawerEntriesFor(d::account(role));
        for (const vk::DrawerEntry& entry : entries) shown.append(entry.title);
        // Compares whole lists, so a changed order fails as well as a missing or an extra entry.
        QCOMPARE(shown, titles);
    }

    void theDrawerHighlightsTheViewShownAndSwitchesViews() {
        namespace d = sales_shell_controller_test_detail;
        d::grant(QStringLiteral("*"), QStringLiteral("gerente"));
        d::Desk desk(QStringLiteral("gerente"), QStringLiteral("/sales/orders"));
        QCOMPARE(desk.controller->drawerHighlightedPath(), QStringLiteral("/sales/orders"));
        const QList<vk::DrawerEntry> entries = vk::SalesShellController::drawerEntriesFor(desk.user);
        // Counts matches because exactly one entry may be highlighted: two entries with the same
        // path would both light up, and a path no entry has would light none.
        int highlighted = 0;
        for (const vk::DrawerEntry& entry : entries) {
            if (entry.path == desk.controller->drawerHighlightedPath()) ++highlighted;
            // Entries that leave the desk are left to the app shell.
            if (!entry.path.startsWith(QLatin1String("/sales")))
                QVERIFY2(!desk.controller->activateDrawerEntry(entry), qPrintable(entry.title));
        }
        QCOMPARE(highlighted, 1);
        // Done in a loop of its own, after the counting, because activating an entry writes a
        // location.
        for (const vk::DrawerEntry& entry : entries)
            if (entry.title == QStringLiteral("Operações"))
                QVERIFY(desk.controller->activateDrawerEntry(entry));
        QCOMPARE(desk.navigator.gone.last(), QStringLiteral("/sales?submenu=purchase"));
        // The operations' entry is the one drawn highlighted once they are shown.
        desk.navigator.moveTo(QStringLiteral("/sales?submenu=purchase"));
        // The highlight follows the view shown, so the location has to be applied before the path
        // is compared.
        desk.controller->syncWithRoute();
        QCOMPARE(desk.state().currentView, vk::SalesView::operations);
        QCOMPARE(desk.controller->drawerHighlightedPath(), QStringLiteral("/sales?submenu=purchase"));
    }

    void shortVersionText_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        // The build number goes together with its plus sign: "3.4.0+470" is shown as "3.4.0".
        QTest::newRow("with build") << "3.4.0+470"
                                    << "3.4.0";
        QTest::newRow("without plus") << " 3.5.1 "
                                      << "3.5.1";
        // Blank text gives a dash, so the label is never empty for such input.
        QTest::newRow("blank") << "   "
                               << "-";
        // Blanks are removed after the cut as well; otherwise "3.4.0 " would keep the one before
        // the plus.
        QTest::newRow("spaces around the plus") << " 3.4.0 + 12"
                                                << "3.4.0";
    }
    void shortVersionText() {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        QCOMPARE(vk::displayVersionShort(version), shown);
    }

    // During an outage the top bar claims neither the green cloud nor "Atualizado": the lost
    // connection shows as offline even before the updater checks again.
    void anOutageShowsNoGreenCloudNorUpToDate_data() {
        // Three cases: no value means the server was never checked, and true or false is the
        // result of the last check.
        QTest::addColumn<std::optional<bool>>("checked");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        // The earlier good check is out of date here, so the lost connection has to win over it.
        QTest::newRow("checked online, connection lost") << std::optional<bool>(true) << true << "Sem conexão"
                                                         << "Status da conexao: offline";
        QTest::newRow("never checked, connection lost") << std::optional<bool>() << true << "Sem conexão"
                                                        << "Status da conexao: offline";
        // A failed check is enough on its own, even when no lost connection has been reported.
        QTest::newRow("the check failed") << std::optional<bool>(false) << false << "Sem conexão"
                                          << "Status da conexao: offline";
        QTest::newRow("online") << std::optional<bool>(true) << false << "Atualizado"
                                << "Status da conexao: online";
    }
    void anOutageShowsNoGreenCloudNorUpToDate() {
        QFETCH(std::optional<bool>, checked);
        QFETCH(bool, lost);
        vk::UpdateUiState s;
        s.serverOnline = checked;
        const vk::UpdateActionLook look = vk::updateActionLookFor(s, lost);
        // QTEST compares with the column of that name in the current row, so label and tooltip
        // need no QFETCH.
        QTEST(look.label, "label");
        // serverOnlineShown() first combines the last check with the lost connection, and the look
        // is chosen from that combined value.
        QTEST(vk::serverStatusLookFor(vk::serverOnlineShown(s, lost)).tooltip, "tooltip");
        // For a state that cannot be confirmed the button is not green and a press installs
        // nothing, but it stays enabled.
        if (look.kind == vk::UpdateActionKind::unverified) {
            QVERIFY(look.background != QColor(0x2E, 0x7D, 0x32));
            QVERIFY(!look.pressInstalls);
            QVERIFY(look.enabled);
        }
        // A staged update is still offered while the server is away.
        s.hasReadyUpdate = true;
        QCOMPARE(vk::updateActionLookFor(s, lost).label, QStringLiteral("Atualizar"));
    }

    void updaterStatusLooks() {
        vk::UpdateUiState s;
        // With nothing checked and no lost connection reported, the button reads "Atualizado",
        // while the tooltip below says that no check has been made.
        QCOMPARE(vk::updateActionLookFor(s).label, QStringLiteral("Atualizado"));
        QVERIFY(!vk::updateActionLookFor(s).pressInstalls);
        QCOMPARE(vk::serverStatusLookFor(s.serverOnline).tooltip,
                 QStringLiteral("Status da conexao: sem verificacao"));
        QCOMPARE(vk::serverStatusLookFor(false).tooltip, QStringLiteral("Status da conexao: offline"));
        QCOMPARE(vk::serverStatusLookFor(true).tooltip, QStringLiteral("Status da conexao: online"));
        s.isChecking = true;
        // A running check makes the button busy and disables it but leaves its label alone, so the
        // text does not change during the check.
        QVERIFY(vk::updateActionLookFor(s).busy);
        QVERIFY(!vk::updateActionLookFor(s).enabled);
        QCOMPARE(vk::updateActionLookFor(s).label, QStringLiteral("Atualizado"));
        // Starts again from the defaults; otherwise the running check would carry over into the
        // cases below.
        s = {};
        s.hasReadyUpdate = true;
        QCOMPARE(vk::updateActionLookFor(s).label, QStringLiteral("Atualizar"));
        QVERIFY(vk::updateActionLookFor(s).pressInstalls);
        // The ready update is still set from above, so this shows the critical label taking the
        // place of "Atualizar".
        s.isCriticalUpdate = true;
        QCOMPARE(vk::updateActionLookFor(s).label, QStringLiteral("Atualização crítica"));
        // The countdown box: only while running with seconds above 0.
        s.isCriticalCountdownActive = true;
        // Active but with no seconds set yet: there is no text to show.
        QVERIFY(!vk::criticalCountdownText(s));
        s.criticalCountdownSeconds = 0;
        QVERIFY(!vk::criticalCountdownText(s));
        s.criticalCountdownSeconds = 12;
        QCOMPARE(*vk::criticalCountdownText(s),
                 QStringLiteral("Atualização crítica: o app será reiniciado em 12s"));
        // The 12 seconds are still in the state, so this shows that leftover seconds alone do not
        // bring the box back.
        s.isCriticalCountdownActive = false;
        QVERIFY(!vk::criticalCountdownText(s));
    }
};

VK_TEST_CLASS(SalesShellControllerTest)
#include "test_sales_shell_controller.moc"
