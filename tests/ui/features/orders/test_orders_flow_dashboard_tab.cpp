/*
 * Drives the purchase flow tab through its widgets, with a fake server and a fake clock behind it,
 * and checks the texts, chart figures and reloads a user would see. Before each test init() signs
 * in, registers the orders route and builds the controller; the test then creates the tab, or the
 * whole orders screen, and waits for loading to end before it reads a widget. Network answers
 * arrive through the event loop, so reading straight after a click would still see the old state.
 */
#include "core/auth/permission_service.h"
#include "core/ui/date_picker.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_flow_dashboard_tab_controller.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_orders_flow_tab_detail {

// Purchases at 08:10, 08:40 and 10:05 of the fake clock's day (15 January 2026), a sale at 09:00.
QByteArray dayJson() {
    // Type "entrada" counts as a purchase just like "compra": that is why 08h reaches two (08:10
    // and 08:40). The "venda" at 09:00 must stay out of the counts yet leaves 09h as an empty bar
    // between the other two.
    return R"({"data":[
        {"orderNumber":"4","clientName":"Ana","total":10,"type":"compra","timestamp":"2026-01-15 10:05:00"},
        {"orderNumber":"3","clientName":"Bia","total":10,"type":"venda","timestamp":"2026-01-15 09:00:00"},
        {"orderNumber":"2","clientName":"Caio","total":10,"type":"compra","timestamp":"2026-01-15 08:40:00"},
        {"orderNumber":"1","clientName":"Davi","total":10,"type":"entrada","timestamp":"2026-01-15 08:10:00"}
    ],"total":4,"has_more":false})";
}

}  // namespace test_orders_flow_tab_detail

class OrdersFlowDashboardTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<OrdersFlowDashboardTab> m_tab;
    // Number of answers given by the handler from init(). Tests copy it before an action and wait
    // for a higher value, which proves that a new request was made.
    int m_served = 0;

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_served = 0;
        // The handler ignores the query, so every period gets the same four orders and only the
        // bucketing changes between "today" and "Mês".
        m_fx->server.on("GET", "/api/orders", [this](const RecordedRequest&) {
            ++m_served;
            return FakeResponse::json(200, test_orders_flow_tab_detail::dayJson());
        });
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
        // Permissions are set through static calls and outlive the test object's members, hence
        // the matching reset in cleanup().
        PermissionService::setFromLogin(false, {QStringLiteral("pedidos.ver_outros_usuarios")}, true,
                                        QStringLiteral("gerente"));
    }
    void cleanup() {
        // Removes the picker answer that todayPeakAndChart() installs, so it can't reach a later
        // test.
        setDatePickerAnswerForTests({});
        // Teardown runs from user to used: the tab was built on *m_orders, and m_orders on the
        // fixture's data source. Resetting the fixture or the controller earlier would leave the
        // others with dangling references.
        m_tab.reset();
        m_orders.reset();
        PermissionService::resetForTests();
        m_fx.reset();
        m_clock.reset();
    }

    void todayPeakAndChart() {
        m_tab = std::make_unique<OrdersFlowDashboardTab>(*m_orders, [] { return QList<OrderSummary>(); });
        m_tab->resize(1366, 700);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
        // Both halves matter: the loading flag can be false before the first request has started,
        // so the counter shows that an answer was really served.
        QVERIFY(test::waitFor([this] { return m_served >= 1 && !m_tab->controller().state().loading; }));
        QCOMPARE(m_tab->totalText(), QStringLiteral("3 compras"));
        QCOMPARE(m_tab->peakText(), QStringLiteral("08h (2)"));
        QCOMPARE(m_tab->chartTitle(), QStringLiteral("Oscilação histórica por Horas"));
        QCOMPARE(m_tab->chartLabels(), (QStringList{"08h", "09h", "10h"}));
        // The 09h bar is 0, not missing: hours between the first and last purchase keep their
        // place on the axis.
        QCOMPARE(m_tab->chartCounts(), (QList<int>{2, 0, 1}));
        QCOMPARE(test::findByName<QLabel>(m_tab.get(), QStringLiteral("flowFirst"))->text(),
                 QStringLiteral("Primeira compra: 08:10"));
        QCOMPARE(test::findByName<QLabel>(m_tab.get(), QStringLiteral("flowLast"))->text(),
                 QStringLiteral("Última compra: 10:05"));
        QWidget* chart = test::findShownByName(m_tab.get(), QStringLiteral("flowChart"));
        QVERIFY(chart);
        // Counts 0..2 read 2, 1, 0 on the value axis: whole and each once.
        QCOMPARE(chart->property("valueAxisLabels").toStringList(), (QStringList{"2", "1", "0"}));
        // One way to reload: the "Atualizar" button, no second icon beside the cards.
        QVERIFY(test::findByName<QPushButton>(m_tab.get(), QStringLiteral("flowRefresh")));
        // Looks at tool buttons only; the "Atualizar" push button found above is a QPushButton and
        // doesn't trip this check. On failure the message carries the offending button's object
        // name.
        for (const QToolButton* b : m_tab->findChildren<QToolButton*>())
            QVERIFY2(!b->toolTip().startsWith(QStringLiteral("Atualizar")), qPrintable(b->objectName()));
        test::grabToPng(m_tab.get(), QStringLiteral("orders_flow_today"));

        // "Mês" reloads and buckets by weekday (15 January 2026 is a Thursday).
        const int before = m_served;
        test::click(
            test::findByName<QPushButton>(m_tab.get(), QStringLiteral("flowPeriod_OrdersFilter.month")));
        QVERIFY(test::waitFor([&] { return m_served > before && !m_tab->controller().state().loading; }));
        QCOMPARE(m_tab->chartTitle(), QStringLiteral("Oscilação histórica por Dias da semana"));
        // Seven bars starting on Sunday, so Thursday is index 4. The three purchases share one
        // date and land in that single bar.
        QCOMPARE(m_tab->chartCounts(), (QList<int>{0, 0, 0, 0, 3, 0, 0}));
        QCOMPARE(m_tab->peakText(), QStringLiteral("Qui (3)"));
        test::grabToPng(m_tab.get(), QStringLiteral("orders_flow_month"));

        // A cancelled range picker still reloads, the period unchanged.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return std::nullopt; });
        // The picker answers with nullopt, which stands for a cancelled dialog. A fresh snapshot
        // is needed here because the month reload has already raised the counter.
        const int again = m_served;
        test::click(test::findByName<QPushButton>(m_tab.get(),
                                                  QStringLiteral("flowPeriod_OrdersFilter.customRange")));
        QVERIFY(test::waitFor([&] { return m_served > again && !m_tab->controller().state().loading; }));
        QVERIFY(m_tab->controller().state().filter == OrdersFilter::month);
    }

    void noPurchasesText() {
        // Registered for the same route before the tab exists, so the tab's first load gets the
        // empty list instead of the four orders from init().
        m_fx->server.on("GET", "/api/orders", [](const RecordedRequest&) {
            return FakeResponse::json(200, R"({"data":[],"total":0,"has_more":false})");
        });
        m_tab = std::make_unique<OrdersFlowDashboardTab>(*m_orders, [] { return QList<OrderSummary>(); });
        m_tab->show();
        QVERIFY(test::waitFor([this] { return !m_tab->controller().state().loading; }));
        QCoreApplication::processEvents();
        QCOMPARE(m_tab->totalText(), QStringLiteral("0 compras"));
        // With no purchases there is no peak hour to name, so a dash takes its place and the count
        // is 0.
        QCOMPARE(m_tab->peakText(), QStringLiteral("- (0)"));
        QVERIFY(test::findShownByName(m_tab.get(), QStringLiteral("flowChartEmpty")));
        QCOMPARE(test::findByName<QLabel>(m_tab.get(), QStringLiteral("flowChartEmpty"))->text(),
                 QStringLiteral("Sem dados para o período selecionado."));
    }

    // The orders screen's second tab is the flow dashboard.
    void orderScreenTab() {
        OrdersScreen::Services services;
        // The screen gets the same controller and data source as the other tests. Being a local,
        // it is destroyed at the end of this test, before cleanup() resets what it points to.
        services.orders = m_orders.get();
        services.dataSource = m_fx->dataSource.get();
        OrdersScreen screen(services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.tabBar()->setCurrentIndex(1);
        // The tab is looked up only after its index is selected, and waited for, as it need not
        // exist at the moment of the switch.
        QVERIFY(test::waitFor([&] { return screen.findChild<OrdersFlowDashboardTab*>() != nullptr; }));
        auto* tab = screen.findChild<OrdersFlowDashboardTab*>();
        QVERIFY(test::waitFor(
            [&] { return !tab->controller().state().loading && tab->totalText() == u"3 compras"; }));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the class's meta-object code wouldn't be linked in.
VK_TEST_CLASS(OrdersFlowDashboardTabTest)
#include "test_orders_flow_dashboard_tab.moc"
