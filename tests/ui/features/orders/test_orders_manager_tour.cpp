/*
 * Walks through the orders screen as a signed-in manager: the flow chart, the quantities page
 * behind the order count, and the client analysis with its details dialog. init() registers canned
 * answers for the routes these pages load from, and the figures checked later are derived from
 * those answers. looks() takes the whole route once per theme and saves pictures on the way, while
 * longPressNeedsTheRight() checks how permissions change what the count bar offers. Steps build on
 * each other, since each page is reached from the screen the previous step left open.
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_flow_dashboard_tab_controller.h"
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_orders_tour_detail {

// This month's orders up to the fake clock's Thursday 15 January 2026: purchases on Monday the
// 12th (three, two of them at 08h) and Thursday the 15th (four), one sale.
QByteArray monthPage() {
    // Worked totals for the flow tab: seven purchases, since order 6 is a "venda"; four fall on
    // Thursday (8, 7, 5, 4) and three on Monday (3, 2, 1). Changing a type or date here changes
    // the expected "7 compras", "Qui (4)" and the bar counts in looks().
    return R"({"data":[
        {"orderNumber":"8","clientName":"Ana Ávila","total":50,"type":"compra","timestamp":"2026-01-15 09:40:00","usuario":"joao"},
        {"orderNumber":"7","clientName":"Ana Ávila","total":70,"type":"compra","timestamp":"2026-01-15 09:05:00","usuario":"joao"},
        {"orderNumber":"6","clientName":"Bruno","total":20,"type":"venda","timestamp":"2026-01-15 08:50:00","usuario":"joao"},
        {"orderNumber":"5","clientName":"Caio","total":30,"type":"compra","timestamp":"2026-01-15 08:30:00","usuario":"maria"},
        {"orderNumber":"4","clientName":"Caio","total":30,"type":"compra","timestamp":"2026-01-15 07:55:00","usuario":"maria"},
        {"orderNumber":"3","clientName":"Ana Ávila","total":40,"type":"compra","timestamp":"2026-01-12 08:20:00","usuario":"joao"},
        {"orderNumber":"2","clientName":"Davi","total":10,"type":"compra","timestamp":"2026-01-12 08:10:00","usuario":"maria"},
        {"orderNumber":"1","clientName":"Davi","total":10,"type":"compra","timestamp":"2026-01-12 14:00:00","usuario":"maria"}
    ],"total":8,"has_more":false})";
}

QString labelText(QWidget* root, const QString& name) {
    auto* l = test::findByName<QLabel>(root, name);
    return l ? l->text() : QStringLiteral("<none>");
}

}  // namespace test_orders_tour_detail

// A manager's look at the yard's orders, from the order list, against the fake server.
class OrdersManagerTourTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<OrdersScreen> m_screen;
    // Read by the currentUser callback at the time it is called, so the screen sees the value held
    // then. init() assigns it anew before each test.
    std::optional<UserAccount> m_user;

    void open() {
        // Permissions, the theme and m_user must be in place before this call, because the screen
        // is built and shown here.
        OrdersScreen::Services services;
        services.orders = m_orders.get();
        services.dataSource = m_fx->dataSource.get();
        services.currentUser = [this] { return m_user; };
        m_screen = std::make_unique<OrdersScreen>(std::move(services));
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // First waits for a request to reach the server, then for loading to end and the list view
        // to exist. The loading flag alone could be false simply because nothing had started yet.
        QVERIFY(test::waitFor([this] { return m_fx->server.requestsTo("GET", "/api/orders").size() >= 1; }));
        QVERIFY(test::waitFor([this] { return !m_orders->state().loading && m_screen->listView(); }));
    }

    void clickTab(int index) {
        QTabBar* tabs = m_screen->tabBar();
        // Sends a real click to the middle of the tab instead of setting the index, so the tab
        // must be reachable by mouse; the comparison then confirms that the click selected it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // Holds the left button on the count until the long press fires.
    void longPressCount() {
        FilteredCountBar* bar = m_screen->countBar();
        const QPoint at = bar->rect().center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        // The fake clock has to move between press and release: that makes the hold last exactly
        // kLongPressMs without the test really waiting. Advancing it after the release would make
        // this a plain click.
        m_clock->advance(FilteredCountBar::kLongPressMs);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }

  private Q_SLOTS:
    void init() {
        // 10:00 lies after the latest order in monthPage() (09:40), so none of the sample orders
        // is in the future.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson("GET", "/api/orders", 200, test_orders_tour_detail::monthPage());
        m_fx->server.onJson("POST", "/api/orders/finance-batch", 200, "{}");
        // The week's quantities (Monday 12 to Sunday 18), anything else another answer.
        m_fx->server.on("GET", "/api/orders/material-quantities", [](const RecordedRequest& r) {
            // Start and end must both match to the second. FullyDecoded turns percent-encoded
            // characters back into plain text before the comparison. The two answers differ (352.5
            // against 90 in total), so the weight checked in looks() shows that the right week was
            // requested.
            const bool week =
                r.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded) ==
                    u"2026-01-12 00:00:00" &&
                r.query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded) == u"2026-01-18 23:59:59";
            // One quantity is the text "42,5" with a decimal comma and the other the number 310;
            // the screen has to read both forms. Together they give the totalWeight of 352.5.
            return FakeResponse::json(
                200,
                week
                    ? R"({"data":[{"material":"Cobre","quantity":"42,5"},{"material":"Ferro","quantity":310}],
                                "matchedOrders":7,"totalWeight":352.5})"
                    : R"({"data":[{"material":"Ferro","quantity":90}],"matchedOrders":4,"totalWeight":90})");
        });
        // The sums agree with each other: 2300 in sales less 1840 in purchases leaves the profit
        // of 460. The answer is the same for any period.
        m_fx->server.onJson(
            "GET", "/api/orders/applied-summary", 200,
            R"({"order_count":8,"total_compras":1840,"total_vendas":2300,"lucro_aproximado":460})");
        // Orders 8, 7 and 3 belong to Ana Ávila and order 5 to Caio, so she leads the client list
        // by 3 to 1.
        m_fx->server.onJson("GET", "/api/orders/by-payment-range", 200,
                            R"({"data":[
            {"orderNumber":"8","clientName":"Ana Ávila","pagamentoId":7,"chave_pix":"ana@pix","usuario":"joao"},
            {"orderNumber":"7","clientName":"Ana Ávila","pagamentoId":7,"usuario":"joao"},
            {"orderNumber":"3","clientName":"Ana Ávila","pagamentoId":7,"usuario":"joao"},
            {"orderNumber":"5","clientName":"Caio","pagamentoId":9,"usuario":"maria"}]})");
        // Expected profit for Ana Ávila: Cobre 10 + 2.5 = 12.5 at a margin of 35 - 30 = 5 gives
        // 62.50. Ferro carries only a total and no sale value, so it adds nothing. "2,5" again
        // checks the decimal comma.
        m_fx->server.onJson("POST", "/api/orders/items-batch", 200,
                            R"({"8":[{"material":"Cobre","quantity":10,"unitPrice":30,"valor_venda":35}],
                "7":[{"material":"Cobre","quantity":"2,5","unitPrice":30,"valor_venda":35}],
                "3":[{"material":"Ferro","quantity":100,"total":50}]})");
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
        UserAccount u;
        u.id = 1;
        u.usuarioLogin = QStringLiteral("gerente");
        u.nomeCompleto = QStringLiteral("Gerente Geral");
        m_user = u;
        // Grants the three rights looks() depends on: seeing other users' orders, opening the
        // filtered quantities and seeing profit. longPressNeedsTheRight() replaces this set with
        // smaller ones.
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.quantidade_filtrada"),
             QStringLiteral("pedidos.ver_lucro")},
            true, QStringLiteral("gerente"));
    }
    void cleanup() {
        // Dialogs go first, while the screen they were opened from still exists. After that the
        // order is screen, controller, fixture, so nothing outlives what it was built on.
        test::closeVisibleDialogs();
        m_screen.reset();
        m_orders.reset();
        PermissionService::resetForTests();
        m_fx.reset();
        m_clock.reset();
    }

    // Each row is a full run of looks(), with init() and cleanup() around it; the row's value also
    // ends up in the picture names, so the two runs don't overwrite each other.
    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        QFETCH(bool, dark);
        // Created before the theme changes and kept alive until the test body ends, because
        // applyAppTheme() acts on the application object that other tests share.
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        open();

        // "Fluxo de Pedidos" for this month: the peak and the chart.
        clickTab(1);
        OrdersFlowDashboardTab* flow = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (flow = m_screen->findChild<OrdersFlowDashboardTab*>()) != nullptr; }));
        test::click(test::findByName<QPushButton>(flow, QStringLiteral("flowPeriod_OrdersFilter.month")));
        // Checks the filter as well as the loading flag; otherwise the idle state from before the
        // click could satisfy the wait and the old period would be read.
        QVERIFY(test::waitFor([&] {
            return flow->controller().state().filter == OrdersFilter::month &&
                   !flow->controller().state().loading;
        }));
        QCoreApplication::processEvents();
        QCOMPARE(flow->totalText(), QStringLiteral("7 compras"));
        QCOMPARE(flow->peakText(), QStringLiteral("Qui (4)"));
        // Bars run from Sunday to Saturday, so index 1 is Monday with three purchases and index 4
        // is Thursday with four.
        QCOMPARE(flow->chartCounts(), (QList<int>{0, 3, 0, 0, 4, 0, 0}));
        QVERIFY(test::findShownByName(flow, QStringLiteral("flowChart")));
        test::grabToPng(m_screen.get(), QStringLiteral("orders_tour_flow_") + look);

        // A long press on the order count, purchases, this week: kilograms per material.
        clickTab(0);
        // The count bar belongs to the order list, so the first tab is selected again before the
        // press.
        longPressCount();
        BottomSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = BottomSheet::openOver(m_screen.get())) != nullptr; }));
        test::grabToPng(m_screen.get(), QStringLiteral("orders_tour_mode_sheet_") + look);
        test::click(test::findByText<QPushButton>(sheet, QStringLiteral("Visualizar quantidade compras")));
        QDialog* page = nullptr;
        // The page is searched for from the top-level window by object name, and must be visible
        // as well as present before it is used.
        QVERIFY(test::waitFor([&] {
            page = m_screen->window()->findChild<QDialog*>(QStringLiteral("filteredOrderQuantityPage"));
            return page && page->isVisible();
        }));
        page->resize(1366, 768);
        auto* quantities = page->findChild<FilteredOrderQuantityScreen*>();
        QVERIFY(quantities);
        QVERIFY(test::waitFor([&] { return !quantities->controller().state().loading; }));
        QVERIFY(test::waitFor([&] { return quantities->searchField()->hasFocus(); }));
        // Both inputs reflect the rights granted in init(): profit may be shown, and the figures
        // aren't limited to the manager's own orders.
        QVERIFY(quantities->controller().inputs().showProfit);
        QVERIFY(!quantities->controller().inputs().ownOrdersOnly);
        // The list's period, today, was handed over.
        QCOMPARE(quantities->controller().state().start, QDateTime(QDate(2026, 1, 15), QTime(0, 0)));
        // The week starts on Monday: from Thursday the 15th the start moves back to the 12th.
        // Waiting for that exact start keeps the finished load of "today" from passing as the new
        // one.
        test::click(test::findByText<QPushButton>(quantities, QStringLiteral("Semana")));
        QVERIFY(test::waitFor([&] {
            return quantities->controller().state().start == QDateTime(QDate(2026, 1, 12), QTime(0, 0)) &&
                   !quantities->controller().state().loading;
        }));
        QCoreApplication::processEvents();
        // The server lists Cobre first, but the heavier material is shown on top: 310 before 42.5.
        // Weights are printed with two decimals and a comma.
        QCOMPARE(quantities->shownRows(), (QStringList{"Ferro|310,00 kg", "Cobre|42,50 kg"}));
        QCOMPARE(test_orders_tour_detail::labelText(quantities, QStringLiteral("quantityWeight")),
                 QStringLiteral("Comprado: 352,50 kg"));
        QCOMPARE(test_orders_tour_detail::labelText(quantities, QStringLiteral("quantityProfitCardValue")),
                 QStringLiteral("R$ 460,00"));
        test::grabToPng(page, QStringLiteral("orders_tour_quantities_") + look);
        test::click(test::findByName<QWidget>(page, QStringLiteral("settingsBack")));
        // Waits until the page is gone from the object tree, not merely hidden, so the next step
        // starts from the bare orders screen.
        QVERIFY(test::waitFor([&] {
            return !m_screen->window()->findChild<QDialog*>(QStringLiteral("filteredOrderQuantityPage"));
        }));

        // "Análise de clientes": the top seller, what she brought and the company's profit.
        clickTab(5);
        OrdersClientAnalysisTab* analysis = nullptr;
        // The request check makes sure that the analysis has asked for its data; an idle
        // controller alone would also describe a tab that hasn't loaded yet.
        QVERIFY(test::waitFor([&] {
            analysis = m_screen->findChild<OrdersClientAnalysisTab*>();
            return analysis && !m_fx->server.requestsTo("GET", "/api/orders/by-payment-range").isEmpty() &&
                   !analysis->controller().state().loading;
        }));
        QCoreApplication::processEvents();
        QListView* list = analysis->list();
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Ana Ávila  —  3 pedidos"));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        VarkenDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Ana Ávila"))); }));
        QStringList materials;
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("analysisMaterialName")))
            materials << l->text();
        // Cobre comes from both order 8 and order 7 but must appear once, merged by material;
        // Ferro comes from order 3.
        QCOMPARE(materials, (QStringList{"Cobre", "Ferro"}));
        QCOMPARE(test_orders_tour_detail::labelText(dialog, QStringLiteral("analysisProfit")),
                 QStringLiteral("Lucro da empresa: R$ 62,50"));
        test::grabToPng(m_screen->window(), QStringLiteral("orders_tour_analysis_") + look);
        test::grabToPng(dialog, QStringLiteral("orders_tour_analysis_details_") + look);
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
    }

    // Without the quantities right the count does nothing when held; with it the sheet opens.
    void longPressNeedsTheRight() {
        // Replaces the rights from init() before the screen is opened, so the count bar is built
        // without the quantities right.
        PermissionService::setFromLogin(false, {QStringLiteral("pedidos.ver_outros_usuarios")}, true,
                                        QStringLiteral("gerente"));
        open();
        QVERIFY(!m_screen->countBar()->hasLongPressAction());
        longPressCount();
        // Lets pending events run first, so that a sheet opened with a delay would be caught by
        // the check that none is there.
        QCoreApplication::processEvents();
        QVERIFY(!BottomSheet::openOver(m_screen.get()));

        // Granted, a right click does what holding does; the second entry shows the sales, with
        // no profit card for a user who may not see profit.
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.quantidade_filtrada")},
            true, QStringLiteral("gerente"));
        // Runs after the new rights are set, and the bar's action is awaited rather than read at
        // once. It also selects the month that the quantities page must receive further down.
        m_orders->setFilter(OrdersFilter::month);
        QVERIFY(test::waitFor([&] { return m_screen->countBar()->hasLongPressAction(); }));
        FilteredCountBar* bar = m_screen->countBar();
        // The event carries the position both in the bar's own and in global coordinates. It may
        // live on the stack because sendEvent() delivers it before returning and takes no
        // ownership.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, bar->rect().center(),
                               bar->mapToGlobal(bar->rect().center()));
        QCoreApplication::sendEvent(bar, &menu);
        BottomSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = BottomSheet::openOver(m_screen.get())) != nullptr; }));
        test::click(test::findByText<QPushButton>(sheet, QStringLiteral("Visualizar quantidade vendas")));
        QVERIFY(test::waitFor(
            [&] { return m_screen->quantitiesPage() && m_screen->quantitiesPage()->isVisible(); }));
        QDialog* page = m_screen->quantitiesPage();
        QCOMPARE(page->windowTitle(), QStringLiteral("Quantidade de vendas por período"));
        auto* quantities = page->findChild<FilteredOrderQuantityScreen*>();
        QVERIFY(test::waitFor([&] { return !quantities->controller().state().loading; }));
        // The mode follows the sheet entry that was clicked, "vendas" here, and has to agree with
        // the window title checked above.
        QCOMPARE(quantities->controller().statusMode(), QStringLiteral("sale"));
        QVERIFY(!quantities->controller().inputs().showProfit);
        // The list's month was handed over.
        QCOMPARE(quantities->controller().state().start, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        // The end is inclusive, down to the last millisecond of 31 January, although the clock
        // stands at the 15th: the whole calendar month is passed on, not just the part gone by.
        QCOMPARE(quantities->controller().state().end, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999)));
        QVERIFY(!test::findShownByName(quantities, QStringLiteral("quantityProfitCard")));
        // In sales mode the value card shows total_vendas, 2300, with a point between thousands
        // and a comma before the decimals.
        QCOMPARE(test_orders_tour_detail::labelText(quantities, QStringLiteral("quantityValueCardValue")),
                 QStringLiteral("R$ 2.300,00"));
    }
};

// As the class uses Q_OBJECT inside a .cpp file, the .moc include has to follow its definition.
VK_TEST_CLASS(OrdersManagerTourTest)
#include "test_orders_manager_tour.moc"
