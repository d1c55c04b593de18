#include "presentation/features/employees/view/controle_ponto_tab.h"

#include "core/async/spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/utils/ponto_relatorio_pdf.h"
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/features/employees/widgets/ponto_invalidacao_dialogs.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/employees/widgets/ponto_registro_historico_sheet.h"
#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/pdf_preview_screen.h"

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

QString rotuloOpcao(const PontoColaboradorOpcao& o) {
    QString t = o.rotuloDropdown();
    t.replace(QStringLiteral(" · "), QStringLiteral(" - "));
    return t;
}

}  // namespace controle_ponto_tab_detail

namespace cpt_d = controle_ponto_tab_detail;
using ponto_lista::AcaoRegistro;

ControlePontoTab::ControlePontoTab(SalesLocalDataSource& dataSource, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource) {
    setObjectName(QStringLiteral("controlePontoTab"));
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
    m_controller = new ControlePontoController(dataSource, std::move(perguntas), this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    m_pilha = new QStackedWidget(this);
    raiz->addWidget(m_pilha);

    auto* carregando = new QWidget(m_pilha);
    auto* cl = new QVBoxLayout(carregando);
    auto* barra = new QProgressBar(carregando);
    barra->setObjectName(QStringLiteral("pontoCarregando"));
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(240);
    cl->addStretch();
    cl->addWidget(barra, 0, Qt::AlignCenter);
    cl->addStretch();
    m_pilha->addWidget(carregando);

    auto* corpo = new QWidget(m_pilha);
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(8);
    m_pilha->addWidget(corpo);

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

    // Period chips.
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    for (PontoPeriodoPreset preset : PontoPeriodoPreset::values()) {
        if (preset == PontoPeriodoPreset::personalizado) continue;
        auto* chip = new QPushButton(preset.rotulo(), corpo);
        chip->setObjectName(QStringLiteral("pontoPeriodo_") + QString::number(int(preset.value)));
        chip->setProperty("vkChip", true);
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            vk::spawn(m_controller->aplicarPeriodo(preset));
            render();
        });
        chips->addWidget(chip);
        m_chipsPeriodo << chip;
    }
    m_chipDatas = cpt_d::botao(QStringLiteral("pontoPeriodoDatas"), QStringLiteral("Escolher datas"),
                               AppIcon::dateRange, QStringLiteral("outlined"), corpo);
    connect(m_chipDatas, &QPushButton::clicked, this,
            [this] { vk::spawn(m_controller->escolherPeriodoPersonalizado()); });
    chips->addWidget(m_chipDatas);
    chips->addStretch();
    col->addLayout(chips);

    // Button bar: employee, actions, clocks; scrolls sideways when the window is too narrow.
    auto* barraScroll = new QScrollArea(corpo);
    barraScroll->setObjectName(QStringLiteral("pontoBarraBotoes"));
    barraScroll->setFrameShape(QFrame::NoFrame);
    barraScroll->setWidgetResizable(true);
    barraScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    m_barraDispositivos = new QHBoxLayout();
    m_barraDispositivos->setSpacing(8);
    bl->addLayout(m_barraDispositivos);
    bl->addStretch();
    barraScroll->setWidget(barraBotoes);
    barraScroll->setFixedHeight(barraBotoes->sizeHint().height() + 14);
    col->addWidget(barraScroll);
    m_barra = barraScroll;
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
    m_cards = new QGridLayout();
    m_cards->setSpacing(8);
    col->addLayout(m_cards);

    auto* divisor = new QFrame(corpo);
    divisor->setProperty("vkRole", QStringLiteral("divider"));
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);

    auto* linhaContagem = new QHBoxLayout();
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

    m_painelRhHost = new QVBoxLayout();
    m_painelRhHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_painelRhHost);

    m_duplicatasHost = new QVBoxLayout();
    m_duplicatasHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_duplicatasHost);

    m_vazio = new QLabel(QStringLiteral("Nenhum registro no periodo selecionado."), corpo);
    m_vazio->setObjectName(QStringLiteral("pontoListaVazia"));
    m_vazio->setAlignment(Qt::AlignCenter);
    col->addWidget(m_vazio, 1);
    m_lista = new PontoRegistrosList(corpo);
    col->addWidget(m_lista, 1);
    connect(m_lista, &PontoRegistrosList::acaoPedida, this, &ControlePontoTab::onAcao);

    connect(m_controller, &ControlePontoController::stateChanged, this, &ControlePontoTab::render);
    connect(m_controller, &ControlePontoController::aviso, this,
            [this](const QString& texto, int ms) { SnackBar::show(this, texto, ms); });
    render();
    m_controller->iniciar();
}

void ControlePontoTab::atualizarAoEntrar() {
    vk::spawn(m_controller->atualizarAoEntrar());
}

void ControlePontoTab::render() {
    const ControlePontoTabState& s = m_controller->state();
    m_pilha->setCurrentIndex(s.carregando ? 0 : 1);
    m_atualizarStatus->setEnabled(!s.testandoStatus);
    for (QPushButton* chip : m_chipsPeriodo)
        chip->setChecked(chip->objectName() ==
                         QStringLiteral("pontoPeriodo_") + QString::number(int(s.periodoPreset.value)));
    m_chipDatas->setText(s.periodoPreset == PontoPeriodoPreset::personalizado
                             ? m_controller->periodo().rotuloCurto(QStringLiteral("dd/MM/yyyy"))
                             : QStringLiteral("Escolher datas"));
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    m_escala->setEnabled(escolhido && escolhido->codigoFuncionario);
    m_empresaRep->setEnabled(!s.dispositivos.isEmpty());
    renderColaborador();
    renderDispositivos();
    renderPainelRh();
    renderResumo();
    renderDuplicatas();
    renderLista();
    renderLargura();
}

bool ControlePontoTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fab && event->type() == QEvent::Resize) {
        const QSize s = m_fab->size();
        m_fab->move(width() - s.width() - 16, height() - s.height() - 16);
    }
    return QWidget::eventFilter(watched, event);
}

void ControlePontoTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto forma = [](int w) { return w >= kLarguraAmpla ? 2 : w >= kLarguraEstreita ? 1 : 0; };
    if (forma(event->size().width()) != forma(event->oldSize().width()))
        render();
    else
        renderLargura();
}

// The medium and narrow forms: the journey line; below 900 px the floating "Acoes" menu takes
// the place of the button bar.
void ControlePontoTab::renderLargura() {
    const ControlePontoTabState& s = m_controller->state();
    const bool ampla = width() >= kLarguraAmpla;
    const bool estreita = width() < kLarguraEstreita;
    const int tolerancia = s.escalaColaborador ? s.escalaColaborador->toleranciaMinutos.value_or(15)
                                               : s.jornada.toleranciaMinutos;
    const QString jornada = QStringLiteral("Jornada: ") + s.jornada.rotuloResumo() +
                            QStringLiteral(" | Tolerancia: ") + QString::number(tolerancia) +
                            QStringLiteral(" min");
    m_jornada->setText(
        m_jornada->fontMetrics().elidedText(jornada, Qt::ElideRight, std::max(100, width() - 32)));
    m_jornada->setToolTip(jornada);
    m_jornada->setVisible(!ampla);
    m_barra->setVisible(!estreita);
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    const bool escala = escolhido && escolhido->codigoFuncionario;
    const bool comDispositivo = !s.dispositivos.isEmpty();
    const auto chave = std::make_tuple(escala, comDispositivo, estreita);
    if (!m_fab || m_chaveFab != chave) {
        m_chaveFab = chave;
        if (m_fab) m_fab->deleteLater();
        const QColor cor = palette().color(QPalette::ButtonText);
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
        if (!comDispositivo)
            acoes.append({QStringLiteral("Dispositivo"), appIcon(AppIcon::settings, cor, 20),
                          [this] { abrirConfiguracoes(); }, true});
        m_fab = new MobileFanFabMenu(acoes, QStringLiteral("ponto_controle"), QStringLiteral("Acoes"),
                                     QStringLiteral("Fechar"), this);
        m_fab->setObjectName(QStringLiteral("pontoMenuAcoes"));
        // The fan grows upwards from the corner when it opens.
        m_fab->installEventFilter(this);
    }
    m_fab->setVisible(estreita && !s.carregando);
    if (estreita) {
        const QSize hint = m_fab->sizeHint();
        m_fab->setGeometry(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(),
                           hint.height());
        m_fab->raise();
    }
}

// The cards and the odd-punch line are recomputed at every build, from the chosen employee's
// punches and schedule.
void ControlePontoTab::renderResumo() {
    const std::optional<PontoApuracaoPeriodo> apuracao = m_controller->apuracaoColaborador();
    const std::optional<PontoHorasResumo> resumo =
        ponto_resumo::resumoHorasColaborador(apuracao, m_controller->registrosFiltrados());
    const bool escolhido = m_controller->state().colaboradorChave.has_value();
    m_avisoImpar->setVisible(escolhido && resumo && resumo->incompleto);
    const AppColorScheme& cores = themeOf(this).colors;
    m_avisoImpar->setStyleSheet(
        QStringLiteral("color: %1; background: %2; padding: 4px 8px; border-radius: 6px;")
            .arg(cores.onTertiaryContainer.name(), cores.tertiaryContainer.name()));
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QString nada = QStringLiteral("-");
    QWidget* pai = m_avisoImpar->parentWidget();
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
    if (width() >= kLarguraAmpla) {
        for (int i = 0; i < cards.size(); ++i) {
            m_cards->addWidget(cards[i], 0, i);
            m_cards->setColumnStretch(i, 1);
            cards[i]->show();
        }
        return;
    }
    // Medium and narrow: seven cards two by two, the hours first and the missing time added.
    cards[5]->deleteLater();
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
    for (int i = 0; i < 6; ++i) m_cards->setColumnStretch(i, i < 2 ? 1 : 0);
    for (int i = 0; i < ordem.size(); ++i) {
        m_cards->addWidget(ordem[i], i / 2, i % 2);
        ordem[i]->show();
    }
}

void ControlePontoTab::renderDuplicatas() {
    const QList<PontoDuplicataSugestao> sugestoes = m_controller->sugestoesDuplicata();
    if (m_duplicatas) {
        m_duplicatas->hide();
        m_duplicatas->deleteLater();
        m_duplicatas = nullptr;
    }
    // Only the wide form shows the banner above its list.
    if (sugestoes.isEmpty() || width() < kLarguraAmpla) return;
    const QPointer<ControlePontoController> c(m_controller);
    const PontoDuplicataSugestao primeira = sugestoes.first();
    m_duplicatas = new PontoDuplicataAlertaBanner(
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
        m_avisoImpar->parentWidget());
    m_duplicatasHost->addWidget(m_duplicatas);
    m_duplicatas->show();
}

void ControlePontoTab::mostrarProgresso(bool visivel) {
    if (!visivel) {
        if (m_progresso) m_progresso->deleteLater();
        m_progresso = nullptr;
        return;
    }
    if (m_progresso) return;
    auto* d = new QDialog(this, Qt::Dialog | Qt::FramelessWindowHint);
    d->setObjectName(QStringLiteral("pontoRelatorioProgresso"));
    d->setModal(true);
    auto* l = new QVBoxLayout(d);
    auto* barra = new QProgressBar(d);
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedWidth(160);
    l->addWidget(barra);
    // Nothing closes it but the end of the work.
    connect(d, &QDialog::rejected, d, [d] { d->show(); });
    m_progresso = d;
    d->show();
}

void ControlePontoTab::imprimirRelatorioPonto() {
    vk::spawn([](QPointer<ControlePontoTab> tab) -> QCoro::Task<void> {
        const std::optional<PontoRelatorioPedido> pedido =
            co_await tab->m_controller->prepararRelatorioPonto();
        if (!tab || !pedido) co_return;
        QByteArray pdf;
        QString erro;
        try {
            PdfPageFormat a4;
            a4.width = 595.28;
            a4.height = 841.89;
            pdf =
                co_await pontoRelatorioPdfLayout(pedido->secoes, pedido->empresa, pedido->periodoRotulo)(a4);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        if (!tab) co_return;
        if (!erro.isEmpty() || pdf.isEmpty()) {
            SnackBar::show(tab, QStringLiteral("Falha ao gerar relatorio: ") + erro);
            co_return;
        }
        co_await showPdfPreview(tab, pdf, QStringLiteral("Relatorio de Ponto"));
    }(QPointer<ControlePontoTab>(this)));
}

void ControlePontoTab::renderColaborador() {
    const ControlePontoTabState& s = m_controller->state();
    const std::optional<PontoColaboradorOpcao> escolhido = m_controller->colaboradorSelecionado();
    m_colaborador->setEnabled(!s.opcoesColaboradores.isEmpty());
    const QString rotulo = escolhido ? cpt_d::rotuloOpcao(*escolhido) : QStringLiteral("Todos");
    m_colaborador->setText(m_colaborador->fontMetrics().elidedText(rotulo, Qt::ElideRight, 200));
    m_colaborador->setToolTip(rotulo);
}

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
    menu->popup(m_colaborador->mapToGlobal(QPoint(0, m_colaborador->height())));
}

void ControlePontoTab::renderDispositivos() {
    const ControlePontoTabState& s = m_controller->state();
    auto chave = std::make_tuple(s.dispositivos, s.statusPorDispositivo, s.importando);
    if (m_chaveDisp == chave) return;
    m_chaveDisp = chave;
    if (m_dispositivos) {
        m_dispositivos->hide();
        m_dispositivos->deleteLater();
    }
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
        dica += d.importarRegistrosDesde ? QStringLiteral(" | Sincronizar novos")
                                         : QStringLiteral(" | Primeira importacao");
        principal->setToolTip(dica);
        auto* baixar = new QToolButton(chip);
        baixar->setObjectName(QStringLiteral("pontoDispositivoImportar"));
        setButtonAppIcon(baixar, s.importando ? AppIcon::refresh : AppIcon::download,
                         s.importando ? QStringLiteral("Importando...") : QStringLiteral("Importar batidas"));
        principal->setEnabled(!s.importando);
        baixar->setEnabled(!s.importando);
        connect(principal, &QPushButton::clicked, this, [this, d] { importar(d); });
        connect(baixar, &QToolButton::clicked, this, [this, d] { importar(d); });
        cl->addWidget(principal);
        cl->addWidget(baixar);
        l->addWidget(chip);
    }
    m_barraDispositivos->addWidget(m_dispositivos);
    m_dispositivos->show();
}

void ControlePontoTab::renderPainelRh() {
    const std::optional<JsonObject> resumo = m_controller->state().resumoInvalidacoes;
    const bool gestor = ControlePontoController::gestorRhPonto();
    const std::optional<JsonObject> chave = gestor ? resumo : std::nullopt;
    // The panel draws nothing when there is nothing to count, and only HR sees it.
    const bool visivel =
        gestor && resumo && ponto_acoes::PontoResumoInvalidacoes::fromJson(*resumo).visivel();
    if (!m_painelRh || !m_chaveRh || *m_chaveRh != chave) {
        m_chaveRh = chave;
        if (m_painelRh) {
            m_painelRh->hide();
            m_painelRh->deleteLater();
        }
        const QPointer<ControlePontoTab> self(this);
        m_painelRh = new PontoRhInvalidacaoPanel(
            resumo,
            [self] {
                if (self)
                    SnackBar::show(
                        self, QStringLiteral(
                                  "Confirme as batidas invalidadas com badge \"PENDENTE RH\" na lista."));
            },
            this);
        m_painelRhHost->addWidget(m_painelRh);
    }
    m_painelRh->setVisible(visivel);
}

void ControlePontoTab::renderLista() {
    const ControlePontoTabState& s = m_controller->state();
    const bool detalhe = s.colaboradorChave.has_value() && width() >= kLarguraAmpla;
    ChaveLista chave{s.registros,
                     s.colaboradorChave,
                     s.opcoesColaboradores,
                     s.nomesPorRef,
                     s.jornada,
                     s.escalaColaborador,
                     ControlePontoController::gestorRhPonto(),
                     detalhe};
    if (m_chaveLista == chave) return;
    m_chaveLista = chave;
    const QList<JsonObject> filtrados = m_controller->registrosFiltrados();
    const ponto_lista::AnaliseRegistros analise =
        ponto_lista::analisar(filtrados, s.jornada, s.escalaColaborador);
    m_lista->setDetalheColaborador(detalhe);
    m_lista->setLinhas(ponto_lista::montarLinhas(filtrados, analise, s.nomesPorRef, chave.gestor));
    m_contagem->setText(QString::number(filtrados.size()) + QStringLiteral(" registro(s)"));
    const QString limite = m_controller->avisoLimite();
    m_avisoLimite->setText(limite);
    m_avisoLimite->setVisible(!limite.isEmpty());
    m_vazio->setVisible(filtrados.isEmpty());
    m_lista->setVisible(!filtrados.isEmpty());
}

void ControlePontoTab::onAcao(const ponto_lista::LinhaRegistro& linha, AcaoRegistro acao) {
    if (!linha.id) return;
    const qint64 id = *linha.id;
    switch (acao) {
        case AcaoRegistro::historico:
            vk::spawn(mostrarPontoRegistroHistoricoSheet(this, m_dataSource, id, linha.rotuloHistorico));
            return;
        case AcaoRegistro::confirmarRh:
            vk::spawn(m_controller->confirmarInvalidacaoRh(id));
            return;
        case AcaoRegistro::reativar:
            vk::spawn(m_controller->reativarPontoRegistro(id));
            return;
        case AcaoRegistro::invalidar:
            break;
    }
    const PontoCategoriaInvalidacao categoria =
        linha.duplicata ? PontoCategoriaInvalidacao::duplicata : PontoCategoriaInvalidacao::batidaIncorreta;
    vk::spawn(m_controller->invalidarPontoRegistro(id, categoria));
}

void ControlePontoTab::importar(const PontoDispositivoConfig& dispositivo) {
    if (m_controller->state().importando) return;
    vk::spawn(m_controller->importarRegistros(dispositivo, false));
}

// ---- openers: each dialog, then the controller's follow-up when it saved something ----

void ControlePontoTab::abrirConfiguracoes() {
    const QPointer<ControlePontoTab> self(this);
    vk::spawn([](QPointer<ControlePontoTab> tab) -> QCoro::Task<void> {
        co_await SettingsPages::open(tab, SettingsPage::pontoDispositivos);
        if (tab) co_await tab->m_controller->carregar();
    }(self));
}

void ControlePontoTab::configurarJornada() {
    const QPointer<ControlePontoTab> self(this);
    const PontoJornadaConfig jornada = m_controller->state().jornada;
    vk::spawn([](QPointer<ControlePontoTab> tab, PontoJornadaConfig j) -> QCoro::Task<void> {
        const bool salvo = co_await mostrarDialogoJornadaEmpresa(tab, tab->m_dataSource, j);
        if (tab && salvo) co_await tab->m_controller->aposJornadaSalva();
    }(self, jornada));
}

void ControlePontoTab::configurarEscala() {
    const std::optional<PontoColaboradorOpcao> opcao = m_controller->colaboradorSelecionado();
    if (!opcao || !opcao->codigoFuncionario) return;
    const QPointer<ControlePontoTab> self(this);
    vk::spawn([](QPointer<ControlePontoTab> tab, PontoColaboradorOpcao o,
                 PontoJornadaConfig j) -> QCoro::Task<void> {
        const qint64 codigo = *o.codigoFuncionario;
        const std::optional<bool> salvo =
            co_await mostrarDialogoEscalaColaborador(tab, codigo, tab->m_dataSource, j, o.nome);
        if (tab && salvo.value_or(false)) co_await tab->m_controller->carregarEscalaColaborador(codigo);
    }(self, *opcao, m_controller->state().jornada));
}

void ControlePontoTab::cadastrarEmpresa() {
    const QList<PontoDispositivoConfig> dispositivos = m_controller->state().dispositivos;
    if (dispositivos.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Cadastre um dispositivo de ponto antes."));
        return;
    }
    vk::spawn([](QPointer<ControlePontoTab> tab, QList<PontoDispositivoConfig> d) -> QCoro::Task<void> {
        co_await mostrarDialogoCadastroEmpresaRep(tab, tab->m_dataSource, d);
    }(QPointer<ControlePontoTab>(this), dispositivos));
}

void ControlePontoTab::cadastrarColaborador() {
    const QPointer<ControlePontoTab> self(this);
    vk::spawn([](QPointer<ControlePontoTab> tab, QList<PontoDispositivoConfig> d) -> QCoro::Task<void> {
        const bool salvo = co_await mostrarDialogoCadastroColaboradorPonto(tab, tab->m_dataSource, d);
        if (tab && salvo) co_await tab->m_controller->aposCadastroColaborador();
    }(self, m_controller->state().dispositivos));
}

void ControlePontoTab::incluirPontoManual() {
    const std::optional<PontoColaboradorOpcao> opcao = m_controller->colaboradorSelecionado();
    const std::optional<qint64> codigo = opcao ? opcao->codigoFuncionario : std::nullopt;
    const std::optional<QString> nome = opcao ? std::optional<QString>(opcao->nome) : std::nullopt;
    const QPointer<ControlePontoTab> self(this);
    vk::spawn([](QPointer<ControlePontoTab> tab, std::optional<qint64> c, QList<PontoColaboradorOpcao> opcoes,
                 std::optional<QString> n) -> QCoro::Task<void> {
        const std::optional<bool> salvo =
            co_await mostrarDialogoRegistroPontoManual(c, opcoes, tab, tab->m_dataSource, n);
        if (tab && salvo.value_or(false)) co_await tab->m_controller->aposPontoManual();
    }(self, codigo, m_controller->state().opcoesColaboradores, nome));
}

}  // namespace vk
