/*
 * Checks the tab that groups a period's orders by client, from the list and its filter to the
 * details dialog with totals. init() serves three orders and their items from a fake server; a
 * test sets permissions, calls open() and compares the texts shown. The permissions decide which
 * orders are counted and which values are masked, so they must be set before the tab loads. One
 * test replaces the orders route with a failing one to check the error view and its retry.
 */
#include "core/auth/permission_service.h"
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/widgets/load_state_view.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/row_click_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

// The fixture members are declared in the order they depend on each other, and cleanup() releases
// them in reverse.
class OrdersClientAnalysisTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<OrdersClientAnalysisTab> m_tab;
    // The tab asks for this through a callback, so a change made after open() takes effect at the
    // next load.
    std::optional<UserAccount> m_user;

    // Shows the tab and waits for its first load, successful or not. A failed check in here leaves
    // only this helper; the calling test runs on.
    void open() {
        m_tab = std::make_unique<OrdersClientAnalysisTab>(*m_fx->dataSource, *m_orders,
                                                          [this] { return m_user; });
        m_tab->resize(1000, 700);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
        // Both conditions are needed: before the first request goes out, loading may still be
        // false.
        QVERIFY(test::waitFor([this] {
            return !m_fx->server.requestsTo("GET", "/api/orders/by-payment-range").isEmpty() &&
                   !m_tab->controller().state().loading;
        }));
    }

    static QString labelText(QWidget* root, const QString& name) {
        auto* l = root ? root->findChild<QLabel*>(name) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Orders 11 and 12 share a payment id and form one client. Order 13 has no clientName and
        // is listed under its fornecedor. Two orders belong to joao and one to maria, which the
        // own-orders test relies on.
        m_fx->server.onJson("GET", "/api/orders/by-payment-range", 200,
                            R"({"data":[
            {"orderNumber":"11","clientName":"Ana Ávila","pagamentoId":7,"chave_pix":"ana@pix","usuario":"joao"},
            {"orderNumber":"12","clientName":"Ana Ávila","pagamentoId":7,"usuario":"maria"},
            {"orderNumber":"13","fornecedor":"Zé","usuario":"joao"}]})");
        // The items mix number forms on purpose: one quantity is the text "2,5" with a decimal
        // comma, and the Ferro item has a total but no unit price or sale price.
        m_fx->server.on("POST", "/api/orders/items-batch", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"11":[{"material":"Cobre","quantity":10,"unitPrice":30,"valor_venda":35}],
                "12":[{"material":"Cobre","quantity":"2,5","unitPrice":30,"valor_venda":35},
                      {"material":"Ferro","quantity":100,"total":50}]})");
        });
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
        UserAccount u;
        u.id = 3;
        u.usuarioLogin = QStringLiteral("joao");
        m_user = u;
    }
    void cleanup() {
        // Dialogs go first, while the tab that opened them still exists.
        test::closeVisibleDialogs();
        m_tab.reset();
        m_orders.reset();
        PermissionService::resetForTests();
        m_fx.reset();
        m_clock.reset();
    }

    void topSellerDetails() {
        // Seeing other users' orders brings in maria's order 12, and the profit permission makes
        // the profit line appear.
        PermissionService::setFromLogin(
            false, {QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.ver_lucro")}, true,
            QStringLiteral("gerente"));
        open();
        QCOMPARE(m_tab->readText(), QStringLiteral("Pedidos lidos: 3"));
        QCOMPARE(m_tab->list()->model()->rowCount(), 2);
        QCOMPARE(m_tab->list()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Ana Ávila  —  2 pedidos"));
        // The row is clicked through the viewport, because visualRect() gives its position in
        // viewport coordinates.
        const QRect r = m_tab->list()->visualRect(m_tab->list()->model()->index(0, 0));
        QTest::mouseClick(m_tab->list()->viewport(), Qt::LeftButton, {}, r.center());
        VarkenDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Ana Ávila"))); }));
        // Only order 11 carries a PIX key, and the client as a whole takes it over.
        QCOMPARE(labelText(dialog, QStringLiteral("analysisPix")), QStringLiteral("Chave PIX: ana@pix"));
        QCOMPARE(labelText(dialog, QStringLiteral("analysisOrders")), QStringLiteral("Pedidos no filtro: 2"));
        // 10 + 2.5 + 100 = 112.5, so the quantity sent as text is counted too.
        QCOMPARE(labelText(dialog, QStringLiteral("analysisQuantity")),
                 QStringLiteral("Quantidade total: 112,50 kg"));
        // 10 × 30 + 2.5 × 30 + 50 = 425; the Ferro item adds its total, having no unit price.
        QCOMPARE(labelText(dialog, QStringLiteral("analysisValue")),
                 QStringLiteral("Valor total: R$ 425,00"));
        // Cobre earns 35 - 30 = 5 per unit, and 5 × 12.5 = 62.50. Ferro has no sale price and adds
        // nothing.
        QCOMPARE(labelText(dialog, QStringLiteral("analysisProfit")),
                 QStringLiteral("Lucro da empresa: R$ 62,50"));
        test::grabToPng(dialog, QStringLiteral("orders_client_analysis_details"));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
        // The filter narrows without a reload.
        const int reads = m_fx->server.requestsTo("GET", "/api/orders/by-payment-range").size();
        // The row count is checked right after typing, without a wait, so the filter has to work
        // at once on the data already loaded.
        test::typeText(m_tab->filterField(), QStringLiteral("zé"));
        QCOMPARE(m_tab->list()->model()->rowCount(), 1);
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders/by-payment-range").size(), reads);
    }

    // Enter on the current row shows the client as a tap does; the list has no row only the
    // mouse works.
    void enterShowsTheCurrentClient() {
        PermissionService::setFromLogin(false, {QStringLiteral("pedidos.ver_outros_usuarios")}, true,
                                        QStringLiteral("gerente"));
        open();
        // Key presses need an active window, so the test waits for activation before it moves the
        // focus.
        m_tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_tab.get()));
        const QStringList mouseOnly = test::mouseOnlyRows(m_tab.get());
        QVERIFY2(mouseOnly.isEmpty(), qPrintable(mouseOnly.join(QLatin1Char('\n'))));
        QListView* list = m_tab->list();
        list->setFocus(Qt::TabFocusReason);
        // Row 1 is Zé, not the first row, so the dialog's title proves that Enter used the current
        // row.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Zé"))); }));
        QCOMPARE(labelText(dialog, QStringLiteral("analysisOrders")), QStringLiteral("Pedidos no filtro: 1"));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
    }

    // The analysis keeps to the list's limits: own orders only, and masked values in the
    // restricted purchase mode.
    void ownOrdersAndRestrictedMasks() {
        // Without the permission to see other users' orders, only joao's 11 and 13 remain: two
        // orders read, and one of them Ana's. The profit permission is granted here to show that
        // the restricted mode outweighs it.
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("pedidos.listar"), QStringLiteral("operacoes.compra.modo_restrito"),
             QStringLiteral("pedidos.ver_lucro")},
            true, QStringLiteral("gerente"));
        open();
        QCOMPARE(m_tab->readText(), QStringLiteral("Pedidos lidos: 2"));
        QCOMPARE(m_tab->list()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Ana Ávila  —  1 pedidos"));
        // Opens the details directly, as the row click is covered by another test.
        m_tab->showClientDetails(m_tab->controller().state().entries.first());
        VarkenDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Ana Ávila"))); }));
        QCOMPARE(labelText(dialog, QStringLiteral("analysisPix")), QStringLiteral("Chave PIX: ••••••"));
        QCOMPARE(labelText(dialog, QStringLiteral("analysisValue")), QStringLiteral("Valor total: ••••••"));
        // The profit line is missing altogether, while the PIX key and the value are shown masked.
        QCOMPARE(labelText(dialog, QStringLiteral("analysisProfit")), QStringLiteral("<none>"));
        test::closeVisibleDialogs();
        // Without a login nothing is grouped.
        m_user->usuarioLogin.clear();
        // The reload asks for the user again and now gets an empty login, so the count falls to 0
        // although the server still answers with three orders.
        test::click(m_tab->findChild<QPushButton*>(QStringLiteral("analysisRefresh")));
        QVERIFY(test::waitFor([&] { return m_tab->readText() == u"Pedidos lidos: 0"; }));
        QVERIFY(test::findShownByName(m_tab.get(), QStringLiteral("analysisEmpty")));
    }

    // Purchases the server could not give are no period without clients: the failed face, never
    // "Nenhum cliente encontrado…"; its retry groups them once the server answers.
    void unreadPurchasesAreNoEmptyPeriod() {
        // Set before open(), so that the very first load fails; open() still returns, since it
        // waits for the load to end and not for success.
        m_fx->server.onJson("GET", "/api/orders/by-payment-range", 500, "{}");
        open();
        const QString failed =
            QStringLiteral("Não foi possível carregar os pedidos do período. Tente novamente.");
        QCOMPARE(m_tab->loadView()->face(), LoadStateView::Face::failed);
        QCOMPARE(m_tab->loadView()->failureText(), failed);
        // The empty-list message must stay hidden, or a failed read would look like a period
        // without clients.
        QVERIFY(!test::findShownByName(m_tab.get(), QStringLiteral("analysisEmpty")));
        QVERIFY(test::findByText<QLabel>(m_tab.get(), failed)->isVisible());
        test::grabToPng(m_tab.get(), QStringLiteral("orders_analysis_falha"));
        // The server recovers before the retry is pressed, and the single order it now returns
        // gives exactly one row.
        m_fx->server.onJson(
            "GET", "/api/orders/by-payment-range", 200,
            R"({"data":[{"orderNumber":"11","clientName":"Ana Ávila","pagamentoId":7,"usuario":"joao"}]})");
        test::click(m_tab->loadView()->retryButton());
        QVERIFY(test::waitFor([&] { return m_tab->list()->model()->rowCount() == 1; }));
        QCOMPARE(m_tab->loadView()->face(), LoadStateView::Face::content);
        QVERIFY(m_tab->list()->isVisible());
    }
};

// The moc include after this line supplies the meta-object code for the Q_OBJECT class defined
// above.
VK_TEST_CLASS(OrdersClientAnalysisTabTest)
#include "test_orders_client_analysis_tab.moc"
