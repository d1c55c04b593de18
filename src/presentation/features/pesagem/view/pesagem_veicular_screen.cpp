#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/widgets/form_parts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vk {

namespace pesagem_veicular_screen_detail {

// A dark box with a small spinner where a camera's view comes once the streams start.
QWidget* caixaAguardando(const QString& rotulo) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pesagemCameraAguardando"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("QWidget#pesagemCameraAguardando { background: #1b1b1f; border-radius: 10px; }"
                       "QLabel { color: rgba(255, 255, 255, 200); }"));
    box->setMinimumHeight(120);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    QProgressBar* spinner = form_parts::smallSpinner(QStringLiteral("pesagemCameraSpinner"), box);
    spinner->show();
    column->addWidget(spinner, 0, Qt::AlignCenter);
    auto* label = new QLabel(rotulo);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

QPushButton* botao(const QString& texto, const QString& nome, const char* estilo) {
    auto* button = new QPushButton(texto);
    button->setObjectName(nome);
    button->setProperty("vkButton", QString::fromLatin1(estilo));
    button->setMinimumHeight(48);
    button->setAutoDefault(false);
    return button;
}

QLabel* titulo(const QString& texto) {
    auto* label = new QLabel(texto);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// The cancel question: the reason typed, or none for "Voltar".
QCoro::Task<std::optional<QString>> pedirMotivo(QWidget* context) {
    auto* motivo = new QPlainTextEdit;
    motivo->setObjectName(QStringLiteral("pesagemMotivo"));
    motivo->setPlaceholderText(QStringLiteral("Motivo (opcional)"));
    motivo->setFixedHeight(64);
    QPointer<QPlainTextEdit> field(motivo);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Cancelar operacao");
    options.details = motivo;
    options.actions = {
        VarkenDialogAction{QStringLiteral("Voltar"), QVariant()},
        VarkenDialogAction{QStringLiteral("Cancelar ticket"), QStringLiteral("cancelar"), true, true}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    std::optional<QString> texto;
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(), [&texto, field, d = dialog.data()] {
        if (d->closedByAction() && d->chosenValue().toString() == QLatin1String("cancelar"))
            texto = field ? field->toPlainText().trimmed() : QString();
    });
    dialog->open();
    motivo->setFocus();
    co_await awaitDialogFinished(dialog.data());
    if (dialog) dialog->deleteLater();
    co_return texto;
}

}  // namespace pesagem_veicular_screen_detail

QLineEdit* PesagemVeicularScreen::campo(const QString& nome, const QString& rotulo, QVBoxLayout* column) {
    column->addWidget(form_parts::caption(rotulo, this));
    auto* field = new QLineEdit;
    field->setObjectName(nome);
    field->setAccessibleName(rotulo);
    column->addWidget(field);
    connect(field, &QLineEdit::textEdited, this, [this] { lerCampos(); });
    return field;
}

PesagemVeicularScreen::PesagemVeicularScreen(Services services, QWidget* parent)
    : QWidget(parent),
      m_controller(new PesagemVeicularController(std::move(services.controller), this)),
      m_cameraFactory(std::move(services.cameraView)) {
    namespace d = pesagem_veicular_screen_detail;
    setObjectName(QStringLiteral("pesagemVeicularScreen"));
    setFocusPolicy(Qt::StrongFocus);
    if (!m_cameraFactory)
        m_cameraFactory = [](DvrStreamView::Inputs inputs, const QString&) -> QWidget* {
            return new DvrStreamView(std::move(inputs));
        };
    PesagemVeicularController::Ui ui;
    QPointer<PesagemVeicularScreen> self(this);
    ui.showMessage = [self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    };
    ui.perguntar = services.perguntar;
    if (!ui.perguntar)
        ui.perguntar = [self](QString title, QString text, QString no, QString yes) -> QCoro::Task<bool> {
            if (!self) co_return false;
            co_return co_await showConfirmActionDialog(self.data(), title, text, yes, no);
        };
    ui.motivoCancelamento = services.motivoCancelamento;
    if (!ui.motivoCancelamento)
        ui.motivoCancelamento = [self]() -> QCoro::Task<std::optional<QString>> {
            if (!self) co_return std::nullopt;
            co_return co_await d::pedirMotivo(self.data());
        };
    m_controller->setUi(std::move(ui));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 8);
    outer->setSpacing(8);
    m_body = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    QProgressBar* spinner = form_parts::smallSpinner(QStringLiteral("pesagemCarregando"), loading);
    spinner->show();
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // The left column: weight, identification, unload, buttons.
    auto* leftScroll = new QScrollArea;
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    m_vazioTitulo = d::titulo(QStringLiteral("Nenhum ticket aberto"));
    column->addWidget(m_vazioTitulo);
    m_painelPeso = new QWidget;
    auto* pesoColumn = new QVBoxLayout(m_painelPeso);
    pesoColumn->setContentsMargins(0, 0, 0, 0);
    m_etapa = new QLabel;
    m_etapa->setObjectName(QStringLiteral("pesagemEtapa"));
    pesoColumn->addWidget(m_etapa);
    pesoColumn->addWidget(form_parts::caption(QStringLiteral("PESO ATUAL"), this));
    m_peso = new QLabel;
    m_peso->setObjectName(QStringLiteral("pesagemPesoAoVivo"));
    QFont pesoFont = m_peso->font();
    pesoFont.setPointSizeF(pesoFont.pointSizeF() * 3.0);
    pesoFont.setBold(true);
    pesoFont.setStyleHint(QFont::Monospace);
    pesoFont.setFamily(QStringLiteral("monospace"));
    m_peso->setFont(pesoFont);
    pesoColumn->addWidget(m_peso);
    m_chips = new QLabel;
    m_chips->setObjectName(QStringLiteral("pesagemChips"));
    pesoColumn->addWidget(m_chips);
    column->addWidget(m_painelPeso);

    m_placa = campo(QStringLiteral("pesagemPlaca"), QStringLiteral("Placa cavalo"), column);
    m_carreta = campo(QStringLiteral("pesagemCarreta"), QStringLiteral("Placa carreta"), column);
    m_motorista = campo(QStringLiteral("pesagemMotorista"), QStringLiteral("Motorista"), column);
    m_transportadora =
        campo(QStringLiteral("pesagemTransportadora"), QStringLiteral("Transportadora"), column);
    m_cliente = campo(QStringLiteral("pesagemCliente"), QStringLiteral("Cliente"), column);
    m_cliente->setReadOnly(true);

    m_painelDescarga = new QWidget;
    auto* descarga = new QVBoxLayout(m_painelDescarga);
    descarga->setContentsMargins(0, 8, 0, 0);
    descarga->addWidget(d::titulo(QStringLiteral("Confirmar descarga")));
    m_diferencaDescarga = new QLabel;
    descarga->addWidget(m_diferencaDescarga);
    m_classificacao =
        campo(QStringLiteral("pesagemClassificacao"), QStringLiteral("Classificacao"), descarga);
    m_observacao = campo(QStringLiteral("pesagemObservacao"), QStringLiteral("Observacao"), descarga);
    m_valorKg = campo(QStringLiteral("pesagemValorKg"), QStringLiteral("Valor / kg"), descarga);
    m_desconto = campo(QStringLiteral("pesagemDesconto"), QStringLiteral("Desconto (kg)"), descarga);
    for (QLineEdit* number : {m_valorKg, m_desconto})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_painelDescarga);

    m_criar = d::botao(QStringLiteral("Criar ticket"), QStringLiteral("pesagemCriar"), "filled");
    column->addWidget(m_criar);
    m_botoesTicket = new QWidget;
    auto* botoes = new QVBoxLayout(m_botoesTicket);
    botoes->setContentsMargins(0, 8, 0, 0);
    botoes->setSpacing(10);
    m_capturar =
        d::botao(QStringLiteral("Capturar peso (F1 / Espaco)"), QStringLiteral("pesagemCapturar"), "filled");
    m_confirmarDescarga =
        d::botao(QStringLiteral("Confirmar descarga"), QStringLiteral("pesagemConfirmarDescarga"), "filled");
    m_finalizar = d::botao(QStringLiteral("Finalizar ticket"), QStringLiteral("pesagemFinalizar"), "filled");
    botoes->addWidget(m_capturar);
    botoes->addWidget(m_confirmarDescarga);
    botoes->addWidget(m_finalizar);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    m_cancelar = d::botao(QStringLiteral("Cancelar operacao"), QStringLiteral("pesagemCancelar"), "outlined");
    m_novo = d::botao(QStringLiteral("Novo ticket"), QStringLiteral("pesagemNovo"), "outlined");
    pair->addWidget(m_cancelar, 1);
    pair->addWidget(m_novo, 1);
    botoes->addLayout(pair);
    column->addWidget(m_botoesTicket);
    column->addStretch(1);
    leftScroll->setWidget(left);
    row->addWidget(leftScroll, 7);

    // The right column: the timeline over the cameras.
    auto* rightScroll = new QScrollArea;
    rightScroll->setWidgetResizable(true);
    rightScroll->setFrameShape(QFrame::NoFrame);
    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(d::titulo(QStringLiteral("Timeline")));
    auto* timelineHost = new QWidget;
    timelineHost->setObjectName(QStringLiteral("pesagemTimeline"));
    m_timeline = new QVBoxLayout(timelineHost);
    m_timeline->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(timelineHost);
    rightColumn->addWidget(d::titulo(QStringLiteral("Cameras (2x2)")));
    auto* grid = new QWidget;
    m_cameras = new QGridLayout(grid);
    m_cameras->setContentsMargins(0, 0, 0, 0);
    m_cameras->setSpacing(6);
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("pesagemCameraMoldura"));
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(2, 2, 2, 2);
        m_cameraFrames.append(frame);
        m_cameraSlots.append(nullptr);
        m_cameras->addWidget(frame, i / 2, i % 2);
    }
    rightColumn->addWidget(grid);
    rightColumn->addStretch(1);
    rightScroll->setWidget(right);
    row->addWidget(rightScroll, 3);
    m_body->addWidget(content);
    outer->addWidget(m_body, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("pesagemStatus"));
    m_status->setWordWrap(true);
    outer->addWidget(m_status);

    connect(m_criar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->criarTicket()); });
    connect(m_capturar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->capturarPeso()); });
    connect(m_confirmarDescarga, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->confirmarDescarga()); });
    connect(m_finalizar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->finalizarTicket()); });
    connect(m_cancelar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->cancelarOperacao()); });
    connect(m_novo, &QPushButton::clicked, this, [this] { spawn(this, m_controller->novoTicket()); });
    connect(m_controller, &PesagemVeicularController::stateChanged, this, &PesagemVeicularScreen::render);
    qApp->installEventFilter(this);
    render();
    m_controller->iniciar();
}

void PesagemVeicularScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus();
}

void PesagemVeicularScreen::lerCampos() {
    if (m_aplicandoEstado) return;
    PesagemVeicularFormulario form = m_controller->state().form;
    form.placaVeiculo = m_placa->text();
    form.placaCarreta = m_carreta->text();
    form.motoristaNome = m_motorista->text();
    form.transportadoraNome = m_transportadora->text();
    form.cliente = m_cliente->text();
    form.classificacao = m_classificacao->text();
    form.observacao = m_observacao->text();
    form.valorKg = m_valorKg->text();
    form.descontoKg = m_desconto->text();
    m_controller->setFormulario(std::move(form));
}

bool PesagemVeicularScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isVisible()) return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this screen: its own widgets, or the screen itself.
    if (!widget || (widget != this && !isAncestorOf(widget))) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 && key->key() != Qt::Key_Space) return false;
    QWidget* focus = QApplication::focusWidget();
    // In a text field the keys type as usual.
    const bool emTexto = qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                         qobject_cast<QTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    if (emTexto) return false;
    if (!key->isAutoRepeat() && !m_controller->state().busy) spawn(this, m_controller->capturarPeso());
    return true;
}

QStringList PesagemVeicularScreen::linhasTimeline() const {
    QStringList lines;
    for (const QLabel* label : findChildren<QLabel*>(QStringLiteral("pesagemTimelineLinha")))
        lines << label->text();
    return lines;
}

int PesagemVeicularScreen::cameraDestacadaIndice() const {
    return static_cast<int>(pesagemCamerasOperacionais().indexOf(m_controller->cameraDestacada()));
}

void PesagemVeicularScreen::render() {
    const PesagemVeicularState& s = m_controller->state();
    const bool ticket = m_controller->temTicket();
    const bool encerrado = m_controller->encerrado();
    const bool aguardando = m_controller->aguardandoConfirmarDescarga();
    m_body->setCurrentIndex(s.loading ? 0 : 1);
    m_status->setText(s.statusText);
    m_aplicandoEstado = true;
    const QList<QPair<QLineEdit*, QString>> campos{
        {m_placa, s.form.placaVeiculo},      {m_carreta, s.form.placaCarreta},
        {m_motorista, s.form.motoristaNome}, {m_transportadora, s.form.transportadoraNome},
        {m_cliente, s.form.cliente},         {m_classificacao, s.form.classificacao},
        {m_observacao, s.form.observacao},   {m_valorKg, s.form.valorKg},
        {m_desconto, s.form.descontoKg}};
    for (const auto& [field, text] : campos)
        if (field->text() != text) field->setText(text);
    m_aplicandoEstado = false;

    m_vazioTitulo->setVisible(!ticket);
    m_painelPeso->setVisible(ticket);
    m_criar->setVisible(!ticket);
    m_criar->setEnabled(!s.busy);
    m_botoesTicket->setVisible(ticket);
    m_painelDescarga->setVisible(aguardando);
    m_etapa->setText(PesagemVeicularController::etapaCamera(m_controller->cameraDestacada()));
    m_peso->setText(fmt::number(s.pesoAoVivo, 2) + QStringLiteral(" kg"));
    // Green while the scale answers, orange while it does not.
    m_peso->setStyleSheet(QStringLiteral("color: %1;")
                              .arg(s.balancaOnline ? QStringLiteral("#2e7d32") : QStringLiteral("#e65100")));
    if (ticket) {
        auto kg = [](double value) {
            return value > 0 ? PesagemVeicularController::formatoKg(value) + QStringLiteral(" kg")
                             : QStringLiteral("—");
        };
        m_chips->setText(QStringLiteral("Peso anterior: ") + kg(s.ticket->pesoAnterior) +
                         QStringLiteral("    Ultima pesagem: ") + kg(s.ticket->pesoUltimaCaptura()) +
                         QStringLiteral("    Diferenca: ") + kg(s.ticket->ultimaDiferenca));
        m_diferencaDescarga->setText(QStringLiteral("Peso descarregado (diferenca): ") +
                                     PesagemVeicularController::formatoKg(s.ticket->ultimaDiferenca) +
                                     QStringLiteral(" kg"));
    }
    m_capturar->setEnabled(ticket && !encerrado && !aguardando && !s.busy);
    m_confirmarDescarga->setVisible(aguardando);
    m_confirmarDescarga->setEnabled(!s.busy);
    m_finalizar->setEnabled(ticket && !encerrado && !aguardando && !s.busy);
    m_cancelar->setEnabled(ticket && !encerrado);
    m_novo->setEnabled(!s.busy);
    renderTimeline();
    renderCameras();
}

void PesagemVeicularScreen::renderTimeline() {
    while (QLayoutItem* item = m_timeline->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto linha = [this](const QString& text, bool bold) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("pesagemTimelineLinha"));
        label->setWordWrap(true);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        m_timeline->addWidget(label);
    };
    if (!m_controller->temTicket()) {
        linha(QStringLiteral("Sem ticket ativo."), false);
        return;
    }
    const QList<PesagemTimelineSecao> secoes =
        PesagemVeicularController::timeline(*m_controller->state().ticket);
    if (secoes.isEmpty()) {
        linha(QStringLiteral("Nenhum registro ainda."), false);
        return;
    }
    for (const PesagemTimelineSecao& secao : secoes) {
        linha(secao.titulo, true);
        for (const PesagemTimelineItem& item : secao.itens) {
            QString text = item.titulo;
            if (!item.hora.isEmpty()) text += QStringLiteral("  ") + item.hora;
            if (!item.detalhe.isEmpty()) text += QLatin1Char('\n') + item.detalhe;
            linha(text, false);
        }
    }
}

void PesagemVeicularScreen::renderCameras() {
    namespace d = pesagem_veicular_screen_detail;
    const PesagemVeicularState& s = m_controller->state();
    const QList<PesagemCameraOperacional> cameras = pesagemCamerasOperacionais();
    const PesagemCameraOperacional destacada = m_controller->cameraDestacada();
    const ResolvedTheme theme = themeOf(this);
    QHash<QString, QWidget*> wanted;
    for (int i = 0; i < cameras.size(); ++i) {
        const PesagemCameraOperacional camera = cameras.at(i);
        QFrame* frame = m_cameraFrames.at(i);
        frame->setStyleSheet(
            camera == destacada
                ? QStringLiteral(
                      "QFrame#pesagemCameraMoldura { border: 2px solid #00bcd4; border-radius: 10px; }")
                : QStringLiteral("QFrame#pesagemCameraMoldura { border: 1px solid %1; border-radius: 10px; }")
                      .arg(theme.colors.outlineVariant.name()));
        frame->setProperty("destacada", camera == destacada);
        QWidget* slot = nullptr;
        if (s.dvr && s.streamsAtivos) {
            const QString key = PesagemVeicularController::chaveCamera(camera, *s.dvr, s.geracaoStreams);
            slot = m_cameraViews.value(key);
            if (!slot) {
                DvrStreamView::Inputs inputs;
                inputs.config = *s.dvr;
                inputs.canal = PesagemVeicularController::canalCamera(camera, *s.dvr);
                inputs.rotulo = rotuloCamera(camera);
                inputs.alturaPadrao = 120;
                inputs.senha = s.dvrSenha;
                inputs.versaoConexao = s.geracaoStreams;
                inputs.mostrarSobreposicoes = true;
                slot = m_cameraFactory(std::move(inputs), key);
                slot->setObjectName(key);
            }
            wanted.insert(key, slot);
        } else {
            slot = m_cameraSlots.at(i);
            if (!slot || m_cameraViews.values().contains(slot))
                slot = d::caixaAguardando(rotuloCamera(camera));
        }
        if (m_cameraSlots.at(i) != slot) {
            if (QWidget* old = m_cameraSlots.at(i)) {
                frame->layout()->removeWidget(old);
                // A live view whose identity is gone is released with its stream.
                if (!wanted.values().contains(old)) delete old;
            }
            m_cameraSlots[i] = slot;
            frame->layout()->addWidget(slot);
        }
    }
    m_cameraViews = wanted;
}

}  // namespace vk
