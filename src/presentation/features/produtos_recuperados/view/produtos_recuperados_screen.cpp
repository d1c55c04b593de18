/*
 * Shows the store of recovered goods as a set of tabs chosen from the user's rights, and runs the
 * sale tab itself. In the sale tab, clicks call the controller, its stateChanged signal runs
 * render(), and render() copies the controller's state into the widgets; the tab keeps only copies
 * of the lists it last painted. Dialogs, printing and the receipt preview are coroutines started
 * with spawn, and their answers come back in callbacks. The screen hands its services to the tabs
 * through factories, and the catalogue tab gets a callback that reloads the sale tab's products.
 */
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/widgets/missing_wiring.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/view/recuperado_adicionar_item_dialog.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/features/produtos_recuperados/view/recuperados_produtos_lista.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/cupom/cupom_service.h"
#include "utils/coupon_pdf.h"
#include "utils/user_facing_error.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace vk {

namespace recuperados_screen_detail {

// Passed to the snack bar for successes only; other messages pass no colour at all.
const QColor kSucesso(46, 125, 50);

// Takes the place of a history or catalogue tab for which the services give no builder. The
// factories pass a null parent.
QWidget* placeholder(const QString& title, QWidget* parent) {
    return missingWiringPanel(QStringLiteral("aba ") + title + QStringLiteral(" dos produtos recuperados"),
                              parent);
}

// The client list as read: one that could not be read is a failure, never an empty list.
QCoro::Task<ReadResult<QList<ContactSummary>>> clientes(
    std::function<QCoro::Task<QList<ContactSummary>>()> fetch) {
    // The co_await sits inside the try, so an error raised when the read resumes is caught as well
    // as one thrown by the call itself. `fetch` is a by-value parameter, kept in the coroutine's
    // frame for as long as the read is suspended.
    try {
        co_return co_await fetch();
    } catch (...) {
        co_return ReadResult<QList<ContactSummary>>::failed(loadFailedMessage(QStringLiteral("os clientes")));
    }
}

}  // namespace recuperados_screen_detail

// ---- Sale tab

RecuperadosVendaTab::RecuperadosVendaTab(ProdutosRecuperadosServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    RecuperadosVendaController::Services cs;
    cs.produtos = m_services.produtos;
    cs.currentUser = m_services.currentUser;
    cs.newAttemptKey = m_services.newAttemptKey;
    cs.cupom = m_services.cupom;
    // A child of the tab, so it lives until the base class destructor deletes the children; the
    // tab's own destructor can still call it.
    m_controller = new RecuperadosVendaController(std::move(cs), this);

    m_content = new QWidget(this);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    // Left: search and products.
    auto* left = new QFrame(m_content);
    left->setFrameShape(QFrame::StyledPanel);
    auto* leftColumn = new QVBoxLayout(left);
    auto* searchRow = new QHBoxLayout;
    auto* searchIcon = new QLabel(left);
    searchIcon->setPixmap(
        appIconPixmap(AppIcon::search, palette().color(QPalette::PlaceholderText), 20, devicePixelRatioF()));
    searchRow->addWidget(searchIcon);
    m_busca = new QLineEdit(left);
    m_busca->setPlaceholderText(QStringLiteral("Pesquisar produto..."));
    m_busca->setAccessibleName(QStringLiteral("Pesquisar produto..."));
    searchRow->addWidget(m_busca, 1);
    m_buscando = new QProgressBar(left);
    // A range of 0 to 0 makes the bar run without a percentage, since a search has no known
    // length. render() shows it while the state says a search is running.
    m_buscando->setRange(0, 0);
    m_buscando->setTextVisible(false);
    m_buscando->setFixedSize(24, 4);
    m_buscando->hide();
    searchRow->addWidget(m_buscando);
    leftColumn->addLayout(searchRow);
    m_produtos = new RecuperadoProdutosLista(m_services.imageFetch, left);
    leftColumn->addWidget(m_produtos, 1);
    // The stretches 3 here and 4 for the cart share the width: of 700 free pixels the products get
    // about 300 and the cart 400, unless a minimum size asks for more.
    row->addWidget(left, 3);

    // Right: the cart.
    auto* right = new QFrame(m_content);
    right->setFrameShape(QFrame::StyledPanel);
    auto* rightColumn = new QVBoxLayout(right);
    m_resumo = new RecuperadoResumoPanel(right);
    rightColumn->addWidget(m_resumo);
    m_clienteRow = new RecuperadoClienteActionRow(right);
    rightColumn->addWidget(m_clienteRow);
    m_linhas = new RecuperadoLinhasTable(m_services.imageFetch, right);
    rightColumn->addWidget(m_linhas, 1);
    auto* buttons = new QHBoxLayout;
    m_cancelar = new QPushButton(QStringLiteral("Cancelar operação"), right);
    m_cancelar->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; }").arg(VarkenDialog::errorColor().name()));
    m_finalizar = new QPushButton(QStringLiteral("FINALIZAR VENDA"), right);
    m_finalizar->setIcon(appIcon(AppIcon::pointOfSale, palette().color(QPalette::ButtonText), 20));
    m_finalizar->setMinimumHeight(40);
    m_cancelar->setMinimumHeight(40);
    buttons->addWidget(m_cancelar, 1);
    buttons->addWidget(m_finalizar, 2);
    rightColumn->addLayout(buttons);
    row->addWidget(right, 4);
    // The sale tab shows its list and cart once the products were read; before that, the one
    // loading and failed faces of the program.
    m_load = new LoadStateView(m_content, this);
    m_load->setObjectName(QStringLiteral("recuperadosVendaLoad"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The load view is the only item in the tab's layout. m_content was handed to it above, so the
    // list and cart are reached through it.
    column->addWidget(m_load);
    connect(m_load, &LoadStateView::retryRequested, this, [this] { reloadProdutos(); });

    // Each change of the text goes straight to the controller. The tab filters nothing itself; the
    // products to show come back in the state, by way of stateChanged.
    connect(m_busca, &QLineEdit::textChanged, m_controller, &RecuperadosVendaController::filtrarLocal);
    connect(m_clienteRow, &RecuperadoClienteActionRow::selecionar, this, [this] { selecionarCliente(); });
    connect(m_clienteRow, &RecuperadoClienteActionRow::limpar, m_controller,
            &RecuperadosVendaController::limparCliente);
    connect(m_produtos, &RecuperadoProdutosLista::abrir, this,
            [this](const ProdutoRecuperado& produto) { abrirDialogAdicionar(produto); });
    connect(m_linhas, &RecuperadoLinhasTable::remover, m_controller,
            &RecuperadosVendaController::removerLinha);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { confirmarCancelarOperacaoCarrinho(); });
    connect(m_finalizar, &QPushButton::clicked, this, [this] { finalizarVenda(); });
    connect(m_controller, &RecuperadosVendaController::stateChanged, this, [this] { render(); });
    connect(m_controller, &RecuperadosVendaController::mensagem, this, &RecuperadosVendaTab::showSnack);
    connect(m_controller, &RecuperadosVendaController::cupomOferecido, this,
            [this](const RecuperadoCupomOferta& oferta) { oferecerCupomRecuperado(oferta); });
    // Paints the starting state once by hand, as no signal has announced it. The signals are
    // connected before inicializar() starts, so no state change or message from it is missed.
    render();
    spawn(m_controller, m_controller->inicializar());
}

// The controller is still alive in this body, because child objects are deleted later, by the base
// class.
RecuperadosVendaTab::~RecuperadosVendaTab() {
    // Saved on the way out (not awaited); the controller skips it until the restore has run.
    m_controller->persistirCarrinho();
}

// Shared by the load view's retry and by the callback the catalogue tab receives. The new products
// are not returned here; they reach the list through the controller's state and render().
void RecuperadosVendaTab::reloadProdutos() {
    spawn(m_controller, m_controller->carregarProdutos());
}

// The green is wrapped in an optional because a bare QColor and nullopt have no common type for
// the conditional expression.
void RecuperadosVendaTab::showSnack(const QString& text, bool sucesso) {
    SnackBar::show(this, text, SnackBar::defaultDurationMs,
                   sucesso ? std::optional<QColor>(recuperados_screen_detail::kSucesso) : std::nullopt);
}

// Runs on each state change and must leave the widgets right whatever the state was before, so it
// sets every text, visibility and enabled flag again. Only the two lists are compared first, to
// avoid refilling them for a change that concerns something else.
void RecuperadosVendaTab::render() {
    const RecuperadosVendaState& s = m_controller->state();
    // A failed search over products on screen keeps them, with its own message.
    const std::optional<QString> falha = s.produtos.isEmpty() ? s.erroCarregamento : std::nullopt;
    m_load->setState(LoadState::from(s.carregando, falha, false, !s.produtos.isEmpty()));
    m_buscando->setVisible(s.buscando);
    // m_rendered forces the first pass: an empty starting state equals the empty m_shown lists, so
    // by comparison alone neither list would be given its first value.
    if (!m_rendered || s.produtos != m_shownProdutos) renderProdutos();
    if (!m_rendered || s.linhas != m_shownLinhas) {
        m_linhas->setLinhas(s.linhas);
        m_shownLinhas = s.linhas;
    }
    m_rendered = true;
    // A name made only of spaces counts as no client, both in the summary text and for the client
    // row.
    const QString cliente = s.clienteNome.trimmed();
    // The count is of cart lines, not of units: one line with a quantity of 5 counts as 1.
    m_resumo->setValues(m_controller->totalCarrinho(), static_cast<int>(s.linhas.size()),
                        m_controller->pesoTotalCarrinho(),
                        cliente.isEmpty() ? QStringLiteral("Não selecionado") : cliente);
    m_clienteRow->setValues(m_controller->exigeCliente(), !cliente.isEmpty());
    // Both buttons need a filled cart and no sale being finished. With two lines and `finalizando`
    // true both are disabled, so a second click can neither send the sale again nor cancel it
    // midway. Finishing also needs the right to register sales, while cancelling does not.
    m_cancelar->setEnabled(!s.linhas.isEmpty() && !s.finalizando);
    m_finalizar->setEnabled(!s.finalizando && !s.linhas.isEmpty() && m_controller->canVendaRegistrar());
}

// Keeps the copy that render() compares with the next state. The copy is cheap, since QList shares
// its data until one side changes. Painting the list anywhere else without updating
// m_shownProdutos would make that comparison wrong.
void RecuperadosVendaTab::renderProdutos() {
    m_shownProdutos = m_controller->state().produtos;
    m_produtos->setProdutos(m_shownProdutos);
}

// The right is checked at the click, so a user without it still sees the products and is told why
// nothing opens.
void RecuperadosVendaTab::abrirDialogAdicionar(const ProdutoRecuperado& produto) {
    if (!m_controller->canVenda()) {
        showSnack(QStringLiteral("Sem permissão para montar vendas de recuperados."), false);
        return;
    }
    // Made without a parent on purpose: the dialog's constructor moves it into its own content,
    // which then owns and deletes it.
    auto* thumb = new ProdutoThumb(produto, 96, m_services.imageFetch);
    // The answer may come long after the click, so the callback holds a guarded pointer that turns
    // null if the controller is deleted meanwhile.
    QPointer<RecuperadosVendaController> controller(m_controller);
    spawn(this, RecuperadoAdicionarItemDialog::show(this, produto, thumb),
          [controller](std::optional<RecuperadoVendaLinha> linha) {
              // No line means the dialog was dismissed, and the cart stays as it was.
              if (linha && controller) controller->adicionarLinha(*linha);
          });
}

// Does nothing when no client source was given. Otherwise a chosen client goes to the controller
// as id and name, and the client row changes when the state comes back.
void RecuperadosVendaTab::selecionarCliente() {
    if (!m_services.fetchClients) return;
    SelectionDialogOptions<ContactSummary> options;
    options.itemLabel = [](const ContactSummary& c) { return c.nome; };
    // Captures its own copy of the callable, so reading again does not go through this tab. The
    // first read and each later one use the same wrapper, so a failed read reaches the picker as a
    // failure in both cases.
    options.reloadItemsResult = [fetch = m_services.fetchClients] {
        return recuperados_screen_detail::clientes(fetch);
    };
    QPointer<RecuperadosVendaController> controller(m_controller);
    spawn(this,
          showSelectionDialog<ContactSummary>(this,
                                              recuperados_screen_detail::clientes(m_services.fetchClients),
                                              QStringLiteral("Selecionar cliente"), std::move(options)),
          [controller](std::optional<ContactSummary> cliente) {
              if (cliente && controller) controller->selecionarCliente(cliente->id, cliente->nome);
          });
}

// Asks before emptying the cart. The number of lines and the total in the question are those of
// the moment it opens.
void RecuperadosVendaTab::confirmarCancelarOperacaoCarrinho() {
    const RecuperadosVendaState& s = m_controller->state();
    // The method is public, so it can be reached without the button that render() disables for an
    // empty cart.
    if (s.linhas.isEmpty()) return;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Cancelar operação");
    options.message = QStringLiteral("Deseja cancelar esta venda em andamento?\n\n") +
                      QString::number(s.linhas.size()) + QStringLiteral(" item(ns) · ") +
                      fmt::money(m_controller->totalCarrinho());
    // The second value of each action is the answer handed to the callback: false for going back,
    // true for cancelling the sale.
    options.actions = {{QStringLiteral("Voltar"), false, false, false},
                       {QStringLiteral("Cancelar operação"), true, true, true}};
    QPointer<RecuperadosVendaController> controller(m_controller);
    // An invalid QVariant converts to false, so an answer without a value keeps the cart, just
    // like "Voltar".
    spawn(this, showVarkenDialog(this, options), [controller](QVariant answer) {
        if (controller && answer.toBool()) controller->cancelarOperacao();
    });
}

// Takes no result here: messages, the new state and the receipt offer reach the tab through the
// controller signals connected in the constructor.
void RecuperadosVendaTab::finalizarVenda() {
    spawn(m_controller, m_controller->finalizarVenda());
}

// Static and free of tab members: everything it needs travels in `cupom`. The coupon is first
// prepared by the service, then laid out as A4 from the prepared data and layout. Errors from
// either step go to whoever awaits it.
QCoro::Task<QByteArray> RecuperadosVendaTab::cupomPdf(CouponData cupom) {
    CupomRequest request;
    // Read before the next line moves `cupom` away.
    request.orderNumber = cupom.orderNumber;
    request.data = std::move(cupom);
    request.format = CouponFormat::a4;
    request.documentType = CupomDocumentoTipo::venda;
    const CupomService service;
    // Held in a local so that its data and layout stay alive in the coroutine's frame while the
    // PDF is being built.
    const CupomResolved prepared = co_await service.preparar(std::move(request));
    co_return co_await buildA4Coupon(CouponTemplateVariant::standard, prepared.data, prepared.layout, false);
}

OwnedTask<void> RecuperadosVendaTab::visualizarCupomRecuperado(CouponData cupom) {
    // Built before `cupom` is moved into cupomPdf(), as it needs the order number.
    const QString title = QStringLiteral("Cupom — venda #") + cupom.orderNumber;
    const QByteArray pdf = co_await cupomPdf(std::move(cupom));
    if (m_services.preview)
        co_await m_services.preview(this, pdf, title);
    else
        co_await showPdfPreview(this, pdf, title);
}

// Offers the receipt of a sale already registered, so closing the question or failing to print
// changes nothing in the sale. Without lines, or without the right to print, no question appears.
void RecuperadosVendaTab::oferecerCupomRecuperado(const RecuperadoCupomOferta& oferta) {
    if (oferta.linhas.isEmpty() || !m_controller->canVendaImprimir()) return;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Cupom da venda");
    options.message = QStringLiteral("Venda #") + QString::number(oferta.vendaId) +
                      QStringLiteral(" registrada. Deseja imprimir o cupom?");
    options.actions = {{QStringLiteral("Fechar"), QStringLiteral("fechar"), false, false},
                       {QStringLiteral("Visualizar"), QStringLiteral("visualizar"), false, false},
                       {QStringLiteral("Imprimir"), QStringLiteral("imprimir"), true, false}};
    // Captures the offer by value: the signal's reference is good only during the emission, while
    // the answer comes later.
    spawn(this, showVarkenDialog(this, options), [this, oferta](const QVariant& answer) {
        const QString choice = answer.toString();
        // Only the two known answers go on; "fechar" and an empty answer both end here.
        if (choice != QLatin1String("imprimir") && choice != QLatin1String("visualizar")) return;
        CouponData cupom;
        // The coupon's data is built at once, outside any coroutine, so `failed` below would not
        // see its errors and they need their own catch.
        try {
            cupom = m_controller->cupomDaVenda(oferta);
        } catch (...) {
            showSnack(userFacingError(std::current_exception()), false);
            return;
        }
        // Shared by printing and previewing. Rethrowing the stored error is the way to learn its
        // type: one whose what() is "timeout" shows "Falha ao gerar cupom: timeout", and anything
        // not derived from std::exception gets the fixed text.
        const auto failed = [this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                showSnack(QStringLiteral("Falha ao gerar cupom: ") + QString::fromUtf8(e.what()), false);
            } catch (...) {
                showSnack(QStringLiteral("Falha ao gerar cupom: erro desconhecido"), false);
            }
        };
        // Printing confirms with a green message, while previewing passes an empty success
        // callback because the open preview is result enough.
        if (choice == QLatin1String("imprimir"))
            spawn(
                this, m_controller->imprimirCupomRecuperado(cupom),
                [this] { showSnack(QStringLiteral("Cupom enviado para impressão."), true); }, failed);
        else
            spawn(this, visualizarCupomRecuperado(cupom), {}, failed);
    });
}

// ---- Screen

QString ProdutosRecuperadosScreen::semPermissaoTexto() {
    return QStringLiteral(
        "Seu perfil pode acessar o menu, mas não possui permissões para operar na Loja de recuperados.\n\n"
        "Peça ao administrador para marcar as permissões desejadas em Administração → Perfis.");
}

ProdutosRecuperadosScreen::ProdutosRecuperadosScreen(ProdutosRecuperadosServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = recuperados_screen_detail;
    // Without a user source, or with nobody signed in, the value is empty and goes as such to the
    // tab choice and the rights check.
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    m_visibleTabs = resolveVisibleTabs(user);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(this);
    auto* titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(16, 10, 16, 10);
    auto* title = new QLabel(QStringLiteral("Loja de recuperados"), m_titleBar);
    QFont titleFont = title->font();
    // A base font of 10 points gives a title of 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title);
    m_titleBar->setProperty("compactBeta", true);
    column->addWidget(m_titleBar);

    // Returning here leaves the tab bar, the body, the second BETA notice and the tab reset null.
    // Code that uses them later must allow for that, as showEvent() and tabBody() do.
    if (!AccessControl::canRecuperadosAlgumaAcao(user)) {
        m_semPermissao = new QLabel(semPermissaoTexto(), this);
        m_semPermissao->setAlignment(Qt::AlignCenter);
        m_semPermissao->setWordWrap(true);
        titleRow->addStretch(1);
        column->addWidget(m_semPermissao, 1);
        return;
    }
    titleRow->addWidget(new RecuperadosBetaAviso(true, m_titleBar));
    titleRow->addStretch(1);

    m_tabBar = new QTabBar(this);
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(true);
    for (const RecuperadosTabDef& tab : m_visibleTabs) m_tabBar->addTab(tab.label);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(12, 4, 12, 0);
    tabRow->addWidget(m_tabBar);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    // The second of two BETA notices; the first sits in the title bar. showEvent() shows one or
    // the other, depending on where the screen is placed.
    m_shellBeta = new RecuperadosBetaAviso(false, this);
    m_shellBeta->setContentsMargins(16, 6, 16, 0);
    column->addWidget(m_shellBeta);

    // One factory per visible tab, in the same order as the tab bar's entries, so one index means
    // the same tab in m_visibleTabs, m_tabBar and m_body. A new kind of tab needs a case here, or
    // the later positions would shift.
    QList<TabIndexedStackBody::Factory> factories;
    for (const RecuperadosTabDef& tab : m_visibleTabs) {
        switch (tab.kind) {
            case RecuperadosTabKind::venda:
                factories.append([this]() -> QWidget* { return new RecuperadosVendaTab(m_services); });
                break;
            case RecuperadosTabKind::historico:
                factories.append([this]() -> QWidget* {
                    // rights() is called when the factory runs, so the tab receives the rights of
                    // that moment rather than those read by the constructor.
                    if (m_services.historicoTab) return m_services.historicoTab(rights());
                    return d::placeholder(QStringLiteral("Movimentações"), nullptr);
                });
                break;
            case RecuperadosTabKind::catalogo:
                factories.append([this]() -> QWidget* {
                    if (m_services.catalogoTab) {
                        // The catalogue tab keeps the callback for as long as it likes, hence the
                        // guarded pointer. vendaTab() is also tested at each call, because the
                        // sale tab may not be allowed or not be built yet; the callback then does
                        // nothing.
                        QPointer<ProdutosRecuperadosScreen> self(this);
                        return m_services.catalogoTab(rights(), [self] {
                            if (self && self->vendaTab()) self->vendaTab()->reloadProdutos();
                        });
                    }
                    return d::placeholder(QStringLiteral("Catálogo"), nullptr);
                });
                break;
        }
    }
    m_body = new TabIndexedStackBody(m_tabBar, std::move(factories), this);
    column->addWidget(m_body, 1);
    m_tabReset = new TabResetOnActivateMixin(this);
    m_tabReset->initTabResetOnActivate(m_tabBar);
}

// Whether the screen sits inside the app shell depends on its ancestors, which can be set after
// construction, so it is worked out at each show. Inside the shell the title bar hides and the
// separate BETA notice appears; standing alone it is the reverse.
void ProdutosRecuperadosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool inside = isInsideAppShell(this);
    m_titleBar->setVisible(!inside);
    if (m_shellBeta) m_shellBeta->setVisible(inside);
}

// Reads the user afresh at each call and returns plain flags, a snapshot that does not follow
// later changes of the profile.
RecuperadosTabRights ProdutosRecuperadosScreen::rights() const {
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    RecuperadosTabRights r;
    r.vendaCancelar = AccessControl::canRecuperadosVendaCancelar(user);
    r.vendaImprimir = AccessControl::canRecuperadosVendaImprimir(user);
    r.catalogoCadastrar = AccessControl::canRecuperadosCatalogoCadastrar(user);
    r.catalogoEditar = AccessControl::canRecuperadosCatalogoEditar(user);
    r.catalogoEstoque = AccessControl::canRecuperadosCatalogoEstoque(user);
    r.catalogoImagem = AccessControl::canRecuperadosCatalogoImagem(user);
    return r;
}

// Null when the screen has no tabs at all.
QWidget* ProdutosRecuperadosScreen::tabBody(int index) const {
    return m_body ? m_body->builtTab(index) : nullptr;
}

// Finds the sale tab by kind, as its position depends on the profile: if it is the second visible
// tab, tabBody(1) is asked. qobject_cast passes null through, so a tab not built yet gives null
// without a further check.
RecuperadosVendaTab* ProdutosRecuperadosScreen::vendaTab() const {
    for (int i = 0; i < m_visibleTabs.size(); ++i)
        if (m_visibleTabs[i].kind == RecuperadosTabKind::venda)
            return qobject_cast<RecuperadosVendaTab*>(tabBody(i));
    return nullptr;
}

}  // namespace vk
