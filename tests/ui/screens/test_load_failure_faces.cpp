/*
 * Opens screens of the program one at a time on a fake HTTP server and checks that a failed read
 * never looks like an empty list. A row of the data table names a screen and says whether its
 * reads fail; that same key picks the server's answers in serve and the widget in open. Answers
 * are registered before the screen is built, then the test waits for one expected text and looks
 * for forbidden ones. A failing row goes on to switch the server to good answers and press the
 * retry button. The fixture, the borrowed controllers and the widget must be destroyed in the
 * reverse of that order, which the order of declarations ensures.
 */
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/view/finance_monthly_dialog.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/produtos_recuperados/view/recuperados_movimentacoes_tab.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/entrada_saida_carga_tab.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/itens_tab.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/coupon_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vk;

namespace load_failure_faces_detail {

// A screen of the program on the fake server, opened and left to load.
struct OpenScreen {
    // Members are destroyed in reverse order of declaration, so this one must stay above widget:
    // the screen may use its controller up to the end of its own destructor. A shared_ptr<void>
    // made from a typed shared_ptr keeps the right deleter, which lets one field hold any
    // controller or data source. It stays empty for screens that borrow nothing beyond the
    // fixture's data source or that share ownership of their own source.
    std::shared_ptr<void> owned;      // what the screen borrows (controllers, data sources)
    std::unique_ptr<QWidget> widget;  // goes before what it borrows
    // Empty for most keys, so the caller has to test it before calling. It holds a raw pointer to
    // the widget, which stays good when the struct or the unique_ptr is moved because the widget
    // itself does not move.
    std::function<void()> reveal;     // opens the part that loads (a picker), once shown
};

// The signed-in user handed to the screens that ask for one. The login "joana" is also the
// operatorName of the open session in serve and the usuarioLogin of the load tab, so keep the
// three alike when changing it.
UserAccount gerente() {
    UserAccount u;
    u.id = 7;
    u.usuarioLogin = QStringLiteral("joana");
    u.nomeCompleto = QStringLiteral("Joana Lima");
    u.privilegio = QStringLiteral("gerente");
    return u;
}

// Every label or button on screen under root.
QStringList shownTexts(QWidget* root) {
    // isVisibleTo(root) asks whether a child would show if root did, so text in hidden pages is
    // left out even though the widgets exist. findChildren goes down through child dialogs too,
    // which is how a picker's text is found under its screen. Text drawn in other ways, such as by
    // an item view's delegate or as a field's placeholder, is not seen here.
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty()) out.append(label->text());
    // QAbstractButton takes in push buttons and tool buttons alike, so an expected text may be the
    // caption of either.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(root) && !button->text().isEmpty()) out.append(button->text());
    return out;
}

// The whole text of one label or button must be equal, letter for letter. A sentence that is only
// part of a longer label does not count.
bool showsText(QWidget* root, const QString& text) {
    return shownTexts(root).contains(text);
}

// Looser than showsText so that one entry can bar a family of texts: "Nenhum" catches "Nenhum item
// em estoque." and also "Nenhuma venda registrada.". It looks only at the beginning, so the word
// in the middle of a sentence passes. An empty prefix would match any text.
bool showsPrefix(QWidget* root, const QString& prefix) {
    for (const QString& t : shownTexts(root))
        if (t.startsWith(prefix)) return true;
    return false;
}

// The routes each screen reads from, answering an empty list (or empty totals) or a failure.
void serve(test::FakeApiServer& server, const QString& screen, bool fail) {
    // Called twice on the same server in a failing row, first with fail true and then with fail
    // false before the retry, so a later answer for a route has to take the place of the earlier
    // one. A failure is status 500 with the body "{}". Reads given a fixed 200 below are those
    // that must succeed for the failure under test to stand alone. A key with no branch here
    // registers nothing.
    const int status = fail ? 500 : 200;
    if (screen == QLatin1String("estoque")) {
        server.onJson("GET", "/api/materials", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("pedidos")) {
        server.onJson("GET", "/api/orders*", status, fail ? "{}" : R"({"data":[],"meta":{"total":0}})");
    } else if (screen == QLatin1String("produtos recuperados")) {
        server.onJson("GET", "/api/produtos-recuperados*", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("caixa")) {
        // The session is open whether or not the row fails. The failure under test is that of the
        // totals and movements inside an open session, not that of the session itself.
        server.onJson("GET", "/api/caixa/session/status", 200,
                      R"({"hasOpenSession":true,"id":77,"status":"aberto","operatorName":"joana",)"
                      R"("openedAt":"2026-01-15T09:00:00","initialBalance":100})");
        // Zero totals are the real answer of the good case, so "R$ 0,00" is right there and wrong
        // after a failure. The two caixa rows of the table rest on that difference.
        server.onJson("GET", "/api/caixa/summary", status,
                      fail ? "{}" : R"({"totalEntradasDinheiro":0,"totalSaidasDinheiro":0})");
        server.onJson("GET", "/api/caixa/movements", status, fail ? "{}" : "[]");
        server.onJson("GET", "/api/caixa/session/history", 200, "[]");
    } else if (screen == QLatin1String("clientes")) {
        server.onJson("GET", "/api/clients", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("contas pix")) {
        server.onJson("GET", "/api/usuarios-pagamento", status,
                      fail ? "{}" : R"({"data":[],"total_cadastros":0,"total_filtrados":0})");
    } else if (screen == QLatin1String("movimentacoes")) {
        server.onJson("GET", "/api/produtos-recuperados/vendas", status, fail ? "{}" : R"({"vendas":[]})");
    } else if (screen == QLatin1String("auditoria")) {
        server.onJson("GET", "/api/inventory/audit", status, fail ? "{}" : R"({"resumo":{},"materiais":[]})");
    } else if (screen == QLatin1String("perfis")) {
        server.onJson("GET", "/perfis", status, fail ? "{}" : R"({"perfis":[]})");
    } else if (screen == QLatin1String("usuarios")) {
        server.onJson("GET", "/user_management/users", status, fail ? "{}" : R"({"users":[]})");
    } else if (screen == QLatin1String("desempenho")) {
        server.onJson("GET", "/api/finance/performance", status, fail ? "{}" : R"({"materiais":[]})");
    } else if (screen == QLatin1String("itens")) {
        // Only the list of items changes with fail; categories and movements answer with empty
        // lists. The next key turns this round and fails the movements.
        server.onJson("GET", "/api/supplies/items", status, fail ? "{}" : "[]");
        server.onJson("GET", "/api/supplies/categories", 200, "[]");
        server.onJson("GET", "/api/supplies/stock/movements", 200, "[]");
    } else if (screen == QLatin1String("itens: movimentos")) {
        // The items are read, their movements not: no balance reads zero.
        server.onJson(
            "GET", "/api/supplies/items", 200,
            R"([{"id":7,"nome":"Luva de raspa","categoria_id":1,"unidade":"par","controla_estoque":true}])");
        // The ids tie the three answers together: item 7 belongs to category 1, and the movement
        // below is an ENTRADA of 4 for item 7. The table has only a failing row for this key, so
        // the good movement is read just once, after the retry.
        server.onJson("GET", "/api/supplies/categories", 200, R"([{"id":1,"nome":"EPIs"}])");
        server.onJson("GET", "/api/supplies/stock/movements", status,
                      fail ? "{}" : R"([{"id":1,"item_id":7,"tipo":"ENTRADA","quantidade":4}])");
    } else if (screen == QLatin1String("producao")) {
        server.onJson("GET", "/api/materials/production/history", status, fail ? "{}" : R"({"history":[]})");
    } else if (screen == QLatin1String("funcionarios")) {
        server.onJson("GET", "/api/employees", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("pagamentos")) {
        server.onJson("GET", "/api/finance/employee-payments", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("materiais")) {
        server.onJson("GET", "/api/materials*", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("totais de hoje")) {
        // Neither the day's snapshot nor today's orders answer.
        server.onJson("GET", "/api/finance/snapshot", status,
                      fail ? "{}" : R"({"totalPurchases": 0, "totalExpenses": 0, "purchasesCount": 0})");
        // Empty good answers here mean 0 orders, which is the "0 pedidos hoje" that the good row
        // waits for and the failing row forbids.
        server.onJson("GET", "/api/orders*", status, fail ? "{}" : R"({"data":[],"meta":{"total":0}})");
        server.onJson("GET", "/api/finance/employee-payments", 200, "[]");
    } else if (screen == QLatin1String("perfis fiscais")) {
        server.onJson("GET", "/api/fiscal/naturezas", status, fail ? "{}" : R"({"items":[]})");
    } else if (screen == QLatin1String("documentos fiscais")) {
        server.onJson("GET", "/api/fiscal/ms/documentos", status, fail ? "{}" : R"({"items":[]})");
    } else if (screen == QLatin1String("materiais fiscais")) {
        // The register answers; only its profiles fail.
        server.onJson("GET", "/api/fiscal/materiais", 200, R"({"items":[]})");
        server.onJson("GET", "/api/fiscal/naturezas", status, fail ? "{}" : R"({"items":[]})");
    } else if (screen == QLatin1String("documento fiscal")) {
        // "Empty" here is the server saying there is no such document.
        server.onJson("GET", "/api/fiscal/ms/documentos/42", fail ? 500 : 404, "{}");
    } else if (screen.startsWith(QLatin1String("carga: "))) {
        // The load tab's own reads answer; only the picker's list fails or is empty.
        server.onJson("GET", "/api/supplies/categories", 200, "[]");
        // These reads are the same for both pickers. The key's ending then picks the list that
        // varies, and any ending other than "motoristas" is served as trucks, just as open clicks
        // the truck chip for it.
        server.onJson("GET", "/api/supplies/items", 200, "[]");
        server.onJson("GET", "/api/balanceiro/saidas-carga*", 200, R"({"items":[]})");
        if (screen == QLatin1String("carga: motoristas"))
            server.onJson("GET", "/api/pesagem/motoristas", status, fail ? "{}" : R"({"items":[]})");
        else
            server.onJson("GET", "/api/balanceiro/caminhoes", status, fail ? "{}" : R"({"items":[]})");
    } else if (screen == QLatin1String("despesas de hoje")) {
        // The day's totals are read; only the employee payments fail.
        server.onJson("GET", "/api/finance/snapshot", 200,
                      R"({"totalPurchases": 30, "totalExpenses": 30, "purchasesCount": 1})");
        // The snapshot above reports expenses of 30 while this list fails or is empty. With a
        // day's total that is not zero, a "Nenhuma despesa" text would be untrue, and the failing
        // row forbids it.
        server.onJson("GET", "/api/finance/employee-payments", status, fail ? "{}" : "[]");
    } else if (screen == QLatin1String("registros de ponto")) {
        server.onJson("GET", "/api/ponto/dispositivos", 200, R"({"items":[]})");
        server.onJson("GET", "/api/employees", 200, "[]");
        server.onJson("GET", "/api/ponto/jornada", 200, "{}");
        // The same four routes serve the next key as well. Here the clock records vary and the
        // employees answer; there it is the other way round, so each row proves the sentence of
        // one read.
        server.onJson("GET", "/api/ponto/registros", status, fail ? "{}" : R"({"items":[]})");
    } else if (screen == QLatin1String("colaboradores do ponto")) {
        server.onJson("GET", "/api/ponto/dispositivos", 200, R"({"items":[]})");
        server.onJson("GET", "/api/employees", status, fail ? "{}" : "[]");
        server.onJson("GET", "/api/ponto/jornada", 200, "{}");
        server.onJson("GET", "/api/ponto/registros", 200, R"({"items":[]})");
    } else if (screen.startsWith(QLatin1String("receitas por mes"))) {
        // Reached through startsWith, so it serves both the plain key and the one ending in ":
        // tendencia". The two differ only in the months that open passes to the widget.
        server.onJson("GET", "/api/finance/client-entries", status, fail ? "{}" : "[]");
    }
}

// Builds the screen for a key, shows it and returns it with whatever it borrows. Most screens keep
// a reference to the data source inside fx, so fx has to outlive the result. Reads may start as
// soon as the widget is built or shown, which is why serve must have been called before.
OpenScreen open(test::DataSourceFixture& fx, const QString& screen) {
    OpenScreen out;
    SalesLocalDataSource& ds = *fx.dataSource;
    if (screen == QLatin1String("estoque")) {
        InventoryScreen::Services services;
        services.dataSource = &ds;
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        services.embedded = false;
        out.widget = std::make_unique<InventoryScreen>(std::move(services));
    } else if (screen == QLatin1String("pedidos")) {
        // The services carry a plain pointer, so the controller would die at the end of this
        // branch if out.owned did not keep a share of it. The same pattern is used below wherever
        // a controller or a fiscal data source is lent to a screen.
        auto orders = std::make_shared<OrdersController>(ds);
        OrdersScreen::Services services;
        services.orders = orders.get();
        services.dataSource = &ds;
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        out.owned = orders;
        out.widget = std::make_unique<OrdersScreen>(std::move(services));
    } else if (screen == QLatin1String("produtos recuperados")) {
        auto produtos = std::make_shared<ProdutosRecuperadosController>(ds);
        ProdutosRecuperadosServices services;
        services.produtos = produtos.get();
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        services.newAttemptKey = [] { return QStringLiteral("chave"); };
        out.owned = produtos;
        out.widget = std::make_unique<ProdutosRecuperadosScreen>(std::move(services));
    } else if (screen == QLatin1String("caixa")) {
        CaixaScreenController::Services services;
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        out.widget = std::make_unique<CaixaScreen>(ds, CaixaRouteParams{}, services);
    } else if (screen == QLatin1String("clientes")) {
        // Photos and drafts go to recording doubles from the test support, so the only thing this
        // screen is given from the fixture is its data source.
        auto sales = std::make_shared<SalesController>(ds, std::make_shared<test::RecordingLinePhotos>(),
                                                       std::make_shared<test::RecordingDraftStore>());
        ClientsScreen::Services services;
        services.sales = sales.get();
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        services.embedded = false;
        out.owned = sales;
        out.widget = std::make_unique<ClientsScreen>(ds, services);
    } else if (screen == QLatin1String("contas pix")) {
        PaymentUserManagementScreen::Options options;
        options.embedded = true;
        out.widget = std::make_unique<PaymentUserManagementScreen>(ds, options);
    } else if (screen == QLatin1String("movimentacoes")) {
        auto produtos = std::make_shared<ProdutosRecuperadosController>(ds);
        MovimentacoesServices services;
        services.produtos = produtos.get();
        out.owned = produtos;
        out.widget = std::make_unique<MovimentacoesTab>(services, RecuperadosTabRights{});
    } else if (screen == QLatin1String("auditoria")) {
        out.widget = std::make_unique<InventoryAuditTab>(ds);
    } else if (screen == QLatin1String("perfis")) {
        // This source is built from the server's address instead of coming from the fixture. The
        // screen receives a shared_ptr and so shares ownership, which is why out.owned is left
        // empty here and for the users screen.
        out.widget =
            std::make_unique<PerfisPermissoesScreen>(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
    } else if (screen == QLatin1String("usuarios")) {
        out.widget = std::make_unique<UserManagementSettingsScreen>(
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()),
            UserListRights{true, true, true, true, QStringLiteral("master")});
    } else if (screen == QLatin1String("desempenho")) {
        out.widget = std::make_unique<PerformanceScreen>(ds);
    } else if (screen.startsWith(QLatin1String("itens"))) {
        // startsWith sends both "itens" and "itens: movimentos" here: the widget is the same and
        // only the server's answers differ. A new key beginning with "itens" would land here too
        // unless its branch came earlier.
        auto supplies = std::make_shared<SuppliesController>(ds);
        ItensTab::Services services;
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        out.owned = supplies;
        // The tab takes the controller by reference, so out.owned has to be set as well; the
        // reference alone keeps nothing alive.
        out.widget = std::make_unique<ItensTab>(*supplies, services);
    } else if (screen == QLatin1String("producao")) {
        out.widget = std::make_unique<ProductionHistoryScreen>(ds);
    } else if (screen == QLatin1String("funcionarios")) {
        out.widget = std::make_unique<EmployeesScreen>(ds, EmployeesScreenServices{});
    } else if (screen == QLatin1String("pagamentos")) {
        out.widget = std::make_unique<PaymentsHistoryTab>(ds, UsuarioLoginFn{});
    } else if (screen == QLatin1String("materiais")) {
        auto sales = std::make_shared<SalesController>(ds, std::make_shared<test::RecordingLinePhotos>(),
                                                       std::make_shared<test::RecordingDraftStore>());
        MaterialsScreen::Services services;
        services.sales = sales.get();
        services.currentUser = [] { return std::optional<UserAccount>(gerente()); };
        out.owned = sales;
        out.widget = std::make_unique<MaterialsScreen>(ds, std::move(services));
    } else if (screen == QLatin1String("perfis fiscais")) {
        auto fiscal = std::make_shared<FiscalNfeDataSource>(fx.server.baseUrl());
        out.owned = fiscal;
        out.widget = std::make_unique<FiscalNaturezasScreen>(*fiscal, [] {});
    } else if (screen == QLatin1String("documentos fiscais")) {
        auto fiscal = std::make_shared<FiscalNfeDataSource>(fx.server.baseUrl());
        out.owned = fiscal;
        out.widget = std::make_unique<FiscalDocumentosScreen>(
            *fiscal, [] { return true; }, [] {});
    } else if (screen == QLatin1String("materiais fiscais")) {
        auto fiscal = std::make_shared<FiscalNfeDataSource>(fx.server.baseUrl());
        out.owned = fiscal;
        out.widget = std::make_unique<FiscalMateriaisScreen>(*fiscal, [] {});
    } else if (screen == QLatin1String("documento fiscal")) {
        auto fiscal = std::make_shared<FiscalNfeDataSource>(fx.server.baseUrl());
        out.owned = fiscal;
        // The 42 must equal the number at the end of the document route in serve. With another id
        // the screen would ask for a route that the row never set up.
        out.widget = std::make_unique<FiscalDocumentoDetailScreen>(
            *fiscal, 42, [] { return true; }, [] {});
    } else if (screen == QLatin1String("registros de ponto")) {
        out.widget = std::make_unique<ControlePontoTab>(ds);
    } else if (screen == QLatin1String("colaboradores do ponto")) {
        // Narrow, where the employee choice is a field that can say there is nobody.
        out.widget = std::make_unique<ControlePontoTab>(ds);
        // The narrow size is applied in reveal because the end of this function resizes the widget
        // to 1366 by 768. Set any earlier, 400 by 700 would be overwritten.
        out.reveal = [w = out.widget.get()] { w->resize(400, 700); };
    } else if (screen == QLatin1String("receitas por mes")) {
        // With no months passed in, an empty answer leaves nothing to list, so the good row
        // expects the "Nenhum dado" sentence. The next key passes two months, and the same empty
        // answer then gives "0 vendas".
        out.widget = std::make_unique<FinanceMonthlyContent>(ds, QList<FinanceTrendPoint>{});
    } else if (screen == QLatin1String("receitas por mes: tendencia")) {
        // The months the dashboard opened it with: read or not, no month counts sales unread.
        out.widget = std::make_unique<FinanceMonthlyContent>(
            ds,
            QList<FinanceTrendPoint>{{QStringLiteral("2025-04"), 10.0}, {QStringLiteral("2025-03"), 4.0}});
    } else if (screen == QLatin1String("despesas de hoje") || screen == QLatin1String("totais de hoje")) {
        out.widget = std::make_unique<FinanceDashboard>(ds);
    } else if (screen.startsWith(QLatin1String("carga: "))) {
        EntradaSaidaCargaTabController::Services services;
        services.dataSource = &ds;
        services.materials = [] { return QList<MaterialItem>{}; };
        // ds is itself a reference, so this capture reaches the data source held by the fixture
        // and not a local variable. It stays good after open returns, for as long as fx lives.
        services.fetchClients = [&ds] { return ds.fetchClientsResult(); };
        services.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("joana")); };
        services.hasPermission = [](const QString&) { return true; };
        // The lambda is a coroutine and captures nothing, so its frame does not depend on the
        // closure object still being there when it runs.
        services.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("pc-1"); };
        services.hostName = [] { return QStringLiteral("BALANCA-01"); };
        auto tab = std::make_unique<EntradaSaidaCargaTab>(std::move(services), [] {});
        // Taken before tab is moved into out.widget below. The move hands over ownership but
        // leaves the object where it is, so the pointer in the reveal lambda stays good.
        EntradaSaidaCargaTab* raw = tab.get();
        const bool motoristas = screen == QLatin1String("carga: motoristas");
        out.reveal = [raw, motoristas] {
            // The chip is clicked only after the tab's own first load is over. QVERIFY in a lambda
            // returns from the lambda alone, so on a timeout the click is skipped but the test
            // function carries on; it checks currentTestFailed right after reveal for this reason.
            QVERIFY(test::waitFor([raw] { return !raw->controller().state().loading; }));
            test::click(motoristas ? raw->motoristaChip() : raw->caminhaoChip());
        };
        out.widget = std::move(tab);
    }
    // Each key in the data table needs a branch above, since the widget is used here without a
    // null check. The size is set before show so that the first layout is already the wide one.
    out.widget->resize(1366, 768);
    out.widget->show();
    return out;
}

}  // namespace load_failure_faces_detail

// Each screen that loads from the server: a read the server could not answer shows the one
// failed face with its sentence and "Tentar novamente", never the screen's "Nenhum …" text or
// zero totals; an empty answer shows the screen's own empty text; a retry once the server is back
// shows the data.
class LoadFailureFacesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, not once for the class. The stores and
    // the permissions are reached through static calls and outlast a screen, so without this a row
    // could depend on the one before it.
    void init() {
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        // The last argument matches the privilegio of the user that gerente() returns, so the
        // permission service and the screens' currentUser agree on who is signed in.
        PermissionService::setFromLogin(false, {QStringLiteral("recuperados.gerenciar")}, true,
                                        QStringLiteral("gerente"));
    }
    void cleanup() {
        PermissionService::resetForTests();
        // Objects given to deleteLater normally wait for an event loop to run again. Naming the
        // DeferredDelete type delivers those events now, so leftovers of this row are gone before
        // the stores are reset and before the next row starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
    }

    void eachScreenTellsFailedFromEmpty_data() {
        // Column names and types must match the QFETCH lines of the test, and a row must stream
        // its values in this order. Plain literals such as "estoque" fit the QString column
        // because Qt Test turns a streamed const char* into a QString.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("shown");       // a text that must show
        QTest::addColumn<QStringList>("absent");  // texts (or beginnings) that must not
        // Must stay the same text as the button that the test looks for in its retry step. Good
        // rows forbid it, so an empty answer that offers a retry fails the row.
        const QString retry = QStringLiteral("Tentar novamente");
        QTest::newRow("estoque: falha") << "estoque" << true << loadFailedMessage(QStringLiteral("o estoque"))
                                        << QStringList{QStringLiteral("Nenhum item em estoque.")};
        QTest::newRow("estoque: vazio")
            << "estoque" << false << QStringLiteral("Nenhum item em estoque.") << QStringList{retry};
        QTest::newRow("pedidos: falha")
            << "pedidos" << true << loadFailedMessage(QStringLiteral("os pedidos"))
            << QStringList{QStringLiteral("Nenhum pedido encontrado.")};
        QTest::newRow("pedidos: vazio")
            << "pedidos" << false << QStringLiteral("Nenhum pedido encontrado.") << QStringList{retry};
        QTest::newRow("produtos recuperados: falha")
            << "produtos recuperados" << true << loadFailedMessage(QStringLiteral("os produtos"))
            << QStringList{QStringLiteral("Nenhum")};
        QTest::newRow("produtos recuperados: vazio")
            << "produtos recuperados" << false << QStringLiteral("FINALIZAR VENDA") << QStringList{retry};
        // The entries stop at the "R" so that they bar the line with any amount, not only with
        // zero.
        QTest::newRow("caixa: falha")
            << "caixa" << true << loadFailedMessage(QStringLiteral("o caixa"))
            << QStringList{QStringLiteral("Entradas dinheiro: R"), QStringLiteral("Saídas dinheiro: R")};
        // The expected text goes through the same formatting helper because showsText compares
        // exactly, and a plain literal could differ from the formatted one in characters that look
        // alike.
        QTest::newRow("caixa: vazio")
            << "caixa" << false << fmt::keepMoneyTogether(QStringLiteral("Entradas dinheiro: R$ 0,00"))
            << QStringList{retry};
        // Used by the failing rows whose screen must show no text starting with "Nenhum", which
        // takes in "Nenhuma" too.
        const QStringList nenhum{QStringLiteral("Nenhum")};
        // The 500 in the sentence is the status that serve answers with when fail is true;
        // changing it there breaks this row. Rows that spell out their sentence, like this one, do
        // not use the wording built by loadFailedMessage.
        QTest::newRow("clientes: falha")
            << "clientes" << true << QStringLiteral("Falha ao carregar clientes (500)") << nenhum;
        QTest::newRow("clientes: vazio")
            << "clientes" << false << QStringLiteral("Nenhum cadastro encontrado.") << QStringList{retry};
        // The good answer holds counts of zero, so "Filtrados: 0" belongs to an empty list. After
        // a failure the same counter would state a number that nobody read.
        QTest::newRow("contas pix: falha")
            << "contas pix" << true << QStringLiteral("Nao foi possivel falar com o sistema. Tente de novo.")
            << QStringList{QStringLiteral("Nenhum"), QStringLiteral("Filtrados: 0")};
        QTest::newRow("contas pix: vazio")
            << "contas pix" << false << QStringLiteral("Nenhum usuário encontrado.") << QStringList{retry};
        QTest::newRow("movimentacoes: falha")
            << "movimentacoes" << true << loadFailedMessage(QStringLiteral("as movimentações")) << nenhum;
        QTest::newRow("movimentacoes: vazio")
            << "movimentacoes" << false << QStringLiteral("Nenhuma venda registrada.") << QStringList{retry};
        QTest::newRow("auditoria: falha")
            << "auditoria" << true << QStringLiteral("Não foi possível carregar a auditoria.") << nenhum;
        QTest::newRow("auditoria: vazio")
            << "auditoria" << false << QStringLiteral("Nenhum material cadastrado.") << QStringList{retry};
        QTest::newRow("perfis: falha")
            << "perfis" << true << QStringLiteral("Não foi possível carregar os perfis.") << nenhum;
        QTest::newRow("perfis: vazio")
            << "perfis" << false << QStringLiteral("Novo perfil") << QStringList{retry};
        QTest::newRow("usuarios: falha")
            << "usuarios" << true << QStringLiteral("Nao foi possivel falar com o sistema. Tente de novo.")
            << nenhum;
        QTest::newRow("desempenho: falha")
            << "desempenho" << true << QStringLiteral("Não foi possível carregar os dados de desempenho.")
            << nenhum;
        QTest::newRow("desempenho: vazio")
            << "desempenho" << false
            << QStringLiteral("Nenhum material com estoque disponível para projeção.") << QStringList{retry};
        QTest::newRow("itens: falha")
            << "itens" << true << loadFailedMessage(QStringLiteral("os itens")) << nenhum;
        QTest::newRow("itens: vazio")
            << "itens" << false << QStringLiteral("Nenhum item com estoque") << QStringList{retry};
        // Expects the same sentence as a failure of the items themselves: without movements the
        // balances are unknown, so the list as a whole counts as not loaded, although the item was
        // read.
        QTest::newRow("itens sem movimentos: falha")
            << "itens: movimentos" << true << loadFailedMessage(QStringLiteral("os itens")) << nenhum;
        QTest::newRow("producao: falha")
            << "producao" << true << loadFailedMessage(QStringLiteral("o histórico de produção")) << nenhum;
        QTest::newRow("producao: vazio")
            << "producao" << false << QStringLiteral("Nenhum processo encontrado.") << QStringList{retry};
        QTest::newRow("funcionarios: falha")
            << "funcionarios" << true << QStringLiteral("Falha ao carregar colaboradores") << nenhum;
        QTest::newRow("funcionarios: vazio")
            << "funcionarios" << false << QStringLiteral("Nenhum funcionário encontrado.")
            << QStringList{retry};
        QTest::newRow("pagamentos: falha")
            << "pagamentos" << true << loadFailedMessage(QStringLiteral("os pagamentos")) << nenhum;
        QTest::newRow("pagamentos: vazio")
            << "pagamentos" << false << QStringLiteral("Nenhum pagamento encontrado.") << QStringList{retry};
        QTest::newRow("materiais: falha")
            << "materiais" << true << loadFailedMessage(QStringLiteral("os materiais")) << nenhum;
        QTest::newRow("materiais: vazio")
            << "materiais" << false << QStringLiteral("Nenhum material encontrado.") << QStringList{retry};
        QTest::newRow("despesas de hoje: falha")
            << "despesas de hoje" << true
            << QStringLiteral(
                   "Pagamento aos Colaboradores: não foi possível carregar os pagamentos. Tente "
                   "novamente.")
            << QStringList{QStringLiteral("Nenhuma despesa")};
        QTest::newRow("despesas de hoje: vazio")
            << "despesas de hoje" << false << QStringLiteral("Total") << QStringList{retry};
        // "R$" as a prefix bars any label that starts with an amount of money, whatever the
        // figure, and the second entry bars the count of orders.
        QTest::newRow("totais de hoje: falha")
            << "totais de hoje" << true << loadFailedMessage(QStringLiteral("os totais do dia"))
            << QStringList{QStringLiteral("R$"), QStringLiteral("0 pedidos hoje")};
        QTest::newRow("totais de hoje: vazio")
            << "totais de hoje" << false << QStringLiteral("0 pedidos hoje") << QStringList{retry};
        QTest::newRow("perfis fiscais: falha")
            << "perfis fiscais" << true << loadFailedMessage(QStringLiteral("os perfis fiscais")) << nenhum;
        QTest::newRow("perfis fiscais: vazio")
            << "perfis fiscais" << false << QStringLiteral("Nenhum perfil. Crie o primeiro (ex.: Venda SN).")
            << QStringList{retry};
        QTest::newRow("documentos fiscais: falha")
            << "documentos fiscais" << true << loadFailedMessage(QStringLiteral("os documentos fiscais"))
            << nenhum;
        QTest::newRow("documentos fiscais: vazio")
            << "documentos fiscais" << false << QStringLiteral("Nenhum documento fiscal ainda.")
            << QStringList{retry};
        // The materials answer with an empty list here, so "Nenhum material." would be true, yet
        // the row forbids it: the failure of the profiles has to take the place of the empty text.
        QTest::newRow("materiais fiscais: perfis falham")
            << "materiais fiscais" << true << loadFailedMessage(QStringLiteral("os perfis fiscais"))
            << nenhum;
        QTest::newRow("materiais fiscais: vazio")
            << "materiais fiscais" << false << QStringLiteral("Nenhum material.") << QStringList{retry};
        // Status 500 means the document could not be read and 404 that there is none. This row
        // forbids the not-found sentence on a 500, and the next one expects it on a 404.
        QTest::newRow("documento fiscal: falha")
            << "documento fiscal" << true << loadFailedMessage(QStringLiteral("o documento"))
            << QStringList{QStringLiteral("Documento nao encontrado.")};
        QTest::newRow("documento fiscal: nenhum")
            << "documento fiscal" << false << QStringLiteral("Documento nao encontrado.")
            << QStringList{retry};
        QTest::newRow("carga, motoristas: falha")
            << "carga: motoristas" << true << loadFailedMessage(QStringLiteral("os motoristas")) << nenhum;
        QTest::newRow("carga, motoristas: vazio")
            << "carga: motoristas" << false << QStringLiteral("Nenhum item disponível.")
            << QStringList{retry};
        QTest::newRow("carga, caminhões: falha")
            << "carga: caminhoes" << true << loadFailedMessage(QStringLiteral("os caminhões")) << nenhum;
        QTest::newRow("carga, caminhões: vazio")
            << "carga: caminhoes" << false << QStringLiteral("Nenhum item disponível.") << QStringList{retry};
        QTest::newRow("registros de ponto: falha")
            << "registros de ponto" << true << loadFailedMessage(QStringLiteral("os registros de ponto"))
            << QStringList{QStringLiteral("Nenhum registro"), QStringLiteral("0 registro(s)")};
        QTest::newRow("registros de ponto: vazio")
            << "registros de ponto" << false << QStringLiteral("Nenhum registro no periodo selecionado.")
            << QStringList{retry};
        QTest::newRow("colaboradores do ponto: falha")
            << "colaboradores do ponto" << true << loadFailedMessage(QStringLiteral("os colaboradores"))
            << QStringList{QStringLiteral("Nenhum colaborador")};
        QTest::newRow("colaboradores do ponto: vazio")
            << "colaboradores do ponto" << false
            << QStringLiteral("Nenhum colaborador com registro ou cadastro.") << QStringList{retry};
        QTest::newRow("receitas por mes: falha")
            << "receitas por mes" << true << loadFailedMessage(QStringLiteral("as vendas por mês"))
            << QStringList{QStringLiteral("Nenhum dado"), QStringLiteral("0 vendas")};
        QTest::newRow("receitas por mes: vazio")
            << "receitas por mes" << false
            << QStringLiteral("Nenhum dado disponível para o período selecionado.") << QStringList{retry};
        // The months come from the dashboard, so the screen could list them without any read.
        // "abril 2025" is the passed month 2025-04; its absence shows that no month is listed
        // while its sales are unread.
        QTest::newRow("receitas por mes com tendencia: falha")
            << "receitas por mes: tendencia" << true << loadFailedMessage(QStringLiteral("as vendas por mês"))
            << QStringList{QStringLiteral("0 vendas"), QStringLiteral("abril 2025")};
        QTest::newRow("receitas por mes com tendencia: vazio")
            << "receitas por mes: tendencia" << false << QStringLiteral("0 vendas") << QStringList{retry};
        QTest::newRow("usuarios: vazio")
            << "usuarios" << false
            << QStringLiteral("Nenhum usuário cadastrado. Utilize o botão \"Novo usuário\" para adicionar.")
            << QStringList{retry};
    }
    void eachScreenTellsFailedFromEmpty() {
        namespace d = load_failure_faces_detail;
        QFETCH(QString, screen);
        QFETCH(bool, fail);
        QFETCH(QString, shown);
        QFETCH(QStringList, absent);
        // Declared before the screen so that it is destroyed after it. Signing in and serving also
        // come before open, because the screen's first read must already find its answers.
        test::DataSourceFixture fx;
        fx.signIn();
        d::serve(fx.server, screen, fail);
        d::OpenScreen open = d::open(fx, screen);
        QWidget* root = open.widget.get();
        // A picker left open closes before its screen goes.
        const auto closePickers = qScopeGuard([] {
            // The guard is declared after the screen, so it runs before the screen is destroyed,
            // also when a QVERIFY returns early. Rejecting the dialogs and then handling events
            // lets code that waits on a picker finish while its screen still exists.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            QCoreApplication::processEvents();
        });
        // reveal resizes the window or clicks in it, so it waits until the window is really on
        // display.
        QVERIFY(QTest::qWaitForWindowExposed(root));
        if (open.reveal) open.reveal();
        // Stops when the QVERIFY inside reveal has failed; otherwise the test would wait for a
        // picker that was never opened.
        if (QTest::currentTestFailed()) return;
        // The reads are asynchronous, so the text is awaited instead of checked once. On failure
        // the message lists the texts then on screen, which tells a wrong sentence from a screen
        // that never loaded.
        QVERIFY2(test::waitFor([&] { return d::showsText(root, shown); }),
                 qPrintable(d::shownTexts(root).join(QStringLiteral(" | "))));
        // Looked at only once the expected text is there. Before the load ends a missing text
        // would prove nothing.
        for (const QString& text : absent) QVERIFY2(!d::showsPrefix(root, text), qPrintable(text));
        // Runs of characters outside ASCII letters, digits and underscore become one underscore,
        // because the expression is used without Unicode properties. "estoque: falha" gives
        // load_face_estoque_falha, and "carga, caminhões: falha" gives
        // load_face_carga_caminh_es_falha.
        test::grabToPng(root,
                        QStringLiteral("load_face_") +
                            QString(QTest::currentDataTag())
                                .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_")));
        // An empty answer has nothing to retry, so good rows end here.
        if (!fail) return;
        {
            // The failed face in the dark look too.
            test::ScopedAppLook look;
            // The look is held in a block of its own so that it ends before the retry. Events are
            // handled before the picture is taken, so that changes queued by the new look are in
            // it.
            test::applyLook(QStringLiteral("dark"));
            QCoreApplication::processEvents();
            test::grabToPng(
                root, QStringLiteral("load_face_dark_") +
                          QString(QTest::currentDataTag())
                              .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_")));
        }

        // The server is back: "Tentar novamente" loads again and the failure goes.
        QPushButton* retry = nullptr;
        // Uses isVisible because the button is about to be clicked, and skips those in hidden
        // pages. If several match, the last one found is kept; if none does, the pointer stays
        // null and the check below ends the test.
        for (QPushButton* b : root->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Tentar novamente")) retry = b;
        QVERIFY(retry);
        // The answers change before the click, since the click may send the new read at once.
        d::serve(fx.server, screen, false);
        test::click(retry);
        // Only the disappearance of the failure text is checked, because what replaces it differs
        // by screen. For "documento fiscal" the good answer is a 404, so the not-found sentence
        // takes its place.
        QVERIFY2(test::waitFor([&] { return !d::showsText(root, shown); }),
                 qPrintable(d::shownTexts(root).join(QStringLiteral(" | "))));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after the
// class definition, or its meta-object code would not be built with it.
VK_TEST_CLASS(LoadFailureFacesTest)
#include "test_load_failure_faces.moc"
