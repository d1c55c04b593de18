/*
 * Builds the vehicle weighing screen and keeps it in step with its controller. Typed text goes to
 * the controller through lerCampos, buttons and keys start controller tasks, and the controller's
 * stateChanged signal brings control back to render, which writes the state into the widgets. The
 * same two column widgets are moved between a wide and a narrow page rather than built twice, so
 * their contents survive a resize. The constructor has to install the dialog callbacks, build the
 * widgets, connect, lay out and render before it starts the controller. Camera views are kept from
 * one render to the next by an identity key, so an unrelated state change does not restart a
 * stream.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "core/async/owned_task.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/carga_picker_dialog.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace pesagem_veicular_screen_detail {

// A dark box with a small spinner where a camera's view comes once the streams start.
QWidget* caixaAguardando(const QString& rotulo) {
    // The box has no parent yet; renderCameras takes it and gives it one by adding it to a camera
    // frame's layout, and deletes it once a live view replaces it.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pesagemCameraAguardando"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The background rule is tied to the object name, so it does not also paint the label and the
    // spinner inside the box.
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

// Green while the scale answers, orange while it does not, in shades that read on either look.
QString corBalanca(const QWidget* context, bool online) {
    // The theme is read again at each call, so the shade follows the look in force at the latest
    // render.
    if (FinancePalette::isDark(themeOf(context)))
        return online ? QStringLiteral("#81c784") : QStringLiteral("#ffb74d");
    return online ? QStringLiteral("#2e7d32") : QStringLiteral("#bf360c");
}

// A button inside a field's end, named by its tooltip, worked from the field by its key.
QAction* acaoNoCampo(QLineEdit* field, AppIcon icon, const QString& texto, const QString& nome,
                     const QKeySequence& tecla) {
    // The field owns the action it creates here. The icon's colour is taken from the palette once,
    // at creation.
    QAction* action = field->addAction(appIcon(icon, field->palette().color(QPalette::Text), 18),
                                       QLineEdit::TrailingPosition);
    giveFieldActionKey(action, texto, tecla);
    action->setObjectName(nome);
    return action;
}

// Makes one of the screen's tall push buttons. The look is chosen by the dynamic property
// vkButton, which is set before the button is first shown because a style sheet does not pick up a
// later change of a property by itself. Auto-default is switched off so that Enter in a field
// cannot press the button, even when the screen sits in a dialog.
QPushButton* botao(const QString& texto, const QString& nome, const char* estilo) {
    auto* button = new QPushButton(texto);
    button->setObjectName(nome);
    button->setProperty("vkButton", QString::fromLatin1(estilo));
    button->setMinimumHeight(48);
    button->setAutoDefault(false);
    return button;
}

// Makes a bold heading sized relative to the application's font, so it follows the user's font
// setting: a 10 point font gives 11.5 points.
QLabel* titulo(const QString& texto) {
    auto* label = new QLabel(texto);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// The cancel question: the reason typed, or none for "Voltar".
OwnedTask<std::optional<QString>> pedirMotivo(QWidget* context) {
    // Runs as a coroutine: it opens the dialog, suspends until it finishes, then returns what the
    // finished handler stored in texto. Callers must tell two results apart: no value means the
    // user went back, while an empty text means the cancellation was confirmed without a reason.
    auto* motivo = new QPlainTextEdit;
    motivo->setObjectName(QStringLiteral("pesagemMotivo"));
    motivo->setPlaceholderText(QStringLiteral("Motivo (opcional)"));
    // The placeholder goes once something is typed; the name stays for a screen reader.
    motivo->setAccessibleName(QStringLiteral("Motivo (opcional)"));
    // Tab moves on to the buttons instead of typing a tab character, so the dialog can be worked
    // from the keyboard.
    motivo->setTabChangesFocus(true);
    motivo->setFixedHeight(64);
    // A guarded pointer, since the box goes to the dialog and may be destroyed before the handler
    // reads it. In that case the confirmation still counts, with an empty reason.
    QPointer<QPlainTextEdit> field(motivo);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Cancelar operacao");
    options.details = motivo;
    // Only the second action carries a value, and the finished handler compares with exactly that
    // text. Changing the value here without changing it there would turn a confirmation into a "go
    // back".
    options.actions = {
        VarkenDialogAction{QStringLiteral("Voltar"), QVariant()},
        VarkenDialogAction{QStringLiteral("Cancelar ticket"), QStringLiteral("cancelar"), true, true}};
    // Guarded because the dialog is a child of the screen's widget and can be destroyed with it
    // while this coroutine is suspended.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    std::optional<QString> texto;
    // Connected before the wait below, so the handler has already filled texto when the coroutine
    // goes on. Both tests are needed: a dialog closed without an action leaves texto without a
    // value.
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(), [&texto, field, d = dialog.data()] {
        if (d->closedByAction() && d->chosenValue().toString() == QLatin1String("cancelar"))
            texto = field ? field->toPlainText().trimmed() : QString();
    });
    // open() returns at once, so no nested event loop runs; the wait is done by suspending the
    // coroutine. Focus is set after opening so that it lands in the reason box.
    dialog->open();
    motivo->setFocus();
    co_await awaitDialogFinished(dialog.data());
    // The coroutine may be resumed from inside the dialog's own finished signal, so the dialog is
    // deleted later from the event loop and not while it is still on the call stack.
    if (dialog) dialog->deleteLater();
    co_return texto;
}

}  // namespace pesagem_veicular_screen_detail

// Builds a caption above a line edit and returns the edit. The enclosing box is kept in m_caixas
// under the edit, because layouts have to move the caption and the edit together. The box has no
// parent until the caller or aplicarLargura places it, so a new field must also be added to a
// layout.
QLineEdit* PesagemVeicularScreen::campo(const QString& nome, const QString& rotulo) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(form_parts::caption(rotulo, box));
    auto* field = new QLineEdit;
    field->setObjectName(nome);
    field->setAccessibleName(rotulo);
    field->setMinimumHeight(34);
    column->addWidget(field);
    m_caixas.insert(field, box);
    // textEdited is emitted for the user's changes and not for setText, so values written by
    // render do not come back as input.
    connect(field, &QLineEdit::textEdited, this, [this] { lerCampos(); });
    return field;
}

// Callbacks that the caller supplies are used as they are, and the ones left empty get a real
// dialog placed over this screen. That lets a caller run the whole flow without opening windows.
// The camera factory follows the same rule.
PesagemVeicularScreen::PesagemVeicularScreen(Services services, QWidget* parent)
    : QWidget(parent),
      m_controller(new PesagemVeicularController(std::move(services.controller), this)),
      m_cameraFactory(std::move(services.cameraView)) {
    namespace d = pesagem_veicular_screen_detail;
    setObjectName(QStringLiteral("pesagemVeicularScreen"));
    // The screen itself must be able to hold the focus; showEvent puts it there so that F1 and
    // Space work before any widget is clicked.
    setFocusPolicy(Qt::StrongFocus);
    if (!m_cameraFactory)
        m_cameraFactory = [players = std::move(services.players)](DvrStreamView::Inputs inputs,
                                                                  const QString&) -> QWidget* {
            // The player source is added here, inside the factory, so the places that ask for a
            // view only fill in the recorder, the channel and the labels.
            inputs.players = players;
            return new DvrStreamView(std::move(inputs));
        };
    PesagemVeicularController::Ui ui;
    QPointer<PesagemVeicularScreen> self(this);
    // The controller can report something after the screen is gone; the guarded pointer then drops
    // the message.
    ui.showMessage = [self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    };
    // These lambdas take the screen as a parameter and capture nothing. A coroutine keeps its
    // parameters in its own frame but does not keep the lambda object alive, so a captured value
    // could be gone after the first suspension.
    ui.perguntar = services.perguntar;
    if (!ui.perguntar)
        ui.perguntar = ownedBy(self, [](auto self, Pergunta pergunta) -> OwnedTask<bool> {
            // With the screen gone the question counts as answered "no", so the action it protects
            // does not go ahead.
            if (!self) co_return false;
            co_return co_await showConfirmActionDialog(self.data(), pergunta.titulo, pergunta.texto,
                                                       pergunta.sim, pergunta.nao, pergunta.destrutiva);
        });
    ui.motivoCancelamento = services.motivoCancelamento;
    if (!ui.motivoCancelamento)
        ui.motivoCancelamento = ownedBy(self, [](auto self) -> OwnedTask<std::optional<QString>> {
            // No value is the same answer as going back, so a vanished screen never confirms a
            // cancellation.
            if (!self) co_return std::nullopt;
            co_return co_await d::pedirMotivo(self.data());
        });
    // The three pickers have no replacement from the caller. For each, no value stands for nothing
    // chosen, and that is also the answer when the screen no longer exists.
    ui.pickCliente = ownedBy(
        self, [](auto self, CargaPicker<ContactSummary> picker) -> OwnedTask<std::optional<ContactSummary>> {
            if (!self) co_return std::nullopt;
            co_return co_await showCargaPicker<ContactSummary>(self.data(), std::move(picker));
        });
    ui.pickMotorista = ownedBy(
        self, [](auto self, CargaPicker<MotoristaItem> picker) -> OwnedTask<std::optional<MotoristaItem>> {
            if (!self) co_return std::nullopt;
            co_return co_await showCargaPicker<MotoristaItem>(self.data(), std::move(picker));
        });
    ui.pickMaterial = ownedBy(
        self, [](auto self, CargaPicker<MaterialItem> picker) -> OwnedTask<std::optional<MaterialItem>> {
            if (!self) co_return std::nullopt;
            co_return co_await showCargaPicker<MaterialItem>(self.data(), std::move(picker));
        });
    ui.cadastroMotorista = services.cadastroMotorista;
    if (!ui.cadastroMotorista)
        ui.cadastroMotorista = cadastroMotoristaSobre(this, services.controller.tickets);
    ui.cadastroBalanca = services.cadastroBalanca;
    if (!ui.cadastroBalanca)
        ui.cadastroBalanca = ownedBy(self, [](auto self) -> OwnedTask<std::optional<BalancaConfig>> {
            if (!self) co_return std::nullopt;
            co_return co_await mostrarDialogoCadastroBalanca(self.data());
        });
    ui.cadastroDvr = services.cadastroDvr;
    if (!ui.cadastroDvr)
        ui.cadastroDvr = ownedBy(self, [](auto self) -> OwnedTask<std::optional<DvrCadastroResultado>> {
            if (!self) co_return std::nullopt;
            co_return co_await mostrarDialogoCadastroDvr(self.data());
        });
    // Must come before iniciar and before the first click, since the controller reaches the user
    // only through these callbacks.
    m_controller->setUi(std::move(ui));

    auto* background = new FinanceScreenBackground;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(background);
    auto* page = new QWidget;
    background->setChild(page);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 12, 16, 8);
    outer->setSpacing(8);

    // The header: a wrapping row of chips, the scale's dot and the configuration menu.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("pesagemCabecalho"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* chipsHost = new QWidget;
    auto* chips = new FlowLayout(chipsHost, 8);
    // These captions are also the keys of m_chips. renderHeader looks the labels up by the same
    // texts and uses the result without a null check, so a caption has to be changed in both
    // places.
    for (const QString& caption :
         {QStringLiteral("Ticket"), QStringLiteral("Status"), QStringLiteral("Placa"),
          QStringLiteral("Cliente"), QStringLiteral("Motorista"), QStringLiteral("Peso balanca"),
          QStringLiteral("Data/hora")}) {
        auto* chip = new QFrame;
        chip->setObjectName(QStringLiteral("pesagemChip"));
        auto* chipColumn = new QVBoxLayout(chip);
        chipColumn->setContentsMargins(10, 4, 10, 4);
        chipColumn->setSpacing(0);
        chipColumn->addWidget(form_parts::caption(caption, chip));
        auto* value = new QLabel(QStringLiteral("—"));
        value->setObjectName(QStringLiteral("pesagemChipValor"));
        QFont font = value->font();
        font.setBold(true);
        if (caption == QLatin1String("Ticket")) font.setPointSizeF(font.pointSizeF() * 1.2);
        value->setFont(font);
        chipColumn->addWidget(value);
        chips->addWidget(chip);
        m_chips.insert(caption, value);
    }
    m_pontoBalanca = new QLabel;
    m_pontoBalanca->setObjectName(QStringLiteral("pesagemBalancaOnline"));
    chips->addWidget(m_pontoBalanca);
    headerRow->addWidget(chipsHost, 1);
    m_menu = new QToolButton;
    m_menu->setObjectName(QStringLiteral("pesagemMenu"));
    m_menu->setToolTip(QStringLiteral("Configuracoes"));
    m_menu->setAccessibleName(QStringLiteral("Configuracoes"));
    m_menu->setIcon(appIcon(AppIcon::settings, palette().color(QPalette::ButtonText), 22));
    m_menu->setAutoRaise(true);
    // The button has no action of its own; one click opens the menu directly.
    m_menu->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_menu);
    menu->setObjectName(QStringLiteral("pesagemMenuEntries"));
    QAction* balanca = menu->addAction(QStringLiteral("Configurar balanca"));
    QAction* dvr = menu->addAction(QStringLiteral("Configurar DVR"));
    m_menu->setMenu(menu);
    headerRow->addWidget(m_menu, 0, Qt::AlignTop);
    outer->addWidget(header);

    // The order of the pages matters: render selects page 0 while loading and page 1, the columns,
    // afterwards.
    m_body = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    QProgressBar* spinner = form_parts::smallSpinner(QStringLiteral("pesagemCarregando"), loading);
    spinner->show();
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    // The left column: empty state or weight, identification, unload, buttons.
    m_left = new QWidget;
    auto* column = new QVBoxLayout(m_left);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    // render shows or hides this whole block through the parent of m_vazioTitulo, so the title has
    // to stay a direct child of it.
    auto* vazio = new QWidget;
    auto* vazioColumn = new QVBoxLayout(vazio);
    vazioColumn->setContentsMargins(0, 0, 0, 0);
    m_vazioTitulo = d::titulo(QStringLiteral("Nenhum ticket aberto"));
    vazioColumn->addWidget(m_vazioTitulo);
    auto* vazioLinha =
        new QLabel(QStringLiteral("Cadastre placa, motorista e cliente para iniciar a operacao."));
    vazioLinha->setWordWrap(true);
    vazioColumn->addWidget(vazioLinha);
    column->addWidget(vazio);
    vazio->setObjectName(QStringLiteral("pesagemVazio"));

    // render hides this panel through its parent widget, so that the dark frame around it
    // disappears along with the contents. The unload panel below works in the same way.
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
    // Digits of equal width keep the number from shifting sideways as the live weight changes. The
    // style hint lets Qt choose another fixed-width font where the named family does not exist.
    pesoFont.setStyleHint(QFont::Monospace);
    pesoFont.setFamily(QStringLiteral("monospace"));
    m_peso->setFont(pesoFont);
    pesoColumn->addWidget(m_peso);
    m_chipsPeso = new QLabel;
    m_chipsPeso->setObjectName(QStringLiteral("pesagemChips"));
    m_chipsPeso->setWordWrap(true);
    pesoColumn->addWidget(m_chipsPeso);
    column->addWidget(new FinanceDarkPanel(m_painelPeso, QMargins(14, 12, 14, 12)));

    m_placa = campo(QStringLiteral("pesagemPlaca"), QStringLiteral("Placa cavalo"));
    m_carreta = campo(QStringLiteral("pesagemCarreta"), QStringLiteral("Placa carreta"));
    m_motorista = campo(QStringLiteral("pesagemMotorista"), QStringLiteral("Motorista"));
    m_transportadora = campo(QStringLiteral("pesagemTransportadora"), QStringLiteral("Transportadora"));
    m_cliente = campo(QStringLiteral("pesagemCliente"), QStringLiteral("Cliente"));
    // The client cannot be typed, only picked. render writes the chosen name here, and lerCampos
    // reads it back unchanged with the other fields.
    m_cliente->setReadOnly(true);
    // The driver and client fields share the same search key. There is no clash because the key
    // acts from the field it is pressed in.
    QAction* buscarMotorista =
        d::acaoNoCampo(m_motorista, AppIcon::search, QStringLiteral("Buscar motorista"),
                       QStringLiteral("pesagemBuscarMotorista"), kFieldPickerKey);
    QAction* cadastrarMotorista =
        d::acaoNoCampo(m_motorista, AppIcon::personAdd, QStringLiteral("Cadastrar motorista"),
                       QStringLiteral("pesagemCadastrarMotorista"), kFieldNewKey);
    QAction* buscarCliente = d::acaoNoCampo(m_cliente, AppIcon::search, QStringLiteral("Selecionar cliente"),
                                            QStringLiteral("pesagemBuscarCliente"), kFieldPickerKey);
    auto* identificacao = new QWidget;
    // The grid is left empty on purpose. aplicarLargura recognises its first run by this empty
    // grid and then places the five field boxes, so nothing may be added here beforehand.
    m_identificacao = new QGridLayout(identificacao);
    m_identificacao->setContentsMargins(0, 0, 0, 0);
    m_identificacao->setHorizontalSpacing(12);
    m_identificacao->setVerticalSpacing(8);
    column->addWidget(identificacao);

    m_painelDescarga = new QWidget;
    m_painelDescarga->setObjectName(QStringLiteral("pesagemPainelDescarga"));
    auto* descarga = new QVBoxLayout(m_painelDescarga);
    descarga->setContentsMargins(0, 0, 0, 0);
    descarga->setSpacing(8);
    descarga->addWidget(d::titulo(QStringLiteral("Confirmar descarga")));
    m_diferencaDescarga = new QLabel;
    descarga->addWidget(m_diferencaDescarga);
    m_material =
        d::botao(QStringLiteral("Selecionar material"), QStringLiteral("pesagemMaterial"), "outlined");
    m_material->setMinimumHeight(40);
    descarga->addWidget(m_material);
    m_classificacao = campo(QStringLiteral("pesagemClassificacao"), QStringLiteral("Classificacao"));
    m_observacao = campo(QStringLiteral("pesagemObservacao"), QStringLiteral("Observacao"));
    descarga->addWidget(m_caixas.value(m_classificacao));
    descarga->addWidget(m_caixas.value(m_observacao));
    m_valorKg = campo(QStringLiteral("pesagemValorKg"), QStringLiteral("Valor / kg"));
    m_desconto = campo(QStringLiteral("pesagemDesconto"), QStringLiteral("Desconto (kg)"));
    // Both fields accept partial input: an empty text, "12", "12,5" and ",5" all pass. A second
    // separator is refused, so "1.234,5" cannot be typed. Each validator belongs to its field and
    // goes with it.
    for (QLineEdit* number : {m_valorKg, m_desconto}) {
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Digits with one decimal comma or point, no sign.
        number->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), number));
    }
    auto* valores = new QWidget;
    // Also left for aplicarLargura to fill, which sets the two boxes side by side or one above the
    // other.
    m_valores = new QGridLayout(valores);
    m_valores->setContentsMargins(0, 0, 0, 0);
    m_valores->setHorizontalSpacing(12);
    m_valores->setVerticalSpacing(8);
    descarga->addWidget(valores);
    column->addWidget(new FinanceDarkPanel(m_painelDescarga, QMargins(14, 12, 14, 12)));

    // This button and the group in m_botoesTicket exclude each other: render shows the first
    // without a ticket and the group with one.
    m_criar = d::botao(QStringLiteral("Criar ticket"), QStringLiteral("pesagemCriar"), "filled");
    column->addWidget(m_criar);
    m_botoesTicket = new QWidget;
    auto* botoes = new QVBoxLayout(m_botoesTicket);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->setSpacing(10);
    m_capturar =
        d::botao(QStringLiteral("Capturar peso (F1 / Espaco)"), QStringLiteral("pesagemCapturar"), "filled");
    setButtonTextIcon(m_capturar, AppIcon::scale, 20);
    m_confirmarDescarga =
        d::botao(QStringLiteral("Confirmar descarga"), QStringLiteral("pesagemConfirmarDescarga"), "filled");
    setButtonTextIcon(m_confirmarDescarga, AppIcon::checkCircle, 20);
    m_finalizar = d::botao(QStringLiteral("Finalizar ticket"), QStringLiteral("pesagemFinalizar"), "filled");
    setButtonTextIcon(m_finalizar, AppIcon::check, 20);
    botoes->addWidget(m_capturar);
    botoes->addWidget(m_confirmarDescarga);
    botoes->addWidget(m_finalizar);
    // A plain QBoxLayout and not a QHBoxLayout, so that aplicarLargura can turn the pair from a
    // row into a column by changing the direction alone.
    m_parBotoes = new QBoxLayout(QBoxLayout::LeftToRight);
    m_parBotoes->setSpacing(10);
    m_cancelar = d::botao(QStringLiteral("Cancelar operacao"), QStringLiteral("pesagemCancelar"), "outlined");
    m_novo = d::botao(QStringLiteral("Novo ticket"), QStringLiteral("pesagemNovo"), "outlined");
    m_parBotoes->addWidget(m_cancelar, 1);
    m_parBotoes->addWidget(m_novo, 1);
    botoes->addLayout(m_parBotoes);
    column->addWidget(m_botoesTicket);
    column->addStretch(1);

    // The right column: the timeline over the cameras.
    m_right = new QWidget;
    auto* rightColumn = new QVBoxLayout(m_right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(10);
    auto* timelinePanel = new QWidget;
    auto* timelineColumn = new QVBoxLayout(timelinePanel);
    timelineColumn->setContentsMargins(0, 0, 0, 0);
    timelineColumn->addWidget(d::titulo(QStringLiteral("Timeline")));
    auto* timelineHost = new QWidget;
    // The host holds nothing but the timeline labels, because renderTimeline empties its layout on
    // each render.
    timelineHost->setObjectName(QStringLiteral("pesagemTimeline"));
    m_timeline = new QVBoxLayout(timelineHost);
    m_timeline->setContentsMargins(0, 0, 0, 0);
    timelineColumn->addWidget(timelineHost);
    rightColumn->addWidget(new FinanceDarkPanel(timelinePanel, QMargins(14, 12, 14, 12)));
    auto* camerasPanel = new QWidget;
    auto* camerasColumn = new QVBoxLayout(camerasPanel);
    camerasColumn->setContentsMargins(0, 0, 0, 0);
    camerasColumn->addWidget(d::titulo(QStringLiteral("Cameras (2x2)")));
    m_configurarDvr =
        d::botao(QStringLiteral("Configurar DVR"), QStringLiteral("pesagemConfigurarDvr"), "outlined");
    m_configurarDvr->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
    camerasColumn->addWidget(m_configurarDvr);
    // The event filter compares against this widget: a resize of it is what makes the camera cells
    // recompute their height.
    m_gradeCameras = new QWidget;
    m_gradeCameras->setObjectName(QStringLiteral("pesagemGradeCameras"));
    m_cameras = new QGridLayout(m_gradeCameras);
    m_cameras->setContentsMargins(0, 0, 0, 0);
    m_cameras->setSpacing(6);
    // The position in this list links everything about a camera: m_cameraFrames, m_cameraSlots and
    // m_capturarFoto are filled in the same order, and later code pairs them by index. The list
    // must therefore give the same order at each call.
    const QList<PesagemCameraOperacional> slotsCamera = pesagemCamerasOperacionais();
    for (int i = 0; i < slotsCamera.size(); ++i) {
        const PesagemCameraOperacional camera = slotsCamera.at(i);
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("pesagemCameraMoldura"));
        frame->setCursor(Qt::PointingHandCursor);
        frame->setToolTip(rotuloCamera(camera));
        // The grid has a single used cell. The picture and the caption bar share it, which lets
        // the bar lie over the lower edge of the picture.
        auto* frameLayout = new QGridLayout(frame);
        frameLayout->setContentsMargins(2, 2, 2, 2);
        auto* legenda = new QWidget;
        legenda->setObjectName(QStringLiteral("pesagemCameraLegenda"));
        legenda->setAttribute(Qt::WA_StyledBackground);
        legenda->setStyleSheet(QStringLiteral(
            "QWidget#pesagemCameraLegenda { background: rgba(0, 0, 0, 130); border-bottom-left-radius: 8px; "
            "border-bottom-right-radius: 8px; }"));
        auto* legendaRow = new QHBoxLayout(legenda);
        legendaRow->setContentsMargins(8, 2, 4, 2);
        auto* nome = new QLabel(rotuloCamera(camera));
        nome->setObjectName(QStringLiteral("pesagemCameraNome"));
        QFont nomeFont = nome->font();
        nomeFont.setBold(true);
        nomeFont.setPointSizeF(nomeFont.pointSizeF() * 0.9);
        nome->setFont(nomeFont);
        nome->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // The name gives up its claim to width, so a long one is cut off instead of widening the
        // cell and upsetting the two-column grid.
        nome->setMinimumWidth(0);
        nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        legendaRow->addWidget(nome, 1);
        auto* foto = new QToolButton;
        foto->setObjectName(QStringLiteral("pesagemCapturarFoto"));
        foto->setToolTip(QStringLiteral("Capturar foto"));
        foto->setAccessibleName(QStringLiteral("Capturar foto ") + rotuloCamera(camera));
        foto->setIcon(appIcon(AppIcon::photoCamera, Qt::white, 18));
        foto->setAutoRaise(true);
        legendaRow->addWidget(foto);
        // The camera is captured by value, as the loop variable no longer exists when the button
        // is clicked.
        connect(foto, &QToolButton::clicked, this,
                [this, camera] { spawn(this, m_controller->registrarMidiaManual(camera)); });
        frameLayout->addWidget(legenda, 0, 0, Qt::AlignBottom);
        m_capturarFoto.append(foto);
        m_cameraFrames.append(frame);
        // A null entry reserves the index; the first renderCameras replaces it with a waiting box
        // or a live view.
        m_cameraSlots.append(nullptr);
        // Fills two cells per row: index 2 goes to row 1, column 0, and index 3 to row 1, column
        // 1.
        m_cameras->addWidget(frame, i / 2, i % 2);
    }
    camerasColumn->addWidget(m_gradeCameras);
    rightColumn->addWidget(new FinanceDarkPanel(camerasPanel, QMargins(14, 12, 14, 12)));
    rightColumn->addStretch(1);

    // Wide: each column scrolls by itself; narrow: one scrolling column, left above right.
    m_colunas = new QStackedWidget;
    auto* wide = new QWidget;
    auto* row = new QHBoxLayout(wide);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_leftScroll = new PageScrollArea;
    m_rightScroll = new PageScrollArea;
    // Scroll areas fill their viewport by default; switching that off lets the screen's own
    // background show through.
    for (QScrollArea* scroll : {m_leftScroll, m_rightScroll}) {
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
    }
    // The stretch factors give the form about 70 percent of the width and the timeline with the
    // cameras 30 percent.
    row->addWidget(m_leftScroll, 7);
    row->addWidget(m_rightScroll, 3);
    m_colunas->addWidget(wide);
    m_unicaScroll = new PageScrollArea(Qt::Vertical);
    m_unicaScroll->viewport()->setAutoFillBackground(false);
    auto* unica = new QWidget;
    m_unica = new QVBoxLayout(unica);
    m_unica->setContentsMargins(0, 0, 0, 0);
    m_unica->setSpacing(12);
    m_unicaScroll->setWidget(unica);
    m_colunas->addWidget(m_unicaScroll);
    // The columns start on the wide page, and the aplicarLargura call at the end of the
    // constructor moves them if the screen is narrower. The wide page must be index 0 and the
    // single column index 1, as that method switches by number.
    m_leftScroll->setWidget(m_left);
    m_rightScroll->setWidget(m_right);
    m_body->addWidget(m_colunas);
    outer->addWidget(m_body, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("pesagemStatus"));
    m_status->setWordWrap(true);
    QFont statusFont = m_status->font();
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.9);
    m_status->setFont(statusFont);
    outer->addWidget(m_status);

    // While a call runs a dark layer with a spinner covers the screen and takes every click.
    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("pesagemOcupado"));
    m_busy->setAttribute(Qt::WA_StyledBackground);
    m_busy->setStyleSheet(QStringLiteral("QWidget#pesagemOcupado { background: rgba(0, 0, 0, 90); }"));
    auto* busyColumn = new QVBoxLayout(m_busy);
    QProgressBar* busySpinner = form_parts::smallSpinner(QStringLiteral("pesagemOcupadoSpinner"), m_busy);
    busySpinner->show();
    busyColumn->addWidget(busySpinner, 0, Qt::AlignCenter);
    m_busy->hide();

    connect(m_criar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->criarTicket()); });
    connect(m_capturar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->capturarPeso()); });
    connect(m_confirmarDescarga, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->confirmarDescarga()); });
    connect(m_finalizar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->finalizarTicket()); });
    connect(m_cancelar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->cancelarOperacao()); });
    connect(m_novo, &QPushButton::clicked, this, [this] { spawn(this, m_controller->novoTicket()); });
    connect(m_material, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->selecionarMaterial()); });
    connect(buscarMotorista, &QAction::triggered, this,
            [this] { spawn(this, m_controller->selecionarMotorista()); });
    connect(cadastrarMotorista, &QAction::triggered, this,
            [this] { spawn(this, m_controller->cadastrarMotorista()); });
    connect(buscarCliente, &QAction::triggered, this,
            [this] { spawn(this, m_controller->selecionarCliente()); });
    connect(balanca, &QAction::triggered, this,
            [this] { spawn(this, m_controller->abrirCadastroBalanca()); });
    connect(dvr, &QAction::triggered, this, [this] { spawn(this, m_controller->abrirCadastroDvr()); });
    connect(m_configurarDvr, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->abrirCadastroDvr()); });
    // Connected only now because render uses nearly all the widgets built above without checking
    // that they exist.
    connect(m_controller, &PesagemVeicularController::stateChanged, this, &PesagemVeicularScreen::render);
    // The filter sits on the application because clicks land on the children of a thumbnail, and
    // keys go to whichever widget has the focus. It therefore sees events of other windows too,
    // and eventFilter must sort those out. Qt drops the filter when the screen is destroyed.
    qApp->installEventFilter(this);
    // The order counts: the layout pass gives the field boxes their parents, render then shows the
    // initial state, and the controller starts last because it may change the state and trigger
    // render right away.
    aplicarLargura();
    render();
    m_controller->iniciar();
}

// The busy layer belongs to no layout, so it is stretched over the whole screen by hand here.
void PesagemVeicularScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_busy->setGeometry(rect());
    aplicarLargura();
}

// Applies two separate breakpoints: one chooses between two columns and one, the other stacks
// paired fields and buttons. Each part does its work only when its own answer changes or on the
// first run, so dragging a window edge does not rebuild the layout at each step. For example, a
// 500 wide screen stacks the pairs in a 768 wide window but not in an 800 wide one.
void PesagemVeicularScreen::aplicarLargura() {
    const bool duas = width() >= kLarguraDuasColunas;
    // The window's width too: a desk window of 768 or less stacks the paired fields and buttons.
    const int janela = window() ? window()->width() : width();
    const bool estreito = width() < 420 || janela <= 768;
    const bool primeira = m_identificacao->count() == 0;
    if (primeira || duas != m_duasColunas) {
        m_duasColunas = duas;
        if (duas) {
            // Taking the columns out of the single-column layout does nothing on the first run,
            // when they are not in it. Setting a scroll area's current widget again is harmless as
            // well, so this branch needs no special first case.
            m_unica->removeWidget(m_left);
            m_unica->removeWidget(m_right);
            m_leftScroll->setWidget(m_left);
            m_rightScroll->setWidget(m_right);
            m_colunas->setCurrentIndex(0);
        } else {
            // takeWidget makes each scroll area give up its column before the shared layout takes
            // it over. The widgets are moved and not rebuilt, so typed text and running camera
            // views stay.
            m_leftScroll->takeWidget();
            m_rightScroll->takeWidget();
            m_unica->addWidget(m_left);
            m_unica->addWidget(m_right);
            m_colunas->setCurrentIndex(1);
        }
        // Plates and driver with carrier share rows on a wide screen; all five stack otherwise.
        const QList<QLineEdit*> campos{m_placa, m_carreta, m_motorista, m_transportadora, m_cliente};
        // The boxes leave their old cells before being placed again; on the first run the grid is
        // empty and this has no effect.
        for (QLineEdit* field : campos) m_identificacao->removeWidget(m_caixas.value(field));
        if (duas) {
            m_identificacao->addWidget(m_caixas.value(m_placa), 0, 0);
            m_identificacao->addWidget(m_caixas.value(m_carreta), 0, 1);
            m_identificacao->addWidget(m_caixas.value(m_motorista), 1, 0);
            m_identificacao->addWidget(m_caixas.value(m_transportadora), 1, 1);
            // The client has no partner, so it spans both columns of the third row.
            m_identificacao->addWidget(m_caixas.value(m_cliente), 2, 0, 1, 2);
        } else {
            // Each stacked box spans both grid columns, so it has the full width although the grid
            // still has two: the client, at index 4, fills row 4.
            for (int i = 0; i < campos.size(); ++i)
                m_identificacao->addWidget(m_caixas.value(campos.at(i)), i, 0, 1, 2);
        }
    }
    if (primeira || estreito != m_estreito) {
        m_estreito = estreito;
        m_valores->removeWidget(m_caixas.value(m_valorKg));
        m_valores->removeWidget(m_caixas.value(m_desconto));
        m_valores->addWidget(m_caixas.value(m_valorKg), 0, 0);
        // Side by side the discount goes to row 0, column 1; stacked it goes to row 1, column 0,
        // under the price.
        m_valores->addWidget(m_caixas.value(m_desconto), estreito ? 1 : 0, estreito ? 0 : 1);
        m_parBotoes->setDirection(estreito ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }
}

// Derives the cell height from the grid's width. A 406 wide grid with a spacing of 6 gives cells
// 200 wide, and 200 / 1.45 cuts down to a height of 137.
void PesagemVeicularScreen::ajustarAlturaCameras() {
    // Each cell keeps a width-to-height ratio of 1.45.
    const int largura = (m_gradeCameras->width() - m_cameras->horizontalSpacing()) / 2;
    // Before the grid has a real size the result can be zero or negative, and the heights then
    // stay as they are until the next resize.
    if (largura <= 0) return;
    // The floor of 90 overrides the ratio for small cells: at a width of 130 the ratio gives 89,
    // so 90 is used.
    const int altura = std::max(90, static_cast<int>(largura / 1.45));
    // A height is set only when it differs. Setting it lays the grid out again and can resize it,
    // which leads back here through the event filter; the comparison ends that cycle.
    for (QFrame* frame : m_cameraFrames)
        if (frame->height() != altura) frame->setFixedHeight(altura);
}

// Focus goes to the screen and not to the first field, since in a text field F1 and Space would
// not capture the weight.
void PesagemVeicularScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus();
}

// Sends the content of all the fields to the controller on each edit, exactly as typed and without
// trimming. It starts from a copy of the current form, so a form value that has no widget here
// would be kept.
void PesagemVeicularScreen::lerCampos() {
    // While render is writing, some widgets hold new values and others old ones; reading them then
    // would send a mixed form back to the controller.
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

// Handles three kinds of event out of all those in the application: a resize of the camera grid, a
// left click on a thumbnail, and the capture keys. Returning true swallows an event, returning
// false lets it reach its target. Both clicks and keys are ignored while the screen is hidden.
bool PesagemVeicularScreen::eventFilter(QObject* watched, QEvent* event) {
    // There is no return here, because the grid must still receive its own resize event.
    if (watched == m_gradeCameras && event->type() == QEvent::Resize) ajustarAlturaCameras();
    if (event->type() == QEvent::MouseButtonRelease && isVisible()) {
        // A click on a thumbnail (not on its photo button) opens that camera large.
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The watched object need not be a widget, as Qt also delivers mouse events to the native
        // window object; the null check skips those. Buttons are left out so that the photo button
        // keeps its click.
        if (widget && mouse->button() == Qt::LeftButton && !qobject_cast<QAbstractButton*>(widget)) {
            const QList<PesagemCameraOperacional> cameras = pesagemCamerasOperacionais();
            for (int i = 0; i < m_cameraFrames.size(); ++i) {
                QFrame* frame = m_cameraFrames.at(i);
                // A click on anything inside the frame counts, including the video view and the
                // caption bar.
                if (widget != frame && !frame->isAncestorOf(widget)) continue;
                // Releasing the button after dragging off the thumbnail opens nothing. The loop
                // can stop at once, since a widget lies in one frame only.
                if (!frame->rect().contains(frame->mapFromGlobal(mouse->globalPosition().toPoint()))) break;
                expandirCamera(cameras.at(i));
                return true;
            }
        }
    }
    if (event->type() != QEvent::KeyPress || !isVisible()) return QWidget::eventFilter(watched, event);
    // isAncestorOf stops at window borders, so keys pressed in a dialog opened from this screen
    // are not taken for it, even where the dialog is its child.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this screen: its own widgets, or the screen itself.
    if (!widget || (widget != this && !isAncestorOf(widget))) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 && key->key() != Qt::Key_Space) return false;
    // The decision rests on the focused widget and not on the watched one, because a key event can
    // pass from the focused widget up to its parents and reach this filter again for each of them.
    QWidget* focus = QApplication::focusWidget();
    // In a text field the keys type as usual.
    const bool emTexto = qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                         qobject_cast<QTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    if (emTexto) return false;
    // Holding the key down captures once, and a press during a running call is dropped. In both
    // cases the event is still swallowed, so Space does not press whichever button has the focus.
    if (!key->isAutoRepeat() && !m_controller->state().busy) spawn(this, m_controller->capturarPeso());
    return true;
}

// Reads the lines from the labels on screen and not from the ticket, so it reports what is really
// shown. It relies on renderTimeline deleting the old labels at once, as they would otherwise be
// found here too.
QStringList PesagemVeicularScreen::linhasTimeline() const {
    QStringList lines;
    for (const QLabel* label : findChildren<QLabel*>(QStringLiteral("pesagemTimelineLinha")))
        lines << label->text();
    return lines;
}

// The index follows the camera list, the same one that orders the frames; it is -1 if the
// highlighted camera is not in that list.
int PesagemVeicularScreen::cameraDestacadaIndice() const {
    return static_cast<int>(pesagemCamerasOperacionais().indexOf(m_controller->cameraDestacada()));
}

// Writes the whole state into the widgets and can be called at any time. It does not keep track of
// what changed, so the steps it calls must give the same screen when repeated with the same state.
void PesagemVeicularScreen::render() {
    const PesagemVeicularState& s = m_controller->state();
    const bool ticket = m_controller->temTicket();
    const bool encerrado = m_controller->encerrado();
    const bool aguardando = m_controller->aguardandoConfirmarDescarga();
    m_body->setCurrentIndex(s.loading ? 0 : 1);
    m_status->setText(s.statusText);
    // Keeps lerCampos from reading the form until the last field has been written.
    m_aplicandoEstado = true;
    const QList<QPair<QLineEdit*, QString>> campos{
        {m_placa, s.form.placaVeiculo},      {m_carreta, s.form.placaCarreta},
        {m_motorista, s.form.motoristaNome}, {m_transportadora, s.form.transportadoraNome},
        {m_cliente, s.form.cliente},         {m_classificacao, s.form.classificacao},
        {m_observacao, s.form.observacao},   {m_valorKg, s.form.valorKg},
        {m_desconto, s.form.descontoKg}};
    // Equal texts are left alone because setText moves the cursor to the end and clears the undo
    // history, which would disturb somebody typing in the middle of a word.
    for (const auto& [field, text] : campos)
        if (field->text() != text) field->setText(text);
    m_aplicandoEstado = false;

    m_vazioTitulo->parentWidget()->setVisible(!ticket);
    m_busy->setVisible(s.busy);
    // Raised each time it is shown, so that it lies above the screen's other children and receives
    // the clicks meant for them.
    if (s.busy) m_busy->raise();
    m_material->setText(s.materialNome.isEmpty() ? QStringLiteral("Selecionar material") : s.materialNome);
    // The button and the camera grid take turns: without a recorder there is only the way to set
    // one up.
    m_configurarDvr->setVisible(!s.dvr);
    m_gradeCameras->setVisible(s.dvr.has_value());
    renderHeader();
    m_painelPeso->parentWidget()->setVisible(ticket);
    m_criar->setVisible(!ticket);
    m_criar->setEnabled(!s.busy);
    m_botoesTicket->setVisible(ticket);
    m_painelDescarga->parentWidget()->setVisible(aguardando);
    // The stage text is derived from the highlighted camera, so the label and the highlighted
    // frame always name the same step.
    m_etapa->setText(PesagemVeicularController::etapaCamera(m_controller->cameraDestacada()));
    m_peso->setText(fmt::number(s.pesoAoVivo, 2) + QStringLiteral(" kg"));
    // Green while the scale answers, orange while it does not.
    m_peso->setStyleSheet(
        QStringLiteral("color: %1;").arg(pesagem_veicular_screen_detail::corBalanca(this, s.balancaOnline)));
    // The ticket pointer may be null without a ticket, so it is read only inside this block. The
    // labels keep their old text otherwise, which does not show because their panels are hidden.
    if (ticket) {
        // Zero and negative weights appear as a dash: 0 gives "—", and so does -50. The unload
        // line further down uses the formatter directly and prints the number in either case.
        auto kg = [](double value) {
            return value > 0 ? PesagemVeicularController::formatoKg(value) + QStringLiteral(" kg")
                             : QStringLiteral("—");
        };
        m_chipsPeso->setText(QStringLiteral("Peso anterior: ") + kg(s.ticket->pesoAnterior) +
                             QStringLiteral("    Ultima pesagem: ") + kg(s.ticket->pesoUltimaCaptura()) +
                             QStringLiteral("    Diferenca: ") + kg(s.ticket->ultimaDiferenca));
        m_diferencaDescarga->setText(QStringLiteral("Peso descarregado (diferenca): ") +
                                     PesagemVeicularController::formatoKg(s.ticket->ultimaDiferenca) +
                                     QStringLiteral(" kg"));
    }
    // Capturing and finishing are both blocked while an unload waits for confirmation, so that
    // step has to be confirmed or the ticket cancelled first.
    m_capturar->setEnabled(ticket && !encerrado && !aguardando && !s.busy);
    m_confirmarDescarga->setVisible(aguardando);
    m_confirmarDescarga->setEnabled(!s.busy);
    m_finalizar->setEnabled(ticket && !encerrado && !aguardando && !s.busy);
    // Cancelling stays possible while an unload waits for confirmation; it ends only with the
    // ticket itself.
    m_cancelar->setEnabled(ticket && !encerrado);
    m_novo->setEnabled(!s.busy);
    renderTimeline();
    renderCameras();
}

// Fills the chips from the form first and from the ticket where the form is blank, so the header
// follows the typing before anything is saved.
void PesagemVeicularScreen::renderHeader() {
    const PesagemVeicularState& s = m_controller->state();
    const bool ticket = m_controller->temTicket();
    const QString vazio = QStringLiteral("—");
    // A text of nothing but spaces counts as blank and gives the dash.
    auto ou = [&vazio](const QString& text) { return text.trimmed().isEmpty() ? vazio : text.trimmed(); };
    m_chips.value(QStringLiteral("Ticket"))->setText(ticket ? ou(s.ticket->codigoTicket()) : vazio);
    m_chips.value(QStringLiteral("Status"))
        ->setText(ticket ? rotuloStatusPesagem(s.ticket->status()) : vazio);
    m_chips.value(QStringLiteral("Status"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(themeOf(this).colors.primary.name()));
    // The plate is trimmed and put in capitals for display only: " abc1d23 " shows as "ABC1D23"
    // while the form keeps what was typed.
    QString placa = s.form.placaVeiculo.trimmed().toUpper();
    if (placa.isEmpty() && ticket) placa = s.ticket->placaVeiculo();
    m_chips.value(QStringLiteral("Placa"))->setText(ticket || !placa.isEmpty() ? ou(placa) : vazio);
    m_chips.value(QStringLiteral("Cliente"))->setText(ou(s.form.cliente));
    QString motorista = s.form.motoristaNome.trimmed();
    if (motorista.isEmpty() && ticket) motorista = s.ticket->motoristaNome();
    m_chips.value(QStringLiteral("Motorista"))->setText(ou(motorista));
    // Green while the scale answers, orange while it does not.
    const QString cor = pesagem_veicular_screen_detail::corBalanca(this, s.balancaOnline);
    QLabel* peso = m_chips.value(QStringLiteral("Peso balanca"));
    peso->setText(fmt::number(s.pesoAoVivo, 2) + QStringLiteral(" kg"));
    peso->setStyleSheet(QStringLiteral("color: %1;").arg(cor));
    std::optional<QDateTime> quando;
    if (ticket) {
        // The first key whose value can be read as a date wins. A missing key or an unreadable
        // value leads to the next one, and if both fail the current time is shown instead.
        for (const char* chave : {"criado_em", "data_entrada"}) {
            const auto it = s.ticket->ticket.json().find(chave);
            if (it == s.ticket->ticket.json().end()) continue;
            quando = json::parseDateTime(*it);
            if (quando) break;
        }
    }
    // Without a ticket date this is the time of the render, so it moves on when the state changes
    // and not by a timer.
    if (!quando) quando = Clock::instance().now();
    // Converted to local time because a stored moment may carry another offset.
    m_chips.value(QStringLiteral("Data/hora"))
        ->setText(quando->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // The dot is coloured through rich text so that the words beside it keep the normal text
    // colour.
    m_pontoBalanca->setText(QStringLiteral("<span style=\"color:%1\">\u25CF</span> %2")
                                .arg(cor, s.balancaOnline ? QStringLiteral("Balanca online")
                                                          : QStringLiteral("Balanca offline")));
}

// Rebuilds the list from nothing on each call instead of comparing it with the old one; the labels
// hold no state that could be lost.
void PesagemVeicularScreen::renderTimeline() {
    // The old labels are deleted immediately and not from the event loop, so that linhasTimeline
    // never finds lines of two renders together.
    clearLayout(m_timeline, ClearedWidgets::deleteNow);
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
    // This return also protects the dereference of the ticket pointer just below.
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
            // The time follows the title on the same line and the detail goes on a second line; an
            // empty part is left out with its separator.
            if (!item.hora.isEmpty()) text += QStringLiteral("  ") + item.hora;
            if (!item.detalhe.isEmpty()) text += QLatin1Char('\n') + item.detalhe;
            linha(text, false);
        }
    }
}

// Matches the slots with the views they should show. Each live view is known by a key made from
// the camera, the recorder and the stream generation. An unchanged key finds the existing view,
// which goes on playing; when a change in the recorder or the generation alters the key, a new
// view is made and the old one deleted.
void PesagemVeicularScreen::renderCameras() {
    namespace d = pesagem_veicular_screen_detail;
    const PesagemVeicularState& s = m_controller->state();
    const QList<PesagemCameraOperacional> cameras = pesagemCamerasOperacionais();
    const PesagemCameraOperacional destacada = m_controller->cameraDestacada();
    const ResolvedTheme theme = themeOf(this);
    // Collects the live views that remain in use during this pass. m_cameraViews is replaced only
    // after the loop, because until then the lookups still need the views of the previous render.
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
            // A missing key gives null, which is the sign to build a new view.
            slot = m_cameraViews.value(key);
            if (!slot) {
                DvrStreamView::Inputs inputs;
                inputs.config = *s.dvr;
                inputs.canal = PesagemVeicularController::canalCamera(camera, *s.dvr);
                inputs.rotulo = rotuloCamera(camera);
                inputs.alturaPadrao = 120;
                // The password and the stream generation are handed over only when a view is made.
                // A change to them reaches the picture through a new key, not through an update of
                // the existing view.
                inputs.senha = s.dvrSenha;
                inputs.versaoConexao = s.geracaoStreams;
                inputs.mostrarSobreposicoes = true;
                slot = m_cameraFactory(std::move(inputs), key);
                slot->setObjectName(key);
            }
            wanted.insert(key, slot);
        } else {
            // Streams are off, so a waiting box already in the slot is used again. A new one is
            // made when the slot is still empty or holds a live view, which is then removed below.
            slot = m_cameraSlots.at(i);
            if (!slot || m_cameraViews.values().contains(slot))
                slot = d::caixaAguardando(rotuloCamera(camera));
        }
        // A slot that keeps its widget is not touched at all, so an ordinary render does not
        // interrupt the picture.
        if (m_cameraSlots.at(i) != slot) {
            if (QWidget* old = m_cameraSlots.at(i)) {
                // Taken out of the layout before it may be deleted, so that the frame's cell is
                // free for the new widget.
                frame->layout()->removeWidget(old);
                // A live view whose identity is gone is released with its stream.
                if (!wanted.values().contains(old)) delete old;
            }
            m_cameraSlots[i] = slot;
            // The cast holds because the constructor gives each frame a QGridLayout. A widget
            // added later lies above its siblings, so the caption bar has to be raised again after
            // the swap.
            static_cast<QGridLayout*>(frame->layout())->addWidget(slot, 0, 0);
            // The label and the photo button stay over the picture's bottom edge.
            if (QWidget* legenda = frame->findChild<QWidget*>(QStringLiteral("pesagemCameraLegenda")))
                legenda->raise();
        }
    }
    m_cameraViews = wanted;
}

// Null when no large view exists; the guarded pointer clears itself when the dialog is deleted.
QDialog* PesagemVeicularScreen::cameraAmpliada() const {
    return m_ampliada.data();
}

// Shows one camera in a large dialog with a stream view of its own, so the thumbnail stays in its
// frame and keeps running. Without a recorder it opens the recorder's registration instead.
void PesagemVeicularScreen::expandirCamera(PesagemCameraOperacional camera) {
    const PesagemVeicularState& s = m_controller->state();
    if (!s.dvr) {
        spawn(this, m_controller->abrirCadastroDvr());
        return;
    }
    // Only one large view stays open at a time; clicking another thumbnail replaces it.
    if (m_ampliada) m_ampliada->close();
    QWidget* janela = window();
    auto* dialog = new QDialog(janela);
    // The dialog's parent is the window, which can outlive this screen, so it is tied to the
    // screen separately.
    closeWithOwner(dialog, this);
    dialog->setObjectName(QStringLiteral("pesagemCameraAmpliada"));
    // Closing deletes the dialog together with the view inside it, and m_ampliada becomes null by
    // itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(rotuloCamera(camera));
    dialog->setStyleSheet(QStringLiteral("QDialog#pesagemCameraAmpliada { background: black; }"));
    DvrStreamView::Inputs inputs;
    inputs.config = *s.dvr;
    inputs.canal = PesagemVeicularController::canalCamera(camera, *s.dvr);
    inputs.rotulo = rotuloCamera(camera);
    inputs.alturaPadrao = 120;
    inputs.senha = s.dvrSenha;
    inputs.versaoConexao = s.geracaoStreams;
    inputs.mostrarSobreposicoes = true;
    // This view is not entered in m_cameraViews, so renderCameras neither reuses nor deletes it.
    // It belongs to the dialog once it is added to the layout, and it keeps the settings it was
    // opened with.
    QWidget* view = m_cameraFactory(std::move(inputs), QString());
    const QSize area = janela ? janela->size() : size();
    const bool largo = area.width() > 768;
    // The camera's name and the close button on a bar above the picture: over it they would hide
    // the recorder's clock (top right) and the live badge (bottom left).
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(12, 6, 6, 6);
    auto* titulo = new QLabel(rotuloCamera(camera), dialog);
    titulo->setObjectName(QStringLiteral("pesagemCameraTitulo"));
    titulo->setStyleSheet(QStringLiteral("color: white;"));
    barra->addWidget(titulo, 1);
    auto* fechar = new QToolButton(dialog);
    fechar->setObjectName(QStringLiteral("pesagemCameraFechar"));
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAccessibleName(QStringLiteral("Fechar"));
    fechar->setIcon(appIcon(AppIcon::close, Qt::white, 20));
    fechar->setStyleSheet(
        QStringLiteral(
            "QToolButton#pesagemCameraFechar { background: rgba(255, 255, 255, 40); border-radius: "
            "16px; padding: 6px; }") +
        // On the black bar.
        focusRingRule(QStringLiteral("QToolButton#pesagemCameraFechar"), QColor(Qt::black),
                      blendOver(QColor(255, 255, 255, 40), QColor(Qt::black)), QStringLiteral("4px"), 16));
    barra->addWidget(fechar);
    column->addLayout(barra);
    column->addWidget(view, 1);
    connect(fechar, &QToolButton::clicked, dialog, &QDialog::close);
    if (largo) {
        // 16 from the window's edges with a 16:9 picture under the bar.
        const int faixa = barra->sizeHint().height();
        const int largura = area.width() - 32;
        // The height is the smaller of what the window leaves and what the width allows. With a
        // bar of 40, a 1280 by 800 window allows 728 and the width gives 702, so the dialog is
        // 1248 by 742. In a 1280 by 600 window the limit is 528, and the dialog becomes 938 by
        // 568.
        const int altura = std::min(area.height() - 32 - faixa, largura * 9 / 16);
        // The width is worked out again from the chosen height, so a low window narrows the
        // picture instead of distorting the frame. Multiplying before dividing keeps the integer
        // rounding under one pixel.
        dialog->resize(altura * 16 / 9, altura + faixa);
    } else {
        // On a small window the dialog takes the full size, without margins or a fixed ratio.
        dialog->resize(area);
    }
    m_ampliada = dialog;
    dialog->open();
    // With the focus on the close button, Space closes the large view; it does not capture a
    // weight, because the dialog is a window of its own and the event filter leaves its keys
    // alone.
    fechar->setFocus();
}

}  // namespace vk
