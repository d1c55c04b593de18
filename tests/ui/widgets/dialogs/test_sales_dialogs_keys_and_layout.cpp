#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/ui/confirm_action_dialog.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/controller/quick_client_register_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/state/balanceiro_operacoes_state.h"
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"
#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_dialogs.h"
#include "presentation/features/sales/widgets/caminhao_cadastro_dialog.h"
#include "presentation/features/sales/widgets/carga_embalagem_dialog.h"
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "presentation/features/sales/widgets/carga_registro_dialogs.h"
#include "presentation/features/sales/widgets/detalhe_operacao_carga_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"
#include "presentation/features/sales/widgets/quick_partner_register_dialog.h"
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "presentation/features/sales/widgets/sale_confirm_dialog.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

using namespace vk;

namespace test_sales_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");

// A photo of a load as the phone sends it: a JPEG of a few colours.
QByteArray jpeg(const QColor& colour) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(40, 60, 200, 120), colour.darker(160));
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return out;
}

// What a row's dialog talks to, kept until the host window goes: made before the dialog and
// handed to the host after it, so it outlives the dialog it serves. The sales harness signs in
// on the fake company server and serves the desk; the load's draft is served as this computer
// left it: an exit of two lines (the first with a photo, the second with packaging) and a photo
// of the whole load.
class Services : public QObject {
  public:
    std::unique_ptr<test::SalesHarness> sales = std::make_unique<test::SalesHarness>();
    std::unique_ptr<EntradaSaidaCargaTabController> carga;

    Services() {
        test::FakeApiServer& server = sales->fx.server;
        sales->serveDesk();
        server.onJson(
            "GET", "/api/clients", 200,
            R"([{"id":1,"nome":"Ferro Velho Silva","codigo":"7"},{"id":2,"nome":"Ana","codigo":"8"}])");
        server.onJson("GET", "/api/clients/next-code", 200, R"({"code":"9"})");
        server.onJson("GET", "/api/supplies/categories", 200, "[]");
        server.onJson("GET", "/api/supplies/items", 200, "[]");
        server.onJson("GET", kSaidas + "/rascunhos", 200,
                      R"({"items":[{"operacao_grupo_id":"g1","dispositivo_id":"pc-1","sentido":"SAIDA",
                          "placa":"ABC1D23","cliente_nome":"Metais Sul Reciclagem Ltda.","numero_operacao":44,
                          "motorista_id":9,"motorista_nome":"José da Conceição"}]})");
        server.onJson("GET", kSaidas, 200,
                      R"({"items":[{"id":501,"status":"RASCUNHO","linha_key":"l1","material_id":5,
                          "material_nome":"COB - Cobre misto","pesado":true,"peso_kg":12.5,"numero_operacao":44},
                         {"id":502,"status":"RASCUNHO","linha_key":"l2","material_id":6,
                          "material_nome":"LAT - Latão amarelo","pesado":false,"embalagem_item_id":3,
                          "embalagem_nome":"Bag de ráfia 1 t","embalagem_qtd":2,"numero_operacao":44}]})");
        server.onJson("GET", kSaidas + "/501/imagens", 200,
                      R"({"items":[{"id":70,"content_url":"/media/70.jpg"}]})");
        server.onJson("GET", kSaidas + "/502/imagens", 200, R"({"items":[]})");
        server.onJson("GET", kSaidas + "/rascunho/g1/imagens-operacao", 200,
                      R"({"items":[{"id":80,"content_url":"/media/80.jpg"}]})");
        server.on("GET", "/media/70.jpg", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, jpeg(QColor(30, 120, 200)), "image/jpeg"};
        });
        server.on("GET", "/media/80.jpg", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, jpeg(QColor(200, 120, 30)), "image/jpeg"};
        });
        test::await(sales->controller->loadInitialData());
    }
    ~Services() override {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        carga.reset();
    }

    // The load tab's controller with the draft restored.
    EntradaSaidaCargaTabController& load() {
        if (carga) return *carga;
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = sales->fx.dataSource.get();
        s.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("ana")); };
        s.hasPermission = [](const QString&) { return true; };
        s.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("pc-1"); };
        s.hostName = [] { return QStringLiteral("BALANCA-01"); };
        s.termoCargaSaida = [](TermoCargaSaidaPedido) -> QCoro::Task<bool> { co_return true; };
        carga = std::make_unique<EntradaSaidaCargaTabController>(std::move(s));
        test::await(carga->carregar());
        (void)test::waitFor([this] {
            const EntradaSaidaCargaTabState& st = carga->state();
            return !st.loading && st.itens.size() == 2 && !st.itens[0].fotos.isEmpty() &&
                   st.itens[0].fotos[0].bytes && !st.fotosOperacao.isEmpty() && st.fotosOperacao[0].bytes;
        });
        return *carga;
    }
    void keepWith(QWidget* host) { setParent(host); }
};

// Opens a dialog helper over the host, as its tab does; the row reads the dialog, not its answer.
template <class T>
void start(QWidget* host, OwnedTask<T> task) {
    if constexpr (std::is_void_v<T>)
        spawn(host, std::move(task));
    else
        spawn(host, std::move(task), [](T) {});
}

template <class D>
D* waitShown() {
    D* found = nullptr;
    (void)test::waitFor([&found] { return (found = test::openDialog<D>()) != nullptr; });
    return found;
}

Opened opened(QDialog* dialog, const QString& primary, const QString& wayOut, bool escapeRejects = true) {
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    o.escapeRejects = escapeRejects;
    return o;
}

// A truck register, new or of a client's truck.
Opened truck(QWidget* host, std::optional<JsonObject> existente) {
    auto* services = new Services;
    const bool editing = existente.has_value();
    start(host, mostrarDialogoCadastroCaminhao(host, *services->sales->fx.dataSource, std::move(existente)));
    auto* dialog = waitShown<CaminhaoCadastroDialog>();
    services->keepWith(host);
    return opened(dialog, editing ? QStringLiteral("Salvar") : QStringLiteral("Cadastrar"),
                  QStringLiteral("Cancelar"));
}

QList<JsonObject> embalagens() {
    return {JsonObject::parse(R"({"id":3,"nome":"Bag de ráfia 1 t","_saldo":40})"),
            JsonObject::parse(R"({"id":4,"nome":"Pallet de madeira PBR 1,00 x 1,20 m","_saldo":12})")};
}

DetalheOperacaoCargaDados detalhe() {
    DetalheOperacaoCargaDados d;
    d.codigoOperacao = QStringLiteral("GC-44");
    d.sentido = QStringLiteral("Saída");
    d.placa = QStringLiteral("ABC1D23");
    d.responsavelMarcacao = QStringLiteral("Carla Souza");
    d.clienteNome = QStringLiteral("Metais Sul Reciclagem Ltda.");
    d.motoristaNome = QStringLiteral("José da Conceição");
    d.status = QStringLiteral("Ativa");
    d.data = QStringLiteral("04/03/2026 08:12");
    d.linhas = {JsonObject::parse(R"({"id":501,"material_nome":"COB - Cobre misto","pesado":true,
                                       "peso_kg":12.5})"),
                JsonObject::parse(R"({"id":502,"material_nome":"LAT - Latão amarelo","pesado":false,
                                       "embalagem_nome":"Bag de ráfia 1 t","embalagem_qtd":"2"})")};
    d.fotos.insert(501, {FotoCargaDetalhe{jpeg(QColor(30, 120, 200))}, FotoCargaDetalhe{std::nullopt}});
    return d;
}

QList<FinalizeChecklistEntry> saleLines() {
    QList<FinalizeChecklistEntry> out;
    const QStringList materials = {QStringLiteral("Cobre mel"), QStringLiteral("Alumínio latinha prensada"),
                                   QStringLiteral("Metal amarelo (latão)")};
    for (int i = 0; i < materials.size(); ++i) {
        FinalizeChecklistEntry entry;
        entry.id = QStringLiteral("v%1").arg(i);
        entry.title = QString::number(i + 1) + QStringLiteral(". ") + materials.at(i);
        entry.subtitle = QStringLiteral("Quantidade: 25 KG · Valor unitário: R$ 38,50");
        out << entry;
    }
    return out;
}

// The sale's confirmation, its "Alterar" pressed: the day's calendar, and with `time` the day
// taken and the hour's picker shown.
Opened saleDatePicker(QWidget* host, bool time) {
    SaleConfirmDialog::Fields fields;
    fields.clientText = QStringLiteral("Reciclagem Conceição & Filhos Comércio de Metais Ltda.");
    fields.lineCount = 3;
    fields.totalText = QStringLiteral("R$ 12.875,40");
    fields.now = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
    start(host, showSaleConfirmDialog(host, std::move(fields)));
    auto* confirm = waitShown<SaleConfirmDialog>();
    if (!confirm) return {};
    // As on a screen of the host's size: the confirmation keeps to it, and what it opens to that.
    confirm->resize(confirm->size().boundedTo(host->size()));
    confirm->changeDateButton()->click();
    Opened day = test::waitForDialog(QStringLiteral("Selecionar data"), QStringLiteral("OK"),
                                     QStringLiteral("Cancelar"), true);
    if (!time || !day.primary) return day;
    day.primary->click();
    return test::waitForDialog(QStringLiteral("Selecionar horário"), QStringLiteral("OK"),
                               QStringLiteral("Cancelar"), true);
}

// A question the house dialog asks, found by its title once its helper shows it.
template <class T>
Opened question(QWidget* host, OwnedTask<T> task, const QString& title, const QString& primary,
                const QString& wayOut) {
    start(host, std::move(task));
    return test::waitForDialog(title, primary, wayOut);
}

// The sale tab alone over the host, on the desk's controller, with a line of copper sold to Ana at
// `price` (the table sells it at 35) and the server's answer to the sale: a shortage to confirm.
// The conference checklist is ticked at once.
Opened fromSaleFinalize(QWidget* host, double price, const QString& title, bool throughConfirmation,
                        const QString& primary, const QString& wayOut) {
    auto* services = new Services;
    test::FakeApiServer& server = services->sales->fx.server;
    server.onJson("GET", "/api/clients/8", 200, R"({"id":8,"nome":"Ana","pagamento_id":4})");
    server.onJson("POST", "/api/sales", 409,
                  R"({"warnings":[{"requires_confirmation":true,"material":"Cobre","missing":"3"},
                     {"missing":12.5,"materialId":"11"}]})");
    SaleSection::Services s;
    s.sales = services->sales->controller.get();
    s.runChecklist = [](QWidget*, QList<FinalizeChecklistEntry>) -> QCoro::Task<bool> { co_return true; };
    s.navigate = [](QString) {};
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tab = new SaleSection(std::move(s), host);
    column->addWidget(tab);
    tab->show();
    services->keepWith(host);
    services->sales->controller->selectClient(QStringLiteral("Ana"));
    services->sales->controller->addSaleLine(QStringLiteral("Cobre"), 10, 25.4, price);
    start(host, tab->finalizeSale());
    if (throughConfirmation) {
        auto* confirm = waitShown<SaleConfirmDialog>();
        if (!confirm) return {};
        confirm->confirmButton()->click();
    }
    return test::waitForDialog(title, primary, wayOut);
}

MaterialItem cobre() {
    MaterialItem m;
    m.id = QStringLiteral("10");
    m.code = QStringLiteral("COB");
    m.name = QStringLiteral("Cobre mel (fio desencapado de primeira)");
    m.unit = QStringLiteral("KG");
    m.averageCost = 38.5;
    return m;
}

// One tab of the desk alone over the host, on the desk's controller of `services`.
template <class Tab>
Tab* tabOver(QWidget* host, Services& services) {
    typename Tab::Services s;
    s.sales = services.sales->controller.get();
    if constexpr (std::is_same_v<Tab, SaleSection>) {
        s.runChecklist = [](QWidget*, QList<FinalizeChecklistEntry>) -> QCoro::Task<bool> { co_return true; };
        s.navigate = [](QString) {};
    }
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tab = new Tab(std::move(s), host);
    column->addWidget(tab);
    tab->show();
    services.keepWith(host);
    return tab;
}

// A tab's "Cancelar" pressed: the question that clears it. Clearing what was typed is no
// default: Enter takes nothing there.
template <class Tab>
Opened cancelOf(QWidget* host, void (Tab::*cancel)()) {
    auto* services = new Services;
    Tab* tab = tabOver<Tab>(host, *services);
    (tab->*cancel)();
    Opened o =
        test::waitForDialog(QStringLiteral("Confirmar cancelamento"), QString(), QStringLiteral("Não"));
    o.enterTakesNothing = true;
    return o;
}

// The load tab's controller asking its questions over the host, as the tab wires it.
Opened loadQuestion(QWidget* host, const std::function<OwnedTask<void>(EntradaSaidaCargaTabController&)>& ask,
                    const QString& title, const QString& wayOut, const QString& textEnd = QString()) {
    auto* services = new Services;
    EntradaSaidaCargaTabController& load = services->load();
    EntradaSaidaCargaTabController::Ui ui;
    QPointer<QWidget> over(host);
    ui.showMessage = [](const QString&) {};
    ui.confirm = [over](Pergunta pergunta) -> QCoro::Task<bool> {
        return showConfirmActionDialog(over.data(), std::move(pergunta.titulo), std::move(pergunta.texto),
                                       std::move(pergunta.sim), std::move(pergunta.nao), pergunta.destrutiva);
    };
    load.setUi(std::move(ui));
    services->keepWith(host);
    start(host, ask(load));
    // Each of these takes away what was recorded: Enter takes nothing there.
    Opened o = test::waitForDialog(title, QString(), wayOut);
    o.enterTakesNothing = true;
    // The question the row meant, by how its text ends: another of the same title fails the row.
    if (!textEnd.isEmpty() && o.dialog) {
        bool found = false;
        for (QLabel* label : o.dialog->findChildren<QLabel*>())
            found = found || label->text().endsWith(textEnd);
        if (!found) return {};
    }
    return o;
}

// A question of the weigher's tab, asked by the house confirm helper with the tab's own words
// (the tab asks it only over a marking the weigher has open, a heavy fixture for its words).
Opened balanceiroQuestion(QWidget* host, const QString& title, const QString& text, const QString& yes) {
    spawn(host, showConfirmActionDialog(host, title, text, yes, QStringLiteral("Voltar"), true), [](bool) {});
    Opened o = test::waitForDialog(title, QString(), QStringLiteral("Voltar"));
    o.enterTakesNothing = true;
    return o;
}

// A picker of the desk's tabs, found by its title once it has its list.
Opened picker(const QString& title) {
    Opened o;
    (void)test::waitFor([&] { return (o.dialog = test::shownDialogTitled(title)) != nullptr; });
    o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
    o.escapeRejects = true;
    return o;
}

Opened lineQuestion(QWidget* host, Qt::Key key, const QString& title, const QString& primary);

using Opener = std::function<Opened(QWidget*)>;

// The dialogs of the sale tab and the load tab, each opened over the host window as its tab
// opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Cadastrar caminhão"), [](QWidget* host) { return truck(host, std::nullopt); }},
        {QStringLiteral("Editar caminhão"),
         [](QWidget* host) {
             return truck(host, JsonObject::parse(R"({"id":3,"placa":"ABC1D23","proprietario_tipo":"CLIENTE",
                 "cliente_nome":"Metais Sul Reciclagem Ltda.","observacoes":"Basculante traseiro; lona própria.","marca":"Volvo","modelo":"FH 540",
                 "ano":"2019","capacidade_kg":"27000","tipo_veiculo":"Caminhão basculante"})"));
         }},
        {QStringLiteral("Tabela FIPE"),
         [](QWidget* host) {
             // "Buscar dados" on a plate the lookup finds no vehicle for: the price table's choice.
             auto* services = new Services;
             test::FakeApiServer& server = services->sales->fx.server;
             server.onJson("GET", "/api/balanceiro/caminhoes", 200, R"({"items":[]})");
             server.onJson("GET", "/api/balanceiro/veiculos/consulta-placa/ABC1D23", 200, R"({"item":null})");
             start(host, mostrarDialogoCadastroCaminhao(host, *services->sales->fx.dataSource, std::nullopt));
             auto* dialog = waitShown<CaminhaoCadastroDialog>();
             services->keepWith(host);
             if (!dialog) return Opened{};
             QTest::keyClicks(dialog->placaField(), QStringLiteral("ABC1D23"));
             dialog->buscarButton()->click();
             return test::waitForDialog(QStringLiteral("Tabela FIPE"), QStringLiteral("Caminhões"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Confirmar edicao"),
         [](QWidget* host) {
             return lineQuestion(host, Qt::Key_Return, QStringLiteral("Confirmar edicao"),
                                 QStringLiteral("Editar"));
         }},
        {QStringLiteral("Confirmar exclusao"),
         [](QWidget* host) {
             // Taking a line away is no default: Enter takes nothing there.
             Opened o = lineQuestion(host, Qt::Key_Delete, QStringLiteral("Confirmar exclusao"), QString());
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Bags - Pallets"),
         [](QWidget* host) {
             start(host, mostrarDialogoEmbalagemCarga(host, QStringLiteral("LAT - Latão amarelo"),
                                                      embalagens(), 3, QStringLiteral("2")));
             return opened(waitShown<CargaEmbalagemDialog>(), QStringLiteral("Salvar"),
                           QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Fotos da linha"),
         [](QWidget* host) {
             auto* services = new Services;
             start(host, mostrarFotosLinhaCarga(host, services->load(), QStringLiteral("l1")));
             auto* dialog = waitShown<CargaFotosLinhaDialog>();
             services->keepWith(host);
             return opened(dialog, QStringLiteral("Adicionar via QR"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Adicionar fotos"),
         [](QWidget* host) {
             start(host, mostrarSessaoFotosCarga(host, QStringLiteral("https://fotos.exemplo.test/s/tk")));
             return opened(waitShown<CargaSessaoFotosDialog>(), QStringLiteral("Fechar"),
                           QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Foto ampliada"),
         [](QWidget* host) {
             start(host, showCargaFotoZoomDialog(host, jpeg(QColor(30, 120, 200))));
             Opened o = opened(waitShown<CargaZoomImagemDialog>(), QString(), QString());
             if (o.dialog) o.wayOut = o.dialog->findChild<QToolButton*>(QStringLiteral("cargaZoomFechar"));
             return o;
         }},
        {QStringLiteral("Confirmar Saída de carga"),
         [](QWidget* host) {
             auto* services = new Services;
             start(host, mostrarConfirmacaoRegistroCarga(host, services->load(), true));
             auto* dialog = waitShown<CargaConfirmacaoRegistroDialog>();
             services->keepWith(host);
             return opened(dialog, QStringLiteral("Confirmar registro"), QStringLiteral("Voltar"));
         }},
        {QStringLiteral("Imprimir documento"),
         [](QWidget* host) {
             start(host,
                   mostrarImpressaoCarga(host, QStringLiteral("Operação GC-44 registrada. Deseja imprimir "
                                                              "o comprovante da carga?")));
             return opened(waitShown<CargaImpressaoDialog>(), QStringLiteral("PDF A4"), QStringLiteral("Não"),
                           false);
         }},
        {QStringLiteral("Aguarde a carga"),
         [](QWidget* host) {
             QDialog* busy = createCargaBusyIndicator(host);
             busy->show();
             Opened o;
             o.dialog = busy;
             // Nothing to press: the load's action behind it closes it, Escape leaves it up.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Operação GC-44"),
         [](QWidget* host) {
             using A = AcaoOperacaoFinalizada;
             const QList<ItemMenuOperacao> botoes = {
                 {A::printCarga, QStringLiteral("print_carga"), QStringLiteral("Imprimir cupom")},
                 {A::pdfCarga, QStringLiteral("pdf_carga"), QStringLiteral("PDF A4")},
                 {A::verTermoCarga, QStringLiteral("ver_termo_carga"), QStringLiteral("Ver termo")}};
             start(host, showDetalheOperacaoCargaDialog(host, detalhe(), botoes));
             return opened(waitShown<DetalheOperacaoCargaDialog>(), QStringLiteral("Fechar"),
                           QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Gerar PDF A4"),
         [](QWidget* host) {
             start(host, showGerarPdfA4Dialog(host));
             return test::waitForDialog(QStringLiteral("Gerar PDF A4"), QStringLiteral("Gerar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Adicionar despesa"),
         [](QWidget* host) {
             start(host, openPartnerExpenseDialog(host, std::nullopt));
             return opened(waitShown<PartnerExpenseDialog>(), QStringLiteral("Salvar"),
                           QStringLiteral("Cancelar"), false);
         }},
        {QStringLiteral("Editar despesa"),
         [](QWidget* host) {
             PartnerExpenseEntry expense;
             expense.id = QStringLiteral("d1");
             expense.type = partnerExpenseTypes().value(1);
             expense.description = QStringLiteral("Frete do caminhão até a siderúrgica de Araucária");
             expense.amount = 1250.75;
             start(host, openPartnerExpenseDialog(host, expense));
             return opened(waitShown<PartnerExpenseDialog>(), QStringLiteral("Salvar"),
                           QStringLiteral("Cancelar"), false);
         }},
        {QStringLiteral("Cadastrar cliente-fornecedor"),
         [](QWidget* host) {
             auto* services = new Services;
             start(host, openCounterpartyRegistrationModal(host, *services->sales->fx.dataSource,
                                                           *services->sales->controller));
             auto* dialog = waitShown<QuickClientRegisterDialog>();
             services->keepWith(host);
             if (dialog)
                 (void)test::waitFor([dialog] { return dialog->controller().state().tableNames.size() > 1; });
             return opened(dialog, QStringLiteral("Cadastrar"), QStringLiteral("Cancelar"), false);
         }},
        {QStringLiteral("Cadastrar sócio"),
         [](QWidget* host) {
             auto* services = new Services;
             start(host, openPartnerRegistrationModal(host, *services->sales->fx.dataSource));
             auto* dialog = waitShown<QuickPartnerRegisterDialog>();
             services->keepWith(host);
             return opened(dialog, QStringLiteral("Cadastrar"), QStringLiteral("Cancelar"), false);
         }},
        {QStringLiteral("Confirmar venda"),
         [](QWidget* host) {
             SaleConfirmDialog::Fields fields;
             fields.clientText = QStringLiteral("Reciclagem Conceição & Filhos Comércio de Metais Ltda.");
             fields.lineCount = 3;
             fields.totalText = QStringLiteral("R$ 12.875,40");
             fields.now = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
             start(host, showSaleConfirmDialog(host, std::move(fields)));
             return opened(waitShown<SaleConfirmDialog>(), QStringLiteral("Confirmar"),
                           QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Confirmar venda, a prazo e em permuta"),
         [](QWidget* host) {
             SaleConfirmDialog::Fields fields;
             fields.clientText = QStringLiteral("Reciclagem Conceição & Filhos Comércio de Metais Ltda.");
             fields.lineCount = 3;
             fields.totalText = QStringLiteral("R$ 12.875,40");
             fields.now = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
             start(host, showSaleConfirmDialog(host, std::move(fields)));
             auto* dialog = waitShown<SaleConfirmDialog>();
             // Both ticked, as the operator does: the days and the due date show under them.
             if (dialog) {
                 dialog->permutaBox()->click();
                 if (QAbstractButton* aPrazo = buttonTitled(dialog, QStringLiteral("Venda a prazo")))
                     aPrazo->click();
                 (void)test::waitFor([dialog] { return dialog->prazoField()->isVisible(); });
             }
             return opened(dialog, QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Checklist de conferência - Venda"),
         [](QWidget* host) {
             start(host,
                   showFinalizeChecklistDialog(host, QStringLiteral("Finalizar"),
                                               PurchaseSectionController::purchaseChecklistDescription(),
                                               saleLines(), QStringLiteral("Venda"), true));
             return opened(waitShown<FinalizeChecklistDialog>(), QString(), QStringLiteral("Cancelar"),
                           false);
         }},
        {QStringLiteral("Selecionar data"), [](QWidget* host) { return saleDatePicker(host, false); }},
        {QStringLiteral("Selecionar horário"), [](QWidget* host) { return saleDatePicker(host, true); }},
        {QStringLiteral("Venda abaixo do custo médio"),
         [](QWidget* host) {
             // Going on at a loss is no default: Enter takes nothing there.
             Opened o = question(host, confirmSaleBelowCostIfNeeded(host, cobre(), 31.9),
                                 QStringLiteral("Venda abaixo do custo médio"), QString(),
                                 QStringLiteral("Corrigir preço"));
             o.enterTakesNothing = true;
             return o;
         }},
        // Both choices start the line's edit; Escape closes it with none, which starts nothing.
        {QStringLiteral("Imagens do item"),
         [](QWidget* host) {
             return question(host, perguntarCapturaNovaImagemDvr(host), QStringLiteral("Imagens do item"),
                             QStringLiteral("Capturar nova"), QString());
         }},
        {QStringLiteral("Descontar tara ou impureza"),
         [](QWidget* host) {
             return question(host,
                             perguntarTipoDescontoPeso(host, cobre().name, QStringLiteral("KG"), 1250.5),
                             QStringLiteral("Descontar tara ou impureza?"), QStringLiteral("Impureza"),
                             QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Desconto de tara"),
         [](QWidget* host) {
             return question(host,
                             perguntarValorDescontoPeso(host, cobre().name, QStringLiteral("KG"),
                                                        ItemPesoDescontoTipo::tara, 1250.5),
                             QStringLiteral("Desconto de ") + descontoPesoLabel(ItemPesoDescontoTipo::tara),
                             QStringLiteral("Aplicar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Gerar comprovante"),
         [](QWidget* host) {
             return question(host, askCouponAction(host), QStringLiteral("Gerar comprovante"),
                             QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Antes de visualizar"),
         [](QWidget* host) {
             return question(host, askPreviewReceiptChoice(host), QStringLiteral("Antes de visualizar"),
                             QStringLiteral("Visualizar PDF A4"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Vincular Código do Balanceiro"),
         [](QWidget* host) {
             return question(host, showBalanceiroCodigoVinculoDialog(std::nullopt, host),
                             QStringLiteral("Vincular Código do Balanceiro"), QStringLiteral("Vincular"),
                             QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Vincular Código do Balanceiro, já vinculado"),
         [](QWidget* host) {
             return question(host, showBalanceiroCodigoVinculoDialog(QStringLiteral("A1B2C3"), host),
                             QStringLiteral("Vincular Código do Balanceiro"), QStringLiteral("Vincular"),
                             QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Preços da tabela"),
         [](QWidget* host) {
             return question(host, perguntarUsarTabelaPrecos(host, BalanceiroPedidoTipo::venda),
                             QStringLiteral("Preços da tabela"), QStringLiteral("Sim"),
                             QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Divergência de preço na venda"),
         [](QWidget* host) {
             // Going on at prices off the table is no default: Enter takes nothing there.
             Opened o = fromSaleFinalize(host, 36.0, QStringLiteral("Divergência de preço na venda"), false,
                                         QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Estoque insuficiente"),
         [](QWidget* host) {
             // Selling into negative stock is no default: Enter takes nothing there.
             Opened o = fromSaleFinalize(host, 35.0, QStringLiteral("Estoque insuficiente"), true, QString(),
                                         QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Cancelar a venda"),
         [](QWidget* host) { return cancelOf<SaleSection>(host, &SaleSection::cancelSale); }},
        {QStringLiteral("Cancelar a compra"),
         [](QWidget* host) { return cancelOf<PurchaseSection>(host, &PurchaseSection::cancelPurchase); }},
        {QStringLiteral("Cancelar a operação do sócio"),
         [](QWidget* host) { return cancelOf<PartnerSection>(host, &PartnerSection::cancelOperation); }},
        {QStringLiteral("Cliente e fornecedor diferentes"),
         [](QWidget* host) {
             auto* services = new Services;
             auto* tab = tabOver<SaleSection>(host, *services);
             SalesController& sales = *services->sales->controller;
             sales.selectSupplier(QStringLiteral("Ferro Velho Silva"));
             sales.selectClient(QStringLiteral("Ana"));
             sales.addSaleLine(QStringLiteral("Cobre"), 10, 25.4, 35.0);
             start(host, tab->finalizeSale());
             return test::waitForDialog(QStringLiteral("Cliente e fornecedor diferentes"),
                                        QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Selecionar cliente"),
         [](QWidget* host) {
             auto* services = new Services;
             auto* tab = tabOver<SaleSection>(host, *services);
             start(host, tab->selectSaleClient());
             return picker(QStringLiteral("Selecionar cliente"));
         }},
        {QStringLiteral("Selecionar sócio"),
         [](QWidget* host) {
             auto* services = new Services;
             services->sales->fx.server.onJson("GET", "/api/partners", 200,
                                               R"(["João Batista de Oliveira","Maria Aparecida Santos"])");
             auto* tab = tabOver<PartnerSection>(host, *services);
             tab->selectPartner();
             return picker(QStringLiteral("Selecionar sócio"));
         }},
        {QStringLiteral("Cancelar operação de carga"),
         [](QWidget* host) {
             return loadQuestion(
                 host, [](EntradaSaidaCargaTabController& c) { return c.cancelarRascunho(); },
                 QStringLiteral("Cancelar operação"), QStringLiteral("Voltar"));
         }},
        {QStringLiteral("Excluir caminhão"),
         [](QWidget* host) {
             return loadQuestion(
                 host,
                 [](EntradaSaidaCargaTabController& c) -> OwnedTask<void> {
                     co_await c.excluirCaminhao(JsonObject::parse(
                         R"({"id":12,"placa":"ABC1D23","modelo":"Volvo FH 540 Globetrotter"})"));
                 },
                 QStringLiteral("Excluir caminhão"), QStringLiteral("Cancelar"),
                 QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica)."));
         }},
        {QStringLiteral("Cancelar operação do Balanceiro"),
         [](QWidget* host) {
             return balanceiroQuestion(
                 host, QStringLiteral("Cancelar operação"),
                 QStringLiteral(
                     "Confirma cancelar a operação A1B2C3?\n\nEsta ação remove a operação, todos os "
                     "itens e as imagens registradas."),
                 QStringLiteral("Cancelar operação"));
         }},
        {QStringLiteral("Excluir marcação do Balanceiro"),
         [](QWidget* host) {
             return balanceiroQuestion(
                 host, QStringLiteral("Excluir marcação do Balanceiro"),
                 QStringLiteral("Confirma excluir o código A1B2C3?\n\nEsta ação remove a "
                                "operação, os itens e as imagens vinculadas."),
                 QStringLiteral("Excluir"));
         }},
    };
    return all;
}

// The lines of the sale tab over the host, two lines being sold, the first current and the
// keys on the list.
LinesTable* linesOver(QWidget* host) {
    auto* column = new QVBoxLayout(host);
    auto* table = new LinesTable(host);
    column->addWidget(table);
    LineRowData line;
    line.material = cobre().name;
    line.quantityText = QStringLiteral("1.250,50 KG");
    line.unitPriceText = QStringLiteral("R$ 38,50");
    line.totalText = QStringLiteral("R$ 48.144,25");
    line.onRemove = [] {};
    line.onEdit = [] {};
    line.onTara = [] {};
    line.hasPhotos = true;
    line.onViewPhotos = [] {};
    line.onMoveUp = [] {};
    line.onMoveDown = [] {};
    LineRowData second = line;
    second.material = QStringLiteral("Alumínio latinha prensada");
    table->setRows({line, second});
    table->show();
    QListView* list = table->listView();
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    return table;
}

// A key on the current line that asks before it acts (Enter edits it, Delete takes it away).
Opened lineQuestion(QWidget* host, Qt::Key key, const QString& title, const QString& primary) {
    LinesTable* table = linesOver(host);
    QTest::keyClick(table->listView(), key);
    return test::waitForDialog(title, primary, QStringLiteral("Cancelar"));
}

// The lines' action menu of the sale tab, opened from the keys on a line being sold.
QMenu* lineActions(QWidget* host) {
    LinesTable* table = linesOver(host);
    QListView* list = table->listView();
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    (void)test::waitFor([&] { return (menu = table->actionMenu()) && menu->isVisible(); });
    return menu;
}

// What the weigher sent for the sale: three materials, their weights, no prices yet.
QList<BalanceiroItemImportavel> pesados() {
    QList<BalanceiroItemImportavel> out;
    const QStringList names = {cobre().name, QStringLiteral("Alumínio latinha prensada"),
                               QStringLiteral("Metal amarelo (latão)")};
    for (int i = 0; i < names.size(); ++i) {
        BalanceiroItemImportavel item;
        item.material = cobre();
        item.material.id = QString::number(10 + i);
        item.material.name = names.at(i);
        item.peso = 125.5 * (i + 1);
        out << item;
    }
    return out;
}

// The sheets the weigher's import raises over the sale tab, each with its last step's button.
QWidget* risen(QWidget* host) {
    QWidget* sheet = nullptr;
    (void)test::waitFor([&] { return (sheet = BottomSheet::openOver(host)) != nullptr; });
    return sheet;
}

const QList<QPair<QString, std::function<QWidget*(QWidget*)>>>& sheets() {
    static const QList<QPair<QString, std::function<QWidget*(QWidget*)>>> all = {
        {QStringLiteral("Ordenar itens"),
         [](QWidget* host) {
             start(host, showBalanceiroOrdenacaoSheet(host, pesados(), BalanceiroPedidoTipo::venda));
             return risen(host);
         }},
        {QStringLiteral("Informe peso e preço"),
         [](QWidget* host) {
             start(host, showBalanceiroEdicaoManualSheet(host, pesados()));
             return risen(host);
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

}  // namespace test_sales_dialogs_keys_and_layout_detail

// The dialogs of the sale tab and of the load tab (the truck register, the packaging, the
// photos, the review, the print offer, the load's detail) and of the partner tab, opened over a
// window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no
// control cut or under another, no label cut, every control named, every Tab stop shows its ring
// in reading order, Enter presses its primary action and Escape answers it as its way out.
class SalesDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_sales_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_sales_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(name, open, look, scale, d::knownFaults(name));
    }

    // The weigher import's sheets, risen over a window of a 1366 x 768 screen at 100, 150 and
    // 200 %, in both looks: no control cut or under another, no label cut, every control named,
    // every Tab stop shows its ring in reading order, and Escape lets the sheet go.
    void everySheetPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_sales_dialogs_keys_and_layout_detail::sheets()));
    }
    void everySheetPassesTheChecks() {
        namespace d = test_sales_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::sheets().at(index);
        test::verifySheetRow(name, open, look, scale, QString());
    }

    // The menu of a line's actions (Shift+F10 or the menu key on a line of the sale).
    void lineActionsMenuPassesTheChecks_data() { test::addScaledRows({QStringLiteral("Ações do item")}); }
    void lineActionsMenuPassesTheChecks() {
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyMenuRow(QStringLiteral("Ações do item"),
                            test_sales_dialogs_keys_and_layout_detail::lineActions, look, scale, QString());
    }
};

VK_TEST_CLASS_IN_PARTS(SalesDialogsKeysAndLayoutTest, 4)
#include "test_sales_dialogs_keys_and_layout.moc"
