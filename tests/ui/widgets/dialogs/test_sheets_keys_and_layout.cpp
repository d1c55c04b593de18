/*
 * Checks a set of bottom sheets and row menus by building each one's real screen on a fake server
 * and sending it the key that opens it. A table pairs a name and a list of scales with a function
 * that places the screen in a host window and returns the widget that takes the key. Those
 * functions draw on a shared fixture, which registers the server's answers, signs in and keeps the
 * controllers alive while the screens are up. The data function expands the table into one test
 * row per sheet, look and scale, and the test hands each row to the shared sheet checker. A new
 * fixture serves each row, and its teardown waits for pending reads and undoes any permission
 * change before the next one starts.
 */
#include "core/auth/permission_service.h"
#include "core/auth/user_account.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "presentation/features/employees/state/payments_tab_state.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employee_details.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_tab.h"
#include "presentation/features/employees/widgets/payment_rows_list.h"
#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/features/finance/finance_resumo_test_server.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/features/supplies/controller/historico_retiradas_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_api_server.h"
#include "support/fake_ponto_server.h"
#include "support/fake_supplies_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QHash>
#include <QJsonObject>
#include <QLayout>
#include <QList>
#include <QListView>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace vk;

namespace test_sheets_keys_and_layout_detail {

// Takes the screen into the host's layout, which also makes the host its parent, so nothing here
// deletes the screens created with new. The host must already have a layout, because the pointer
// is used unchecked. The same pointer comes back with its own type, so a caller can build, place
// and keep a screen in one expression.
template <class Screen>
Screen* placed(QWidget* host, Screen* screen) {
    host->layout()->addWidget(screen);
    return screen;
}

// Every material's stock as the audit reads it, and one material's movements.
QByteArray audit() {
    // The first material's figures agree with each other: a stock of -5 against a calculated
    // balance of 3 gives the difference of -8. The second leaves out most fields, so the page also
    // has to show a material with a partial record. The movements row waits for exactly two
    // materials, so adding one here means changing that wait as well.
    return R"({"resumo": {"materiaisNegativos": 1, "ultimoAjusteRealizadoEm": "2025-03-04T10:00:00"},
      "materiais": [
        {"materialId": 11, "codigo": "A1", "material": "Cobre misto", "estoqueAtual": -5, "saldoCalculado": 3,
         "diferenca": -8, "totalCompras": 10, "totalVendas": -15, "totalAjusteSaida": -2,
         "status": "ESTOQUE_NEGATIVO"},
        {"materialId": 12, "codigo": "B2", "material": "Alumínio latinha prensada", "estoqueAtual": 1234.5,
         "totalCompras": 1300}]})";
}

// Each balance follows from the one before: 10 comes in, 15 sold leaves -5, and 2 more taken out
// leaves -7. The last movement has an empty user and no reference id, so the sheet is also laid
// out with those values absent.
QByteArray movements() {
    return R"({"materiais": [], "movimentacoes": [
      {"tipo": "entrada", "quantidade": 10, "origem": "pedido_compra", "referenciaId": "1520",
       "usuario": "joana", "data": "2025-03-03T08:10:00", "saldoAposMovimentacao": 10},
      {"tipo": "saida_venda", "quantidade": -15, "origem": "venda", "referenciaId": "1533", "usuario": "marcos",
       "data": "2025-03-05T14:40:00", "saldoAposMovimentacao": -5},
      {"tipo": "saida", "quantidade": -2, "origem": "Inventário geral", "usuario": "",
       "data": "2025-03-06T17:00:00", "saldoAposMovimentacao": -7}]})";
}

// Only the code and the name vary; the other fields are the same for everyone. The accented city
// and the full-length phone and document numbers give the layout checks realistic text widths.
QJsonObject funcionario(int codigo, const QString& nome) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), QStringLiteral("123.456.789-01"));
    o.insert(QStringLiteral("telefone"), QStringLiteral("(41) 99876-5432"));
    o.insert(QStringLiteral("cidade"), QStringLiteral("São José dos Pinhais"));
    o.insert(QStringLiteral("uf"), QStringLiteral("PR"));
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// What the rows build their screens on: the fake server with the orders' client lists, the
// yard's employees and one employee's payments.
struct Desk {
    // Members are destroyed in reverse order, so the controllers declared further down go before
    // this fixture, whose data source they were built on. Keep it first.
    test::DataSourceFixture fx;
    test::FakePontoServer ponto;
    // Empty until a payments page is asked for; most rows never need it.
    std::unique_ptr<EmployeesController> employees;
    std::unique_ptr<test::FinanceResumoTestServer> finance;
    // Set by the methods that change the permissions, whatever role they give, so that the
    // destructor knows there is something to reset.
    bool admin = false;
    std::unique_ptr<test::FakeSuppliesServer> supplies;
    std::unique_ptr<SuppliesController> suppliesController;

    Desk() {
        fx.signIn();
        ponto.instalar(fx.server);
        // The register's wait compares its row count with the size of this list, so employees can
        // be added here without touching that wait. Code 12 is the one the payment routes below
        // answer for.
        ponto.funcionarios.append(funcionario(12, QStringLiteral("Ana Luíza Conceição de Araújo")));
        ponto.funcionarios.append(funcionario(13, QStringLiteral("José Gonçalves")));
        // One amount is text with a decimal comma and the other a plain number, and the kind comes
        // under "transacao" in one and "tipo" in the other, so the page meets both shapes. The
        // payments page waits for exactly these two rows.
        fx.server.onJson("GET", "/api/employees/12/payments", 200,
                         R"([{"id":"a1","valor":"500,00","data_pagamento":"2026-01-05 08:00:00",)"
                         R"("transacao":"ADIANTAMENTO","usuario_login":"rh"},)"
                         R"({"id":"p1","valor":2200,"data_pagamento":"2025-12-05 10:00:00","tipo":"Salário",)"
                         R"("usuario_login":"joao"}])");
        fx.server.onJson("GET", "/api/employees/12/previsao-pagamento", 200, R"({"previsao":null})");
        fx.server.onJson("GET", "/api/employees/12/previsao-pagamento/historico", 200, R"({"historico":[]})");
        // One path serves two reads: with "include_movements" in the query the answer is the
        // movements, otherwise the list of materials. The check looks only at whether the
        // parameter is present, not at its value.
        fx.server.on("GET", "/api/inventory/audit", [](const test::RecordedRequest& r) {
            return test::FakeResponse::json(
                200, r.query.hasQueryItem("include_movements") ? movements() : audit());
        });
        // The last supplier has no analysed purchases, a frequency of 0 and no last purchase date,
        // so the sheet also has to lay out a line with nothing to calculate from.
        fx.server.onJson("GET", "/api/fornecedores/comportamento", 200,
                         R"({"lista":[{"nome":"Ferro Velho São Cristóvão","qtdComprasAnalisadas":8,)"
                         R"("freqMediaDias":10,"ultimaCompra":"2026-01-01","entidadeTipo":"pagamento"},)"
                         R"({"nome":"Sucata Conceição & Filhos","qtdComprasAnalisadas":3,"freqMediaDias":10,)"
                         R"("ultimaCompra":"2025-11-01","entidadeTipo":"pagamento"},)"
                         R"({"nome":"Novo Ferro","qtdComprasAnalisadas":0,"freqMediaDias":0}]})");
        // Counts and amounts arrive both as numbers and as text, such as 1500.5 and "99.9", and
        // the second client has no dates at all.
        fx.server.onJson(
            "GET", "/api/orders/client-gains", 200,
            R"({"resumo":{"novosCadastros":42,"taxa_conversao":"12.5","clientesRecorrentes":1234,"retencao30":40},
                "serie":[{"periodo":"2026-1","ganhos":3},{"periodo":"2026-2","ganhos":5}],
                "lista":[{"nome":"Ana Maria da Conceição","dataCadastro":"2026-01-05T12:00:00",
                          "primeiroPedido":"2026-01-06T09:30:00","qtdPedidos":3,"valorTotal":1500.5,
                          "ultimaMovimentacao":"2026-01-10T08:00:00"},
                         {"nome":"José Araújo","qtdPedidos":"2","valorTotal":"99.9"}]})");
        // The clients mix "qtdPedidos" with "qtd_pedidos" and vary the case of the loyalty label,
        // and the last two carry nothing beyond a name and that label. There is one client for
        // each of the four labels.
        fx.server.onJson("GET", "/api/orders/client-fidelizacao", 200,
                         R"({"resumo":{"totalBase":9000,"fieis":2,"em_risco":1,"inativos":1,"emObservacao":1},
                "lista":[{"nome":"Bruno Gonçalves","fidelizacao":"FIEL","qtdPedidos":12,"valorTotal":1500,
                          "dataCadastro":"2025-02-03","ultimaMovimentacao":"2026-01-10T08:00:00"},
                         {"nome":"Carla Silva","fidelizacao":"Em risco","qtd_pedidos":"3","valor_total":"99.5"},
                         {"nome":"Zé Simões","fidelizacao":"Em Observação"},
                         {"nome":"Eva","fidelizacao":"inativo"}]})");
    }
    // Waits for the pending reads to end while the server and controllers still exist, since
    // members are destroyed only after this body. The result is dropped, so teardown goes on even
    // if the wait runs out.
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        // The permissions are set through static calls and do not belong to this object; without
        // the reset, the role given for one row would carry over into the next.
        if (admin) PermissionService::resetForTests();
    }

    // The withdrawals of the last days over the host for the supplies' manager: gloves handed to
    // an employee and a detergent used up.
    HistoricoRetiradasTab* withdrawalsOn(QWidget* host) {
        // The permission is in place before the tab is built, so whatever the tab asks while it is
        // being constructed already sees the supplies' manager.
        PermissionService::setFromLogin(false, {QStringLiteral("suprimentos.gerenciar")}, true,
                                        QStringLiteral("operador"));
        // The role here is not an administrator's; the flag only asks the destructor for the
        // reset.
        admin = true;
        fx.server.onJson("GET", "/api/supplies/expenses", 200, "[]");
        supplies = std::make_unique<test::FakeSuppliesServer>(fx.server);
        supplies->funcionarios = parseJson(R"([{"codigo":31,"nome":"João Araújo"}])");
        supplies->categorias =
            parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Limpeza e Conservação"}])");
        // The ids 7 and 8 tie these items to the movements below.
        supplies->itens = Json::array({test::FakeSuppliesServer::item(7, "Luva de raspa", 1, "par"),
                                       test::FakeSuppliesServer::item(8, "Detergente neutro", 2, "l")});
        Json luvas = test::FakeSuppliesServer::movimento(7, "SAIDA", 2);
        luvas["id"] = 1;
        luvas["item_nome"] = "Luva de raspa";
        luvas["origem"] = "EPI_FUNCIONARIO";
        luvas["funcionario_nome"] = "João Araújo";
        luvas["codigo_funcionario"] = 31;
        // The dates are counted from today, so the withdrawals stay recent whenever the test runs:
        // the gloves yesterday at 09:00, the detergent today at 08:00. Fixed dates would sooner or
        // later drop out of a view of the last days.
        const QDate hoje = QDate::currentDate();
        luvas["data_movimentacao"] = hoje.addDays(-1).toString(Qt::ISODate).toStdString() + "T09:00:00";
        luvas["usuario_login"] = "ana";
        Json detergente = test::FakeSuppliesServer::movimento(8, "SAIDA", 1.5);
        detergente["id"] = 2;
        detergente["item_nome"] = "Detergente neutro";
        detergente["origem"] = "CONSUMO";
        detergente["data_movimentacao"] = hoje.toString(Qt::ISODate).toStdString() + "T08:00:00";
        detergente["usuario_login"] = "ana";
        // The two entries come first and cover what is taken out: 10 in and 2 out for the gloves,
        // 6 in and 1.5 out for the detergent.
        supplies->movimentos =
            Json::array({test::FakeSuppliesServer::movimento(7, "ENTRADA", 10),
                         test::FakeSuppliesServer::movimento(8, "ENTRADA", 6), luvas, detergente});
        // Held by the fixture and not by a local variable, because the tab goes on working with it
        // after this method returns.
        suppliesController = std::make_unique<SuppliesController>(*fx.dataSource);
        HistoricoRetiradasTab::Services services;
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("gerente");
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
        auto* tab = placed(host, new HistoricoRetiradasTab(*suppliesController, services));
        (void)test::waitFor([tab] {
            // The end of loading is not enough: the handle must also exist and be visible, since
            // the caller returns it as the widget that receives the key.
            return !tab->controller().state().loading && tab->handle() && tab->handle()->isVisible();
        });
        return tab;
    }

    // The time control over the host for an administrator: three punches of today, the second
    // one invalidated and waiting for HR, each with its history.
    ControlePontoTab* timeClockOn(QWidget* host) {
        // Comes before the tab is built, so that it starts with the administrator's rights.
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
        admin = true;
        // The format ends in a space, so appending a time gives a full stamp such as "2026-01-05
        // 08:00:00". Removing that space would run the date and the time together.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
        const QString cpf = QStringLiteral("12345678901");
        const QString nome = QStringLiteral("Ana Luíza Conceição de Araújo");
        ponto.registros.append(
            test::FakePontoServer::batida(1, hoje + QStringLiteral("08:00:00"), cpf, nome));
        // Built like the other punches and then changed, so it differs from them only in its
        // status and the reason given for it.
        QJsonObject invalidada =
            test::FakePontoServer::batida(2, hoje + QStringLiteral("12:00:00"), cpf, nome);
        invalidada.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
        invalidada.insert(QStringLiteral("categoria_invalidacao"), QStringLiteral("BATIDA_INCORRETA"));
        invalidada.insert(QStringLiteral("motivo_invalidacao"), QStringLiteral("Batida em duplicidade"));
        ponto.registros.append(invalidada);
        ponto.registros.append(
            test::FakePontoServer::batida(3, hoje + QStringLiteral("17:00:00"), cpf, nome));
        // The totals have to match the punches above: one of the three is invalidated, and that
        // same one is waiting for confirmation.
        QJsonObject resumo;
        resumo.insert(QStringLiteral("total_invalidacoes"), 1);
        resumo.insert(QStringLiteral("pendentes_confirmacao"), 1);
        ponto.resumo = resumo;
        auto* tab = placed(host, new ControlePontoTab(*fx.dataSource, {}));
        (void)test::waitFor([tab] {
            // Three is the number of punches appended above. The list pointer is tested first
            // because the tab may not have one yet while it is being polled.
            return !tab->controller()->state().carregando && tab->lista() &&
                   tab->lista()->linhas().rowCount() == 3;
        });
        return tab;
    }

    // The month's figures and the stock's performance, with a composition and three materials.
    void serveFinance() {
        // A second call changes nothing, so the routes are installed once per fixture.
        if (finance) return;
        finance = std::make_unique<test::FinanceResumoTestServer>();
        // The first material earns 80 x (40 - 30) = 800, a margin of 10 / 40 = 25 %, and the
        // second loses 5 x (20 - 18) = 10. The third has a negative quantity and a null cost. Ids
        // and margins come partly as text, so the page has to read both forms.
        finance->performance =
            R"({"lucroProjetadoTotal": 1200, "valorTotalEstoque": 5000, "receitaPotencial": 6200,
            "margemMediaPercentual": 18.456, "valorTotalEstoqueSemCusto": 300, "quantidadeMateriaisComEstoque": 3,
            "materiaisSemCusto": 1, "materiaisComCusto": 2, "materiaisComCustoValido": 2,
            "materiais": [
              {"materialId": 12, "materialNome": "Cobre mel", "quantidadeEstoque": 80, "custoUnitario": 30,
               "valorVendaUnitario": 40, "lucroPotencial": 800, "margemPercentual": 25},
              {"materialId": "30", "materialNome": "Latão amarelo", "quantidadeEstoque": 5, "custoUnitario": 20,
               "valorVendaUnitario": 18, "lucroPotencial": -10, "margemPercentual": "-10.5"},
              {"materialId": 40, "materialNome": "Papelão", "quantidadeEstoque": -3, "custoUnitario": null,
               "valorVendaUnitario": 1, "semCusto": "Sim"}]})";
        // The id repeats that of the second material in the performance answer, and it is text in
        // both places.
        finance->materials = R"([{"id": "30", "codigo": "LT-77", "nome": "Latão amarelo"}])";
        finance->install(fx.server);
    }

    // The employees' register over the host, its list on its first row once read.
    QListView* employeesOn(QWidget* host) {
        EmployeesScreenServices services;
        services.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("rh.maria")); };
        // Has to run before the services are moved into the screen on the next line; afterwards
        // this local object no longer holds them.
        installEmployeeDetailsSeams(services, *fx.dataSource);
        auto* screen = placed(host, new EmployeesScreen(*fx.dataSource, std::move(services)));
        // On a timeout the method returns null, so no key is ever sent to a list that was not
        // filled.
        if (!test::waitFor([&] { return screen->rows().rowCount() == ponto.funcionarios.size(); }))
            return nullptr;
        QListView* list = screen->list();
        // The key acts on the current row, and a freshly filled list need not have one, so the
        // first is chosen explicitly.
        list->setCurrentIndex(list->model()->index(0, 0));
        return list;
    }

    // Ana's payments page over the host, its list on her latest payment once read.
    QListView* paymentsOn(QWidget* host) {
        // Created on first use and kept by the fixture, because the page refers to it after this
        // method has returned.
        if (!employees) employees = std::make_unique<EmployeesController>(*fx.dataSource);
        PaymentsTabInput input;
        // Must be the code the payment and forecast routes were registered for in the constructor;
        // any other would ask for paths that have no answer there.
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Luíza Conceição de Araújo");
        input.salarioBase = 2200;
        input.periodicidade = QStringLiteral("mensal");
        auto* page = placed(host, new PaymentsTab(input, *fx.dataSource, *employees, {}));
        // Until its two payments show and the forecast is read, or the payments' read failed: a
        // failed read ends the wait at once and says why, where waiting for the rows would only
        // run into the wait's limit.
        const bool ended = test::waitFor([page] {
            // Read again on every poll. A failure counts only once loading is over and an error
            // text is set, so the moments before the read begins, with no rows and no error, do
            // not end the wait.
            const PaymentsTabState& s = page->controller()->state();
            const bool failed = !s.loading && !s.erro.isEmpty();
            return failed || (page->lista()->rows().rowCount() == 2 && !s.loadingPrevisao);
        });
        // Both tests are needed: a failed read ends the wait early with "ended" true but without
        // the two rows, while a timeout leaves it false.
        if (!ended || page->lista()->rows().rowCount() != 2) {
            const PaymentsTabState& s = page->controller()->state();
            // Lists each request as method and path, such as "GET /api/employees/12/payments",
            // which shows whether the page ever asked for its data.
            QStringList asked;
            for (const test::RecordedRequest& r : fx.server.requests)
                asked << r.method + QLatin1Char(' ') + r.path;
            qWarning().noquote()
                << QStringLiteral(
                       "the payments page did not settle on its two payments: %1 rows, reads "
                       "%2, failure \"%3\", forecast %4; the server saw: %5")
                       .arg(page->lista()->rows().rowCount())
                       .arg(ended ? QStringLiteral("ended")
                                  : QStringLiteral("still running after the wait's limit"),
                            s.erro,
                            s.loadingPrevisao ? QStringLiteral("still being read")
                            : s.previsaoErro  ? *s.previsaoErro
                                              : QStringLiteral("read"),
                            asked.join(QStringLiteral(", ")));
            // Null tells the caller there is no widget to send the key to; the warning above
            // carries the reason.
            return nullptr;
        }
        QListView* list = page->lista();
        // The first row is the payment of January 2026, the later of the two.
        list->setCurrentIndex(list->model()->index(0, 0));
        return list;
    }
};

// A row: the sheet's name, the scales at which its screen opens it (narrow enough for a sheet),
// what builds that screen inside the host window, answering the control that opens it, and the
// key that opens it there (Space on a handle or a row, the menu key for a row's menu).
struct Row {
    // Used for the test row's label and as the key for looking up known faults, so it should be
    // unique in the table.
    QString name;
    // Percentages. The larger the scale, the fewer logical pixels the window has: 1366 at 200 %
    // leaves 683, under the 720 limit of the finance pages but over the 600 of the withdrawals.
    QList<int> scales;
    // Gets the fixture as an argument and captures nothing, so the table can outlive any single
    // fixture. It may return null when the screen did not reach the expected state.
    std::function<QWidget*(Desk&, QWidget*)> place;
    // Rows that leave this out are opened with Space; only those that need another key name one.
    Qt::Key key = Qt::Key_Space;
};

const QList<Row>& sheets() {
    // Built once and never changed, so an index stored by the data function still points to the
    // same row when the test runs, and references into the list stay valid.
    static const QList<Row> rows{
        {QStringLiteral("Ganhos de clientes"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             OrdersClientGainsTab::Services services;
             // A plain pointer: the fixture remains the owner and has to outlive the tab's use of
             // it.
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(host, new OrdersClientGainsTab(services));
             (void)test::waitFor([tab] { return tab->handle() && !tab->controller().state().loading; });
             return tab->handle();
         }},
        {QStringLiteral("Fidelização"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             OrdersClientFidelizacaoTab::Services services;
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(host, new OrdersClientFidelizacaoTab(services));
             (void)test::waitFor([tab] { return tab->handle() && !tab->controller().state().loading; });
             return tab->handle();
         }},
        // The finance pages are compact below 720 px: their lists go to a sheet.
        {QStringLiteral("Composição do mês"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             desk.serveFinance();
             auto* screen = placed(host, new FinanceResumoScreen(*desk.fx.dataSource));
             (void)test::waitFor([screen] {
                 // The three conditions guard separate moments: the read is over, it produced a
                 // snapshot, and the compact layout has put its handle on screen. A read that
                 // ended in failure would satisfy the first alone.
                 return !screen->controller().state().carregando && screen->controller().state().snapshot &&
                        screen->handleBar()->isVisible();
             });
             return screen->handleBar();
         }},
        {QStringLiteral("Desempenho dos materiais"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             desk.serveFinance();
             auto* screen = placed(host, new PerformanceScreen(*desk.fx.dataSource));
             (void)test::waitFor([screen] {
                 // Waits for materials as well as for the end of the read, so the sheet is not
                 // opened on an empty list.
                 return !screen->controller().state().carregando &&
                        !screen->controller().state().materiais.isEmpty() && screen->handleBar()->isVisible();
             });
             return screen->handleBar();
         }},
        {QStringLiteral("Fornecedores"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             OrdersFornecedorComportamentoTab::Services services;
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(host, new OrdersFornecedorComportamentoTab(services));
             (void)test::waitFor([tab] { return tab->handle() && !tab->controller().state().loading; });
             return tab->handle();
         }},
        // The withdrawals go to a sheet on a window narrower than 600 px: one not maximized, as
        // a 1366 x 768 screen at 200 % leaves 683.
        {QStringLiteral("Histórico de retiradas"),
         {100, 200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             // Comes before the tab is created, so that it is laid out narrow from the start. At
             // 560 the window is under the 600 limit whatever the scale, which is why this sheet
             // can also be checked at 100 %.
             host->resize(560, host->height());
             return desk.withdrawalsOn(host)->handle();
         }},
        // A material's movements: a sheet below 720 px.
        {QStringLiteral("Movimentações do material"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             auto* tab = placed(host, new InventoryAuditTab(*desk.fx.dataSource));
             (void)test::waitFor([tab] {
                 // Being narrow is part of the wait because the sheet belongs to that layout only.
                 // The count of two comes from the audit answer.
                 return tab->isNarrow() && !tab->controller().state().loading && tab->materialsList() &&
                        tab->materialsList()->model()->rowCount() == 2;
             });
             QListView* list = tab->materialsList();
             // Makes a material current, so that Space opens the movements of that row.
             list->setCurrentIndex(list->model()->index(0, 0));
             return list;
         }},
        // The time control's punches go to a sheet on a window narrower than 900 px; a punch's
        // history opens from the list (Enter on its row) on a wider one.
        {QStringLiteral("Registros do ponto"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             ControlePontoTab* tab = desk.timeClockOn(host);
             // Looked up by object name, so renaming the button in the tab breaks this row. If it
             // is not found, the wait runs to its limit and null is returned.
             auto* open = tab->findChild<QPushButton*>(QStringLiteral("pontoVerRegistros"));
             (void)test::waitFor([open] { return open && open->isVisible(); });
             return open;
         }},
        {QStringLiteral("Histórico da batida"),
         {100, 150},
         [](Desk& desk, QWidget* host) -> QWidget* {
             ControlePontoTab* tab = desk.timeClockOn(host);
             PontoRegistrosList* list = tab->lista();
             // The wait inside timeClockOn drops its result, so the list may still be absent or
             // empty here. Returning null avoids selecting a row that does not exist.
             if (!list || list->linhas().rowCount() == 0) return nullptr;
             list->setCurrentIndex(list->model()->index(0, 0));
             return list;
         },
         Qt::Key_Return},
        // The register's details open as a sheet on a window narrower than 900 px.
        {QStringLiteral("Detalhes do funcionário"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* { return desk.employeesOn(host); }},
        {QStringLiteral("Menu do funcionário"),
         {100, 150, 200},
         [](Desk& desk, QWidget* host) -> QWidget* { return desk.employeesOn(host); },
         Qt::Key_Menu},
        {QStringLiteral("Menu do pagamento"),
         {100, 150, 200},
         [](Desk& desk, QWidget* host) -> QWidget* { return desk.paymentsOn(host); },
         Qt::Key_Menu},
    };
    return rows;
}

// Sheets whose fault is not mended yet, with why; the list only shrinks.
QString knownFaults(const QString& name) {
    // With no entries, every lookup gives a null string, which means no fault is expected. An
    // entry's key has to match the row's name exactly, accents included, or it has no effect.
    static const QHash<QString, QString> faults;
    return faults.value(name);
}

}  // namespace test_sheets_keys_and_layout_detail

// Every bottom sheet a narrow screen opens, in both looks at each scale where its screen is narrow
// enough for one: opened from its handle with the keys, the focus goes into it and comes back,
// nothing is cut, every control is named and rings, Tab stays in it and Escape closes it.
class SheetsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_sheets_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    // Qt Test calls this before each data row, not once per class, so requests, controllers and
    // answers never pass from one row to another.
    void init() { m_desk = std::make_unique<test_sheets_keys_and_layout_detail::Desk>(); }
    // Runs after each data row even when that row failed, so the fixture's wait and permission
    // reset take place either way.
    void cleanup() { m_desk.reset(); }

    void everySheetPassesTheChecks_data() {
        // The column names and types have to match the QFETCH calls in the test. The first column
        // carries a position in the table because the row itself holds a function and is not a
        // registered meta type.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        const auto& rows = test_sheets_keys_and_layout_detail::sheets();
        // A sheet adds two test rows for each of its scales: one listed at 200 gives two, one
        // listed at 100, 150 and 200 gives six. Labels read like "Fornecedores dark 200", which is
        // also how to pick out a single case.
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (const char* look : {"light", "dark"})
                for (const int scale : rows.at(i).scales)
                    QTest::addRow("%s %s %d", qPrintable(rows.at(i).name), look, scale)
                        << static_cast<int>(i) << QString::fromLatin1(look) << scale;
    }
    void everySheetPassesTheChecks() {
        namespace d = test_sheets_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // The reference stays valid during the checks because the table is static; the function
        // passed below captures it instead of copying the row.
        const d::Row& row = d::sheets().at(index);
        // The screen is built by the checker through this function, once there is a host window to
        // put it in. It captures the test object because the fixture belongs to the current data
        // row.
        test::verifyBottomSheetRow(
            row.name, [this, &row](QWidget* host) { return row.place(*m_desk, host); }, look, scale,
            d::knownFaults(row.name), row.key);
    }
};

// The moc include on the next line is needed because the class with Q_OBJECT is declared in a
// .cpp; without it, the class's meta-object code would not be compiled in with it.
VK_TEST_CLASS(SheetsKeysAndLayoutTest)
#include "test_sheets_keys_and_layout.moc"
