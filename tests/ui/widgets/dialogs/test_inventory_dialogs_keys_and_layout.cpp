#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/ui/confirm_action_dialog.h"
#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/dvr_config.h"
#include "domain/entities/inventory_item.h"
#include "presentation/features/employees/view/employee_details.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/production_controller.h"
#include "presentation/features/inventory/data/inventory_count_session.h"
#include "presentation/features/inventory/state/production_state.h"
#include "presentation/features/inventory/view/inventory_count_history.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/inventory/widgets/inventory_audit_history_dialog.h"
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/features/inventory/widgets/producao_material_search.h"
#include "presentation/features/inventory/widgets/production_parts.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "presentation/widgets/finance_kit.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_api_server.h"
#include "support/fake_ponto_server.h"
#include "support/fake_stream_player.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace vk;

namespace test_inventory_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// Productions as the server lists them, with names as long as real ones.
const char* const kHistory = R"({"history": [
  {"producao_id": 42, "tipo_producao": "PRENSA", "data_processo": "2026-01-14T10:15:00",
   "nome": "Ana", "sobrenome": "Souza", "descricao": "Fardos de latinha para a siderúrgica de São José",
   "source": {"name": "Alumínio latinha prensada", "code": "ALU1", "quantity": 100, "custo_unitario": 2.5,
              "preco_venda": 5.5},
   "custo_total_insumos": 250, "custo_total_adicionais": 30, "valor_recuperado_perda": 10,
   "custo_producao_liquido": 270, "qtd_perda": 4, "destino_perda": "Descarte",
   "targets": [{"name": "Fardo de latinha", "code": "F1", "quantity": 96, "valor_medio_resultante": 2.8125,
                "preco_venda": 7}],
   "custos_adicionais": [{"tipo": "Energia", "descricao": "Prensa hidráulica", "valor": 30}]},
  {"producao_id": 43, "tipo_producao": "DESMANCHE", "data_processo": "2026-01-13T16:40:00",
   "usuario": "marcos.conceicao",
   "source": {"name": "Motor elétrico com carcaça de ferro", "code": "MOT1", "quantity": 240,
              "custo_unitario": 3.1, "preco_venda": 4.2},
   "custo_producao_liquido": 744,
   "targets": [{"name": "Cobre misto com verniz", "code": "COB2", "quantity": 60, "preco_venda": 38},
               {"name": "Ferro pesado", "code": "FER1", "quantity": 170, "preco_venda": 1.1}]}
]})";

// Every material's stock as the audit reads it, and one material's movements.
const char* const kAudit =
    R"({"resumo": {"materiaisNegativos": 1, "ultimoAjusteRealizadoEm": "2026-01-04T10:00:00"},
  "materiais": [
    {"materialId": 2, "codigo": "COB2", "material": "Cobre misto com verniz", "estoqueAtual": -5,
     "saldoCalculado": 3, "diferenca": -8, "totalCompras": 10, "totalVendas": -15, "totalAjusteSaida": -2,
     "status": "ESTOQUE_NEGATIVO"},
    {"materialId": 3, "codigo": "ALU1", "material": "Alumínio latinha prensada", "estoqueAtual": 2890.25,
     "totalCompras": 3000}]})";

const char* const kMovements = R"({"materiais": [], "movimentacoes": [
  {"tipo": "entrada", "quantidade": 10, "origem": "pedido_compra", "referenciaId": "1520",
   "usuario": "joana.conceicao", "data": "2026-01-03T08:10:00", "saldoAposMovimentacao": 10},
  {"tipo": "saida_venda", "quantidade": -15, "origem": "venda", "referenciaId": "1533", "usuario": "marcos",
   "data": "2026-01-05T14:40:00", "saldoAposMovimentacao": -5},
  {"tipo": "saida", "quantidade": -2, "origem": "Inventário geral", "usuario": "",
   "data": "2026-01-06T17:00:00", "saldoAposMovimentacao": -7}]})";

InventoryItem material(const QString& code, const QString& name, double quantity, qint64 id) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.unit = QStringLiteral("KG");
    item.quantity = quantity;
    item.purchasePrice = 38.5;
    item.averageCost = 37.9;
    item.salePrice = 41;
    item.materialId = id;
    return item;
}

QList<InventoryItem> stock() {
    return {material(QStringLiteral("COB1"), QStringLiteral("Cobre mel"), 1250.5, 1),
            material(QStringLiteral("COB2"), QStringLiteral("Cobre misto com verniz"), 430, 2),
            material(QStringLiteral("ALU1"), QStringLiteral("Alumínio latinha prensada"), 2890.25, 3),
            material(QStringLiteral("MET1"), QStringLiteral("Metal amarelo (latão)"), 96, 4)};
}

QJsonObject employee(int codigo, const QString& nome, const QString& status) {
    return {{"codigo", codigo},
            {"nome", nome},
            {"cpf_cnpj", "123.456.789-09"},
            {"telefone", "(41) 99999-8888"},
            {"cidade", "São José dos Pinhais"},
            {"uf", "PR"},
            {"chave_pix", "ana.souza@pix.com.br"},
            {"status", status}};
}

// What the rows open their dialogs on: the fake server with the yard's stock, productions and
// employees, a recorder on loopback whose snapshots are small pictures, and players that
// record what they are asked.
struct Desk {
    test::DataSourceFixture fx;
    test::FakePontoServer ponto;
    test::FakeApiServer recorder;
    std::shared_ptr<test::FakeStreamPlayer::Log> log = std::make_shared<test::FakeStreamPlayer::Log>();
    // Every player the pictures made, in the order they were made.
    std::shared_ptr<QList<QPointer<test::FakeStreamPlayer>>> made =
        std::make_shared<QList<QPointer<test::FakeStreamPlayer>>>();
    // What each new player answers when asked to open its channel (empty: it opens).
    QString openError;

    Desk() {
        fx.signIn();
        PreferenceStore::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        QJsonArray materials;
        for (const InventoryItem& item : stock())
            materials.append(QJsonObject{{"code", item.code},
                                         {"name", item.name},
                                         {"unit", item.unit},
                                         {"quantity", item.quantity},
                                         {"averageCost", item.averageCost},
                                         {"salePrice", item.salePrice}});
        fx.server.onJson("GET", "/api/materials", 200, QJsonDocument(materials).toJson());
        fx.server.onJson("GET", "/api/materials/production/history", 200, kHistory);
        fx.server.on("GET", "/api/inventory/audit", [](const test::RecordedRequest& r) {
            return test::FakeResponse::json(200,
                                            r.query.hasQueryItem("include_movements") ? kMovements : kAudit);
        });
        ponto.funcionarios.append(
            employee(12, QStringLiteral("Ana Paula de Souza Conceição"), QStringLiteral("ATIVO")));
        ponto.funcionarios.append(employee(13, QStringLiteral("José da Silva"), QStringLiteral("AFASTADO")));
        ponto.instalar(fx.server);
        recorder.on("GET", "/cgi-bin/snapshot.cgi", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, QByteArray(), "image/jpeg"};
        });
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        PreferenceStore::resetForTests();
    }

    StreamPlayerFactory players() const {
        return [log = log, made = made, openError = openError]() -> std::unique_ptr<IStreamPlayer> {
            auto player = std::make_unique<test::FakeStreamPlayer>(log);
            player->openError = openError;
            made->append(player.get());
            return player;
        };
    }

    // An active recorder with its password and two saved camera profiles.
    void storeRecorderAndProfiles() {
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("DVR da balança");
        dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(recorder.port());
        test::await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
    }
};

QList<BalancaDvrPerfil> profiles() {
    BalancaDvrPerfil rodovia;
    rodovia.id = QStringLiteral("p1");
    rodovia.nome = QStringLiteral("Balança da rodovia");
    rodovia.canal1 = 3;
    rodovia.canal2 = 4;
    BalancaDvrPerfil patio = rodovia;
    patio.id = QStringLiteral("p2");
    patio.nome = QStringLiteral("Balança do pátio dos fundos");
    patio.canal1 = 5;
    patio.canal2 = 6;
    return {rodovia, patio};
}

template <class D>
D* shownTop() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The stock screen as the host window shows it, its list read.
InventoryScreen* stockScreen(Desk& desk, QWidget* host) {
    InventoryScreen::Services services;
    services.dataSource = desk.fx.dataSource.get();
    services.embedded = false;
    installInventoryAuditAndProductionHistory(services.hooks);
    auto* screen = new InventoryScreen(std::move(services), host);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(screen);
    screen->show();
    (void)test::waitFor([screen] { return !screen->controller().state().loading && screen->stockTab(); });
    return screen;
}

// Waits for the wizard's step to show: its fade over.
void settled(ProductionScreen* wizard) {
    (void)test::waitFor([wizard] { return !wizard->pages()->graphicsEffect(); });
}

// Takes the first suggestion for `typed` in a material search, with the keys.
void pick(ProducaoMaterialSearch* search, const QString& typed) {
    QTest::keyClicks(search->field(), typed);
    QTest::keyClick(search->field(), Qt::Key_Return);
}

// The wizard of a dismantling (or a press) driven with the keys up to `step`: 100 kg of copper
// in, 60 kg of another copper out, a labour cost of R$ 20.
Opened wizardAt(Desk& desk, QWidget* host, WizardStep step, bool prensa = false) {
    auto* wizard = new ProductionScreen(stock(), *desk.fx.dataSource, {}, {}, host);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->open();
    Opened o;
    o.dialog = wizard;
    settled(wizard);
    QTest::keyClick(prensa ? wizard->prensaCard() : wizard->desmancheCard(), Qt::Key_Return);
    settled(wizard);
    QTest::keyClick(wizard->primaryButton(), Qt::Key_Return);
    settled(wizard);
    pick(wizard->origemSearch(), QStringLiteral("mel"));
    test::typeText(wizard->origemQuantidadeField(), QStringLiteral("100"));
    QTest::keyClick(wizard->origemQuantidadeField(), Qt::Key_Return);
    settled(wizard);
    if (step != WizardStep::saidas) {
        pick(wizard->saidaSearch(), QStringLiteral("verniz"));
        test::typeText(wizard->saidaQuantidadeField(), QStringLiteral("60"));
        QTest::keyClick(wizard->saidaQuantidadeField(), Qt::Key_Return);
        QTest::keyClick(wizard->saidaQuantidadeField(), Qt::Key_Return, Qt::ControlModifier);
        settled(wizard);
        if (step != WizardStep::custosPerda) {
            test::typeText(wizard->custoValorField(), QStringLiteral("20"));
            QTest::keyClick(wizard->custoValorField(), Qt::Key_Return);
            QTest::keyClick(wizard->custoValorField(), Qt::Key_Return, Qt::ControlModifier);
            settled(wizard);
        }
    }
    if (wizard->controller().state().step != step) return {};
    o.primary = wizard->primaryButton();
    // Escape steps back, as "Voltar" does: nothing typed is lost.
    o.wayOut = wizard->voltarButton();
    return o;
}

template <class D>
Opened shown(D* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    // Its way out only rejects it, as Escape does.
    o.escapeRejects = true;
    return o;
}

// A material's movements as the "Auditoria" tab opens them (Enter on the material's row): a
// dialog on a wide window, a sheet on a narrow one. The view, once it shows.
InventoryAuditHistoryDialog* openMovements(Desk& desk, QWidget* host) {
    InventoryScreen* screen = stockScreen(desk, host);
    QTabBar* tabs = screen->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    InventoryAuditTab* audit = nullptr;
    if (!test::waitFor([screen, &audit] {
            audit = screen->findChild<InventoryAuditTab*>();
            return audit && audit->isVisible() && audit->materialsList() &&
                   audit->materialsList()->model()->rowCount() == 2;
        }))
        return nullptr;
    QListView* list = audit->materialsList();
    const QList<InventoryAuditItem> items = audit->displayedItems();
    int row = 0;
    while (row < items.size() && items.at(row).codigo != QLatin1String("COB2")) ++row;
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    InventoryAuditHistoryDialog* view = nullptr;
    (void)test::waitFor([&view] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = qobject_cast<InventoryAuditHistoryDialog*>(w); v && v->isVisible()) view = v;
        return view != nullptr;
    });
    return view;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The stock screen's pages and dialogs not in the stock table (the counts' history, the
// productions, the wizard, the chart, the narrow list, a material's movements and their period),
// an employee's details, the camera profiles' form and the weigher's picker, each opened over
// the host window as its screen opens it.
// Whether every picture of the picker's cards has settled, none still connecting: each playing,
// or (`playing` false) each saying why its channel did not open.
bool streamsSettled(const BalanceiroDvrPerfilCapturaPickerBody* picker, bool playing) {
    const QList<DvrStreamView*> views = picker->findChildren<DvrStreamView*>();
    if (views.size() != 4) return false;
    for (const DvrStreamView* view : views)
        if (view->conectando() || view->reproduzindo() != playing ||
            view->mensagemErro().has_value() == playing)
            return false;
    return true;
}

const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        // After a count's adjustments are applied the screen asks whether to close the count,
        // through the house confirmation with this title and text; the count itself is a fixture
        // of its own, and the keys and the layout are the helper's.
        {QStringLiteral("Ajustes aplicados"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showConfirmActionDialog(host, QStringLiteral("Ajustes aplicados"),
                                           QStringLiteral("Deseja fechar o inventário agora?"),
                                           QStringLiteral("Fechar inventário"),
                                           QStringLiteral("Manter aberto")),
                   [](bool) {});
             return test::waitForDialog(QStringLiteral("Ajustes aplicados"),
                                        QStringLiteral("Fechar inventário"), QStringLiteral("Manter aberto"));
         }},
        {QStringLiteral("Historico de inventarios fisicos"),
         [](Desk&, QWidget* host) {
             InventoryCountSession fechado;
             fechado.id = 12;
             fechado.status = QStringLiteral("fechado");
             fechado.startedAt = QDateTime(QDate(2026, 1, 14), QTime(8, 0));
             fechado.user = QStringLiteral("joana.conceicao");
             fechado.totalItems = 38;
             fechado.itemsWithDifference = 4;
             fechado.itemsAdjusted = 4;
             fechado.observation = QStringLiteral("Contagem de fim de mês, galpão dos fundos incluído");
             InventoryCountSession aberto = fechado;
             aberto.id = 0;
             aberto.status = QStringLiteral("aberto");
             aberto.observation.clear();
             auto* dialog = new InventoryCountHistoryDialog({fechado, aberto}, host);
             Opened o = shown(dialog);
             o.wayOut = dialog->closeButton();
             return o;
         }},
        {QStringLiteral("Historico de producao"),
         [](Desk& desk, QWidget* host) {
             auto* page = new ProductionHistoryScreen(*desk.fx.dataSource, host);
             Opened o = shown(page);
             (void)test::waitFor([page] { return !page->isLoading() && !page->cards().isEmpty(); });
             return o;
         }},
        {QStringLiteral("Producao 42"),
         [](Desk&, QWidget* host) {
             const QJsonObject first =
                 QJsonDocument::fromJson(kHistory).object().value("history").toArray().first().toObject();
             const JsonObject record = JsonObject::parse(QJsonDocument(first).toJson());
             return shown(new ProductionHistoryDetailsScreen(record, host));
         }},
        {QStringLiteral("Producao tipo"),
         [](Desk& desk, QWidget* host) {
             auto* wizard = new ProductionScreen(stock(), *desk.fx.dataSource, {}, {}, host);
             Opened o = shown(wizard);
             (void)test::waitFor([wizard] { return !wizard->pages()->graphicsEffect(); });
             // Escape leaves the wizard from its first step, as its close button does.
             o.escapeRejects = false;
             o.wayOut = wizard->closeButton();
             return o;
         }},
        {QStringLiteral("Producao origem"),
         [](Desk& desk, QWidget* host) {
             auto* wizard = new ProductionScreen(stock(), *desk.fx.dataSource, {}, {}, host);
             Opened o = shown(wizard);
             test::click(wizard->desmancheCard());
             test::click(wizard->primaryButton());
             // The step shows once its fade is over.
             (void)test::waitFor([wizard] {
                 return wizard->origemQuantidadeField()->isVisible() && !wizard->pages()->graphicsEffect();
             });
             o.primary = wizard->primaryButton();
             // Escape steps back, as "Voltar" does: nothing typed is lost.
             o.escapeRejects = false;
             o.wayOut = wizard->voltarButton();
             return o;
         }},
        {QStringLiteral("Producao saidas"),
         [](Desk& desk, QWidget* host) { return wizardAt(desk, host, WizardStep::saidas); }},
        {QStringLiteral("Producao fardo"),
         [](Desk& desk, QWidget* host) { return wizardAt(desk, host, WizardStep::saidas, true); }},
        {QStringLiteral("Producao custos"),
         [](Desk& desk, QWidget* host) { return wizardAt(desk, host, WizardStep::custosPerda); }},
        {QStringLiteral("Producao revisao"),
         [](Desk& desk, QWidget* host) { return wizardAt(desk, host, WizardStep::confirmar); }},
        {QStringLiteral("Distribuicao por material"),
         [](Desk& desk, QWidget* host) {
             InventoryScreen* screen = stockScreen(desk, host);
             InventoryStockTab* tab = screen->stockTab();
             Opened o;
             if (!tab || tab->kpiCards().isEmpty()) return o;
             test::click(tab->kpiCards().first());
             (void)test::waitFor([tab] { return tab->chartDialog() && tab->chartDialog()->isVisible(); });
             InventoryChartDialog* chart = tab->chartDialog();
             o.dialog = chart;
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Materiais do estoque"),
         [](Desk& desk, QWidget* host) {
             // The list is a sheet of the narrow layout only.
             host->resize(std::min(host->width(), InventoryStockTab::kNarrowWidth - 20), host->height());
             InventoryScreen* screen = stockScreen(desk, host);
             InventoryStockTab* tab = screen->stockTab();
             Opened o;
             if (!tab || !tab->isNarrow()) return o;
             test::click(tab->handle());
             (void)test::waitFor([tab] { return tab->listSheet() && tab->listSheet()->isVisible(); });
             InventoryListSheet* sheet = tab->listSheet();
             o.dialog = sheet;
             o.escapeRejects = true;
             return o;
         }},
        // A material's movements from the "Auditoria" tab: Enter on its row.
        {QStringLiteral("Movimentacoes do material"),
         [](Desk& desk, QWidget* host) {
             InventoryAuditHistoryDialog* view = openMovements(desk, host);
             Opened o = test::waitForDialog(QStringLiteral("Movimentações de Cobre misto com verniz"),
                                            QString(), QString(), true);
             if (view) o.wayOut = view->closeButton();
             return o;
         }},
        // Their own period, picked over them with the period button (the dialog's or the sheet's).
        {QStringLiteral("Periodo das movimentacoes"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             InventoryAuditHistoryDialog* view = openMovements(desk, host);
             if (!view) return o;
             view->periodButton()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(view->periodButton(), Qt::Key_Space);
             (void)test::waitFor([&o] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* d = qobject_cast<QDialog*>(w);
                         d && d->isVisible() && d->objectName() == QLatin1String("dateRangePickerDialog"))
                         o.dialog = d;
                 return static_cast<bool>(o.dialog);
             });
             o.primary = buttonTitled(o.dialog, QStringLiteral("OK"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Detalhes do colaborador"),
         [](Desk& desk, QWidget* host) {
             EmployeesScreenServices services;
             services.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("rh.maria")); };
             installEmployeeDetailsSeams(services, *desk.fx.dataSource);
             auto* screen = new EmployeesScreen(*desk.fx.dataSource, std::move(services), host);
             auto* column = new QVBoxLayout(host);
             column->setContentsMargins(0, 0, 0, 0);
             column->addWidget(screen);
             screen->show();
             Opened o;
             if (!test::waitFor([screen] { return screen->rows().rowCount() == 2; })) return o;
             QListView* list = screen->list();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(0, 0)).center());
             (void)test::waitFor([&o] { return (o.dialog = shownTop<EmployeeDetailsDialog>()); });
             o.primary = buttonTitled(o.dialog, QStringLiteral("Editar"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Fechar"));
             // "Fechar" only closes it, as Escape does.
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Novo perfil DVR"),
         [](Desk&, QWidget* host) {
             auto* dialog = new BalancaDvrPerfilEditDialog(std::nullopt, host);
             Opened o = shown(dialog);
             o.primary = dialog->salvarButton();
             o.wayOut = dialog->cancelarButton();
             return o;
         }},
        {QStringLiteral("Editar perfil DVR"),
         [](Desk&, QWidget* host) {
             auto* dialog = new BalancaDvrPerfilEditDialog(profiles().last(), host);
             Opened o = shown(dialog);
             o.primary = dialog->salvarButton();
             o.wayOut = dialog->cancelarButton();
             return o;
         }},
        {QStringLiteral("Perfil de cameras"),
         [](Desk& desk, QWidget* host) {
             desk.storeRecorderAndProfiles();
             auto* picker = new BalanceiroDvrPerfilCapturaPickerBody(profiles(), desk.players(), host);
             Opened o = shown(picker);
             (void)test::waitFor([picker] { return picker->cards().size() == 2; });
             // Each picture plays, as the recorder's streams do: left connecting, a picture would
             // turn to its retry face once its connection time ran out, in the middle of the
             // checks on a machine slow enough.
             (void)test::waitFor([&desk] { return desk.made->size() == 4 && desk.log->opened == 4; });
             for (const QPointer<test::FakeStreamPlayer>& player : std::as_const(*desk.made))
                 if (player) Q_EMIT player->playingChanged(true);
             (void)test::waitFor([picker] { return streamsSettled(picker, true); });
             o.primary = picker->adicionarButton();
             o.wayOut = picker->cancelarButton();
             return o;
         }},
        // The recorder answers, its channels do not open: each picture shows why and its
        // "Tentar novamente".
        {QStringLiteral("Perfil de cameras sem imagem"),
         [](Desk& desk, QWidget* host) {
             desk.storeRecorderAndProfiles();
             desk.openError = QStringLiteral("connection refused");
             auto* picker = new BalanceiroDvrPerfilCapturaPickerBody(profiles(), desk.players(), host);
             Opened o = shown(picker);
             (void)test::waitFor(
                 [picker] { return picker->cards().size() == 2 && streamsSettled(picker, false); });
             o.primary = picker->adicionarButton();
             o.wayOut = picker->cancelarButton();
             return o;
         }},
        {QStringLiteral("Perfil de cameras sem DVR"),
         [](Desk& desk, QWidget* host) {
             auto* picker = new BalanceiroDvrPerfilCapturaPickerBody(profiles(), desk.players(), host);
             Opened o = shown(picker);
             (void)test::waitFor([picker] { return picker->fecharButton()->isVisible(); });
             o.wayOut = picker->fecharButton();
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_inventory_dialogs_keys_and_layout_detail

// The stock screen's other pages and dialogs, an employee's details and the weighing's camera
// profiles, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks:
// each fits the screen, no control cut or under another, no label cut, every control named,
// every Tab stop shows its ring in reading order, Enter presses its primary action and Escape
// answers it as its way out.
class InventoryDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_inventory_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_inventory_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_inventory_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_inventory_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        // Below 900 px the details open as a sheet of the window, not as this dialog.
        if (name == QLatin1String("Detalhes do colaborador") && test::windowAtScale(scale).width() < 900)
            QSKIP("the employee's details open as a sheet in a window this narrow");
        // Below 720 px the movements open as a sheet, a row of the sheets' table.
        if (name == QLatin1String("Movimentacoes do material") && test::windowAtScale(scale).width() < 720)
            QSKIP("a material's movements open as a sheet in a window this narrow");
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(InventoryDialogsKeysAndLayoutTest, 4)
#include "test_inventory_dialogs_keys_and_layout.moc"
