/*
 * Builds one employee's payments page once, in the constructor, and from then on only refreshes
 * it: stateChanged runs render(), which copies the controller's state into the widgets already
 * there. User actions travel the other way: a button, the floating menu or a row's menu opens a
 * dialog through spawn(), and the answer is handed to the controller. The list reports just a row
 * index, so render() refills m_linhas in the same order as the rows it sets. The width decides
 * between the button bar and the floating menu, and is looked at again after a render and after a
 * resize.
 */
#include "presentation/features/employees/view/payments_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/employees/widgets/employee_screen_width.h"
#include "presentation/features/employees/widgets/payment_form_dialog.h"
#include "presentation/features/employees/widgets/payment_menu_sheet.h"
#include "presentation/features/employees/widgets/payment_rows_list.h"
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "presentation/features/employees/widgets/sugestao_ponto_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vk {

namespace payments_tab_detail {

constexpr int kLarguraEstreita = 900;

// Shared by the label at the foot of the page and the notice of the register button, so both give
// the same reason. The static lives until the program ends, which lets a reference be returned.
const QString& textoInativo() {
    static const QString t = QStringLiteral("Somente funcionarios ATIVO podem receber pagamentos.");
    return t;
}

// PlainText makes a name or description holding "<b>" show as typed instead of being read as
// markup. The scale multiplies the label's own font size: 10 pt with 1.4 becomes 14 pt.
QLabel* rotulo(const QString& nome, QWidget* parent, bool negrito = false, double escala = 1.0) {
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(negrito);
    if (escala != 1.0) f.setPointSizeF(f.pointSizeF() * escala);
    l->setFont(f);
    return l;
}

// The "#name" selector keeps the background and the radius on this frame; a bare "QFrame" rule
// would also reach the labels inside, since QLabel is a QFrame. The name must therefore be usable
// as a style sheet id.
QFrame* cartao(const QString& nome, const QString& cor, QWidget* parent) {
    auto* c = new QFrame(parent);
    c->setObjectName(nome);
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }").arg(nome, cor));
    return c;
}

QPushButton* botao(const QString& nome, const QString& texto, AppIcon icone, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press whichever one has the focus.
    b->setAutoDefault(false);
    setButtonAppIcon(b, icone, QString());
    b->setText(texto);
    return b;
}

}  // namespace payments_tab_detail

namespace ptd_d = payments_tab_detail;
namespace ep = employee_payments;

PaymentsTab::PaymentsTab(PaymentsTabInput input, SalesLocalDataSource& dataSource,
                         EmployeesController& employees, UsuarioLoginFn usuarioLogin, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("paymentsTab"));
    // Comes before the widgets, because building them already reads ativo() and input() and
    // connects to the controller.
    m_controller =
        new PaymentsTabController(std::move(input), dataSource, employees, std::move(usuarioLogin), this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    // Has no parent yet: it is filled first and then given to m_load, the one widget that the
    // outer layout holds.
    auto* pagina = new QWidget;
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    QFrame* salario =
        ptd_d::cartao(QStringLiteral("pagamentosSalario"), QStringLiteral("palette(alternate-base)"), pagina);
    auto* sl = new QVBoxLayout(salario);
    sl->setContentsMargins(12, 10, 12, 10);
    m_salario = ptd_d::rotulo(QStringLiteral("pagamentosSalarioLinha"), salario, true);
    m_salarioDetalhe = ptd_d::rotulo(QStringLiteral("pagamentosSalarioDetalhe"), salario);
    sl->addWidget(m_salario);
    sl->addWidget(m_salarioDetalhe);
    // The salary card stays; a rule that could not be read is told above it, with its retry.
    m_cargaRegra = new LoadStateView(salario, pagina);
    m_cargaRegra->setObjectName(QStringLiteral("pagamentosRegraCarga"));
    // Maximum keeps this block from growing past its size hint, so the spare height goes to the
    // statement further down.
    m_cargaRegra->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Retries the pay rule alone; the payments and the forecast on the page are not read again.
    connect(m_cargaRegra, &LoadStateView::retryRequested, this,
            [this] { m_controller->loadRegraPagamento(); });
    col->addWidget(m_cargaRegra);

    m_previsaoCarregando = new QProgressBar(pagina);
    m_previsaoCarregando->setObjectName(QStringLiteral("previsaoCarregando"));
    // Equal minimum and maximum turn the bar into a busy indicator with no percentage.
    m_previsaoCarregando->setRange(0, 0);
    m_previsaoCarregando->setTextVisible(false);
    m_previsaoCarregando->setFixedHeight(4);
    col->addWidget(m_previsaoCarregando);
    // Holds both the "no forecast" text and the card, so that one load view can cover the two.
    // render() shows at most one of them at a time.
    auto* previsao = new QWidget(pagina);
    auto* previsaoCol = new QVBoxLayout(previsao);
    previsaoCol->setContentsMargins(0, 0, 0, 0);
    previsaoCol->setSpacing(10);
    m_previsaoVazia = ptd_d::rotulo(QStringLiteral("previsaoVazia"), previsao, false, 0.9);
    m_previsaoVazia->setText(QStringLiteral("Previsao: cadastre salario e calendario para calcular."));
    previsaoCol->addWidget(m_previsaoVazia);
    m_previsaoCard =
        ptd_d::cartao(QStringLiteral("previsaoCard"), QStringLiteral("rgba(0, 121, 107, 0.10)"), previsao);
    auto* pl = new QVBoxLayout(m_previsaoCard);
    pl->setContentsMargins(12, 10, 12, 10);
    m_previsaoTitulo = ptd_d::rotulo(QStringLiteral("previsaoTitulo"), m_previsaoCard, true);
    m_previsaoValor = ptd_d::rotulo(QStringLiteral("previsaoValor"), m_previsaoCard, true, 1.4);
    m_previsaoLinhas = ptd_d::rotulo(QStringLiteral("previsaoLinhas"), m_previsaoCard, false, 0.9);
    pl->addWidget(m_previsaoTitulo);
    pl->addWidget(m_previsaoValor);
    pl->addWidget(m_previsaoLinhas);
    previsaoCol->addWidget(m_previsaoCard);
    // A forecast that could not be read is told above the forecast shown, with its retry.
    m_cargaPrevisao = new LoadStateView(previsao, pagina);
    m_cargaPrevisao->setObjectName(QStringLiteral("pagamentosPrevisaoCarga"));
    m_cargaPrevisao->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_cargaPrevisao, &LoadStateView::retryRequested, this,
            [this] { m_controller->loadPrevisaoHistorico(); });
    col->addWidget(m_cargaPrevisao);

    m_banner =
        ptd_d::cartao(QStringLiteral("pagamentoBanner"), QStringLiteral("rgba(255, 160, 0, 0.16)"), pagina);
    auto* bl = new QHBoxLayout(m_banner);
    bl->setContentsMargins(12, 8, 12, 8);
    auto* info = new QLabel(m_banner);
    info->setPixmap(appIconPixmap(AppIcon::info, QColor(0xB2, 0x6A, 0x00), 22, devicePixelRatioF()));
    bl->addWidget(info, 0, Qt::AlignTop);
    m_bannerTexto = ptd_d::rotulo(QStringLiteral("pagamentoBannerTexto"), m_banner);
    bl->addWidget(m_bannerTexto, 1);
    m_bannerRegistrar = new QPushButton(QStringLiteral("Registrar"), m_banner);
    m_bannerRegistrar->setObjectName(QStringLiteral("pagamentoBannerRegistrar"));
    m_bannerRegistrar->setAutoDefault(false);
    bl->addWidget(m_bannerRegistrar, 0, Qt::AlignVCenter);
    col->addWidget(m_banner);

    col->addWidget(ptd_d::rotulo(QStringLiteral("extratoTitulo"), pagina, true));
    // rotulo() has set the object name and the parent, which is what lets findChild reach the
    // title without a member for it.
    pagina->findChild<QLabel*>(QStringLiteral("extratoTitulo"))
        ->setText(QStringLiteral("Extrato do funcionario"));
    m_somas = ptd_d::rotulo(QStringLiteral("extratoSomas"), pagina, false, 0.9);
    col->addWidget(m_somas);
    m_lista = new PaymentRowsList(true, pagina);
    m_lista->setObjectName(QStringLiteral("extratoLista"));
    // The list and the empty text both have stretch 1, and render() shows exactly one of them, so
    // whichever is visible takes the free height.
    col->addWidget(m_lista, 1);
    m_vazio = ptd_d::rotulo(QStringLiteral("extratoVazio"), pagina);
    m_vazio->setText(QStringLiteral("Nenhum pagamento ou adiantamento registrado."));
    m_vazio->setAlignment(Qt::AlignCenter);
    col->addWidget(m_vazio, 1);

    // One container for the three buttons, so that aplicarLargura() can hide them together in the
    // narrow layout.
    m_acoes = new QWidget(pagina);
    auto* al = new QHBoxLayout(m_acoes);
    al->setContentsMargins(0, 0, 0, 0);
    al->addStretch(1);
    QPushButton* alterar =
        ptd_d::botao(QStringLiteral("pagamentosAlterarSalario"), QStringLiteral("Alterar salario base"),
                     AppIcon::pointOfSale, m_acoes);
    m_sugerir = ptd_d::botao(QStringLiteral("pagamentosSugerir"), QStringLiteral("Sugerir valor pelo ponto"),
                             AppIcon::history, m_acoes);
    QPushButton* registrar = ptd_d::botao(QStringLiteral("pagamentosRegistrar"),
                                          QStringLiteral("Registrar Pagamento"), AppIcon::add, m_acoes);
    registrar->setDefault(true);
    registrar->setProperty("vkButton", QStringLiteral("primary"));
    al->addWidget(alterar);
    al->addWidget(m_sugerir);
    al->addWidget(registrar);
    col->addWidget(m_acoes);
    // Blank strip at the end of the page in the narrow layout. The floating menu lies over the
    // page, and without this the last content would sit beneath it.
    m_espacoFab = new QWidget(pagina);
    m_espacoFab->setFixedHeight(72);
    col->addWidget(m_espacoFab);
    m_inativo = ptd_d::rotulo(QStringLiteral("pagamentosInativo"), pagina);
    m_inativo->setText(ptd_d::textoInativo());
    m_inativo->setAlignment(Qt::AlignCenter);
    m_inativo->setVisible(!m_controller->ativo());
    col->addWidget(m_inativo);
    // The program's loading and failed faces around the page: payments that could not be read
    // are never "Nenhum pagamento ou adiantamento registrado.", and a failed reload keeps the
    // page shown under the sentence.
    m_load = new LoadStateView(pagina, this);
    m_load->setObjectName(QStringLiteral("pagamentosLoad"));
    // Unlike the two smaller retries, this one goes through the controller's general load().
    connect(m_load, &LoadStateView::retryRequested, m_controller, &PaymentsTabController::load);
    raiz->addWidget(m_load);

    // Read once for the menu entries, as for the label above; render() does not go back to either
    // of them. The salary entry is given true whatever the status, the other two follow this
    // value.
    const bool ativo = m_controller->ativo();
    // Its parent is the tab and not the page, and no layout holds it: ancorarFab() sets its
    // geometry by hand. The key carries the employee's code, so code 42 gives "emp_pay_42".
    m_fab = new MobileFanFabMenu(
        {MobileFanFabAction{QStringLiteral("Alterar salario base"),
                            appIcon(AppIcon::pointOfSale, palette().color(QPalette::ButtonText), 20),
                            [this] { openAlterarSalarioBase(); }, true},
         MobileFanFabAction{QStringLiteral("Sugerir pelo ponto"),
                            appIcon(AppIcon::history, palette().color(QPalette::ButtonText), 20),
                            [this] { sugerirValorPeloPonto(); }, ativo},
         MobileFanFabAction{QStringLiteral("Registrar pagamento"),
                            appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 20),
                            [this] { openAddPayment(); }, ativo}},
        QStringLiteral("emp_pay_") + QString::number(m_controller->input().codigo), QStringLiteral("Acoes"),
        QStringLiteral("Fechar"), this);
    // Stays hidden until aplicarLargura() has measured the width. The filter lets the tab move the
    // menu when the menu itself changes size.
    m_fab->hide();
    m_fab->installEventFilter(this);

    connect(alterar, &QPushButton::clicked, this, &PaymentsTab::openAlterarSalarioBase);
    connect(m_sugerir, &QPushButton::clicked, this, &PaymentsTab::sugerirValorPeloPonto);
    // This button stays enabled for an inactive employee and answers with the reason, while
    // render() disables the suggestion and banner buttons instead.
    connect(registrar, &QPushButton::clicked, this, [this] {
        if (m_controller->ativo())
            openAddPayment();
        else
            avisar(ptd_d::textoInativo());
    });
    connect(m_bannerRegistrar, &QPushButton::clicked, this, &PaymentsTab::openAddPayment);
    // The index points into m_linhas as filled by the last render(). The range check drops one
    // that no longer has a payment behind it.
    connect(m_lista, &PaymentRowsList::menuRequested, this, [this](int row) {
        if (row >= 0 && row < m_linhas.size()) showPaymentMenuFor(m_linhas.at(row));
    });
    connect(m_controller, &StateControllerBase::stateChanged, this, &PaymentsTab::render);
    connect(m_controller, &PaymentsTabController::aviso, this, &PaymentsTab::avisar);
    connect(m_controller, &PaymentsTabController::sugestaoPronta, this,
            [this](const SugestaoPonto& sugestao) {
                // Copied out because the signal's argument is a reference, while the dialog
                // answers only later.
                const double valor = sugestao.resultado.valorSugerido;
                spawn(this, mostrarSugestaoPonto(this, linhasSugestao(sugestao)),
                      [this, valor](std::optional<bool> usar) {
                          // Closing the dialog gives no value and refusing gives false; neither
                          // opens the form. On acceptance the form gets the suggested amount and
                          // today at midnight: at 14:35 on 5 March the date passed is 5 March
                          // 00:00.
                          if (usar && *usar)
                              openPaymentDialogFromReminder(
                                  valor, QDateTime(Clock::instance().now().date(), QTime(0, 0)));
                      });
            });
    // Draws the initial state and picks the narrow or wide layout before anything is loaded.
    render();
    // Must stay last: a signal raised while starting would otherwise find connections or widgets
    // not yet in place.
    m_controller->iniciar();
}

void PaymentsTab::render() {
    const PaymentsTabState& s = m_controller->state();
    m_load->setState(LoadState::from(s.loading, s.erro, false, s.lido));
    // The loading argument is fixed to false, so reading the rule never puts a loading face over
    // the salary card; just its error reaches this view.
    m_cargaRegra->setState(LoadState::from(false, s.regraErro, false, true));
    const ep::SalarioResumo salario = m_controller->salarioResumo();
    // With the rule unread and no salary on the record, the rule may hold one: "nao cadastrado"
    // would be a guess.
    const bool salarioDesconhecido = s.regraErro && !(s.salarioBase && *s.salarioBase > 0);
    // With a rule error, a missing salary or one of 0 shows the dash, while a recorded 1500 still
    // shows its normal line.
    m_salario->setText(salarioDesconhecido ? QStringLiteral("Salario base: —")
                                           : fmt::keepMoneyTogether(salario.linha));
    m_salarioDetalhe->setText(salario.detalhe.value_or(QString()));
    m_salarioDetalhe->setVisible(salario.detalhe.has_value());

    m_previsaoCarregando->setVisible(s.loadingPrevisao);
    m_cargaPrevisao->setState(LoadState::from(false, s.previsaoErro, false, true));
    // After a failure with no earlier forecast, both this text and the card stay hidden and the
    // error speaks alone. If a forecast is still held, its card remains under the error.
    m_previsaoVazia->setVisible(!s.loadingPrevisao && !s.previsao && !s.previsaoErro);
    m_previsaoCard->setVisible(!s.loadingPrevisao && s.previsao.has_value());
    if (s.previsao) {
        const ep::PrevisaoCard c = ep::previsaoCard(*s.previsao);
        m_previsaoTitulo->setText(c.titulo);
        m_previsaoValor->setText(fmt::keepMoneyTogether(c.valor.value_or(QString())));
        m_previsaoValor->setVisible(c.valor.has_value());
        // Absent parts are skipped rather than left as blank lines: with just bruto and presenca
        // the label has two lines, and with none it is hidden.
        QStringList linhas;
        for (const std::optional<QString>& l : {c.bruto, c.periodo, c.presenca})
            if (l) linhas << *l;
        m_previsaoLinhas->setText(fmt::keepMoneyTogether(linhas.join(QLatin1Char('\n'))));
        m_previsaoLinhas->setVisible(!linhas.isEmpty());
    }

    // The controller decides whether a payment is due; having a text at all is what shows the
    // banner.
    const std::optional<QString> aviso = m_controller->avisoRegistrarPagamento();
    m_banner->setVisible(aviso.has_value());
    m_bannerTexto->setText(aviso.value_or(QString()));
    m_bannerRegistrar->setEnabled(m_controller->ativo());

    const ep::Extrato extrato = m_controller->extrato();
    // Rebuilt in the same loop as the rows, so row i of the list is m_linhas[i]. Sorting or
    // filtering one without the other would make the menu edit or delete the wrong payment.
    m_linhas.clear();
    std::vector<PaymentRow> rows;
    rows.reserve(static_cast<std::size_t>(extrato.linhas.size()));
    for (const ep::ExtratoLinha& l : extrato.linhas) {
        m_linhas << l.pagamento;
        rows.push_back(PaymentRow{l.titulo, l.subtitulo, fmt::money(l.valor), l.adiantamento});
    }
    m_lista->setRows(std::move(rows));
    const bool vazio = extrato.linhas.isEmpty();
    m_lista->setVisible(!vazio);
    m_vazio->setVisible(vazio);
    m_somas->setVisible(!vazio);
    m_somas->setText(
        fmt::keepMoneyTogether(QStringLiteral("Pagamentos: ") + fmt::money(extrato.somaPagamentos) +
                               QStringLiteral(" · Adiantamentos: ") + fmt::money(extrato.somaAdiantamentos)));
    // Disabled while a suggestion is being calculated, so a second click here cannot ask for
    // another.
    m_sugerir->setEnabled(m_controller->ativo() && !s.sugerindo);
    m_sugerir->setText(s.sugerindo ? QStringLiteral("Calculando...")
                                   : QStringLiteral("Sugerir valor pelo ponto"));
    // Needed here too, because the first render() comes before any resize event.
    aplicarLargura();
}

void PaymentsTab::aplicarLargura() {
    // The measure comes from employeeScreenWidth() and not from the tab's own width(). At 899 the
    // layout is narrow, at 900 it is wide.
    const int largura = employeeScreenWidth(this);
    m_estreito = largura < ptd_d::kLarguraEstreita;
    m_acoes->setVisible(!m_estreito);
    m_espacoFab->setVisible(m_estreito);
    m_fab->setVisible(m_estreito);
    // Going wide also closes the menu, so it does not come back already open when the window
    // shrinks again.
    if (m_estreito)
        ancorarFab();
    else
        m_fab->setOpen(false);
}

void PaymentsTab::ancorarFab() {
    // The event filter can call this in the wide layout as well, where the menu is hidden and has
    // no place to take.
    if (!m_estreito) return;
    const QSize hint = m_fab->sizeHint();
    // Leaves 16 px at the right and at the bottom. In a 400 x 700 tab, a 56 x 56 menu goes to
    // (328, 628); if its hint grows to 200 high, the top moves up to 484 and the bottom edge stays
    // put.
    const QRect alvo(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(), hint.height());
    // A new geometry sends the menu a Resize, which returns here through the filter; the
    // comparison ends that round.
    if (m_fab->geometry() != alvo) m_fab->setGeometry(alvo);
    // The menu overlaps its sibling m_load and must be above it to be seen and clicked.
    m_fab->raise();
}

bool PaymentsTab::eventFilter(QObject* watched, QEvent* event) {
    // Its buttons are shown after the event that opened it, so it asks for a new layout then.
    if (watched == m_fab && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        ancorarFab();
    // The event is only observed, not consumed, so the menu still handles its own resize and
    // layout.
    return QWidget::eventFilter(watched, event);
}

void PaymentsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Repeated on each resize even when the layout mode stays the same, since the menu's corner
    // moves with the tab's size.
    aplicarLargura();
}

void PaymentsTab::avisar(const QString& texto) {
    SnackBar::show(this, texto);
}

// With both values empty, what the form starts with is left to formularioAdicionar().
void PaymentsTab::openAddPayment() {
    openPaymentDialogFromReminder(std::nullopt, std::nullopt);
}

// Common path for a plain registration and for an accepted suggestion. An empty answer means
// nothing was sent, and the controller is then not called.
void PaymentsTab::openPaymentDialogFromReminder(std::optional<double> valorPrevisto,
                                                std::optional<QDateTime> dataVencimento) {
    spawn(this,
          mostrarFormularioPagamento(this, m_controller->formularioAdicionar(valorPrevisto, dataVencimento)),
          [this](std::optional<ep::PagamentoEnviado> enviado) {
              if (enviado) m_controller->adicionarPagamento(*enviado);
          });
}

void PaymentsTab::naoDisponivel(const QString& mensagem) {
    VarkenDialogOptions o;
    o.type = VarkenDialogType::warning;
    o.title = QStringLiteral("Não disponível");
    o.message = mensagem;
    o.actions = {VarkenDialogAction{QStringLiteral("OK"), QVariant(), true, false}};
    // There is nothing to decide, so the answer is dropped.
    spawn(this, showVarkenDialog(this, std::move(o)), [](QVariant) {});
}

// The menu's callbacks run later, when render() may have cleared m_linhas or the tab may be gone.
// They therefore hold a copy of the payment and a guarded pointer to the tab.
void PaymentsTab::showPaymentMenuFor(const PagamentoFuncionario& pagamento) {
    QPointer<PaymentsTab> self(this);
    abrirMenuPagamento(
        this,
        [self, pagamento] {
            if (self) self->openEditDialogFor(pagamento);
        },
        [self, pagamento] {
            if (self) self->excluirComPergunta(pagamento);
        });
}

void PaymentsTab::openEditDialogFor(const PagamentoFuncionario& pagamento) {
    // A payment without an id cannot be told apart for a change, so the user hears it before
    // filling in a form.
    if (pagamento.id.isEmpty()) {
        naoDisponivel(QStringLiteral("Registro sem identificador (id); edição não é suportada."));
        return;
    }
    // The save function below belongs to the form, so it watches the controller itself instead of
    // relying on the tab.
    QPointer<PaymentsTabController> controller(m_controller);
    // Unlike adding, the saving happens while the form is open: the form passes its data and a
    // done callback, and learns through it whether the edit worked. That is why the final result
    // is ignored here.
    spawn(this,
          mostrarFormularioPagamento(
              this, ep::formularioEditar(m_controller->input().nome, pagamento),
              [controller, pagamento](const ep::PagamentoEnviado& e, std::function<void(bool)> done) {
                  // With the controller gone nobody else would answer the form, so it is told
                  // false and not left waiting.
                  if (controller)
                      controller->editarPagamento(pagamento, e, std::move(done));
                  else
                      done(false);
              }),
          [](std::optional<ep::PagamentoEnviado>) {});
}

void PaymentsTab::excluirComPergunta(const PagamentoFuncionario& pagamento) {
    if (pagamento.id.isEmpty()) {
        naoDisponivel(QStringLiteral("Registro sem identificador (id); exclusão não é suportada."));
        return;
    }
    // The amount and the day go into the question so the user can recognise the row before
    // agreeing.
    const QString pergunta = ep::perguntaExcluir(pagamento.valor, pagamento.dia);
    spawn(this,
          showConfirmActionDialog(this, QStringLiteral("Excluir pagamento"), fmt::keepMoneyTogether(pergunta),
                                  QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
          [this, pagamento](bool sim) {
              if (sim) m_controller->excluirPagamento(pagamento);
          });
}

void PaymentsTab::openAlterarSalarioBase() {
    // A code of 0 or less ends here without a message, and the short circuit then leaves
    // recusarSemRegra() uncalled. The status is not checked, so the salary of an inactive employee
    // can be changed too.
    if (m_controller->input().codigo <= 0 || m_controller->recusarSemRegra()) return;
    spawn(this, mostrarSalarioBaseDialog(this, m_controller->entradaSalarioBase()),
          [this](std::optional<salario_base::Resultado> resultado) {
              if (resultado) m_controller->salvarSalarioBase(*resultado);
          });
}

void PaymentsTab::sugerirValorPeloPonto() {
    // Checked again because the floating menu calls this as well as the button. The result does
    // not return here: it arrives through sugestaoPronta, connected in the constructor.
    if (m_controller->ativo()) m_controller->sugerirValorPeloPonto();
}

}  // namespace vk
