/*
 * Builds the panel once as a two-page stack, a busy bar and a scrolling page, then refills it from
 * the controller's state whenever the controller signals a change. Button clicks and fan menu
 * entries end in the same three methods, which start work on the controller; its results come back
 * through the state and render, not through return values. The first load waits for the first
 * show. Both render and a resize end in aplicarLargura, which picks the button row or the fan menu
 * and rebuilds the fan when its enabled flags are out of date.
 */
#include "presentation/features/employees/widgets/employee_ponto_panel.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/widgets/employee_screen_width.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace employee_ponto_panel_detail {

// Compared with the width given by employeeScreenWidth, not with the panel's own: 899 shows the
// fan menu, 900 the button row.
constexpr int kLarguraEstreita = 900;

QLabel* texto(const QString& nome, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    // Plain text, so a name or message holding "<" or "&" is shown as it is instead of being read
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QPushButton* acao(const QString& nome, const QString& rotulo, AppIcon icone, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in another field
    // could then press it.
    b->setAutoDefault(false);
    setButtonAppIcon(b, icone, QString(), 18);
    b->setText(rotulo);
    return b;
}

}  // namespace employee_ponto_panel_detail

namespace epp_d = employee_ponto_panel_detail;
using PontoPanelLinha = EmployeePontoPanelController::LinhaHistorico;

// The data source is held by reference and must outlive the panel. The widgets, the controller and
// the model hang from Qt parents, so the destructor has nothing to delete.
EmployeePontoPanel::EmployeePontoPanel(Employee employee, SalesLocalDataSource& dataSource, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource) {
    setObjectName(QStringLiteral("employeePontoPanel"));
    // The employee is moved into the controller; from here on it is read through
    // m_controller->employee().
    m_controller = new EmployeePontoPanelController(std::move(employee), dataSource, this);
    // Title and subtitle share one cell with a line break between them, so a history record is a
    // single row two lines high, and render measures it as such.
    m_linhas = new RecordListModel<PontoPanelLinha>(
        {RecordColumn<PontoPanelLinha>::text(
            QStringLiteral("Histórico de envio"),
            [](const PontoPanelLinha& l) -> QString { return l.titulo + QLatin1Char('\n') + l.subtitulo; })},
        this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    m_pilha = new QStackedWidget(this);
    raiz->addWidget(m_pilha);

    auto* carregando = new QWidget(m_pilha);
    auto* cl = new QVBoxLayout(carregando);
    cl->addStretch(1);
    auto* barra = new QProgressBar(carregando);
    barra->setObjectName(QStringLiteral("pontoCarregando"));
    // An equal minimum and maximum turn the bar into a busy indicator without a percentage.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedSize(160, 6);
    cl->addWidget(barra, 0, Qt::AlignCenter);
    cl->addStretch(1);
    // Page 0 of the stack, and the scroll area added last is page 1. render selects them by
    // number, so the order of these two calls matters.
    m_pilha->addWidget(carregando);

    auto* scroll = new PageScrollArea(m_pilha);
    // Lets the page take the width of the view, which the word-wrapped labels need in order to
    // break their lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pagina = new QWidget(scroll);
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    m_matricula = epp_d::texto(QStringLiteral("pontoMatricula"), pagina);
    QFont negrito = m_matricula->font();
    negrito.setBold(true);
    m_matricula->setFont(negrito);
    col->addWidget(m_matricula);
    m_dispositivo = epp_d::texto(QStringLiteral("pontoDispositivo"), pagina);
    col->addWidget(m_dispositivo);
    QLabel* nota = epp_d::texto(QStringLiteral("pontoNota"), pagina);
    nota->setText(
        QStringLiteral("Envio ao REP usa HTTP (porta 80). A biometria facial e cadastrada no menu do "
                       "proprio equipamento."));
    nota->setProperty("vkText", QStringLiteral("bodySmall"));
    col->addWidget(nota);
    // The three buttons sit in a widget of their own so that aplicarLargura can hide the whole row
    // with one call.
    m_botoes = new QWidget(pagina);
    auto* bl = new QHBoxLayout(m_botoes);
    bl->setContentsMargins(0, 4, 0, 4);
    m_enviar = epp_d::acao(QStringLiteral("pontoEnviar"), QStringLiteral("Enviar ao ponto"), AppIcon::refresh,
                           m_botoes);
    m_enviar->setProperty("vkButton", QStringLiteral("primary"));
    m_capturar = epp_d::acao(QStringLiteral("pontoCapturar"), QStringLiteral("Capturar face/biometria"),
                             AppIcon::person, m_botoes);
    m_escala = epp_d::acao(QStringLiteral("pontoEscala"), QStringLiteral("Configurar escala"), AppIcon::event,
                           m_botoes);
    bl->addWidget(m_enviar);
    bl->addWidget(m_capturar);
    bl->addWidget(m_escala);
    bl->addStretch(1);
    col->addWidget(m_botoes);
    // Stands in for the button row: visible just when that row is hidden.
    m_espacoFab = new QWidget(pagina);
    m_espacoFab->setFixedHeight(16);
    col->addWidget(m_espacoFab);
    m_mensagem = epp_d::texto(QStringLiteral("pontoMensagem"), pagina);
    col->addWidget(m_mensagem);
    m_historicoTitulo = epp_d::texto(QStringLiteral("pontoHistoricoTitulo"), pagina);
    m_historicoTitulo->setText(QStringLiteral("Histórico de envio"));
    m_historicoTitulo->setFont(negrito);
    col->addWidget(m_historicoTitulo);
    m_historico = new QListView(pagina);
    m_historico->setObjectName(QStringLiteral("pontoHistorico"));
    m_historico->setModel(m_linhas);
    m_historico->setSelectionMode(QAbstractItemView::NoSelection);
    m_historico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(m_historico);
    col->addStretch(1);
    // Space at the end of the page, so that the last history lines can be scrolled clear of the
    // fan button floating over the corner.
    col->addSpacing(72);
    scroll->setWidget(pagina);
    m_pilha->addWidget(scroll);

    connect(m_enviar, &QPushButton::clicked, this, &EmployeePontoPanel::sincronizar);
    connect(m_capturar, &QPushButton::clicked, this, &EmployeePontoPanel::capturarBiometria);
    connect(m_escala, &QPushButton::clicked, this, &EmployeePontoPanel::configurarEscala);
    // Connected once all widgets exist, since render writes to nearly all of them. The direct call
    // after it shows the controller's initial state without waiting for a signal.
    connect(m_controller, &StateControllerBase::stateChanged, this, &EmployeePontoPanel::render);
    render();
}

EmployeePontoPanel::~EmployeePontoPanel() = default;

// The enabled flags are read once, when the list is built. The entries do not follow later
// changes, which is why aplicarLargura makes a new menu when a flag differs.
QList<MobileFanFabAction> EmployeePontoPanel::mobilePontoPanelFabActions() const {
    const QColor cor = palette().color(QPalette::ButtonText);
    const bool enviar = m_controller->podeEnviar();
    // The method is const but the actions change the panel, hence the cast. The QPointer becomes
    // null if the panel is destroyed before an action runs.
    QPointer<EmployeePontoPanel> self(const_cast<EmployeePontoPanel*>(this));
    return {MobileFanFabAction{QStringLiteral("Enviar ao ponto"), appIcon(AppIcon::refresh, cor, 20),
                               [self] {
                                   if (self) self->sincronizar();
                               },
                               enviar},
            MobileFanFabAction{QStringLiteral("Capturar face"), appIcon(AppIcon::person, cor, 20),
                               [self] {
                                   if (self) self->capturarBiometria();
                               },
                               enviar},
            MobileFanFabAction{QStringLiteral("Configurar escala"), appIcon(AppIcon::event, cor, 20),
                               [self] {
                                   if (self) self->configurarEscala();
                               },
                               m_controller->temCodigo()}};
}

// The outcome is not handled here: "Enviando..." and the message appear when the controller
// signals its new state and render reads it.
void EmployeePontoPanel::sincronizar() {
    spawn(this, m_controller->sincronizar());
}

void EmployeePontoPanel::capturarBiometria() {
    spawn(this, m_controller->capturarBiometria());
}

// Works in two steps: the controller fetches the schedule, then the dialog opens with it. The
// method is public, so it checks for a code itself instead of relying on the disabled button.
void EmployeePontoPanel::configurarEscala() {
    if (!m_controller->temCodigo()) return;
    // Code and name are copied before the asynchronous step, so the dialog opens for the employee
    // the click was meant for.
    const qint64 codigo = *m_controller->employee().codigo;
    const QString nome = m_controller->employee().nome;
    SalesLocalDataSource* ds = &m_dataSource;
    spawn(this, m_controller->jornadaParaEscala(),
          [this, codigo, nome, ds](std::optional<PontoJornadaConfig> jornada) {
              if (!jornada) return;  // the panel says why
              spawn(this, mostrarDialogoEscalaColaborador(this, codigo, *ds, std::move(*jornada), nome),
                    [](std::optional<bool>) {});
          });
}

// Loads on the first show only. The flag is set before the load starts, so hiding and showing the
// page again, even during the load, starts no second one.
void EmployeePontoPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_carregou) return;
    m_carregou = true;
    spawn(this, m_controller->carregar());
}

// Needed on every resize, also when the layout stays narrow, because the fan has to follow the
// bottom right corner.
void EmployeePontoPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    aplicarLargura();
}

// Rewrites every changing widget from the current state and keeps no memory of the previous one,
// so it can be called at any time and repeatedly.
void EmployeePontoPanel::render() {
    const EmployeePontoPanelState& s = m_controller->state();
    m_pilha->setCurrentIndex(s.carregando ? 0 : 1);
    m_matricula->setText(m_controller->linhaMatricula());
    m_dispositivo->setText(m_controller->linhaDispositivo());
    m_enviar->setEnabled(m_controller->podeEnviar());
    m_enviar->setText(s.enviando ? QStringLiteral("Enviando...") : QStringLiteral("Enviar ao ponto"));
    m_capturar->setEnabled(m_controller->podeEnviar());
    m_escala->setEnabled(m_controller->temCodigo());
    m_mensagem->setText(s.mensagem.value_or(QString()));
    // Hidden without a message, so the empty label leaves no gap in the column.
    m_mensagem->setVisible(s.mensagem.has_value());
    const QList<PontoPanelLinha> linhas = m_controller->historico();
    m_historicoTitulo->setVisible(!linhas.isEmpty());
    m_historico->setVisible(!linhas.isEmpty());
    // The records must be in the model before the height is summed below, as the row count and row
    // sizes come from it.
    m_linhas->setRecords(std::vector<PontoPanelLinha>(linhas.begin(), linhas.end()));
    // As tall as its lines: the page scrolls, not the list.
    int altura = 2 * m_historico->frameWidth() + 4;
    // With a frame of 1 px and three rows of 36 px the list gets 2 + 4 + 108 = 114 px.
    for (int i = 0; i < m_linhas->rowCount(); ++i) altura += m_historico->sizeHintForRow(i);
    m_historico->setFixedHeight(altura);
    // The enabled flags may have changed with the state, and the fan takes them over only through
    // this call.
    aplicarLargura();
}

void EmployeePontoPanel::aplicarLargura() {
    const int largura = employeeScreenWidth(this);
    m_estreito = largura < epp_d::kLarguraEstreita;
    m_botoes->setVisible(!m_estreito);
    m_espacoFab->setVisible(m_estreito);
    // In the order of the fan's entries: send, capture, schedule. Kept in m_fabEstado as the flags
    // the present fan was built with.
    const QList<bool> estado{m_controller->podeEnviar(), m_controller->podeEnviar(),
                             m_controller->temCodigo()};
    // The fan is created the first time the layout is narrow and replaced only when a flag
    // differs: going from {false, false, true} to {true, true, true} rebuilds it, a plain resize
    // does not. A change made while wide is caught on the next narrow pass.
    if (m_estreito && (!m_fab || estado != m_fabEstado)) {
        // Carried over to the new fan, so a rebuild does not close a menu the user has open.
        const bool aberto = m_fab && m_fab->isOpen();
        // An action of the old menu may be running: it goes once its click is over.
        if (m_fab) {
            m_fab->hide();
            m_fab->deleteLater();
        }
        const QString tag =
            QStringLiteral("emp_ponto_") + QString::number(m_controller->employee().codigo.value_or(0));
        m_fab = new MobileFanFabMenu(mobilePontoPanelFabActions(), tag, QStringLiteral("Acoes"),
                                     QStringLiteral("Fechar"), this);
        m_fab->setObjectName(QStringLiteral("pontoFab"));
        // Gives eventFilter the fan's own resize and layout events, which do not reach the panel's
        // resizeEvent.
        m_fab->installEventFilter(this);
        m_fab->setOpen(aberto);
        m_fabEstado = estado;
    }
    // The layout has never been narrow so far, so there is no fan to place or hide.
    if (!m_fab) return;
    // In the wide layout the fan is closed as well as hidden, so it comes back folded.
    m_fab->setVisible(m_estreito);
    if (m_estreito)
        ancorarFab();
    else
        m_fab->setOpen(false);
}

void EmployeePontoPanel::ancorarFab() {
    if (!m_fab || !m_estreito) return;
    const QSize hint = m_fab->sizeHint();
    // Keeps 16 px to the right and bottom edges: in a 400 x 600 panel a 56 x 56 fan goes to (328,
    // 528). A larger hint moves the top left corner up and left while the bottom right one stays.
    const QRect alvo(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(), hint.height());
    // A change of size sends the fan a Resize event, which leads back here through eventFilter;
    // the comparison ends that circle.
    if (m_fab->geometry() != alvo) m_fab->setGeometry(alvo);
    // The page stack is a sibling covering the same area, so the fan has to be kept on top of it.
    m_fab->raise();
}

// Only observes and never swallows an event. A replaced fan awaiting deletion no longer equals
// m_fab, so its late events move nothing.
bool EmployeePontoPanel::eventFilter(QObject* watched, QEvent* event) {
    // Its buttons are shown after the event that opened it, so it asks for a new layout then.
    if (watched == m_fab && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        ancorarFab();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
