#include "app/keys_and_layout_rows.h"
#include "core/auth/permission_service.h"
#include "core/auth/user_account.h"
#include "core/io/pending_io.h"
#include "domain/entities/material_item.h"
#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda.h"
#include "domain/entities/recuperado_venda_linha.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_novo_documento_dialog.h"
#include "presentation/features/materials/controller/price_table_editor.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/produtos_recuperados/view/recuperado_adicionar_item_dialog.h"
#include "presentation/features/produtos_recuperados/view/recuperado_imagem_picker.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/view/recuperados_movimentacoes_tab.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/utils/perfil_editor_rules.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/features/user_management/view/user_account_form_dialog.h"
#include "presentation/features/user_management/view/user_editor_page.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_catalogue_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What the rows open their dialogs on: the fake server the users' and profiles' forms ask and
// the recovered products' catalogue (a recyclable product and a resale one with stock).
struct Desk {
    test::DataSourceFixture fx;
    std::unique_ptr<UserManagementController> users;
    std::unique_ptr<PerfisPermissoesController> perfis;
    std::unique_ptr<ProdutosRecuperadosController> produtos;

    Desk() {
        fx.signIn();
        fx.server.onJson("GET", "/api/produtos-recuperados", 200,
                         R"([{"id":1,"codigo":"007","nome":"Motor de geladeira","unidade_medida":"KG",
                              "material_origem_id":3,"material_origem_nome":"Motores"},
                             {"id":2,"codigo":"A12","nome":"Big bag de ráfia reforçado","tipo_estoque":"REVENDA",
                              "estoque_proprio":5,"preco_sugerido":100,"preco_compra":40}])");
        users = std::make_unique<UserManagementController>(
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()));
        perfis = std::make_unique<PerfisPermissoesController>(
            std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        produtos = std::make_unique<ProdutosRecuperadosController>(*fx.dataSource);
        fx.server.onJson("GET", "/api/clientes*", 200, R"([{"id":15,"nome":"Ferro Velho São João"}])");
        fx.server.onJson("GET", "/api/clients*", 200, R"([{"id":15,"nome":"Ferro Velho São João"}])");
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/wikimedia/search*", 200, "[]");
    }
    ~Desk() {
        // A sale's detail kept back for its wait is answered now.
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        PermissionService::resetForTests();
    }
};

PriceTableRow row(const QString& code, const QString& name, double price) {
    PriceTableRow out;
    out.material.id = code;
    out.material.code = code;
    out.material.name = name;
    out.material.unit = QStringLiteral("KG");
    out.material.purchasePrice = price;
    out.key = code;
    out.startPrice = price;
    out.startText = QString::number(price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    out.text = out.startText;
    return out;
}

ProdutoRecuperado motor() {
    ProdutoRecuperado produto;
    produto.id = 4;
    produto.nome = QStringLiteral("Motor elétrico recondicionado");
    produto.codigo = QStringLiteral("MOT-4");
    produto.unidadeMedida = QStringLiteral("UN");
    produto.precoSugerido = 350.0;
    produto.estoqueProprio = 3;
    return produto;
}

template <class D>
Opened shown(D* dialog, const QString& primary, const QString& wayOut) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    // Its way out only rejects it, as Escape does.
    o.escapeRejects = true;
    return o;
}

// The recovered products' catalogue over the whole host window, once its products are read.
CatalogoTab* catalogueOn(Desk& desk, QWidget* host) {
    RecuperadosCatalogoServices services;
    services.produtos = desk.produtos.get();
    services.fetchMateriais = [](QString) -> QCoro::Task<QList<MaterialItem>> {
        co_return QList<MaterialItem>();
    };
    RecuperadosTabRights rights;
    rights.catalogoCadastrar = rights.catalogoEditar = rights.catalogoEstoque = rights.catalogoImagem = true;
    auto* column = new QVBoxLayout(host);
    auto* tab = new CatalogoTab(
        services, rights, [] {}, host);
    column->addWidget(tab);
    tab->show();
    (void)test::waitFor([tab] { return !tab->loading() && tab->produtos().size() == 2; });
    return tab;
}

// The catalogue's form for `produto` (none: a new one), as a card's click or "Novo Produto
// Recuperado" opens it.
RecuperadoProdutoFormDialog* productForm(Desk& desk, QWidget* host, std::optional<qint64> produto) {
    CatalogoTab* tab = catalogueOn(desk, host);
    std::optional<ProdutoRecuperado> edit;
    for (const ProdutoRecuperado& p : tab->produtos())
        if (produto && p.id == *produto) edit = p;
    tab->abrirFormulario(edit);
    RecuperadoProdutoFormDialog* form = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<RecuperadoProdutoFormDialog*>(w); f && f->isVisible()) form = f;
        return form != nullptr;
    });
    return form;
}

RecuperadoVenda venda() {
    RecuperadoVenda v;
    v.id = 318;
    v.nomeCliente = QStringLiteral("Reciclagem Conceição & Filhos Ltda.");
    v.total = 415.0;
    v.usuarioLogin = QStringLiteral("joão.balcão");
    v.criadoEm = QStringLiteral("2026-03-09T16:20:00");
    RecuperadoVendaItem motor;
    motor.produtoNome = QStringLiteral("Motor elétrico recondicionado");
    motor.quantidade = 1;
    motor.materialOrigemNome = QStringLiteral("Motores");
    motor.precoUnitario = 350.0;
    motor.valorTotal = 350.0;
    RecuperadoVendaItem bag;
    bag.produtoNome = QStringLiteral("Big bag de ráfia reforçado");
    bag.quantidade = 1;
    bag.precoUnitario = 65.0;
    bag.valorTotal = 65.0;
    v.itens = {motor, bag};
    return v;
}

// The recovered products' sales history over the whole host window, as the screen hosts it.
MovimentacoesTab* historyOn(Desk& desk, QWidget* host) {
    MovimentacoesServices services;
    services.produtos = desk.produtos.get();
    RecuperadosTabRights rights;
    rights.vendaCancelar = rights.vendaImprimir = true;
    auto* column = new QVBoxLayout(host);
    auto* tab = new MovimentacoesTab(services, rights, host);
    column->addWidget(tab);
    tab->show();
    return tab;
}

// The recovered products' sale tab over the whole host window, for a user who may sell and print,
// with `lines` products in its cart.
RecuperadosVendaTab* saleOn(Desk& desk, QWidget* host, int lines) {
    PermissionService::setFromLogin(false, {QStringLiteral("recuperados.gerenciar")}, true,
                                    QStringLiteral("user"));
    ProdutosRecuperadosServices services;
    services.produtos = desk.produtos.get();
    services.currentUser = [] {
        UserAccount user;
        user.id = 7;
        user.usuarioLogin = QStringLiteral("joão.balcão");
        return std::optional<UserAccount>(user);
    };
    SalesLocalDataSource* ds = desk.fx.dataSource.get();
    services.fetchClients = [ds] { return ds->fetchClientSummaries(std::nullopt, 500); };
    services.newAttemptKey = [] { return QStringLiteral("chave-1"); };
    auto* column = new QVBoxLayout(host);
    auto* tab = new RecuperadosVendaTab(services, host);
    column->addWidget(tab);
    tab->show();
    (void)test::waitFor([tab] { return tab->controller().state().produtos.size() == 2; });
    for (int i = 0; i < lines; ++i) {
        RecuperadoVendaLinha linha;
        linha.produto = motor();
        linha.quantidade = linha.pesoOrigem = 1;
        linha.precoUnitario = 350.0;
        tab->controller().adicionarLinha(linha);
    }
    return tab;
}

// The sale tab over the whole host window with a cart a big sale fills: a product of a long name
// priced R$ 1.234.567,50 eight hundred times (a total of R$ 987.654.000,00) and copper by the kg,
// so the cart's figures are as wide as they come and the name has to give way.
RecuperadosVendaTab* filledSaleOn(Desk& desk, QWidget* host) {
    RecuperadosVendaTab* tab = saleOn(desk, host, 0);
    RecuperadoVendaLinha motor;
    motor.produto = test_catalogue_dialogs_keys_and_layout_detail::motor();
    motor.produto.nome =
        QStringLiteral("Motor elétrico trifásico recondicionado de 15 cv com carcaça de ferro fundido");
    motor.quantidade = motor.pesoOrigem = 800;
    motor.precoUnitario = 1234567.50;
    tab->controller().adicionarLinha(motor);
    RecuperadoVendaLinha cobre;
    cobre.produto.id = 1;
    cobre.produto.codigo = QStringLiteral("007");
    cobre.produto.nome = QStringLiteral("Cobre mel recuperado de motor");
    cobre.produto.unidadeMedida = QStringLiteral("KG");
    cobre.quantidade = cobre.pesoOrigem = 12345.678;
    cobre.precoUnitario = 38.75;
    tab->controller().adicionarLinha(cobre);
    return tab;
}

// The PDF preview `title` names, once its pages are laid out: its way out only closes it, as
// Escape does.
Opened pdfPreview(const QString& title) {
    Opened o;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PdfPreviewScreen*>(w);
                p && p->isVisible() && p->windowTitle() == title)
                o.dialog = p;
        return o.dialog != nullptr;
    });
    auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
    if (!preview) return Opened{};
    (void)test::waitFor([preview] { return preview->view()->isReady(); });
    o.wayOut = preview->closeButton();
    o.escapeRejects = true;
    return o;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialogs of the price tables, of the recovered products' catalogue and sales, of the remote
// signatures and of the users and profiles, each opened over the host window as its screen opens
// it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Editar tabela"),
         [](Desk&, QWidget* host) {
             PriceTableEditorInput input;
             input.tableName = QStringLiteral("Tabela Sucateiros Região Sul");
             input.initialColor = QColor(0x43, 0xA0, 0x47);
             input.selectedColor = input.initialColor;
             input.rows = {row(QStringLiteral("COB1"), QStringLiteral("Cobre mel"), 38.5),
                           row(QStringLiteral("ALU1"), QStringLiteral("Alumínio latinha prensada"), 6.2),
                           row(QStringLiteral("MET1"), QStringLiteral("Metal amarelo (latão)"), 24.9)};
             return shown(new PriceTableEditorDialog(input, host), QStringLiteral("Salvar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Adicionar produto recuperado"),
         [](Desk&, QWidget* host) {
             auto* thumbnail = new QLabel(QStringLiteral("MOT"));
             thumbnail->setFixedSize(72, 72);
             return shown(new RecuperadoAdicionarItemDialog(motor(), thumbnail, host),
                          QStringLiteral("Adicionar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Novo documento remoto"),
         [](Desk&, QWidget* host) {
             return shown(new SigvelRemotoNovoDocumentoDialog(host), QStringLiteral("Gerar codigo"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Novo usuário"),
         [](Desk& desk, QWidget* host) {
             return shown(new UserAccountFormDialog(true, *desk.users, host), QStringLiteral("Cadastrar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar usuário"),
         [](Desk& desk, QWidget* host) {
             UserAccount account;
             account.id = 12;
             account.usuarioLogin = QStringLiteral("maria.conceicao");
             account.nomeCompleto = QStringLiteral("Maria da Conceição Souza");
             account.email = QStringLiteral("maria@ferrovelho.com.br");
             account.telefone = QStringLiteral("41999998888");
             Opened o = shown(new UserEditorPage(account, *desk.users, QStringLiteral("master"), host),
                              QStringLiteral("Salvar alterações"), QString());
             // Its way back to the list only rejects it, as Escape does.
             o.wayOut =
                 o.dialog ? o.dialog->findChild<QToolButton*>(QStringLiteral("userEditorVoltar")) : nullptr;
             return o;
         }},
        {QStringLiteral("Novo perfil"),
         [](Desk& desk, QWidget* host) {
             return shown(
                 new PerfilEditorDialog(*desk.perfis, perfil_editor::draftFor(std::nullopt, {}), host),
                 QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar perfil"),
         [](Desk& desk, QWidget* host) {
             PerfilResumo caixa;
             caixa.id = 4;
             caixa.codigo = QStringLiteral("caixa");
             caixa.nome = QStringLiteral("Caixa");
             caixa.sistema = true;
             const QStringList codes = {QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")};
             return shown(new PerfilEditorDialog(*desk.perfis, perfil_editor::draftFor(caixa, codes), host),
                          QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Perfil Coletas"),
         [](Desk& desk, QWidget* host) {
             PerfilResumo coletas;
             coletas.id = 9;
             coletas.codigo = QStringLiteral("coletas");
             coletas.nome = QStringLiteral("Coletas (motorista)");
             coletas.sistema = true;
             return shown(new PerfilEditorDialog(*desk.perfis, perfil_editor::draftFor(coletas, {}), host),
                          QString(), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Novo Produto Recuperado"),
         [](Desk& desk, QWidget* host) {
             RecuperadoProdutoFormDialog* form = productForm(desk, host, std::nullopt);
             Opened o;
             o.dialog = form;
             o.primary = form ? form->salvarButton() : nullptr;
             o.wayOut = form ? form->cancelarButton() : nullptr;
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Editar produto de revenda"),
         [](Desk& desk, QWidget* host) {
             RecuperadoProdutoFormDialog* form = productForm(desk, host, 2);
             Opened o;
             o.dialog = form;
             o.primary = form ? form->salvarButton() : nullptr;
             o.wayOut = form ? form->cancelarButton() : nullptr;
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Entrada de estoque"),
         [](Desk& desk, QWidget* host) {
             RecuperadoProdutoFormDialog* form = productForm(desk, host, 2);
             if (!form) return Opened{};
             test::click(form->entradaButton());
             return test::waitForDialog(QStringLiteral("Entrada de estoque"), QStringLiteral("Registrar"),
                                        QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Venda recuperada"),
         [](Desk&, QWidget* host) {
             // Its "Fechar" chooses nothing, as Escape does.
             return shown(new MovimentacaoDetalheDialog(venda(), true, true, host), QStringLiteral("Fechar"),
                          QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cancelar venda recuperada"),
         [](Desk& desk, QWidget* host) {
             historyOn(desk, host)->confirmarCancelamentoOperacao(318);
             // A question that undoes a sale has no default: Enter takes no action there.
             Opened o = test::waitForDialog(QStringLiteral("Cancelar operação"), QString(),
                                            QStringLiteral("Voltar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Cupom da venda recuperada"),
         [](Desk& desk, QWidget* host) {
             historyOn(desk, host)->visualizarCupomVenda(venda());
             return pdfPreview(QStringLiteral("Cupom — venda #318"));
         }},
        {QStringLiteral("Carregando venda recuperada"),
         [](Desk& desk, QWidget* host) {
             test::FakeResponse later = test::FakeResponse::json(200, "{}");
             later.held = true;
             desk.fx.server.on("GET", "/api/produtos-recuperados/vendas/318",
                               [later](const test::RecordedRequest&) { return later; });
             historyOn(desk, host)->abrirDetalhe(venda());
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("movimentacaoEspera"));
             if (o.dialog && o.dialog->windowTitle() != QLatin1String("Venda #318")) return Opened{};
             // The wait has no button: Enter takes nothing and Escape keeps it until the answer.
             o.enterTakesNothing = true;
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Selecionar cliente"),
         [](Desk& desk, QWidget* host) {
             saleOn(desk, host, 0)->selecionarCliente();
             return test::waitForDialog(QStringLiteral("Selecionar cliente"), QString(),
                                        QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Cancelar operação do carrinho"),
         [](Desk& desk, QWidget* host) {
             RecuperadosVendaTab* tab = saleOn(desk, host, 2);
             test::click(tab->cancelarButton());
             // A question that undoes a sale has no default: Enter takes no action there.
             Opened o = test::waitForDialog(QStringLiteral("Cancelar operação"), QString(),
                                            QStringLiteral("Voltar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Cupom da venda"),
         [](Desk& desk, QWidget* host) {
             desk.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, R"({"vendaId":41})");
             RecuperadosVendaTab* tab = saleOn(desk, host, 1);
             test::click(tab->finalizarButton());
             return test::waitForDialog(QStringLiteral("Cupom da venda"), QStringLiteral("Imprimir"),
                                        QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Origem da imagem"),
         [](Desk& desk, QWidget* host) {
             RecuperadoImagemServices services;
             ProdutosRecuperadosController* produtos = desk.produtos.get();
             services.searchWikimedia = [produtos](QString texto) {
                 return produtos->searchWikimedia(texto);
             };
             spawn(host, showRecuperadoImagemOrigemSheet(host, QStringLiteral("motor"), services),
                   [](const auto&) {});
             // Each tile picks its source; none is the default: Enter presses the focused tile.
             Opened o = test::waitForDialog(QStringLiteral("Origem da imagem"), QString(),
                                            QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Buscar no Wikimedia Commons"),
         [](Desk& desk, QWidget* host) {
             ProdutosRecuperadosController* produtos = desk.produtos.get();
             spawn(host,
                   showWikimediaRecuperadoDialog(
                       host, QStringLiteral("motor elétrico"),
                       [produtos](QString texto) { return produtos->searchWikimedia(texto); }),
                   [](const auto&) {});
             // Enter belongs to its search field; no button of the dialog takes it.
             Opened o = test::waitForDialog(QStringLiteral("Buscar no Wikimedia Commons"), QString(),
                                            QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Codigo gerado"),
         [](Desk&, QWidget* host) {
             return shown(
                 new SigvelCodigoGeradoDialog(QStringLiteral("Termo de responsabilidade — caçamba 14"),
                                              QStringLiteral("K7Q2-M9XD"), host),
                 QStringLiteral("Fechar"), QStringLiteral("Fechar"));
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

}  // namespace test_catalogue_dialogs_keys_and_layout_detail

// The dialogs of the price tables, the recovered products' catalogue and sales, the remote
// signatures and the users and profiles, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %,
// in both looks: each fits the screen, no control cut or under another, no label cut, every control named,
// every Tab stop shows its ring in reading order, Enter presses its primary action and Escape answers it as
// its way out.
class CatalogueDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_catalogue_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_catalogue_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_catalogue_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_catalogue_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    // The sale tab with the cart a big sale fills, judged as the page it is: its figures whole
    // (the painted lines' too), nothing cut or under another, every control named and reached.
    void aFilledCartPassesTheChecks_data() { test::addScaledRows({QStringLiteral("Carrinho cheio")}); }
    void aFilledCartPassesTheChecks() {
        namespace d = test_catalogue_dialogs_keys_and_layout_detail;
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::ScopedAppLook restore;
        test::applyLook(look);
        QWidget host;
        host.resize(test::windowAtScale(scale));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        RecuperadosVendaTab* tab = d::filledSaleOn(*m_desk, &host);
        QTRY_COMPARE(tab->linhasTable()->rowCount(), 2);
        test::settleLayouts(&host);
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        test::grabAtScale(&host, QStringLiteral("carrinho_cheio_%1_%2").arg(look).arg(scale), scale);
        const QStringList faults = test::pageFaults(&host, tab, test::windowAtScale(scale));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS_IN_PARTS(CatalogueDialogsKeysAndLayoutTest, 2)
#include "test_catalogue_dialogs_keys_and_layout.moc"
