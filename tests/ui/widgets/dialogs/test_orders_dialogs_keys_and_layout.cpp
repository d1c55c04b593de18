#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/auth/user_account.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/network/company_api_options.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/termo_digital_item.h"
#include "domain/usecases/order_attachments_rules.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "platform/file_picker.h"
#include "platform/speech_engine.h"
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "presentation/features/orders/controller/fornecedor_comportamento_tab_controller.h"
#include "presentation/features/orders/controller/order_payee_flow.h"
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "presentation/features/orders/controller/orders_client_gains_tab_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/termo_digital_session_controller.h"
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/features/orders/view/orders_nfe_dev_action.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/view/termo_digital_session_dialog.h"
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/orders/widgets/order_payout_dialogs.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/nova_despesa_wizard_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "presentation/widgets/termo_launcher_ui.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"
#include "services/termo_digital/termo_digital_session.h"
#include "services/termo_digital/termo_speech.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/fake_speech_engine.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/written_pdf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorosignal.h>

using namespace vk;

namespace test_orders_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::FakeResponse;
using test::Opened;
using test::RecordedRequest;
using test::waitForDialog;

// Opens every wait held at it at once.
class Gate : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void opened();
};

// Two purchases and a sale of the day.
const QByteArray kOrders =
    R"({"data":[{"orderNumber":"55","clientName":"Ferro Velho Conceição & Filhos","total":1287.5,"type":"compra",)"
    R"("timestamp":"2026-01-15 09:30:00","usuario":"joao","alreadyPaid":false},)"
    R"({"orderNumber":"56","clientName":"Maria da Conceição Albuquerque","total":320,"type":"compra",)"
    R"("timestamp":"2026-01-15 10:10:00","usuario":"joao","alreadyPaid":true},)"
    R"({"orderNumber":"57","clientName":"Reciclagem Sul Ltda.","total":910,"type":"venda",)"
    R"("timestamp":"2026-01-15 11:00:00","usuario":"joao","alreadyPaid":false}],"total":3})";

// A day of `count` purchases, numbered from 1001, of which the server says there are `total`.
QByteArray purchasesOfTheDay(int count, int total) {
    QByteArray rows;
    for (int i = 0; i < count; ++i) {
        if (i) rows += ',';
        rows += QStringLiteral(R"({"orderNumber":"%1","clientName":"Sucataria Ávila %1","total":%2,)"
                               R"("type":"compra","timestamp":"2026-01-15 %3:%4:00","usuario":"joao",)"
                               R"("alreadyPaid":true})")
                    .arg(1001 + i)
                    .arg(100 + i)
                    .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    return "{\"data\":[" + rows + "],\"total\":" + QByteArray::number(total) + "}";
}

QByteArray jpeg(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

// A one-page receipt as a bank's PDF, with a line of text.
QByteArray receiptPdf() {
    return test::writtenPdf({QStringLiteral("Comprovante PIX — pedido 55")});
}

// A purchase term as the order launcher hands it over.
std::shared_ptr<TermoDigitalSession> purchaseTerm() {
    auto s = std::make_shared<TermoDigitalSession>();
    s->vincularPedido = true;
    s->usuarioLogin = QStringLiteral("ana");
    TermoDigitalPayload& p = s->payload;
    p.orderNumber = QStringLiteral("5521");
    p.textoLegal = QStringLiteral("Declaro que o material vendido é meu e de origem lícita.");
    p.nomeQuemTrouxe = QStringLiteral("José da Conceição Albuquerque");
    p.documentoQuemTrouxe = QStringLiteral("123.456.789-09");
    p.nomeBeneficiario = QStringLiteral("Maria da Conceição Albuquerque");
    p.chavePix = QStringLiteral("maria.conceicao@sucataboa.com.br");
    p.nomeEmpresa = QStringLiteral("Reciclagem Sul");
    p.totalPedido = 403.25;
    TermoDigitalItem cobre;
    cobre.nome = QStringLiteral("Cobre mel");
    cobre.quantidade = 10;
    cobre.unidade = QStringLiteral("kg");
    cobre.valorUnitario = 38.5;
    TermoDigitalItem aluminio;
    aluminio.nome = QStringLiteral("Alumínio latinha prensada");
    aluminio.quantidade = 2.5;
    aluminio.unidade = QStringLiteral("kg");
    aluminio.valorUnitario = 7.3;
    p.itens = {cobre, aluminio};
    return s;
}

OrderPayoutData payee() {
    OrderPayoutData d;
    d.nome = QStringLiteral("Maria da Conceição Albuquerque");
    d.chave = QStringLiteral("41999998888");
    d.tipoChave = QStringLiteral("telefone");
    d.contato = QStringLiteral("41999998888");
    d.documento = QStringLiteral("12345678909");
    d.bancoNome = QStringLiteral("Banco do Brasil");
    d.bancoCodigo = QStringLiteral("001");
    d.agencia = QStringLiteral("1234");
    d.conta = QStringLiteral("567890");
    d.tipoConta = QStringLiteral("Corrente");
    return d;
}

// What the rows open their dialogs on: the fake server with the day's orders, the fiscal
// service's readiness and issue, the signing service, the order-line photos and the supplies'
// register.
struct Desk {
    test::FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(12, 0))};
    test::DataSourceFixture fx;
    std::unique_ptr<OrdersController> orders;
    std::unique_ptr<FiscalNfeDataSource> fiscal;
    std::unique_ptr<SuppliesController> supplies;
    test::FakeSpeechEngine voice;
    Gate exportGate;
    test::FakeFilePicker picker;
    QTemporaryDir folder;
    bool nfeReady = true;
    bool holdIssue = false;
    bool holdLines = false;
    bool holdPhoto = false;
    int purchases = 2;
    // The day's list: the three orders above, or that many purchases of a busy day.
    int busyDay = 0;
    int busyDayTotal = 0;

    Desk() {
        fx.signIn();
        test::FakeApiServer& s = fx.server;
        s.on("GET", "/api/orders", [this](const RecordedRequest&) {
            return FakeResponse::json(200, busyDay > 0 ? purchasesOfTheDay(busyDay, busyDayTotal) : kOrders);
        });
        // The lines of the detailed PDF: one of copper for each order asked.
        s.on("POST", "/api/orders/items-batch", [this](const RecordedRequest& r) {
            QVariantMap lines;
            const QVariantList asked = QJsonDocument::fromJson(r.body)
                                           .toVariant()
                                           .toMap()
                                           .value(QStringLiteral("order_numbers"))
                                           .toList();
            for (const QVariant& n : asked)
                lines.insert(n.toString(), QVariantList{QVariantMap{
                                               {QStringLiteral("material"), QStringLiteral("Cobre mel")},
                                               {QStringLiteral("quantity"), QStringLiteral("2,5")},
                                               {QStringLiteral("valor_unitario"), 38.5}}});
            const QByteArray body = QJsonDocument::fromVariant(lines).toJson(QJsonDocument::Compact);
            FakeResponse answer = FakeResponse::json(200, body);
            answer.held = holdLines;
            return answer;
        });
        s.onJson("POST", "/api/orders/finance-batch", 200, R"({"55":{"alreadyPaid":false}})");
        order_attachments::AttachmentsCache::resetForTests();
        s.onJson("GET", "/api/orders/55/attachments", 200,
                 R"({"attachments":[{"id":1,"tipo":"pix","name":"comprovante_pix_55.pdf"},)"
                 R"({"id":2,"tipo":"foto","name":"foto_balanca_55.jpg"}]})");
        s.on("GET", "/api/orders/55/attachments/content", [this](const RecordedRequest& r) {
            if (r.query.queryItemValue(QStringLiteral("name")).endsWith(QLatin1String(".pdf")))
                return FakeResponse{200, receiptPdf(), "application/pdf"};
            FakeResponse photo{200, jpeg(1600, 1200, QColor(120, 110, 90)), "image/jpeg"};
            photo.held = holdPhoto;
            return photo;
        });
        s.on("GET", "/api/fiscal/nfe/prontidao/57", [this](const RecordedRequest&) {
            return nfeReady ? FakeResponse::json(
                                  200, R"({"pronto":true,"preview":{"emitente_cnpj":"12.345.678/0001-90",
                                  "dest_nome":"Reciclagem Sul Ltda.","dest_doc":"98.765.432/0001-10","itens":2,
                                  "v_nf":910.0}})")
                            : FakeResponse::json(
                                  422, R"({"error":"Cadastro incompleto","pendentes":["NCM do Cobre mel",
                                  "CFOP do perfil Venda de sucata","Endereço do destinatário"]})");
        });
        s.on("POST", "/api/fiscal/nfe/emitir", [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(
                200,
                R"({"ok":true,"documento":{"id":"15","mock":true,"chave_acesso":"41260112345678000190550010000000151000000150",
                        "x_motivo":"Autorizado o uso da NF-e"},"requisicao":{"status":"autorizada"}})");
            r.held = holdIssue;
            return r;
        });
        // The signing service: one tablet, the session started and waiting.
        s.onJson("GET", "/api/sigvel/dispositivos", 200,
                 R"({"dispositivos":[{"device_uuid":"tab-1","nome":"Balcão da balança"}]})");
        s.onJson("POST", "/api/sigvel/sessoes", 201, R"({"sessao":{"id":"s-1","fase":"aguardando"}})");
        s.onJson(
            "GET", "/api/sigvel/sessoes/s-1", 200,
            R"({"sessao":{"id":"s-1","fase":"aguardando","dados_confirmados":false,"device_id":"tab-1"}})");
        s.on("GET", "/api/itens-pedido/imagens/1/content", [](const RecordedRequest&) {
            return FakeResponse{200, jpeg(1200, 900, QColor(200, 120, 40)), "image/jpeg"};
        });
        s.on("GET", "/api/itens-pedido/imagens/2/content", [](const RecordedRequest&) {
            return FakeResponse{200, jpeg(640, 480, QColor(30, 90, 160)), "image/jpeg"};
        });
        s.onJson("GET", "/api/supplies/items/*", 200, "[]");
        // The month's quantities by material and its totals; the accounts the clients gained.
        s.onJson("GET", "/api/orders/material-quantities", 200,
                 R"({"data":[{"material":"Cobre mel","quantity":"120,5"},{"material":"Alumínio latinha",)"
                 R"("quantity":412.75},{"material":"Latão amarelo","quantity":12}],"matchedOrders":2,)"
                 R"("totalWeight":545.25})");
        s.onJson("GET", "/api/orders/applied-summary", 200,
                 R"({"order_count":2,"total_compras":1607.5,"total_vendas":910,"lucro_aproximado":212.4})");
        s.onJson("GET", "/api/orders/client-gains", 200,
                 R"({"resumo":{"novosCadastros":4},"serie":[],"lista":[]})");
        // Order 58 already has a signed term; the load of draft G-77 too.
        s.onJson("GET", "/api/orders/58/attachments", 200,
                 R"({"attachments":[{"id":9,"tipo":"termo","name":"termo_responsabilidade_58.pdf"}]})");
        s.onJson("GET", "/api/balanceiro/saidas-carga/rascunho/G-77/termo", 200,
                 R"({"exists":true,"caminho_arquivo":"termos/carga_G-77.pdf"})");
        // The suppliers' rhythm, and the panel of the one with a record of its own.
        s.onJson(
            "GET", "/api/fornecedores/comportamento", 200,
            R"({"lista":[{"nome":"Ferro Velho Conceição & Filhos","qtdComprasAnalisadas":8,)"
            R"("freqMediaDias":10,"ultimaCompra":"2026-01-02","entidadeTipo":"pagamento","entidadeId":7}]})");
        s.onJson(
            "GET", "/api/fornecedores/comportamento/pagamento/7", 200,
            R"({"item":{"nome":"Ferro Velho Conceição & Filhos","status":"risco",)"
            R"("qtdComprasAnalisadas":8,"freqMediaDias":10,"freqMedianaDias":9,"diasSemNegociar":13,)"
            R"("indiceComportamental":1.44,"confiabilidade":"alta","primeiraCompra":"2025-03-04",)"
            R"("ultimaCompra":"2026-01-02","alerta":"Compras mais espaçadas nos últimos três meses."}})");
        s.onJson("GET", "/api/fornecedores/comportamento/pagamento/7/evolucao", 200,
                 R"({"tendenciaReducao":true,"serie":[{"anoMes":"2025-10","freqMediaDias":7,"qtdCompras":4},)"
                 R"({"anoMes":"2025-11","freqMediaDias":9,"qtdCompras":3},)"
                 R"({"anoMes":"2025-12","freqMediaDias":12,"qtdCompras":2}]})");
        // The purchases of the month by payee, for the clients' analysis.
        s.onJson(
            "GET", "/api/orders/by-payment-range", 200,
            R"({"data":[{"orderNumber":"11","clientName":"Maria da Conceição Albuquerque","pagamentoId":7,)"
            R"("chave_pix":"maria.conceicao@sucataboa.com.br","usuario":"joao"},)"
            R"({"orderNumber":"12","clientName":"Maria da Conceição Albuquerque","pagamentoId":7,)"
            R"("usuario":"joao"}]})");
        orders = std::make_unique<OrdersController>(*fx.dataSource);
        fiscal = std::make_unique<FiscalNfeDataSource>(fx.server.baseUrl());
        supplies = std::make_unique<SuppliesController>(*fx.dataSource);
        SpeechEngine::setInstance(&voice);
        TermoSpeech::resetForTests();
        FilePicker::setInstance(&picker);
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.editar"),
             QStringLiteral("pedidos.exportar"), QStringLiteral("pedidos.anexos.visualizar")},
            true, QStringLiteral("gerente"));
    }
    ~Desk() {
        Q_EMIT exportGate.opened();
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        TermoSpeech::parar();
        SpeechEngine::setInstance(nullptr);
        TermoSpeech::resetForTests();
        FilePicker::setInstance(nullptr);
        PermissionService::resetForTests();
    }

    static std::optional<UserAccount> user() {
        UserAccount u;
        u.id = 3;
        u.usuarioLogin = QStringLiteral("joao");
        u.nomeCompleto = QStringLiteral("João Pereira");
        u.privilegio = QStringLiteral("gerente");
        return u;
    }

    // The order list over the whole host window, its orders listed; its fiscal package waits
    // at the gate, having said how far it came.
    OrdersScreen* orderList(QWidget* host) {
        OrdersScreen::Services services;
        services.orders = orders.get();
        services.dataSource = fx.dataSource.get();
        services.currentUser = [] { return user(); };
        services.fiscalExport = [this](FiscalTermosExportService::Progress progress,
                                       QList<OrderSummary> list) -> QCoro::Task<FiscalTermosExportResult> {
            progress(QStringLiteral("Dia 2026-01-15 · pedido 55 (1/") + QString::number(list.size()) +
                         QStringLiteral(")"),
                     0.4);
            co_await qCoro(&exportGate, &Gate::opened);
            FiscalTermosExportResult r;
            r.caminhoPasta = QStringLiteral("/tmp/export_fiscal_termos_compra_20260115");
            r.caminhoZip = QStringLiteral("/tmp/export_fiscal_termos_compra_20260115.zip");
            r.totalPedidos = int(list.size());
            r.comTermo = 1;
            r.semTermo = int(list.size()) - 1;
            r.dias = 1;
            co_return r;
        };
        auto* screen = new OrdersScreen(std::move(services), host);
        screen->resize(host->size());
        screen->show();
        (void)test::waitFor([&] { return screen->visibleOrders().size() == (busyDay > 0 ? busyDay : 3); });
        return screen;
    }

    // The order's NF-e issue as its details' button starts it.
    void issueNfe(QWidget* host) {
        spawn(host, emitirNfeDev(host, *fiscal, QStringLiteral("57"), true, [] { return true; }));
    }

    // The supplies' register: a category with subtypes and one without.
    static QList<JsonObject> expenseCategories() {
        return {
            JsonObject::parse(R"({"id":1,"nome":"Utilidades","subcategorias":[{"id":10,"nome":"Internet",
                    "icone":"wifi","sugere_recorrente":true},{"id":11,"nome":"Energia elétrica","icone":"bolt"}]})"),
            JsonObject::parse(R"({"id":2,"nome":"EPIs","descricao":"Luvas, botas e óculos de proteção"})")};
    }
    static QList<JsonObject> expenseItems() {
        return {
            JsonObject::parse(R"({"id":7,"nome":"Luva de raspa","categoria_id":2,"unidade_medida":"par"})")};
    }
};

// The receipts of order 55 over the host, as the order list's row action opens them, once read.
OrderAttachmentsSheet* receipts(Desk& desk, QWidget* host) {
    auto* sheet = new OrderAttachmentsSheet(*desk.fx.dataSource, QStringLiteral("55"), true, true, host);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    (void)test::waitFor([sheet] { return !sheet->isLoading() && sheet->attachments().size() == 2; });
    return sheet;
}

// The question the receipts' "Adicionar" asks first.
Opened receiptKind(Desk& desk, QWidget* host) {
    OrderAttachmentsSheet* sheet = receipts(desk, host);
    spawn(sheet, sheet->addAttachment());
    return waitForDialog(QStringLiteral("Tipo de comprovante"), QStringLiteral("Comprovante PIX"),
                         QStringLiteral("Cancelar"));
}

// The new-expense wizard over the host, as the expenses tab opens it, at the step `step` leads to.
Opened expenseWizard(Desk& desk, QWidget* host, const std::function<void(NovaDespesaWizardDialog*)>& step) {
    NovaDespesaWizardController::Services services;
    services.supplies = desk.supplies.get();
    services.currentUser = [] { return Desk::user(); };
    spawn(host,
          NovaDespesaWizardDialog::show(host, services, Desk::expenseCategories(), Desk::expenseItems()),
          [](std::optional<bool>) {});
    NovaDespesaWizardDialog* wizard = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<NovaDespesaWizardDialog*>(w); d && d->isVisible()) wizard = d;
        return wizard != nullptr;
    });
    Opened o;
    if (!wizard) return o;
    if (step) step(wizard);
    o.dialog = wizard;
    o.primary = wizard->findChild<QPushButton*>(QStringLiteral("novaDespesaNext"));
    o.wayOut = buttonTitled(wizard, QStringLiteral("Cancelar"));
    return o;
}

QPushButton* visibleButton(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisibleTo(root) && b->text().section(QLatin1Char('\n'), 0, 0) == text) return b;
    return nullptr;
}

void next(NovaDespesaWizardDialog* wizard) {
    test::click(wizard->findChild<QPushButton*>(QStringLiteral("novaDespesaNext")));
}

// The monthly internet bill, its subtype chosen.
void internetBill(NovaDespesaWizardDialog* wizard) {
    test::click(visibleButton(wizard, QStringLiteral("Utilidades")));
    next(wizard);
    test::click(visibleButton(wizard, QStringLiteral("Internet")));
}

// The gloves bought for stock.
void glovesForStock(NovaDespesaWizardDialog* wizard) {
    test::click(visibleButton(wizard, QStringLiteral("EPIs")));
    next(wizard);
    for (QCheckBox* box : wizard->findChildren<QCheckBox*>())
        if (box->isVisibleTo(wizard) && box->text() == QStringLiteral("Controlar estoque") &&
            !box->isChecked())
            test::click(box);
}

// The order list of a busy day: `count` purchases listed, `total` in the server's filter.
OrdersScreen* busyDayList(Desk& desk, QWidget* host, int count, int total) {
    desk.busyDay = count;
    desk.busyDayTotal = total;
    return desk.orderList(host);
}

// The marked orders' PDF past the count that asks first: 51 orders marked.
Opened manyMarked(Desk& desk, QWidget* host) {
    OrdersScreen* screen = busyDayList(desk, host, 51, 51);
    screen->toggleMarkingMode();
    for (const OrderSummary& order : screen->visibleOrders()) screen->toggleOrderMark(order.orderNumber);
    spawn(screen, screen->handleOrdersPdfExport());
    return waitForDialog(QStringLiteral("Muitos pedidos marcados"), QStringLiteral("Continuar"),
                         QStringLiteral("Cancelar"));
}

// The detailed PDF's preview titled `title`, once its pages are laid out: its way out only
// closes it, as Escape does.
Opened detailedPdf(const QString& title) {
    Opened o;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible() && p->title() == title)
                o.dialog = p;
        return o.dialog != nullptr;
    });
    auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
    if (!preview) return o;
    (void)test::waitFor([preview] { return preview->view()->isReady(); });
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    o.wayOut = preview->closeButton();
    o.escapeRejects = true;
    return o;
}

// The supplier's health panel, as a tap on its row in the "Comportamento" tab opens it.
Opened supplierPanel(Desk& desk, QWidget* host) {
    OrdersFornecedorComportamentoTab::Services services;
    services.dataSource = desk.fx.dataSource.get();
    services.currentUser = [] { return Desk::user(); };
    auto* tab = new OrdersFornecedorComportamentoTab(std::move(services), host);
    tab->resize(host->size());
    tab->show();
    (void)test::waitFor(
        [tab] { return !tab->controller().state().loading && tab->controller().state().all.size() == 1; });
    Opened o;
    if (tab->controller().state().all.isEmpty()) return o;
    tab->openDetail(tab->controller().state().all.first());
    (void)test::waitFor([tab] { return tab->detailDialog() != nullptr; });
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    o.dialog = qobject_cast<QDialog*>(tab->detailDialog());
    if (!o.dialog || o.dialog->objectName() != QLatin1String("fornecedorDetailDialog")) return {};
    // On a wide window a dialog with "Fechar"; on a narrow one the whole window, its close
    // button at the top. Escape leaves either.
    o.primary = o.dialog->findChild<QPushButton*>(QStringLiteral("fornecedorDetailFechar"));
    o.escapeRejects = true;
    return o;
}

// A client's figures, as a tap on its line of the clients' analysis opens them.
Opened clientAnalysis(Desk& desk, QWidget* host) {
    auto* tab = new OrdersClientAnalysisTab(
        *desk.fx.dataSource, *desk.orders, [] { return Desk::user(); }, host);
    tab->resize(host->size());
    tab->show();
    (void)test::waitFor(
        [tab] { return !tab->controller().state().loading && !tab->controller().state().entries.isEmpty(); });
    if (tab->controller().state().entries.isEmpty()) return {};
    tab->showClientDetails(tab->controller().state().entries.first());
    return waitForDialog(QStringLiteral("Maria da Conceição Albuquerque"), QStringLiteral("Fechar"),
                         QStringLiteral("Fechar"));
}

// A question that replaces a stored term: the old PDF goes, so Enter takes nothing.
Opened replaceTerm(const QString& title) {
    Opened o = waitForDialog(title, {}, QStringLiteral("Cancelar"));
    o.enterTakesNothing = true;
    return o;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The orders' dialogs not reached from the order list's other tables (the NF-e issue, the
// fiscal package, the detailed PDF's questions and wait, the replaced term's question, the
// signing session, the line photos, the payout data, the supplier's and the client's panels) and
// the supplies' new-expense wizard at each of its steps, each opened over the host window as its
// screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("NF-e - pendencias"),
         [](Desk& desk, QWidget* host) {
             desk.nfeReady = false;
             desk.issueNfe(host);
             return waitForDialog(QStringLiteral("NF-e — pendencias"), QStringLiteral("OK"),
                                  QStringLiteral("OK"));
         }},
        {QStringLiteral("Emitir NF-e"),
         [](Desk& desk, QWidget* host) {
             desk.issueNfe(host);
             return waitForDialog(QStringLiteral("Emitir NF-e (DEV homolog)"), QStringLiteral("Emitir"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Emitindo NF-e"),
         [](Desk& desk, QWidget* host) {
             desk.holdIssue = true;
             desk.issueNfe(host);
             const Opened confirm = waitForDialog(QStringLiteral("Emitir NF-e (DEV homolog)"),
                                                  QStringLiteral("Emitir"), QStringLiteral("Cancelar"));
             test::click(confirm.primary);
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("nfeDevIssuing"));
             // The server holds the issue's answer; the desk lets it go when it closes.
             (void)test::waitFor([&] { return desk.fx.server.heldCount() == 1; });
             // Nothing to press: only the issue closes it, as a sent NF-e cannot be taken back.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("NF-e emitida"),
         [](Desk& desk, QWidget* host) {
             desk.issueNfe(host);
             const Opened confirm = waitForDialog(QStringLiteral("Emitir NF-e (DEV homolog)"),
                                                  QStringLiteral("Emitir"), QStringLiteral("Cancelar"));
             test::click(confirm.primary);
             return waitForDialog(QStringLiteral("NF-e mock"), QStringLiteral("OK"), QStringLiteral("OK"));
         }},
        {QStringLiteral("Export fiscal - termos"),
         [](Desk& desk, QWidget* host) {
             OrdersScreen* screen = desk.orderList(host);
             spawn(screen, screen->exportFiscalTermosCompra());
             return waitForDialog(QStringLiteral("Export fiscal — termos"), QStringLiteral("Exportar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Export fiscal em andamento"),
         [](Desk& desk, QWidget* host) {
             OrdersScreen* screen = desk.orderList(host);
             spawn(screen, screen->exportFiscalTermosCompra());
             const Opened asked = waitForDialog(QStringLiteral("Export fiscal — termos"),
                                                QStringLiteral("Exportar"), QStringLiteral("Cancelar"));
             test::click(asked.primary);
             Opened o = waitForDialog(QStringLiteral("Export fiscal"), QString(), QString());
             // Nothing to press: only the export closes it, a half-written package being none.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Quantidade filtrada"),
         [](Desk& desk, QWidget* host) {
             // The purchases' quantities of a month, a page over the window with a back arrow.
             FilteredOrderQuantityInputs inputs;
             inputs.start = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
             inputs.end = QDateTime(QDate(2026, 1, 31), QTime(23, 59));
             Opened o;
             o.dialog = FilteredOrderQuantityScreen::push(host, *desk.orders, inputs);
             if (o.dialog && o.dialog->objectName() != QLatin1String("filteredOrderQuantityPage"))
                 return Opened{};
             o.wayOut =
                 o.dialog ? o.dialog->findChild<QAbstractButton*>(QStringLiteral("settingsBack")) : nullptr;
             o.escapeRejects = true;
             // Enter belongs to the search, which narrows the list as it is typed.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Export fiscal concluído"),
         [](Desk& desk, QWidget* host) {
             OrdersScreen* screen = desk.orderList(host);
             spawn(screen, screen->exportFiscalTermosCompra());
             const Opened asked = waitForDialog(QStringLiteral("Export fiscal — termos"),
                                                QStringLiteral("Exportar"), QStringLiteral("Cancelar"));
             test::click(asked.primary);
             (void)waitForDialog(QStringLiteral("Export fiscal"), QString(), QString());
             Q_EMIT desk.exportGate.opened();
             return waitForDialog(QStringLiteral("Export fiscal concluído"), QStringLiteral("OK"),
                                  QStringLiteral("OK"));
         }},
        {QStringLiteral("Muitos pedidos marcados"), manyMarked},
        {QStringLiteral("Exportar PDF"),
         [](Desk& desk, QWidget* host) {
             // The filter holds more orders than the list shows: the whole filter is asked first.
             OrdersScreen* screen = busyDayList(desk, host, 40, 240);
             spawn(screen, screen->handleOrdersPdfExport());
             return waitForDialog(QStringLiteral("Exportar PDF"), QStringLiteral("Continuar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("PDF detalhado em andamento"),
         [](Desk& desk, QWidget* host) {
             const Opened asked = manyMarked(desk, host);
             desk.picker.saveAnswers << desk.folder.filePath(QStringLiteral("pedidos_marcados.pdf"));
             desk.holdLines = true;
             test::click(asked.primary);
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("ordersExportProgress"));
             // The server holds the lines; the desk lets them go when it closes.
             (void)test::waitFor([&] { return desk.fx.server.heldCount() == 1; });
             // Nothing to press: the lines read and the pages drawn close it.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Pedidos selecionados - detalhado"),
         [](Desk& desk, QWidget* host) {
             // Two orders marked: the PDF of the marks, saved and shown.
             OrdersScreen* screen = desk.orderList(host);
             screen->toggleMarkingMode();
             screen->toggleOrderMark(QStringLiteral("55"));
             screen->toggleOrderMark(QStringLiteral("57"));
             desk.picker.saveAnswers << desk.folder.filePath(QStringLiteral("marcados.pdf"));
             spawn(screen, screen->handleOrdersPdfExport());
             return detailedPdf(QStringLiteral("Pedidos selecionados - detalhado"));
         }},
        {QStringLiteral("Pedidos do período filtrado"),
         [](Desk& desk, QWidget* host) {
             // Nothing marked: the PDF of the day's filter, saved and shown.
             OrdersScreen* screen = desk.orderList(host);
             desk.picker.saveAnswers << desk.folder.filePath(QStringLiteral("filtro.pdf"));
             spawn(screen, screen->handleOrdersPdfExport());
             return detailedPdf(QStringLiteral("Pedidos do período filtrado"));
         }},
        {QStringLiteral("Período extenso"),
         [](Desk& desk, QWidget* host) {
             OrdersScreen* screen = desk.orderList(host);
             spawn(screen,
                   screen->applyCustomRange(QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                            QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999))),
                   [](bool) {});
             return waitForDialog(QStringLiteral("Período extenso"), QStringLiteral("Continuar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Muitos pedidos de compra"),
         [](Desk& desk, QWidget* host) {
             OrdersScreen* screen = busyDayList(desk, host, 151, 151);
             spawn(screen, screen->exportFiscalTermosCompra());
             const Opened asked = waitForDialog(QStringLiteral("Export fiscal — termos"),
                                                QStringLiteral("Exportar"), QStringLiteral("Cancelar"));
             test::click(asked.primary);
             return waitForDialog(QStringLiteral("Muitos pedidos de compra"), QStringLiteral("Continuar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Comportamento do fornecedor"), supplierPanel},
        {QStringLiteral("Análise do cliente"), clientAnalysis},
        {QStringLiteral("Termo ja existe"),
         [](Desk& desk, QWidget* host) {
             spawn(host,
                   abrirTermoDigitalDoPedidoNaTela(host, desk.fx.dataSource.get(), QStringLiteral("joao"),
                                                   QStringLiteral("58")),
                   [](bool) {});
             return replaceTerm(QStringLiteral("Termo ja existe"));
         }},
        {QStringLiteral("Termo já existe - carga"),
         [](Desk& desk, QWidget* host) {
             TermoCargaSaidaPedido load;
             load.grupoId = QStringLiteral("G-77");
             load.codigoOperacao = QStringLiteral("GC");
             load.motoristaNome = QStringLiteral("José da Conceição Albuquerque");
             load.placa = QStringLiteral("ABC1D23");
             spawn(host, abrirTermoCargaSaidaNaTela(host, desk.fx.dataSource.get(), load), [](bool) {});
             return replaceTerm(QStringLiteral("Termo já existe"));
         }},
        {QStringLiteral("Termo digital"),
         [](Desk& desk, QWidget* host) {
             CompanyApiOptions sigvel;
             sigvel.baseUrl = desk.fx.server.baseUrl();
             sigvel.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-77"); };
             auto* dialog = new TermoDigitalSessionDialog(purchaseTerm(), *desk.fx.dataSource, sigvel, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             (void)test::waitFor([dialog] { return !dialog->controller()->state().iniciando; });
             Opened o;
             o.dialog = dialog;
             o.primary = dialog->aceitarButton();
             o.wayOut = dialog->cancelarButton();
             return o;
         }},
        {QStringLiteral("Fotos do item"),
         [](Desk& desk, QWidget* host) {
             const auto slide = [](int id, const QString& label) {
                 ItemPedidoImagemSlide s;
                 s.rotulo = label;
                 s.contentUrl = QStringLiteral("/api/itens-pedido/imagens/") + QString::number(id) +
                                QStringLiteral("/content");
                 return s;
             };
             spawn(host, abrirGaleriaItemPedido(host,
                                                {slide(1, QStringLiteral("Balança — entrada")),
                                                 slide(2, QStringLiteral("Caçamba — descarga"))},
                                                QStringLiteral("Cobre mel"), desk.fx.dataSource.get()));
             GaleriaItemPedidoDialog* gallery = nullptr;
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* d = qobject_cast<GaleriaItemPedidoDialog*>(w); d && d->isVisible())
                         gallery = d;
                 return gallery && !gallery->isSlideLoading();
             });
             Opened o;
             o.dialog = gallery;
             o.primary = gallery ? gallery->fecharButton() : nullptr;
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Dados PIX do pedido"),
         [](Desk&, QWidget* host) {
             spawn(host, showPixPaymentDialog(host, payee(), 1287.5, false, QStringLiteral("55"), {}));
             return waitForDialog(QStringLiteral("Dados PIX do pedido"), QStringLiteral("Fechar"), QString(),
                                  true);
         }},
        {QStringLiteral("Dados da conta bancária"),
         [](Desk&, QWidget* host) {
             spawn(host, showBankPaymentDialog(host, payee(), {}));
             return waitForDialog(QStringLiteral("Dados da conta bancária"), QStringLiteral("Fechar"),
                                  QString(), true);
         }},
        {QStringLiteral("Tipo de comprovante"), receiptKind},
        {QStringLiteral("Adicionar comprovante"),
         [](Desk& desk, QWidget* host) {
             const Opened kind = receiptKind(desk, host);
             test::click(kind.primary);
             return waitForDialog(QStringLiteral("Adicionar comprovante"),
                                  QStringLiteral("Carregar arquivo (PDF/Foto)"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir comprovante"),
         [](Desk& desk, QWidget* host) {
             OrderAttachmentsSheet* sheet = receipts(desk, host);
             spawn(sheet, sheet->deleteAttachment(sheet->attachments().first()));
             Opened o = waitForDialog(QStringLiteral("Excluir comprovante"), {}, QStringLiteral("Cancelar"));
             // It deletes a file, and nothing typed guards it.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Comprovante em foto"),
         [](Desk& desk, QWidget* host) {
             OrderAttachmentsSheet* sheet = receipts(desk, host);
             spawn(sheet, sheet->openAttachment(sheet->attachments().last()));
             Opened o = waitForDialog(QStringLiteral("foto_balanca_55.jpg"), QStringLiteral("Fechar"),
                                      QStringLiteral("Fechar"));
             // The photo's dialog goes by its name: its title is the file's.
             if (o.dialog && o.dialog->objectName() != QLatin1String("attachmentImageDialog"))
                 return Opened{};
             return o;
         }},
        {QStringLiteral("Anexo PDF"),
         [](Desk& desk, QWidget* host) {
             // A PDF receipt opens in the program's own preview, titled by its file's name (a
             // nameless one by "Anexo PDF"); its way out only closes it.
             OrderAttachmentsSheet* sheet = receipts(desk, host);
             spawn(sheet, sheet->openAttachment(sheet->attachments().first()));
             return detailedPdf(QStringLiteral("comprovante_pix_55.pdf"));
         }},
        {QStringLiteral("Carregando imagem"),
         [](Desk& desk, QWidget* host) {
             OrderAttachmentsSheet* sheet = receipts(desk, host);
             desk.holdPhoto = true;
             spawn(sheet, sheet->openAttachment(sheet->attachments().last()));
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("attachmentBusy"));
             // The server holds the photo; the desk lets it go when it closes.
             (void)test::waitFor([&] { return desk.fx.server.heldCount() == 1; });
             // Nothing to press: the photo's arrival closes it.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Nova despesa - categoria"),
         [](Desk& desk, QWidget* host) { return expenseWizard(desk, host, {}); }},
        {QStringLiteral("Nova despesa - subtipo"),
         [](Desk& desk, QWidget* host) { return expenseWizard(desk, host, internetBill); }},
        {QStringLiteral("Nova despesa - configuração"),
         [](Desk& desk, QWidget* host) { return expenseWizard(desk, host, glovesForStock); }},
        {QStringLiteral("Nova despesa - valor"),
         [](Desk& desk, QWidget* host) {
             return expenseWizard(desk, host, [](NovaDespesaWizardDialog* w) {
                 internetBill(w);
                 next(w);
             });
         }},
        {QStringLiteral("Nova despesa - itens"),
         [](Desk& desk, QWidget* host) {
             return expenseWizard(desk, host, [](NovaDespesaWizardDialog* w) {
                 glovesForStock(w);
                 next(w);
             });
         }},
        {QStringLiteral("Nova despesa - dados e confirmação"),
         [](Desk& desk, QWidget* host) {
             return expenseWizard(desk, host, [](NovaDespesaWizardDialog* w) {
                 internetBill(w);
                 next(w);
                 if (auto* valor = w->findChild<QLineEdit*>(QStringLiteral("novaDespesaValor"))) {
                     test::click(valor);
                     QTest::keyClicks(valor, QStringLiteral("129,90"));
                 }
                 next(w);
             });
         }},
    };
    return all;
}

// The month's quantities as the quantity button pushes them over the window, read.
FilteredOrderQuantityScreen* monthQuantities(Desk& desk, QWidget* host) {
    FilteredOrderQuantityInputs inputs;
    inputs.start = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    inputs.end = QDateTime(QDate(2026, 1, 31), QTime(23, 59));
    inputs.showProfit = true;
    QDialog* page = FilteredOrderQuantityScreen::push(host, *desk.orders, inputs);
    auto* screen = page ? page->findChild<FilteredOrderQuantityScreen*>() : nullptr;
    if (screen) (void)test::waitFor([screen] { return !screen->controller().state().loading; });
    return screen;
}

// The menu of `button` dropped under it, the keys on the button, if it is `name`; the button's own
// loop is no part of the check.
QMenu* dropFrom(QToolButton* button, const char* name) {
    if (!button || !button->isVisible() || !button->menu() ||
        button->menu()->objectName() != QLatin1String(name))
        return nullptr;
    button->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(button->window());
    button->setFocus(Qt::TabFocusReason);
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    return button->menu();
}

using MenuOpener = std::function<QMenu*(Desk&, QWidget*)>;

// The menus of the month's quantities and of the clients' gains, each opened as its button drops
// it.
const QList<QPair<QString, MenuOpener>>& menus() {
    static const QList<QPair<QString, MenuOpener>> all = {
        {QStringLiteral("Classificar lista"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             FilteredOrderQuantityScreen* screen = monthQuantities(desk, host);
             if (!screen) return nullptr;
             // Narrower than the wide layout (200 %) the sort is an entry of "Menu".
             auto* sort = screen->findChild<QToolButton*>(QStringLiteral("quantitySortMenu"));
             return sort && sort->isVisible()
                        ? dropFrom(sort, "quantitySortEntries")
                        : dropFrom(screen->findChild<QToolButton*>(QStringLiteral("quantityMenuButton")),
                                   "quantityMenuEntries");
         }},
        {QStringLiteral("Menu de filtros"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             // The narrow layout's "Menu", on a phone's width.
             host->resize(std::min(host->width(), 480), host->height());
             FilteredOrderQuantityScreen* screen = monthQuantities(desk, host);
             return screen ? dropFrom(screen->findChild<QToolButton*>(QStringLiteral("quantityMenuButton")),
                                      "quantityMenuEntries")
                           : nullptr;
         }},
        {QStringLiteral("Período dos ganhos"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             // The period is a menu in the narrow layout, chips in the wide one.
             host->resize(std::min(host->width(), 480), host->height());
             OrdersClientGainsTab::Services services;
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = new OrdersClientGainsTab(services, host);
             tab->resize(host->size());
             tab->show();
             (void)test::waitFor([tab] { return !tab->controller().state().loading; });
             return dropFrom(tab->findChild<QToolButton*>(QStringLiteral("gainsPeriodField")),
                             "gainsPeriodMenu");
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

}  // namespace test_orders_dialogs_keys_and_layout_detail

// The orders' NF-e issue, fiscal package, detailed PDF, signing session and its launcher, line
// photos, payout data and the supplier's and client's panels, and the supplies' new-expense wizard, opened
// over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no control
// cut or under another, no label cut, every control named, every Tab stop shows its ring in reading order,
// Enter presses its primary action and Escape answers it as its way out.
class OrdersDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_orders_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_orders_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_orders_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_orders_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    void everyMenuPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_orders_dialogs_keys_and_layout_detail::menus()));
    }
    void everyMenuPassesTheChecks() {
        namespace d = test_orders_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::menus().at(index);
        test::verifyMenuRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale, QString());
    }
};

VK_TEST_CLASS_IN_PARTS(OrdersDialogsKeysAndLayoutTest, 2)
#include "test_orders_dialogs_keys_and_layout.moc"
