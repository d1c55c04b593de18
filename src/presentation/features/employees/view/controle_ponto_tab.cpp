/*
 * Builds the employees' time-clock tab and redraws it from a controller's state. The constructor
 * creates the widgets once, hands the controller callbacks for its dialogs, connects its
 * stateChanged signal to render(), draws once and then starts it. User actions go to the
 * controller or to the tab's own slots, and what they change comes back through render(), which
 * calls the partial renderers in order and ends with renderLargura(), the one that applies the
 * width. Three width forms share the same widgets. The device bar, the HR panel, the punch list,
 * the sheet and the floating menu keep a key of their inputs and are rebuilt when it changes.
 */
#include "presentation/features/employees/view/controle_ponto_tab.h"

#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include "core/async/spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"
#include "presentation/features/employees/widgets/ponto_controles_estreitos.h"
#include "presentation/features/employees/widgets/ponto_invalidacao_dialogs.h"
#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/features/employees/widgets/ponto_registros_sheet.h"
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace controle_ponto_tab_detail {

// Shared construction for the tab's push buttons, so they agree on icon size and on the vkButton
// property that carries the visual variant. Auto-default is turned off because Qt would otherwise
// let Enter press such a button when it stands inside a dialog.
QPushButton* botao(const QString& nome, const QString& texto, AppIcon icone, const QString& variante,
                   QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    setButtonAppIcon(b, icone, QString(), 18);
    b->setText(texto);
    b->setProperty("vkButton", variante);
    return b;
}

// Draws a filled dot of 12 logical pixels. The pixmap is allocated in device pixels and then told
// its ratio, so painting still uses logical units: at a ratio of 1.5 it holds 18x18 pixels, yet
// the circle is drawn at (1, 1) with a size of 10. The one-pixel margin keeps the antialiased edge
// from being cut off.
QPixmap ponto(const QColor& cor, qreal dpr) {
    QPixmap pm(QSize(12, 12) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return pm;
}

// Writes the colour with its alpha for a style sheet. QColor::name() gives just the red, green and
// blue parts by default, so a translucent colour passed through it would come out opaque.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The face of the punches' list: the read's state, with "empty" and "content" as the filtered
// list on screen says (a chosen employee without punches in a period read is the empty text).
LoadState cargaDaLista(const LoadState& leitura, bool comLinhas) {
    // Works on a copy, so the state owned by the controller is untouched. A finished read is
    // judged again by the rows on screen: 40 punches read for the period but none for the chosen
    // employee turns "loaded" into "empty". In other states, such as a read in flight or a failed
    // one, just the content flag is corrected, so the state itself still shows.
    LoadState carga = leitura;
    if (carga.isLoaded() || carga.isEmpty())
        carga.succeed(!comLinhas);
    else
        carga.hasContent = comLinhas;
    return carga;
}

// The number of punches to show beside the list; none while punches never read left it empty
// (they are not counted as none).
std::optional<int> totalDaLista(bool lidos, qsizetype filtrados) {
    // Both conditions are needed. Unread with no rows gives no number, unread with 3 rows still on
    // screen gives 3, and a finished read with no rows gives a real 0.
    if (!lidos && filtrados == 0) return std::nullopt;
    return static_cast<int>(filtrados);
}

// Replaces the spaced middle dot of the option's label with a spaced hyphen, so that the button
// and the menu entries, which both use this function, show the same text.
QString rotuloOpcao(const PontoColaboradorOpcao& o) {
    QString t = o.rotuloDropdown();
    t.replace(QStringLiteral(" · "), QStringLiteral(" - "));
    return t;
}

}  // namespace controle_ponto_tab_detail

namespace cpt_d = controle_ponto_tab_detail;
using cpt_d::cargaDaLista;
using ponto_lista::AcaoRegistro;

// The order here matters: the callbacks are filled before the controller is made, the widgets
// exist before the first render(), and the signals are connected before the controller starts. A
// renderer touches nearly all the member widgets, so a new one has to be created above the first
// render() call.
ControlePontoTab::ControlePontoTab(SalesLocalDataSource& dataSource, AbrirDispositivos abrirDispositivos,
                                   QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_abrirDispositivos(std::move(abrirDispositivos)) {
    setObjectName(QStringLiteral("controlePontoTab"));
    // The controller reaches the user through these callbacks. Each dialog one returns what its
    // dialog function gives back, so the controller gets the answer as the callback's result and
    // the dialogs are parented to this tab.
    ControlePontoPerguntas perguntas;
    perguntas.importarDesde = [this](QDateTime inicial, QString nome) {
        return mostrarDialogoImportarDesde(this, std::move(inicial), std::move(nome));
    };
    perguntas.periodo = [this](QDate inicio, QDate fim, QDate primeiro, QDate ultimo) {
        DateRangePickerTexts textos;
        textos.helpText = QStringLiteral("Selecione o período");
        textos.confirmText = QStringLiteral("Aplicar");
        return pickDateRange(this, inicio, fim, primeiro, ultimo, textos);
    };
    perguntas.invalidar = [this](bool reativar, std::optional<QString> aviso,
                                 PontoCategoriaInvalidacao categoria) {
        return mostrarDialogoInvalidarPontoRegistro(this, reativar, std::move(aviso), categoria);
    };
    perguntas.confirmarRh = [this] { return mostrarDialogoConfirmarInvalidacaoRh(this); };
    perguntas.confirmarDuplicata = [this](QString texto) {
        return showConfirmActionDialog(this, QStringLiteral("Invalidar duplicata?"), std::move(texto),
                                       QStringLiteral("Invalidar"));
    };
    perguntas.colaboradoresRelatorio = [this](QList<PontoColaboradorOpcao> opcoes) {
        return mostrarDialogoColaboradoresRelatorioPonto(this, std::move(opcoes));
    };
    perguntas.progresso = [this](bool visivel) { mostrarProgresso(visivel); };
    // The callbacks are moved into the controller and capture a plain pointer to the tab. The
    // controller is a child of the tab, so Qt deletes it along with the tab and it needs no
    // explicit delete.
    m_controller = new ControlePontoController(dataSource, std::move(perguntas), this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    m_pilha = new QStackedWidget(this);
    raiz->addWidget(m_pilha);

    auto* carregando = new QWidget(m_pilha);
    auto* cl = new QVBoxLayout(carregando);
    auto* barra = new QProgressBar(carregando);
    barra->setObjectName(QStringLiteral("pontoCarregando"));
    // An equal minimum and maximum of 0 turns a QProgressBar into a busy indicator with no
    // percentage.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(240);
    cl->addStretch();
    cl->addWidget(barra, 0, Qt::AlignCenter);
    cl->addStretch();
    // The order of insertion fixes the page numbers: this page becomes index 0 and the scrolled
    // body, added next, index 1. render() switches between them by those numbers.
    m_pilha->addWidget(carregando);

    // The body scrolls as one when the window is shorter than what it holds (the header, the
    // filters, the cards and the list at its least); on a tall one the list takes what is left.
    auto* rolagem = new PageScrollArea(Qt::Vertical, m_pilha);
    rolagem->setObjectName(QStringLiteral("pontoRolagem"));
    auto* corpo = new QWidget(rolagem);
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(8);
    rolagem->setWidget(corpo);
    m_pilha->addWidget(rolagem);

    // Header.
    auto* cabecalho = new QHBoxLayout();
    auto* titulo = new QLabel(QStringLiteral("Controle de Ponto"), corpo);
    titulo->setProperty("vkText", QStringLiteral("titleLarge"));
    cabecalho->addWidget(titulo, 1);
    auto* relatorio = new QToolButton(corpo);
    relatorio->setObjectName(QStringLiteral("pontoRelatorioPdf"));
    setButtonAppIcon(relatorio, AppIcon::pdf, QStringLiteral("Relatorio PDF do periodo"));
    connect(relatorio, &QToolButton::clicked, this, &ControlePontoTab::imprimirRelatorioPonto);
    cabecalho->addWidget(relatorio);
    m_atualizarStatus = new QToolButton(corpo);
    m_atualizarStatus->setObjectName(QStringLiteral("pontoAtualizarStatus"));
    setButtonAppIcon(m_atualizarStatus, AppIcon::refresh, QStringLiteral("Atualizar status"));
    connect(m_atualizarStatus, &QToolButton::clicked, this,
            [this] { vk::spawn(m_controller->atualizarStatus(false)); });
    cabecalho->addWidget(m_atualizarStatus);
    auto* dispositivos = cpt_d::botao(QStringLiteral("pontoDispositivos"), QStringLiteral("Dispositivos"),
                                      AppIcon::settings, QStringLiteral("tonal"), corpo);
    connect(dispositivos, &QPushButton::clicked, this, &ControlePontoTab::abrirConfiguracoes);
    cabecalho->addWidget(dispositivos);
    col->addLayout(cabecalho);

    // Period chips (wide and medium).
    m_chipsAmplos = new QWidget(corpo);
    m_chipsAmplos->setObjectName(QStringLiteral("pontoFiltrosPeriodo"));
    auto* chips = new QHBoxLayout(m_chipsAmplos);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (PontoPeriodoPreset preset : PontoPeriodoPreset::values()) {
        // The custom period gets no chip of its own. The dates button made after this loop stands
        // for it, because choosing it has to ask for two dates first.
        if (preset == PontoPeriodoPreset::personalizado) continue;
        auto* chip = new QPushButton(preset.rotulo(), m_chipsAmplos);
        // The preset's number is part of the object name, and render() builds the same string to
        // find the chip to check. A change to this format has to be made in both places.
        chip->setObjectName(QStringLiteral("pontoPeriodo_") + QString::number(int(preset.value)));
        chip->setProperty("vkChip", true);
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        // A checkable button flips its own mark when clicked, so a click on the chip already
        // chosen would leave it unchecked. The render() after the request sets the marks again
        // from the controller's state, whether or not that state changed.
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            vk::spawn(m_controller->aplicarPeriodo(preset));
            render();
        });
        chips->addWidget(chip);
        m_chipsPeriodo << chip;
    }
    m_chipDatas = cpt_d::botao(QStringLiteral("pontoPeriodoDatas"), QStringLiteral("Escolher datas"),
                               AppIcon::dateRange, QStringLiteral("outlined"), m_chipsAmplos);
    connect(m_chipDatas, &QPushButton::clicked, this,
            [this] { vk::spawn(m_controller->escolherPeriodoPersonalizado()); });
    chips->addWidget(m_chipDatas);
    chips->addStretch();
    col->addWidget(m_chipsAmplos);
    // Narrow: the same choices in one row of four parts.
    m_filtrosMobile = new PontoFiltrosPeriodoMobile(corpo);
    // Same path as the chips of the wider forms: ask the controller for the preset, then draw the
    // choice again from its state.
    connect(m_filtrosMobile, &PontoFiltrosPeriodoMobile::presetEscolhido, this, [this](PontoPeriodoPreset p) {
        vk::spawn(m_controller->aplicarPeriodo(p));
        render();
    });
    connect(m_filtrosMobile, &PontoFiltrosPeriodoMobile::datasPedidas, this,
            [this] { vk::spawn(m_controller->escolherPeriodoPersonalizado()); });
    col->addWidget(m_filtrosMobile);

    // Button bar: employee, actions, clocks; scrolls sideways when the window is too narrow.
    auto* barraScroll = new PageScrollArea(Qt::Horizontal, corpo);
    barraScroll->setObjectName(QStringLiteral("pontoBarraBotoes"));
    barraScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* barraBotoes = new QWidget(barraScroll);
    auto* bl = new QHBoxLayout(barraBotoes);
    bl->setContentsMargins(0, 2, 0, 2);
    bl->setSpacing(8);
    m_colaborador = cpt_d::botao(QStringLiteral("pontoColaborador"), QStringLiteral("Todos"), AppIcon::person,
                                 QStringLiteral("outlined"), barraBotoes);
    m_colaborador->setMaximumWidth(260);
    connect(m_colaborador, &QPushButton::clicked, this, &ControlePontoTab::abrirMenuColaborador);
    bl->addWidget(m_colaborador);
    auto* manual = cpt_d::botao(QStringLiteral("pontoManual"), QStringLiteral("Ponto manual"),
                                AppIcon::editNote, QStringLiteral("outlined"), barraBotoes);
    connect(manual, &QPushButton::clicked, this, &ControlePontoTab::incluirPontoManual);
    bl->addWidget(manual);
    auto* colaborador =
        cpt_d::botao(QStringLiteral("pontoCadastrarColaborador"), QStringLiteral("Colaborador"),
                     AppIcon::personAdd, QStringLiteral("outlined"), barraBotoes);
    connect(colaborador, &QPushButton::clicked, this, &ControlePontoTab::cadastrarColaborador);
    bl->addWidget(colaborador);
    m_escala = cpt_d::botao(QStringLiteral("pontoEscala"), QStringLiteral("Escala"), AppIcon::event,
                            QStringLiteral("outlined"), barraBotoes);
    connect(m_escala, &QPushButton::clicked, this, &ControlePontoTab::configurarEscala);
    bl->addWidget(m_escala);
    m_empresaRep = cpt_d::botao(QStringLiteral("pontoEmpresaRep"), QStringLiteral("Empresa REP"),
                                AppIcon::badge, QStringLiteral("outlined"), barraBotoes);
    connect(m_empresaRep, &QPushButton::clicked, this, &ControlePontoTab::cadastrarEmpresa);
    bl->addWidget(m_empresaRep);
    auto* jornada = cpt_d::botao(QStringLiteral("pontoHorarioEmpresa"), QStringLiteral("Horario empresa"),
                                 AppIcon::today, QStringLiteral("outlined"), barraBotoes);
    connect(jornada, &QPushButton::clicked, this, &ControlePontoTab::configurarJornada);
    bl->addWidget(jornada);
    // An empty slot that holds the place of the clocks between the fixed buttons and the closing
    // stretch. renderDispositivos() puts a freshly built widget in it when their state changes.
    m_barraDispositivos = new QHBoxLayout();
    m_barraDispositivos->setSpacing(8);
    bl->addLayout(m_barraDispositivos);
    bl->addStretch();
    barraScroll->setWidget(barraBotoes);
    // The height is taken once, from the buttons already in the bar. The clocks' chips arrive
    // later, so they have to fit into this height; the bar does not grow for them.
    barraScroll->setFixedHeight(barraBotoes->sizeHint().height() + 14);
    col->addWidget(barraScroll);
    m_barra = barraScroll;
    m_seletorMobile = new PontoSeletorColaboradorMobile(corpo);
    connect(m_seletorMobile, &PontoSeletorColaboradorMobile::colaboradorEscolhido, this,
            [this](std::optional<QString> chave) {
                vk::spawn(m_controller->selecionarColaboradorTab(std::move(chave)));
            });
    col->addWidget(m_seletorMobile);
    // Nothing of its own to show: only the failure line and its retry, above the choices.
    m_cargaColaboradores = new LoadStateView(new QWidget, corpo);
    m_cargaColaboradores->setObjectName(QStringLiteral("pontoColaboradoresCarga"));
    // Hidden at the start and shown by render() when the employees' read has failed, so it takes
    // no room in the column otherwise.
    m_cargaColaboradores->setVisible(false);
    m_cargaColaboradores->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    col->addWidget(m_cargaColaboradores);
    connect(m_cargaColaboradores, &LoadStateView::retryRequested, this,
            [this] { vk::spawn(m_controller, m_controller->recarregarColaboradores()); });
    m_jornada = new QLabel(corpo);
    m_jornada->setObjectName(QStringLiteral("pontoJornada"));
    m_jornada->setProperty("vkText", QStringLiteral("bodySmall"));
    col->addWidget(m_jornada);

    m_avisoImpar = new QLabel(
        QStringLiteral("Atencao: numero impar de batidas no periodo (ultima saida pendente)."), corpo);
    m_avisoImpar->setObjectName(QStringLiteral("pontoAvisoImpar"));
    m_avisoImpar->setProperty("vkText", QStringLiteral("bodySmall"));
    m_avisoImpar->setWordWrap(true);
    col->addWidget(m_avisoImpar);
    // The employee's schedule could not be read: the cards say "-" and this line says why.
    m_avisoEscala = new QLabel(corpo);
    m_avisoEscala->setObjectName(QStringLiteral("pontoAvisoEscala"));
    m_avisoEscala->setProperty("vkText", QStringLiteral("bodySmall"));
    m_avisoEscala->setWordWrap(true);
    m_avisoEscala->hide();
    col->addWidget(m_avisoEscala);
    // The cards; the narrow form lets them scroll inside the free height.
    m_cardsScroll = new PageScrollArea(Qt::Vertical, corpo);
    m_cardsScroll->setObjectName(QStringLiteral("pontoCardsScroll"));
    m_cardsHost = new QWidget(m_cardsScroll);
    m_cardsHost->setObjectName(QStringLiteral("pontoCards"));
    m_cards = new QGridLayout(m_cardsHost);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    m_cardsScroll->setWidget(m_cardsHost);
    col->addWidget(m_cardsScroll);

    auto* divisor = new QFrame(corpo);
    divisor->setProperty("vkRole", QStringLiteral("divider"));
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);

    auto* linhaContagem = new QHBoxLayout();
    // Medium: the period's records are titled.
    m_tituloRegistros = new QLabel(corpo);
    m_tituloRegistros->setObjectName(QStringLiteral("pontoTituloRegistros"));
    m_tituloRegistros->setProperty("vkText", QStringLiteral("titleSmall"));
    linhaContagem->addWidget(m_tituloRegistros);
    m_avisoLimite = new QLabel(corpo);
    m_avisoLimite->setObjectName(QStringLiteral("pontoAvisoLimite"));
    m_avisoLimite->setProperty("vkText", QStringLiteral("bodySmall"));
    m_avisoLimite->setWordWrap(true);
    linhaContagem->addWidget(m_avisoLimite, 1);
    m_contagem = new QLabel(corpo);
    m_contagem->setObjectName(QStringLiteral("pontoContagem"));
    m_contagem->setProperty("vkText", QStringLiteral("labelMedium"));
    linhaContagem->addWidget(m_contagem, 0, Qt::AlignRight);
    col->addLayout(linhaContagem);

    // The layouts for the HR panel and for the duplicates' banner start empty and keep their
    // positions in the column. The renderers put their widget there when there is something to
    // show, and an empty layout without margins adds no content of its own.
    m_painelRhHost = new QVBoxLayout();
    m_painelRhHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_painelRhHost);

    m_duplicatasHost = new QVBoxLayout();
    m_duplicatasHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_duplicatasHost);

    // The list is wrapped in a load-state view, and it is the view that goes into the column. The
    // wider forms therefore hide or show the list and its loading, empty and failure faces
    // together, through m_carga.
    m_lista = new PontoRegistrosList;
    m_carga = new LoadStateView(m_lista, corpo);
    m_carga->setObjectName(QStringLiteral("pontoRegistrosCarga"));
    m_carga->setEmptyText(QStringLiteral("Nenhum registro no periodo selecionado."));
    // The view's empty-text label gets a name of its own, which sets it apart from the same label
    // in other load-state views. The lookup is checked, so a view without that label is left as it
    // is.
    if (auto* vazio = m_carga->findChild<QLabel*>(QStringLiteral("loadStateEmptyText")))
        vazio->setObjectName(QStringLiteral("pontoListaVazia"));
    col->addWidget(m_carga, 1);
    connect(m_lista, &PontoRegistrosList::acaoPedida, this, &ControlePontoTab::onAcao);
    connect(m_carga, &LoadStateView::retryRequested, this,
            [this] { vk::spawn(m_controller, m_controller->recarregarRegistros()); });
    // Narrow: the list opens in a sheet; the space below keeps the button clear of the menu.
    m_verRegistros = cpt_d::botao(QStringLiteral("pontoVerRegistros"), QString(), AppIcon::list,
                                  QStringLiteral("tonal"), corpo);
    connect(m_verRegistros, &QPushButton::clicked, this, &ControlePontoTab::abrirRegistrosBottomSheet);
    col->addWidget(m_verRegistros);
    // Under the scrolled body, not at its end: the floating menu stands over this room, never
    // over the cards or the button the body scrolls under it.
    m_espacoMenu = new QWidget(this);
    m_espacoMenu->setObjectName(QStringLiteral("pontoEspacoMenu"));
    m_espacoMenu->setFixedHeight(kEspacoMenuEstreito);
    raiz->addWidget(m_espacoMenu);
    // Kept because renderLargura() changes the stretch of the cards inside this column. It has to
    // be set before the first render() below.
    m_colunaCorpo = col;

    // Connected before the controller starts, so that no state change or message raised by
    // iniciar() is lost.
    connect(m_controller, &ControlePontoController::stateChanged, this, &ControlePontoTab::render);
    connect(m_controller, &ControlePontoController::aviso, this,
            [this](const QString& texto, int ms) { SnackBar::show(this, texto, ms); });
    // Draws the initial state first, so that texts, enabled flags and visibility are right before
    // the controller has read anything. This call also creates the floating menu.
    render();
    m_controller->iniciar();
}

void ControlePontoTab::atualizarAoEntrar() {
    vk::spawn(m_controller->atualizarAoEntrar());
}

// Redraws the whole tab from the controller's state and can be called at any time after
// construction. It runs on each stateChanged, so the costly parts compare a key and return early
// when their inputs are the same.
void ControlePontoTab::render() {
    const ControlePontoTabState& s = m_controller->state();
    m_pilha->setCurrentIndex(s.carregando ? 0 : 1);
    m_atualizarStatus->setEnabled(!s.testandoStatus);
    // With a custom period no chip matches, because none was made for it, and all of them end up
    // unchecked.
    for (QPushButton* chip : m_chipsPeriodo)
        chip->setChecked(chip->objectName() ==
                         QStringLiteral("pontoPeriodo_") + QString::number(int(s.periodoPreset.value)));
    // The dates button is set first, since its text is read back just below as the label of the
    // narrow filter. Both forms then show the same dates.
    m_chipDatas->setText(s.periodoPreset == PontoPeriodoPreset::personalizado
                             ? m_controller->periodo().rotuloCurto(QStringLiteral("dd/MM/yyyy"))
                             : QStringLiteral("Escolher datas"));
    m_filtrosMobile->mostrar(s.periodoPreset, m_chipDatas->text());
    m_seletorMobile->mostrar(s.opcoesColaboradores, s.colaboradorChave, !s.funcionariosErro);
    m_cargaColaboradores->setState(LoadState::from(false, s.funcionariosErro, false, true));
    m_cargaColaboradores->setVisible(s.funcionariosErro.has_value());
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    m_escala->setEnabled(escolhido && escolhido->codigoFuncionario);
    m_empresaRep->setEnabled(!s.dispositivos.isEmpty());
    renderColaborador();
    renderDispositivos();
    renderPainelRh();
    renderResumo();
    renderDuplicatas();
    renderLista();
    renderSheet();
    // Last on purpose: it measures the height of the cards that renderResumo() has just rebuilt.
    // Run earlier, it would fix the height of the previous cards.
    renderLargura();
}

// Can be null; renderSheet() takes null to mean that no sheet is open.
PontoRegistrosSheet* ControlePontoTab::registrosSheet() const {
    return m_sheet;
}

// Watches just the floating menu, on which renderLargura() installs this filter. The event is
// never consumed: it goes on to the base class, so the menu still lays itself out.
bool ControlePontoTab::eventFilter(QObject* watched, QEvent* event) {
    // Unfolded or folded, the menu takes the size its buttons ask for (they are shown only
    // after the fan rebuilt them) and stays anchored at the bottom right.
    if (watched == m_fab && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        posicionarMenuAcoes();
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the menu after a change of palette or style. The base class handles the event first,
// and other kinds of change go no further than that.
void ControlePontoTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
    // A new look: the menu is made again with icons in its colours.
    if (!m_espacoMenu || !m_fab) return;
    // The flags in the key have not changed, so renderLargura() would keep the old menu with icons
    // drawn in the old colours. An empty key differs from any built one and forces a new menu.
    m_chaveFab.reset();
    renderLargura();
}

// The fan's entries stand over the cards: raised pills, not flat text.
void ControlePontoTab::estilizarMenuAcoes() {
    // Called right after the menu is made. The colours are written into the sheet as fixed values,
    // so they follow a theme change because changeEvent() has the menu made again, not by
    // themselves.
    if (!m_fab) return;
    // The eight colours fill %1 to %8 by position, in a single replacement. Adding a rule with a
    // new colour means adding its argument at the matching place, or the later ones shift by one.
    const AppColorScheme& c = themeOf(this).colors;
    const QString folha =
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
            " padding: 8px 16px; }"
            "QPushButton:disabled { background: %4; color: %5; }"
            // The ring's extra pixel comes out of the padding, so the text keeps its room.
            "QPushButton:focus { border: 2px solid %6; padding: 7px 15px; }"
            "QPushButton#ponto_controle_main { background: %7; color: %8; }")
            .arg(c.secondaryContainer.name(), c.onSecondaryContainer.name(), c.outlineVariant.name(),
                 c.surfaceContainerHighest.name(), cpt_d::rgba(withOpacity(c.onSurface, 0.6)),
                 c.primary.name(), c.primaryContainer.name(), c.onPrimaryContainer.name());
    // Setting a sheet makes Qt polish the menu and its children again, so an identical one is
    // skipped.
    if (m_fab->styleSheet() != folha) m_fab->setStyleSheet(folha);
}

// Anchors the menu at the bottom right, 16 pixels from both edges, at the size it asks for. It
// runs at the end of renderLargura() and again when the menu resizes or requests a layout, which
// covers opening and closing the fan.
void ControlePontoTab::posicionarMenuAcoes() {
    // isVisibleTo() asks whether the menu would show if the tab did, so the position is also
    // worked out while the tab itself is still hidden.
    if (!m_fab || !m_fab->isVisibleTo(this)) return;
    // The buttons' sizes as their sheet now makes them, not as the fan was first laid out.
    m_fab->ensurePolished();
    for (QPushButton* b : m_fab->findChildren<QPushButton*>()) b->ensurePolished();
    if (QLayout* layout = m_fab->layout()) layout->invalidate();
    const QSize hint = m_fab->sizeHint();
    // In a tab of 600x800, a hint of 120x40 gives x = 600 - 120 - 16 = 464 and y = 800 - 40 - 16 =
    // 744. When the fan opens the hint gets taller, y gets smaller and the bottom edge stays where
    // it was.
    QRect alvo(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(), hint.height());
    // The frame's quick-notes button floats in the same corner: the menu stands beside it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* notas = qobject_cast<QuickNotesOverlay*>(w);
        // Climbs until the first quick-notes overlay among the ancestors. The search ends there
        // even if its button is hidden, and without such an overlay the corner position stands.
        if (!notas) continue;
        const QToolButton* botao = notas->notesButton();
        if (botao && botao->isVisible()) {
            // The button belongs to another widget, so its corner goes through global coordinates
            // into the tab's own before the two rectangles are compared.
            const QRect r(mapFromGlobal(botao->mapToGlobal(QPoint(0, 0))), botao->size());
            // QRect's right edge is the last pixel inside it, so moving it to left - 9 leaves 8
            // free pixels. With the notes button starting at 540, the menu ends at pixel 531 and
            // 532 to 539 stay free.
            if (r.intersects(alvo)) alvo.moveRight(r.left() - 9);
        }
        break;
    }
    // A new geometry raises a Resize that returns here through eventFilter(). On that pass the
    // target equals the current geometry, so nothing moves again.
    if (m_fab->geometry() != alvo) m_fab->setGeometry(alvo);
    m_fab->raise();
}

// Crossing from one width form to another needs the full render(), because the number of cards,
// the duplicates' banner and the list's detail mode depend on the form. Within one form, the light
// pass over width and positions is enough.
void ControlePontoTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Numbers the forms: 2 wide, 1 medium, 0 narrow. Both limits belong to the larger form. On the
    // first resize Qt reports an old size of -1, which counts as narrow, so a tab that opens wide
    // or medium gets its full render here.
    const auto forma = [](int w) { return w >= kLarguraAmpla ? 2 : w >= kLarguraEstreita ? 1 : 0; };
    if (forma(event->size().width()) != forma(event->oldSize().width()))
        render();
    else
        renderLargura();
}

// The medium and narrow forms: the journey line; below 900 px the floating "Acoes" menu takes
// the place of the button bar.
void ControlePontoTab::renderLargura() {
    // Applies everything that depends on the width: which widgets show, how the cards share the
    // height, and the floating menu. It creates no cards or rows itself, so it is cheap enough to
    // run on each resize.
    const ControlePontoTabState& s = m_controller->state();
    // Both flags false means medium. A width equal to kLarguraEstreita is already medium, and one
    // equal to kLarguraAmpla is wide.
    const bool ampla = width() >= kLarguraAmpla;
    const bool estreita = width() < kLarguraEstreita;
    // A chosen employee's own schedule decides the tolerance, with 15 minutes when it sets none.
    // The company's value is used when there is no such schedule.
    const int tolerancia = s.escalaColaborador ? s.escalaColaborador->toleranciaMinutos.value_or(15)
                                               : s.jornada.toleranciaMinutos;
    const QString jornada = QStringLiteral("Jornada: ") + s.jornada.rotuloResumo() +
                            QStringLiteral(" | Tolerancia: ") + QString::number(tolerancia) +
                            QStringLiteral(" min");
    // The 32 pixels are the body's left and right margins of 16 each, so a tab 832 wide leaves 800
    // for the text. The floor of 100 covers a tab that has no real width yet, and the tooltip
    // keeps the full line.
    m_jornada->setText(
        m_jornada->fontMetrics().elidedText(jornada, Qt::ElideRight, std::max(100, width() - 32)));
    m_jornada->setToolTip(jornada);
    m_jornada->setVisible(!ampla);
    m_barra->setVisible(!estreita);
    m_chipsAmplos->setVisible(!estreita);
    m_filtrosMobile->setVisible(estreita);
    m_seletorMobile->setVisible(estreita);
    const bool media = !ampla && !estreita;
    m_tituloRegistros->setVisible(media);
    // The title is written just when it shows. A change of period also comes through here, since
    // render() ends with this method.
    if (media)
        m_tituloRegistros->setText(QStringLiteral("Registros (") +
                                   m_controller->periodo().rotuloCurto(QStringLiteral("dd/MM/yyyy")) +
                                   QLatin1Char(')'));
    m_contagem->setVisible(!estreita);
    m_carga->setVisible(!estreita);
    m_verRegistros->setVisible(estreita);
    m_espacoMenu->setVisible(estreita);
    // Wide and medium: the cards stand at their own height above the list; narrow: they take
    // the free height and scroll inside it.
    m_colunaCorpo->setStretchFactor(m_cardsScroll, estreita ? 1 : 0);
    if (estreita) {
        // setFixedHeight() in the other branch sets both the minimum and the maximum. Both have to
        // be released here, or the cards would keep the fixed height after the window becomes
        // narrow.
        m_cardsScroll->setMinimumHeight(0);
        m_cardsScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_cardsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        m_cardsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Drops the layout's cached sizes before measuring, since the cards may just have been
        // replaced. If their height depends on the width, they are asked for the height at the
        // body's inner width; otherwise their size hint is enough.
        m_cards->invalidate();
        const int largura = std::max(100, width() - 32);
        const int altura = m_cardsHost->hasHeightForWidth() ? m_cardsHost->heightForWidth(largura)
                                                            : m_cardsHost->sizeHint().height();
        m_cardsScroll->setFixedHeight(std::max(0, altura));
    }
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    const bool escala = escolhido && escolhido->codigoFuncionario;
    const bool comDispositivo = !s.dispositivos.isEmpty();
    // The key holds what was fixed when the menu was made: whether "Escala" and "Empresa REP" are
    // enabled, whether the extra "Dispositivo" entry exists, and whether the form is narrow. An
    // entry that depends on a further condition needs that condition here too, or it would go
    // stale.
    const auto chave = std::make_tuple(escala, comDispositivo, estreita);
    if (!m_fab || m_chaveFab != chave) {
        m_chaveFab = chave;
        if (m_fab) {
            // The old menu disappears at once but is deleted on return to the event loop, so it
            // outlives any signal of its own that may have led here.
            m_fab->hide();
            m_fab->deleteLater();
        }
        const QColor cor = themeOf(this).colors.onSecondaryContainer;
        // The last value of each entry tells whether it is enabled. The entries call the same
        // methods as the buttons of the bar, which is hidden in the narrow form.
        QList<MobileFanFabAction> acoes{{QStringLiteral("Relatorio PDF"), appIcon(AppIcon::pdf, cor, 20),
                                         [this] { imprimirRelatorioPonto(); }, true},
                                        {QStringLiteral("Ponto manual"), appIcon(AppIcon::editNote, cor, 20),
                                         [this] { incluirPontoManual(); }, true},
                                        {QStringLiteral("Colaborador"), appIcon(AppIcon::personAdd, cor, 20),
                                         [this] { cadastrarColaborador(); }, true},
                                        {QStringLiteral("Escala"), appIcon(AppIcon::event, cor, 20),
                                         [this] { configurarEscala(); }, escala},
                                        {QStringLiteral("Empresa REP"), appIcon(AppIcon::badge, cor, 20),
                                         [this] { cadastrarEmpresa(); }, comDispositivo},
                                        {QStringLiteral("Horario empresa"), appIcon(AppIcon::today, cor, 20),
                                         [this] { configurarJornada(); }, true}};
        // Offered while no clock is registered, like the "Cadastrar dispositivo" button in the
        // bar. Both open the same settings.
        if (!comDispositivo)
            acoes.append({QStringLiteral("Dispositivo"), appIcon(AppIcon::settings, cor, 20),
                          [this] { abrirConfiguracoes(); }, true});
        m_fab = new MobileFanFabMenu(acoes, QStringLiteral("ponto_controle"), QStringLiteral("Acoes"),
                                     QStringLiteral("Fechar"), this);
        m_fab->setObjectName(QStringLiteral("pontoMenuAcoes"));
        // The fan grows upwards from the corner when it opens.
        m_fab->installEventFilter(this);
        estilizarMenuAcoes();
    }
    // A fan left open would otherwise still be open when the window becomes narrow again.
    if (!estreita) m_fab->setOpen(false);
    // Visibility is set before positioning, because posicionarMenuAcoes() returns at once for a
    // hidden menu.
    m_fab->setVisible(estreita && !s.carregando);
    posicionarMenuAcoes();
}

// The cards and the odd-punch line are recomputed at every build, from the chosen employee's
// punches and schedule.
void ControlePontoTab::renderResumo() {
    // Both values can be absent, and the cards then show "-" instead of a zero. The first two
    // cards come from the summary of the punches, the others from the period's calculation.
    const std::optional<PontoApuracaoPeriodo> apuracao = m_controller->apuracaoColaborador();
    const std::optional<PontoHorasResumo> resumo =
        ponto_resumo::resumoHorasColaborador(apuracao, m_controller->registrosFiltrados());
    const bool escolhido = m_controller->state().colaboradorChave.has_value();
    m_avisoImpar->setVisible(escolhido && resumo && resumo->incompleto);
    const AppColorScheme& cores = themeOf(this).colors;
    m_avisoImpar->setStyleSheet(
        QStringLiteral("color: %1; background: %2; padding: 4px 8px; border-radius: 6px;")
            .arg(cores.onTertiaryContainer.name(), cores.tertiaryContainer.name()));
    // The employee's schedule error takes precedence, and the company's journey error is shown
    // when there is none. One line serves both, and it stays hidden while no employee is chosen.
    const std::optional<QString> escalaErro = m_controller->state().escalaErro
                                                  ? m_controller->state().escalaErro
                                                  : m_controller->state().jornadaErro;
    m_avisoEscala->setText(escalaErro.value_or(QString()));
    m_avisoEscala->setVisible(escolhido && escalaErro.has_value());
    m_avisoEscala->setStyleSheet(
        QStringLiteral("color: %1; background: %2; padding: 4px 8px; border-radius: 6px;")
            .arg(cores.onErrorContainer.name(), cores.errorContainer.name()));
    // The cards are replaced, not updated, on each pass. The old ones are hidden first so that
    // they do not show beside the new ones until they are deleted.
    clearLayout(m_cards, ClearedWidgets::hideThenDelete);
    const QString nada = QStringLiteral("-");
    // The body widget is a temporary parent that owns the cards from the moment they exist. Adding
    // them to the grid moves them to its own host widget, and a card that is never added stays
    // with the body until it is deleted.
    QWidget* pai = m_avisoImpar->parentWidget();
    // For an employee paid by the day the fourth card is titled in days instead of hours, and the
    // two-column form shows a discount where it would show missing time.
    const bool diaria = apuracao && apuracao->usaPagamentoDiaria();
    std::optional<QString> percentual;
    if (apuracao)
        if (const std::optional<int> p = apuracao->percentualJornadaConcluida())
            percentual = QString::number(*p) + QLatin1Char('%');
    const std::optional<QColor> corSaldo =
        apuracao ? ponto_resumo::corSaldoDiaApuracao(*apuracao) : std::optional<QColor>();
    const QList<QWidget*> cards{
        new ResumoHorasCard(AppIcon::checkCircle, QStringLiteral("Batidas"),
                            resumo ? QString::number(resumo->quantidadeBatidas) : nada, std::nullopt,
                            std::nullopt, std::nullopt, pai),
        new ResumoHorasCard(AppIcon::event, QStringLiteral("Dias c/ batida"),
                            resumo ? QString::number(resumo->quantidadeDias) : nada, std::nullopt,
                            std::nullopt, std::nullopt, pai),
        new ResumoHorasCard(AppIcon::history, QStringLiteral("Horas trabalhadas"),
                            apuracao ? apuracao->horasTrabalhadasFmtCompacto() : nada, std::nullopt,
                            std::nullopt, std::nullopt, pai),
        new ResumoHorasCard(
            AppIcon::today, diaria ? QStringLiteral("Dias esperados") : QStringLiteral("Horas esperadas"),
            apuracao ? apuracao->horasEsperadasFmt() : nada, percentual, std::nullopt, std::nullopt, pai),
        new ResumoHorasCard(AppIcon::swapHoriz, QStringLiteral("Saldo do dia"),
                            apuracao ? apuracao->saldoLiquidoFmt() : nada, std::nullopt, std::nullopt,
                            corSaldo, pai),
        new AcimaToleranciaResumoCard(apuracao, QStringLiteral("dd/MM/yyyy"), false,
                                      QStringLiteral("Faltas/atrasos"), pai)};
    // The rows keep their own height; what is left (narrow) stays below the last one.
    for (int i = 0; i < m_cards->rowCount(); ++i) m_cards->setRowStretch(i, 0);
    // Six cards in one row, with equal column stretch so that they share the width evenly.
    if (width() >= kLarguraAmpla) {
        for (int i = 0; i < cards.size(); ++i) {
            m_cards->addWidget(cards[i], 0, i);
            m_cards->setColumnStretch(i, 1);
            // A Qt layout counts a hidden widget as empty. Without this explicit show, the height
            // that renderLargura() measures next would leave out the new cards.
            cards[i]->show();
        }
        // The row after the cards takes the spare height, so the cards are not stretched.
        m_cards->setRowStretch(1, 1);
        return;
    }
    // Medium and narrow: seven cards two by two, the hours first and the missing time added.
    cards[5]->deleteLater();
    // The two-column form makes its own tolerance card further down, with a different title
    // argument and a flag for the narrow width. That is why the sixth card was discarded above.
    const bool semApuracao = !apuracao;
    QString faltas = nada;
    if (apuracao) faltas = diaria ? apuracao->descontoHorasFmt() : apuracao->minutosFaltaFmt();
    const QList<QWidget*> ordem{
        cards[2],
        cards[0],
        cards[1],
        cards[3],
        cards[4],
        new ResumoHorasCard(AppIcon::remove,
                            diaria ? QStringLiteral("Desconto (horas)") : QStringLiteral("Faltas (horas)"),
                            semApuracao ? nada : faltas, std::nullopt, std::nullopt, std::nullopt, pai),
        new AcimaToleranciaResumoCard(apuracao, QStringLiteral("dd/MM/yyyy"), width() < kLarguraEstreita,
                                      std::nullopt, pai)};
    // A grid keeps its column stretches after the widgets are gone. Columns 2 to 5 go back to 0,
    // or the ones left from the wide form would take width away from the two in use.
    for (int i = 0; i < 6; ++i) m_cards->setColumnStretch(i, i < 2 ? 1 : 0);
    for (int i = 0; i < ordem.size(); ++i) {
        // Fills row by row: index 4 lands in row 2, column 0, and index 6, the last, stands alone
        // in row 3, column 0.
        m_cards->addWidget(ordem[i], i / 2, i % 2);
        ordem[i]->show();
    }
    // Seven cards fill (7 + 1) / 2 = 4 rows, numbered 0 to 3, so the stretch goes to row 4, which
    // is empty. Adding a card to the list moves it along by itself.
    m_cards->setRowStretch(static_cast<int>(ordem.size() + 1) / 2, 1);
}

void ControlePontoTab::renderDuplicatas() {
    const QList<PontoDuplicataSugestao> sugestoes = m_controller->sugestoesDuplicata();
    // The pointer is cleared because the method may return before making a new banner. A later
    // call would otherwise hide and delete a banner that no longer exists.
    if (m_duplicatas) {
        m_duplicatas->hide();
        m_duplicatas->deleteLater();
        m_duplicatas = nullptr;
    }
    // Only the wide form shows the banner above its list (the narrow one, in its sheet).
    if (width() < kLarguraAmpla) return;
    // Can be null when there are no suggestions; the place in the column then stays empty.
    m_duplicatas = novoBannerDuplicatas(sugestoes, m_avisoImpar->parentWidget());
    if (!m_duplicatas) return;
    m_duplicatasHost->addWidget(m_duplicatas);
    m_duplicatas->show();
}

// Both invalidation buttons act on the first suggestion; "Ignorar" hides them all.
QWidget* ControlePontoTab::novoBannerDuplicatas(const QList<PontoDuplicataSugestao>& sugestoes,
                                                QWidget* parent) {
    // Makes the banner for both the wide tab and the narrow sheet, with the caller giving the
    // parent. The null result means there is nothing to suggest, and callers have to accept it.
    if (sugestoes.isEmpty()) return nullptr;
    // The callbacks hold copies of the suggestions and a guarded pointer, so they do not depend on
    // the controller's current list, and a click after the controller is gone does nothing.
    const QPointer<ControlePontoController> c(m_controller);
    const PontoDuplicataSugestao primeira = sugestoes.first();
    return new PontoDuplicataAlertaBanner(
        sugestoes, QStringLiteral("HH:mm"),
        [c, primeira] {
            if (c) vk::spawn(c->invalidarDuplicataSugerida(primeira, true));
        },
        [c, primeira] {
            if (c) vk::spawn(c->invalidarDuplicataSugerida(primeira, false));
        },
        [c, sugestoes] {
            if (c) c->ignorarDuplicatasSugeridas(sugestoes);
        },
        parent);
}

void ControlePontoTab::renderColaborador() {
    const ControlePontoTabState& s = m_controller->state();
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    m_colaborador->setEnabled(!s.opcoesColaboradores.isEmpty());
    const QString rotulo = escolhido ? cpt_d::rotuloOpcao(*escolhido) : QStringLiteral("Todos");
    // The text is cut at 200 pixels while the button may be up to 260 wide, which leaves room for
    // the icon and the padding. The tooltip keeps the whole label.
    m_colaborador->setText(m_colaborador->fontMetrics().elidedText(rotulo, Qt::ElideRight, 200));
    m_colaborador->setToolTip(rotulo);
}

// Builds the menu anew each time, so its entries follow the current options. It deletes itself
// when it closes.
void ControlePontoTab::abrirMenuColaborador() {
    const ControlePontoTabState& s = m_controller->state();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pontoColaboradorMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entrada = [&](const QString& texto, std::optional<QString> chave) {
        QAction* a = menu->addAction(texto);
        if (chave == s.colaboradorChave) {
            QFont f = a->font();
            f.setWeight(QFont::DemiBold);
            a->setFont(f);
        }
        connect(a, &QAction::triggered, this,
                [this, chave] { vk::spawn(m_controller->selecionarColaboradorTab(chave)); });
    };
    entrada(QStringLiteral("Todos"), std::nullopt);
    for (const PontoColaboradorOpcao& o : s.opcoesColaboradores)
        entrada(cpt_d::rotuloOpcao(o), o.chaveSeletor());
    // popup() returns at once. The choice arrives later through the action's signal, which is why
    // each entry keeps its own copy of the key.
    menu->popup(m_colaborador->mapToGlobal(QPoint(0, m_colaborador->height())));
}

void ControlePontoTab::renderDispositivos() {
    const ControlePontoTabState& s = m_controller->state();
    // Holds the state the chips are drawn from: the clocks, their status and whether an import is
    // running. Without the comparison, each render() would replace the buttons, and one with
    // keyboard focus would lose it.
    auto chave = std::make_tuple(s.dispositivos, s.statusPorDispositivo, s.importando);
    if (m_chaveDisp == chave) return;
    m_chaveDisp = chave;
    if (m_dispositivos) {
        m_dispositivos->hide();
        m_dispositivos->deleteLater();
    }
    // Parented to the bar's inner widget, the same one that holds the employee button, because
    // this container goes into the slot reserved there.
    m_dispositivos = new QWidget(m_colaborador->parentWidget());
    auto* l = new QHBoxLayout(m_dispositivos);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (s.dispositivos.isEmpty()) {
        auto* cadastrar =
            cpt_d::botao(QStringLiteral("pontoCadastrarDispositivo"), QStringLiteral("Cadastrar dispositivo"),
                         AppIcon::add, QStringLiteral("text"), m_dispositivos);
        connect(cadastrar, &QPushButton::clicked, this, &ControlePontoTab::abrirConfiguracoes);
        l->addWidget(cadastrar);
    }
    const AppColorScheme cores = themeOf(this).colors;
    const QColor verde(0x2E, 0x7D, 0x32);
    for (const PontoDispositivoConfig& d : s.dispositivos) {
        // value() on a clock with no status yet returns a default-made status, so a missing entry
        // needs no separate case.
        const bool online = s.statusPorDispositivo.value(d.id).online;
        auto* chip = new QFrame(m_dispositivos);
        chip->setObjectName(QStringLiteral("pontoDispositivoChip"));
        chip->setProperty("vkRole", QStringLiteral("card"));
        auto* cl = new QHBoxLayout(chip);
        cl->setContentsMargins(4, 0, 0, 0);
        cl->setSpacing(0);
        auto* principal = new QPushButton(d.nome, chip);
        principal->setObjectName(QStringLiteral("pontoDispositivo"));
        principal->setProperty("online", online);
        principal->setProperty("vkButton", QStringLiteral("text"));
        principal->setAutoDefault(false);
        principal->setIcon(QIcon(cpt_d::ponto(online ? verde : cores.error, devicePixelRatioF())));
        QString dica = d.rotuloConexao();
        if (!d.numeroSerie.isEmpty()) dica += QStringLiteral(" | Serie ") + d.numeroSerie;
        // A clock with a starting date for its import is described as fetching new punches; one
        // without it is announced as a first import.
        dica += d.importarRegistrosDesde ? QStringLiteral(" | Sincronizar novos")
                                         : QStringLiteral(" | Primeira importacao");
        principal->setToolTip(dica);
        auto* baixar = new QToolButton(chip);
        baixar->setObjectName(QStringLiteral("pontoDispositivoImportar"));
        setButtonAppIcon(baixar, s.importando ? AppIcon::refresh : AppIcon::download,
                         s.importando ? QStringLiteral("Importando...") : QStringLiteral("Importar batidas"));
        // One running import disables the buttons of all the clocks, not just those of the clock
        // being read. The end of the import changes the key, and the chips are rebuilt enabled.
        principal->setEnabled(!s.importando);
        baixar->setEnabled(!s.importando);
        // The clock's settings are copied into both handlers, since the list this loop reads may
        // be replaced before the click.
        connect(principal, &QPushButton::clicked, this, [this, d] { importar(d); });
        connect(baixar, &QToolButton::clicked, this, [this, d] { importar(d); });
        cl->addWidget(principal);
        cl->addWidget(baixar);
        l->addWidget(chip);
    }
    m_barraDispositivos->addWidget(m_dispositivos);
    m_dispositivos->show();
    // The clocks' buttons are made again whenever their state changes, after the rest of the bar:
    // Tab reaches them where they stand, at the bar's end, not after the cards below.
    chainTabsInReadingOrder(this);
}

void ControlePontoTab::renderPainelRh() {
    const bool gestor = ControlePontoController::gestorRhPonto();
    const std::optional<PontoResumoInvalidacoes> chave =
        gestor ? m_controller->state().resumoInvalidacoes : std::nullopt;
    // Two levels of optional: the outer one is empty until the first pass, the inner one when
    // there is no summary to show or the user is not HR. That first pass therefore always goes on,
    // even with nothing to draw.
    if (m_chaveRh && *m_chaveRh == chave) return;
    m_chaveRh = chave;
    if (m_painelRh) {
        m_painelRh->hide();
        m_painelRh->deleteLater();
    }
    // The tab is a temporary parent; adding the panel to its place in the column moves it into the
    // body. When the result is null, the early return leaves m_painelRh null, so the next pass has
    // nothing to delete.
    m_painelRh = novoPainelRh(this);
    if (!m_painelRh) return;
    m_painelRhHost->addWidget(m_painelRh);
    m_painelRh->show();
}

// Only HR sees the panel, and it draws nothing when there is nothing to count.
QWidget* ControlePontoTab::novoPainelRh(QWidget* parent) {
    // Serves both the tab and the sheet. Null means no panel, for a user who is not HR as well as
    // for a missing or invisible summary.
    const std::optional<PontoResumoInvalidacoes> resumo = m_controller->state().resumoInvalidacoes;
    if (!ControlePontoController::gestorRhPonto() || !resumo || !resumo->visivel()) return nullptr;
    // The panel can stand inside the sheet, so its callback does not rely on the tab: the guarded
    // pointer makes a late click do nothing. The message appears on the tab in both cases.
    const QPointer<ControlePontoTab> self(this);
    return new PontoRhInvalidacaoPanel(
        resumo,
        [self] {
            if (self)
                SnackBar::show(
                    self,
                    QStringLiteral("Confirme as batidas invalidadas com badge \"PENDENTE RH\" na lista."));
        },
        parent);
}

void ControlePontoTab::renderLista() {
    const ControlePontoTabState& s = m_controller->state();
    // The detail mode needs a chosen employee and the wide form. It is part of the key below, so
    // crossing that width rebuilds the rows.
    const bool detalhe = s.colaboradorChave.has_value() && width() >= kLarguraAmpla;
    // Collects the inputs of the rows and of the counter. Anything new that is passed to montar()
    // belongs here as well, or the list would keep showing old rows after it changes.
    ChaveLista chave{s.registros,
                     s.colaboradorChave,
                     s.opcoesColaboradores,
                     s.nomesPorRef,
                     s.jornada,
                     s.escalaColaborador,
                     ControlePontoController::gestorRhPonto(),
                     detalhe,
                     s.registrosLidos};
    if (!(m_chaveLista == chave)) {
        m_chaveLista = chave;
        const QList<PontoRegistro> filtrados = m_controller->registrosFiltrados();
        m_lista->setDetalheColaborador(detalhe);
        m_lista->setLinhas(
            m_linhasLista.montar(filtrados, s.jornada, s.escalaColaborador, s.nomesPorRef, chave.gestor));
        // This is why the key includes registrosLidos: when a first read ends without punches, the
        // records are empty before and after, yet the counter has to go from blank to "0
        // registro(s)".
        const std::optional<int> total = cpt_d::totalDaLista(s.registrosLidos, filtrados.size());
        m_contagem->setText(total ? QString::number(*total) + QStringLiteral(" registro(s)") : QString());
        m_verRegistros->setText(total ? QStringLiteral("Ver registros (") + QString::number(*total) +
                                            QLatin1Char(')')
                                      : QStringLiteral("Ver registros"));
        const QString limite = m_controller->avisoLimite();
        m_avisoLimite->setText(limite);
        m_avisoLimite->setVisible(!limite.isEmpty());
    }
    // The read's state changes without the list: a reload in flight, a failure over what is shown.
    m_carga->setState(cargaDaLista(s.registrosCarga, m_lista->linhas().rowCount() > 0));
}

void ControlePontoTab::abrirRegistrosBottomSheet() {
    // The key may still describe the previous sheet. Without this reset, a new sheet opened on
    // unchanged data would match it and renderSheet() would leave it blank.
    m_chaveSheet.reset();
    m_sheet = PontoRegistrosSheet::abrir(this);
    if (!m_sheet) return;
    // Actions from the sheet go to a slot of their own, apart from the one that serves the tab's
    // list.
    connect(m_sheet, &PontoRegistrosSheet::acaoPedida, this, &ControlePontoTab::onAcaoSheet);
    connect(m_sheet, &PontoRegistrosSheet::recarregarPedido, this,
            [this] { vk::spawn(m_controller, m_controller->recarregarRegistros()); });
    // Filled right away, since no state change may come to do it.
    renderSheet();
}

// The open sheet follows the tab: after an action reloads the punches it shows them as they are.
void ControlePontoTab::renderSheet() {
    // Called on each render(), so a closed sheet costs no more than this test.
    if (!m_sheet) return;
    const ControlePontoTabState& s = m_controller->state();
    const bool gestor = ControlePontoController::gestorRhPonto();
    const QList<PontoRegistro> filtrados = m_controller->registrosFiltrados();
    // The list's key with the detail mode fixed to false, plus what the sheet shows around the
    // rows: suggestions, HR summary, period and load state. The load state is in the key here
    // because the sheet receives it with the rest, while the tab's list gets it on each pass.
    ChaveSheet chave{ChaveLista{s.registros, s.colaboradorChave, s.opcoesColaboradores, s.nomesPorRef,
                                s.jornada, s.escalaColaborador, gestor, false, s.registrosLidos},
                     m_controller->sugestoesDuplicata(), gestor ? s.resumoInvalidacoes : std::nullopt,
                     m_controller->periodo().rotuloCurto(QStringLiteral("dd/MM/yyyy")),
                     cargaDaLista(s.registrosCarga, !filtrados.isEmpty())};
    if (m_chaveSheet == chave) return;
    const std::optional<int> total = cpt_d::totalDaLista(s.registrosLidos, filtrados.size());
    // The panel and the banner are made new with the sheet as parent, and either can be null. The
    // sheet's rows come from their own builder, separate from the one the tab's list uses.
    m_sheet->mostrar(
        chave.periodo, total, novoPainelRh(m_sheet), novoBannerDuplicatas(chave.sugestoes, m_sheet),
        m_linhasSheet.montar(filtrados, s.jornada, s.escalaColaborador, s.nomesPorRef, gestor), chave.carga);
    // Moved in last, because the call above still reads the period, the suggestions and the load
    // state from it.
    m_chaveSheet = std::move(chave);
}

}  // namespace vk
