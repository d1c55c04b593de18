#include "core/async/guarded_spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/ui/confirm_action_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/caixa/view/caixa_payment_receipt_offer.h"
#include "presentation/features/caixa/view/caixa_recebimento_detalhes_dialog.h"
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/clients/widgets/pagamento_picker_dialog.h"
#include "presentation/features/offline/view/offline_order_details_screen.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/offline/widgets/offline_pagamento_send_flow.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_qr_capture_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/running_task.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/written_pdf.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPointF>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantMap>

#include <functional>
#include <memory>

using namespace vk;

namespace test_payee_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::waitForDialog;

// The register's payees as the server lists them: one with a key and an account, one with a
// key only.
const QByteArray kPayees =
    R"({"data":[{"id":12,"nome_completo":"Ana Luíza Conceição","cpf_cnpj":"12345678909",
                 "telefone":"41999998888","chaves_pix":"ana@reciclagem.com.br","bancos":"Banco do Brasil",
                 "pix":[{"id":3,"chave_pix":"ana@reciclagem.com.br","tipo_chave_pix":"email"}],
                 "contas":[{"banco_nome":"Banco do Brasil","agencia":"1234","conta":"56789-0"}]},
                {"id":20,"nome_completo":"José da Conceição Ávila","cpf_cnpj":"98765432100",
                 "chaves_pix":"98765432100",
                 "pix":[{"id":8,"chave_pix":"98765432100","tipo_chave_pix":"cpf"}]}],
        "total_cadastros":57,"total_filtrados":2})";

// The phone's session of the QR capture (slashes escaped: a raw string holding two of them
// would end the line for moc).
const QByteArray kQrSession = "{\"token\":\"tk1\",\"url\":\"https:\\/\\/pix.exemplo.com.br\\/c\\/tk1\"}";

// A purchase kept on this machine while the server was out of reach.
Json queuedPurchase() {
    Json copper = Json::object();
    copper["material"] = "Cobre mel";
    copper["material_id"] = 1;
    copper["quantity"] = 12.5;
    copper["unitPrice"] = 38.5;
    copper["total"] = 481.25;
    Json aluminium = Json::object();
    aluminium["material"] = "Alumínio latinha prensada";
    aluminium["material_id"] = 2;
    aluminium["quantity"] = 40;
    aluminium["unitPrice"] = 6.5;
    aluminium["total"] = 260;
    Json purchase = Json::object();
    purchase["type"] = "purchase";
    purchase["supplier"] = "Ferro Velho Ávila";
    purchase["supplierId"] = 7;
    purchase["client_id"] = 7;
    purchase["total"] = 741.25;
    purchase["items"] = Json::array({copper, aluminium});
    purchase["timestamp"] = "2026-01-15T09:30:00.000";
    return purchase;
}

// What the rows open their dialogs on: the signed-in fake server, the public banks' list on it,
// and the offline store with one queued purchase and two payees (one waiting to be sent, one
// from the server).
struct Desk {
    test::DataSourceFixture fx;
    OfflineDatabase store{fx.home.file(QStringLiteral("offline.db"))};

    Desk() {
        fx.signIn();
        OfflineDatabase::setInstance(&store);
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        (void)test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                           fx.server.baseUrl()));
        fx.server.onJson("GET", "/api/banks/v1", 200,
                         R"([{"code":1,"name":"BCO DO BRASIL S.A.","fullName":"Banco do Brasil S.A."},
                             {"code":104,"name":"CAIXA ECONOMICA FEDERAL","fullName":"Caixa Econômica Federal"},
                             {"code":260,"name":"NU PAGAMENTOS - IP","fullName":"Nu Pagamentos S.A."}])");
        fx.server.onJson("GET", "/api/usuarios-pagamento", 200, kPayees);
        OfflineSupplierRow avila;
        avila.id = 7;
        avila.name = QStringLiteral("Ferro Velho Ávila");
        (void)test::await(store.replaceCatalog(
            {OfflineMaterialRow{1, QStringLiteral("COB"), QStringLiteral("Cobre mel"), QStringLiteral("KG"),
                                38.5, 9},
             OfflineMaterialRow{2, QStringLiteral("ALU"), QStringLiteral("Alumínio latinha prensada"),
                                QStringLiteral("KG"), 6.5, 9}},
            {avila}));
        (void)test::await(
            store.insertOrder(JsonObject(queuedPurchase()), 7, QStringLiteral("Ferro Velho Ávila"), 741.25));
        OfflinePagamentoService payees(nullptr, &store);
        OfflinePagamentoInput maria;
        maria.nomeCompleto = QStringLiteral("Maria da Conceição Souza");
        maria.cpfCnpj = QStringLiteral("52998224725");
        maria.paymentKind = OfflinePaymentKind::pix;
        maria.chavePix = QStringLiteral("maria@exemplo.com");
        maria.tipoChavePix = QStringLiteral("E-mail");
        (void)test::await(payees.createLocal(maria));
        OfflinePagamentoRecord jose;
        jose.id = 40;
        jose.nomeCompleto = QStringLiteral("JOSÉ LIMA ÁVILA");
        jose.paymentKind = OfflinePaymentKind::pix;
        jose.chavePix = QStringLiteral("11987654321");
        jose.tipoChavePix = QStringLiteral("Celular");
        (void)test::await(store.upsertPagamento(jose));
    }
    ~Desk() {
        // A read a row left waiting is answered, so nothing is pending when the server goes.
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        OfflineDatabase::setInstance(nullptr);
    }

    OfflineOrderRow queued() {
        const QList<OfflineOrderRow> orders = test::await(store.listOrders());
        return orders.isEmpty() ? OfflineOrderRow{} : orders.first();
    }
};

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialog of class D shown over the host, or null.
template <class D>
D* shown() {
    D* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

template <class D>
Opened opened(D* dialog, QAbstractButton* primary, QAbstractButton* wayOut, bool escapeRejects) {
    Opened o;
    o.dialog = dialog;
    o.primary = primary;
    o.wayOut = wayOut;
    o.escapeRejects = escapeRejects;
    return o;
}

PayeeRegisterUi::PixFormRequest pixRequest(bool editing) {
    PayeeRegisterUi::PixFormRequest r;
    r.cpfCnpj = QStringLiteral("12345678909");
    r.phone = QStringLiteral("41999998888");
    r.usuarioId = 12;
    r.editMode = editing;
    if (editing) {
        r.currentKey = QStringLiteral("ana@reciclagem.com.br");
        r.currentApiType = QStringLiteral("email");
    }
    return r;
}

// The payees' picker of the cashier's "Trocar" (a key or account of the payee) or of the
// order's payout (the beneficiary, filling a narrow window).
Opened payoutPicker(Desk& desk, QWidget* host, bool beneficiary) {
    PayeePayoutPickerConfig config;
    if (beneficiary) {
        config.title = QStringLiteral("Selecionar beneficiário");
        config.limit = 1000;
        config.includeAllPayments = true;
        config.emptyText = QStringLiteral("Nenhum beneficiário encontrado.");
        config.noNameText = QStringLiteral("Beneficiário sem nome");
        config.totalLabel = QStringLiteral(" (total cadastros: ");
        config.fullScreenWhenNarrow = true;
    } else {
        config.title = QStringLiteral("Quem receberá o pagamento");
    }
    spawn(host, showPayeePayoutPicker(host, desk.fx.dataSource.get(), config),
          [](std::optional<QVariantMap>) {});
    auto* dialog = shown<PayeePayoutPickerDialog>();
    if (!dialog) return {};
    (void)test::waitFor([dialog] {
        return !dialog->controller().state().loading && !dialog->controller().visibleRows().isEmpty();
    });
    return opened(dialog, nullptr, buttonTitled(dialog, QStringLiteral("Cancelar")), true);
}

// The payee register of the offline mode, as its shell opens it (a page of its own) or as the
// offline purchase opens it for a supplier (choosing links the payee).
Opened offlineRegister(QWidget* host, std::optional<qint64> supplierId) {
    spawn(host, openOfflinePaymentCadastro(host, supplierId, [](const OfflinePagamentoRecord&) {}),
          [](std::optional<OfflinePagamentoRecord>) {});
    auto* page = shown<OfflinePaymentCadastroScreen>();
    if (!page) return {};
    (void)test::waitFor([page] { return !page->isLoading() && page->payees().size() == 2; });
    return opened(page, nullptr, nullptr, false);
}

// Ana's sheet in the payee register, placed in the host as the register shows it, her photo, a
// document, a key and an account read from the server.
UserDetailSheet* anaSheet(Desk& desk, QWidget* host) {
    const QByteArray ana =
        R"({"data":{"id":12,"nome_completo":"ANA LUÍZA CONCEIÇÃO","cpf_cnpj":"12345678909",)"
        R"("telefone":"41999998888","foto_url":"","pix":[{"id":3,"chave_pix":"ana@reciclagem.com.br",)"
        R"("tipo_chave_pix":"email","principal":true}],"contas":[{"id":5,"banco_nome":"Banco do Brasil",)"
        R"("agencia":"1234","conta":"56789-0"}]}})";
    desk.fx.server.onJson("GET", "/api/usuarios-pagamento/12", 200, ana);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new UserDetailSheet(
        *desk.fx.dataSource, JsonObject::parse(ana).object("data"), false, false, [] {}, [] { return true; },
        host);
    column->addWidget(sheet);
    sheet->show();
    (void)test::waitFor([sheet] { return !sheet->showsBusy(); });
    return sheet;
}

// A question of Ana's sheet, asked by the sheet's own action: `ask` starts it on the sheet's
// controller. Each removes something: Enter takes no action, "Cancelar" is the way out.
Opened sheetQuestion(Desk& desk, QWidget* host, const QString& title,
                     const std::function<OwnedTask<void>(UserDetailSheetController&)>& ask) {
    UserDetailSheet* sheet = anaSheet(desk, host);
    spawn(&sheet->controller(), ask(sheet->controller()));
    Opened o = waitForDialog(title, QString(), QStringLiteral("Cancelar"));
    o.enterTakesNothing = true;
    return o;
}

// A one-page bank receipt as a PDF, with a line of text.
QByteArray receiptPdf() {
    return test::writtenPdf({QStringLiteral("Comprovante PIX — venda 4022")});
}

// A phone's photo of a paper receipt, taller than any window, as a PNG.
QByteArray receiptPhoto() {
    QImage photo(1200, 1600, QImage::Format_RGB32);
    photo.fill(QColor(0xF4, 0xF1, 0xE8));
    {
        QPainter painter(&photo);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QPointF(80, 120), QStringLiteral("Recibo de depósito — Ávila"));
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return out;
}

// The details of sale 4022 as the receivables' "Detalhes" opens them, a PDF proof on its first
// part and a photo on its second, and "Ver comprovante" of part `parte` pressed. The photo's read
// is kept back when `holdPhoto`, so its notice stays up. Part 0: none pressed.
CaixaRecebimentoDetalhesDialog* proofOpened(Desk& desk, QWidget* host, int parte, bool holdPhoto) {
    desk.fx.server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 200, R"({
        "clientName":"Reciclagem Conceição & Ávila Ltda.","valorRecebido":300,"valorPendente":0,
        "summary":[{"method":"PIX","count":2}],
        "partes":[{"parte":1,"method":"PIX","methodKey":"pix","value":179.5,"dateTime":"2026-01-12T09:05:00",
                   "comprovante":{"name":"recibo.pdf","url":""}},
                  {"parte":2,"method":"PIX","methodKey":"pix","value":120.5,"dateTime":"2026-01-13T15:40:00",
                   "comprovante":{"name":"deposito_avila.png","url":""}}]})");
    desk.fx.server.on("GET", "/api/orders/4022/attachments/content",
                      [holdPhoto](const test::RecordedRequest& r) {
                          if (r.query.queryItemValue(QStringLiteral("name")) == u"recibo.pdf")
                              return test::FakeResponse{200, receiptPdf(), "application/pdf"};
                          test::FakeResponse photo{200, receiptPhoto(), "image/png"};
                          photo.held = holdPhoto;
                          return photo;
                      });
    spawn(host, showCaixaRecebimentoDetalhesDialog(host, *desk.fx.dataSource, 91, QStringLiteral("4022")),
          [] {});
    auto* dialog = shown<CaixaRecebimentoDetalhesDialog>();
    if (!dialog) return nullptr;
    (void)test::waitFor([dialog] { return dialog->controller().state().details.has_value(); });
    if (parte == 0) return dialog;
    auto* card = dialog->findChild<QWidget*>(QStringLiteral("detalhesParte_%1").arg(parte));
    auto* view = card ? card->findChild<QToolButton*>(QStringLiteral("parteVer")) : nullptr;
    if (!view) return nullptr;
    test::click(view);
    return dialog;
}

// The details of sale 4022 with its proofs, as proofOpened shows them, and "Excluir" of part
// `parte`'s proof pressed.
CaixaRecebimentoDetalhesDialog* proofRemoved(Desk& desk, QWidget* host, int parte) {
    CaixaRecebimentoDetalhesDialog* dialog = proofOpened(desk, host, 0, false);
    auto* card =
        dialog ? dialog->findChild<QWidget*>(QStringLiteral("detalhesParte_%1").arg(parte)) : nullptr;
    auto* remove = card ? card->findChild<QToolButton*>(QStringLiteral("parteExcluir")) : nullptr;
    if (!remove) return nullptr;
    test::click(remove);
    return dialog;
}

// The PDF preview titled `title`, once its pages are laid out: its way out only closes it, as
// Escape does.
Opened pdfTitled(const QString& title) {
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
    o.wayOut = preview->closeButton();
    o.escapeRejects = true;
    return o;
}

// The visible dialog under the host named `name`, or null.
QDialog* shownNamed(const QString& name) {
    QDialog* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    });
    return found;
}

// Ana's document `name` opened from her sheet by its "Visualizar (auditado)": the server sends
// its file as `type`.
void sheetDocument(Desk& desk, QWidget* host, const QString& name, const QByteArray& type,
                   const QByteArray& bytes) {
    desk.fx.server.on("GET", "/api/usuarios-pagamento/documentos/31/conteudo",
                      [type, bytes](const test::RecordedRequest&) {
                          return test::FakeResponse{200, bytes, type};
                      });
    UserDetailSheet* sheet = anaSheet(desk, host);
    Json documento = Json::object();
    documento["id"] = 31;
    documento["nome_original"] = json::fromQString(name);
    documento["tipo"] = "RG";
    documento["content_type"] = json::fromQString(QString::fromLatin1(type));
    spawn(&sheet->controller(), sheet->controller().abrirDocumento(JsonObject(documento)));
}

// The dialogs of the payee register's keys and accounts, of the clients' payee link, of the
// offline mode's register, order and send, and of the cash desk's receipts, each opened over
// the host window as the program opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Adicionar conta bancária"),
         [](Desk& desk, QWidget* host) {
             spawn(host, showContaFormDialog(host, *desk.fx.dataSource), [](std::optional<JsonObject>) {});
             Opened o = waitForDialog(QStringLiteral("Adicionar conta bancária"), QStringLiteral("Adicionar"),
                                      QStringLiteral("Cancelar"));
             if (auto* form = qobject_cast<ContaFormDialog*>(o.dialog.data()))
                 (void)test::waitFor([form] { return !form->loading(); });
             return o;
         }},
        {QStringLiteral("Adicionar chave PIX"),
         [](Desk& desk, QWidget* host) {
             spawn(host, showPixFormDialog(host, *desk.fx.dataSource, pixRequest(false)),
                   [](std::optional<JsonObject>) {});
             return waitForDialog(QStringLiteral("Adicionar chave PIX"), QStringLiteral("Adicionar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar chave PIX"),
         [](Desk& desk, QWidget* host) {
             spawn(host, showPixFormDialog(host, *desk.fx.dataSource, pixRequest(true)),
                   [](std::optional<JsonObject>) {});
             return waitForDialog(QStringLiteral("Editar chave PIX"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Capturar chave PIX via QR Code"),
         [](Desk& desk, QWidget* host) {
             desk.fx.server.onJson(
                 "POST", "/api/sessao-clientes", 201,
                 "{\"token\":\"tk1\",\"url\":\"https:\\/\\/pix.exemplo.com.br\\/c\\/tk1\"}");
             desk.fx.server.onJson("GET", "/api/sessao-clientes/tk1", 200, R"({"status":"PENDENTE"})");
             desk.fx.server.onJson("POST", "/api/sessao-clientes/tk1/cancelar", 200, "{}");
             spawn(host, showPixQrCaptureDialog(QStringLiteral("12345678909"), host, *desk.fx.dataSource, 12),
                   [](std::optional<PixQrCaptureResult>) {});
             Opened o = waitForDialog(QStringLiteral("Capturar chave PIX via QR Code"), QString(),
                                      QStringLiteral("Cancelar solicitacao"));
             if (auto* capture = qobject_cast<PixQrCaptureDialog*>(o.dialog.data()))
                 (void)test::waitFor([capture] { return !capture->urlLabel()->text().isEmpty(); });
             return o;
         }},
        {QStringLiteral("Chave PIX recebida"),
         [](Desk& desk, QWidget* host) {
             desk.fx.server.onJson("POST", "/api/sessao-clientes", 201, kQrSession);
             desk.fx.server.onJson(
                 "GET", "/api/sessao-clientes/tk1", 200,
                 R"({"status":"CONCLUIDA","valor_recebido":"ana@reciclagem.com.br","tipo_chave_pix":"email"})");
             desk.fx.server.onJson(
                 "POST", "/api/usuarios-pagamento/12/pix", 201,
                 R"({"data":{"id":12,"nome_completo":"ANA LUÍZA CONCEIÇÃO","cpf_cnpj":"12345678909",
                             "pix":[{"id":55,"chave_pix":"ana@reciclagem.com.br","tipo_chave_pix":"email"}]},
                     "pix_id":55})");
             spawn(host, showPixQrCaptureDialog(QStringLiteral("12345678909"), host, *desk.fx.dataSource, 12),
                   [](std::optional<PixQrCaptureResult>) {});
             // The phone sent the key: the capture asks whether it becomes the main one.
             return waitForDialog(QStringLiteral("Chave PIX recebida"),
                                  QStringLiteral("Sim, definir como padrao"),
                                  QStringLiteral("Nao, apenas cadastrar"));
         }},
        {QStringLiteral("Buscar endereço (sem CEP)"),
         [](Desk&, QWidget* host) {
             AddressFreeTextSearchController::Search search =
                 [](QString) -> QCoro::Task<QList<endereco::ViaCepResult>> {
                 endereco::ViaCepResult flores;
                 flores.cep = QStringLiteral("80010000");
                 flores.logradouro = QStringLiteral("Rua das Flores");
                 flores.bairro = QStringLiteral("Centro");
                 flores.localidade = QStringLiteral("Curitiba");
                 flores.uf = QStringLiteral("PR");
                 endereco::ViaCepResult conceicao;
                 conceicao.cep = QStringLiteral("81520260");
                 conceicao.logradouro = QStringLiteral("Rua Conceição das Flores Ávila");
                 conceicao.bairro = QStringLiteral("Jardim das Américas");
                 conceicao.localidade = QStringLiteral("Curitiba");
                 conceicao.uf = QStringLiteral("PR");
                 co_return QList<endereco::ViaCepResult>{flores, conceicao};
             };
             spawn(host, showAddressFreeTextSearchDialog(host, QStringLiteral("Rua das Flores"), search),
                   [](std::optional<endereco::ViaCepResult>) {});
             auto* dialog = shown<AddressFreeTextSearchDialog>();
             if (!dialog) return Opened{};
             (void)test::waitFor([dialog] { return dialog->results()->count() == 2; });
             return opened(dialog, nullptr, dialog->cancelar(), true);
         }},
        {QStringLiteral("Quem receberá o pagamento"),
         [](Desk& desk, QWidget* host) { return payoutPicker(desk, host, false); }},
        {QStringLiteral("Selecionar beneficiário"),
         [](Desk& desk, QWidget* host) { return payoutPicker(desk, host, true); }},
        {QStringLiteral("Selecionar PIX ou conta"),
         [](Desk&, QWidget* host) {
             spawn(
                 host,
                 showPayeeOptionDialog(host, QStringLiteral("Selecionar PIX ou conta de Ana Luíza Conceição"),
                                       {PayeeOptionEntry{QStringLiteral("PIX: ana@reciclagem.com.br"), true},
                                        PayeeOptionEntry{QStringLiteral("Conta: Banco do Brasil 56789-0")}},
                                       true),
                 [](PayeeOptionAnswer) {});
             return opened(shown<PayeeOptionDialog>(), nullptr, nullptr, false);
         }},
        {QStringLiteral("Selecionar cadastro de pagamento"),
         [](Desk& desk, QWidget* host) {
             spawn(host, showPagamentoPickerDialog(host, *desk.fx.dataSource, 12),
                   [](std::optional<qint64>) {});
             auto* dialog = shown<PagamentoPickerDialog>();
             if (!dialog) return Opened{};
             (void)test::waitFor([dialog] { return dialog->optionsView()->model()->rowCount() == 2; });
             return opened(dialog, nullptr, dialog->cancelButton(), true);
         }},
        {QStringLiteral("Cadastro PIX - Conta offline"),
         [](Desk&, QWidget* host) { return offlineRegister(host, std::nullopt); }},
        {QStringLiteral("Cadastro PIX - Conta offline, vincular"),
         [](Desk&, QWidget* host) { return offlineRegister(host, 7); }},
        {QStringLiteral("Pedido offline"),
         [](Desk& desk, QWidget* host) {
             auto* details = new OfflineOrderDetailsScreen(
                 desk.queued(), [] {}, [] {}, &desk.store, host);
             details->setAttribute(Qt::WA_DeleteOnClose);
             details->open();
             (void)test::waitFor([details] { return !details->isLoading(); });
             return opened(details, nullptr, nullptr, false);
         }},
        {QStringLiteral("Confirmação de segurança offline"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   pedirCodigoDesafioCadastroSimilar(
                       host, QStringLiteral("482913"),
                       {QVariantMap{
                            {QStringLiteral("nome_completo"), QStringLiteral("MARIA DA CONCEIÇÃO SOUZA")},
                            {QStringLiteral("cpf_cnpj"), QStringLiteral("52998224725")}},
                        QVariantMap{{QStringLiteral("nome_completo"), QStringLiteral("MARIA C. SOUZA")}}},
                       QStringLiteral(
                           "Encontramos cadastros online parecidos com este. Confira antes de enviar.")),
                   [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Confirmação de segurança"),
                                  QStringLiteral("Confirmar e enviar"), QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Detalhes do recebimento"),
         [](Desk& desk, QWidget* host) {
             desk.fx.server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 200, R"({
                 "clientName":"Reciclagem Conceição & Ávila Ltda.","valorRecebido":179.5,"valorPendente":120.5,
                 "summary":[{"method":"PIX","count":1},{"method":"Cartão","count":1}],
                 "partes":[{"parte":1,"method":"PIX","methodKey":"pix","value":179.5,
                            "dateTime":"2026-01-12T09:05:00","accountName":"Maria da Conceição","note":"sinal",
                            "comprovante":{"name":"recibo.pdf","url":""}},
                           {"parte":2,"method":"Cartão","value":120.5,"dateTime":"","previsto":true}]})");
             spawn(host,
                   showCaixaRecebimentoDetalhesDialog(host, *desk.fx.dataSource, 91, QStringLiteral("4022")),
                   [] {});
             auto* dialog = shown<CaixaRecebimentoDetalhesDialog>();
             if (!dialog) return Opened{};
             (void)test::waitFor([dialog] { return !dialog->controller().state().loading; });
             // "Fechar" is its one action; Escape closes it as well.
             return opened(dialog, buttonTitled(dialog, QStringLiteral("Fechar")), nullptr, true);
         }},
        {QStringLiteral("Comprovante em PDF"),
         [](Desk& desk, QWidget* host) {
             if (!proofOpened(desk, host, 1, false)) return Opened{};
             return pdfTitled(QStringLiteral("recibo.pdf"));
         }},
        {QStringLiteral("Carregando comprovante"),
         [](Desk& desk, QWidget* host) {
             if (!proofOpened(desk, host, 2, true)) return Opened{};
             Opened o;
             o.dialog = shownNamed(QStringLiteral("detalhesImageBusy"));
             // The notice has no button: Enter takes nothing and Escape keeps it until the photo comes.
             o.enterTakesNothing = true;
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Comprovante em imagem"),
         [](Desk& desk, QWidget* host) {
             if (!proofOpened(desk, host, 2, false)) return Opened{};
             QDialog* viewer = shownNamed(QStringLiteral("comprovanteImageViewer"));
             // "Fechar" is its one action; Escape closes it as well.
             return opened(viewer, buttonTitled(viewer, QStringLiteral("Fechar")), nullptr, true);
         }},
        {QStringLiteral("Excluir comprovante do recebimento"),
         [](Desk& desk, QWidget* host) {
             if (!proofRemoved(desk, host, 2)) return Opened{};
             Opened o = waitForDialog(QStringLiteral("Excluir comprovante"), {}, QStringLiteral("Cancelar"));
             // It deletes a file, and nothing typed guards it.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Abrir pedido no caixa"),
         [](Desk&, QWidget* host) {
             spawn(host, showCupomScanToCaixaDialog(host), [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Abrir pedido no caixa"), QStringLiteral("Abrir pagamento"),
                                  QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Imprimir cupom"),
         [](Desk& desk, QWidget* host) {
             CaixaPaymentReceiptInputs inputs;
             inputs.orderNumber = QStringLiteral("4022");
             spawn(host, offerCaixaPaymentReceiptPrint(host, inputs, *desk.fx.dataSource), [] {});
             return waitForDialog(QStringLiteral("Imprimir cupom"), QStringLiteral("Imprimir"),
                                  QStringLiteral("Não"));
         }},
        {QStringLiteral("Preparando cupom"),
         [](Desk& desk, QWidget* host) {
             // The order's read is kept back, so the notice stays while the receipt is built.
             desk.fx.server.on("GET", "/api/orders/4022", [](const test::RecordedRequest&) {
                 test::FakeResponse r = test::FakeResponse::json(200, R"({"numero":"4022"})");
                 r.held = true;
                 return r;
             });
             CaixaPaymentReceiptInputs inputs;
             inputs.orderNumber = QStringLiteral("4022");
             spawn(host, offerCaixaPaymentReceiptPrint(host, inputs, *desk.fx.dataSource), [] {});
             const Opened question =
                 waitForDialog(QStringLiteral("Imprimir cupom"), QStringLiteral("Imprimir"), QString());
             if (!question.primary) return Opened{};
             test::click(question.primary);
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("caixaReceiptBusy"));
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Remover foto"),
         [](Desk& desk, QWidget* host) {
             return sheetQuestion(desk, host, QStringLiteral("Remover foto"),
                                  [](UserDetailSheetController& c) { return c.removeFoto(); });
         }},
        {QStringLiteral("Excluir documento"),
         [](Desk& desk, QWidget* host) {
             return sheetQuestion(
                 desk, host, QStringLiteral("Excluir documento"), [](UserDetailSheetController& c) {
                     return c.deleteDocumento(
                         JsonObject::parse(R"({"id":31,"nome_original":"rg_ana.pdf","tipo":"RG"})"));
                 });
         }},
        {QStringLiteral("Documento do beneficiário"),
         [](Desk& desk, QWidget* host) {
             sheetDocument(desk, host, QStringLiteral("rg_ana_conceição.png"), "image/png", receiptPhoto());
             // "Fechar" is its one action; Escape answers as it does.
             return waitForDialog(QStringLiteral("rg_ana_conceição.png"), QStringLiteral("Fechar"),
                                  QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Documento do beneficiário em PDF"),
         [](Desk& desk, QWidget* host) {
             sheetDocument(desk, host, QStringLiteral("comprovante_endereço.pdf"), "application/pdf",
                           receiptPdf());
             return pdfTitled(QStringLiteral("comprovante_endereço.pdf"));
         }},
        {QStringLiteral("Remover conta bancária"),
         [](Desk& desk, QWidget* host) {
             return sheetQuestion(desk, host, QStringLiteral("Remover conta bancária"),
                                  [](UserDetailSheetController& c) { return c.deleteConta(5); });
         }},
        {QStringLiteral("Remover chave PIX"),
         [](Desk& desk, QWidget* host) {
             return sheetQuestion(desk, host, QStringLiteral("Remover chave PIX"),
                                  [](UserDetailSheetController& c) { return c.deletePix(3); });
         }},
        {QStringLiteral("Cadastro com dados incompletos"),
         [](Desk&, QWidget* host) {
             spawn(host, confirmarAvisoDadosIncompletosProximoPagamento(host, true, true), [](bool) {});
             return waitForDialog(QStringLiteral("Cadastro com dados incompletos"),
                                  QStringLiteral("Salvar assim mesmo"), QStringLiteral("Voltar e completar"));
         }},
        {QStringLiteral("Cadastro sem endereço"),
         [](Desk&, QWidget* host) {
             // The new payee's form asks this as it saves one without an address; the form's save
             // needs the whole register behind it, so the row asks the house question with the
             // form's own title and text (the keys and the layout are the helper's).
             spawn(host,
                   showConfirmActionDialog(
                       host, QStringLiteral("Cadastro sem endereço"),
                       QStringLiteral("Você não informou o endereço deste beneficiário. Ele poderá ser "
                                      "completado depois no cadastro."),
                       QStringLiteral("Criar assim mesmo"), QStringLiteral("Voltar e preencher")),
                   [](bool) {});
             return waitForDialog(QStringLiteral("Cadastro sem endereço"),
                                  QStringLiteral("Criar assim mesmo"), QStringLiteral("Voltar e preencher"));
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays, with the scales
// where they show. A failing row of theirs is an expected failure that prints the faults; one that
// passes fails, to take the dialog off the list. The list only shrinks.
test::KnownFault knownFaults(const QString& dialog) {
    static const QHash<QString, test::KnownFault> known = {};
    return known.value(dialog);
}

}  // namespace test_payee_dialogs_keys_and_layout_detail

// The payee register's key and account dialogs, its address search and payout pickers, the
// clients' payee link, the offline register, order details and security code, and the cash
// desk's receipt details, code entry and receipt offer, opened over a window of a 1366 x 768
// screen at 100, 150 and 200 %, in both looks: each fits the screen, no control cut or under
// another, no label cut, every control named, every Tab stop shows its ring in reading order,
// Enter presses its primary action and Escape answers it as its way out.
class PayeeDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_payee_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_payee_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_payee_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_payee_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    // The receipt's code typed (or read) into "Abrir pedido no caixa" and Enter: the payment opens
    // for that code, once.
    void enterInTheCodeFieldOpensThePayment() {
        QWidget host;
        host.resize(test::windowAtScale(100));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto running = test::startTask(showCupomScanToCaixaDialog(&host));
        CupomScanToCaixaDialog* dialog =
            test_payee_dialogs_keys_and_layout_detail::shown<CupomScanToCaixaDialog>();
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QSignalSpy accepted(dialog, &QDialog::accepted);
        test::typeText(dialog->field(), QStringLiteral(" 4000 "));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, std::optional<QString>(QStringLiteral("4000")));
        QCOMPARE(accepted.count(), 1);
    }

    // In the clients' payee link the arrows reach a payee and Enter chooses it, as a click does.
    void enterOnAPayeeChoosesIt() {
        QWidget host;
        host.resize(test::windowAtScale(100));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto running =
            test::startTask(showPagamentoPickerDialog(&host, *m_desk->fx.dataSource, std::nullopt));
        auto* dialog = test_payee_dialogs_keys_and_layout_detail::shown<PagamentoPickerDialog>();
        QVERIFY(dialog);
        QVERIFY(test::waitFor([dialog] { return dialog->optionsView()->model()->rowCount() == 2; }));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QListView* list = dialog->optionsView();
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, std::optional<qint64>(20));
    }

    // Escape on "Capturar chave PIX via QR Code" cancels the request as "Cancelar solicitacao"
    // does: the phone's session is closed on the server and no key is answered.
    void escapeCancelsTheQrRequest() {
        test::FakeApiServer& server = m_desk->fx.server;
        server.onJson("POST", "/api/sessao-clientes", 201,
                      test_payee_dialogs_keys_and_layout_detail::kQrSession);
        server.onJson("GET", "/api/sessao-clientes/tk1", 200, R"({"status":"PENDENTE"})");
        server.onJson("POST", "/api/sessao-clientes/tk1/cancelar", 200, "{}");
        QWidget host;
        host.resize(test::windowAtScale(100));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto running = test::startTask(
            showPixQrCaptureDialog(QStringLiteral("12345678909"), &host, *m_desk->fx.dataSource, 12));
        auto* dialog = test_payee_dialogs_keys_and_layout_detail::shown<PixQrCaptureDialog>();
        QVERIFY(dialog);
        QVERIFY(
            test::waitFor([&] { return !server.requestsTo("GET", "/api/sessao-clientes/tk1").isEmpty(); }));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!running->result->has_value());
        QCOMPARE(server.requestsTo("POST", "/api/sessao-clientes/tk1/cancelar").size(), 1);
    }
};

VK_TEST_CLASS_IN_PARTS(PayeeDialogsKeysAndLayoutTest, 6)
#include "test_payee_dialogs_keys_and_layout.moc"
