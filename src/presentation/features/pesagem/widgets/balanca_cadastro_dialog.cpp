/*
 * Builds the modal form that registers a scale, and the coroutine that opens it and hands back the
 * saved record. Edits and clicks go from the widgets to the controller; its stateChanged signal
 * runs render(), which writes the whole state back into the widgets, so the controller's state and
 * not the form is what counts. Searches, loading, saving and deleting are controller tasks started
 * with spawn(). The saved and discovered chips are rebuilt only when a remembered key differs from
 * the state. A successful save stores the record before it accepts the dialog, because the waiting
 * coroutine reads it once the dialog has finished.
 */
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/controller/balanca_cadastro_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/saved_device_chip_row.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace balanca_cadastro_dialog_detail {

QWidget* field(const QString& caption, QWidget* input) {
    // Under the app's style sheet a combo's list draws its rows as menu items, sized wider than
    // the list itself: the rows ran past the popup's right edge and were cut. Plain rows fill
    // the popup's width, with the room of a menu row around the text.
    if (auto* combo = qobject_cast<QComboBox*>(input)) {
        // Each combo gets its own delegate with the combo as parent, so the two are destroyed
        // together.
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { padding: 4px 8px; }"));
    }
    return form_parts::captioned(caption, input);
}

// Writes state into a field without disturbing someone who is typing. setText() moves the cursor
// to the end, so when the state merely echoes the typed text the early return leaves the cursor in
// the middle of the word. Only a text that really differs, such as one from a chosen record,
// replaces the content.
void setTextKeepingCursor(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

// The line is created without a parent; the layout hands it to the widget it lays out, which then
// deletes it.
void addDivider(QVBoxLayout* column) {
    auto* line = new QFrame;
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);
}

}  // namespace balanca_cadastro_dialog_detail

// Gives the form 55% of the window's width, cut to a whole pixel and held between 420 and 760. A
// 1200 px window gives 660; 700 px would give 385 and is raised to 420; 1400 px would give 770 and
// is lowered to 760.
int BalancaCadastroDialog::larguraConteudo(int windowWidth) {
    return std::clamp(static_cast<int>(windowWidth * 0.55), 420, 760);
}

// The parent is the top-level window of the given widget, so showEvent() measures and centres on
// the whole window; closeWithOwner() still gets the widget itself. A null parent is accepted. The
// order matters: every widget exists before the connections, and the connections before the first
// render().
BalancaCadastroDialog::BalancaCadastroDialog(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = balanca_cadastro_dialog_detail;
    setObjectName(QStringLiteral("balancaCadastroDialog"));
    setWindowTitle(QStringLiteral("Balança"));
    setModal(true);
    m_controller = new BalancaCadastroController({}, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Balança"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(heading);

    auto* scroll = new PageScrollArea(Qt::Vertical);
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    scroll->setWidget(m_content);
    outer->addWidget(scroll, 1);

    // Saved scales.
    m_salvasSection = new QWidget;
    auto* salvas = new QVBoxLayout(m_salvasSection);
    salvas->setContentsMargins(0, 0, 0, 0);
    salvas->setSpacing(8);
    auto* salvasTitle = new QLabel(QStringLiteral("Cadastros salvos"));
    salvasTitle->setProperty("vkText", QStringLiteral("titleSmall"));
    salvas->addWidget(salvasTitle);
    m_salvasChips = new SavedDeviceChipRow(QStringLiteral("balancaSalvaChip"));
    salvas->addWidget(m_salvasChips);
    m_nova = new QPushButton(QStringLiteral("Nova balança"));
    m_nova->setObjectName(QStringLiteral("novaBalanca"));
    m_nova->setProperty("vkButton", QStringLiteral("text"));
    salvas->addWidget(m_nova, 0, Qt::AlignLeft);
    d::addDivider(salvas);
    // The section holds its own title and divider, so it stays hidden as a whole until
    // renderSalvas() finds a saved record.
    m_salvasSection->hide();
    column->addWidget(m_salvasSection);

    m_nome = new QLineEdit;
    m_nome->setObjectName(QStringLiteral("balancaNome"));
    column->addWidget(d::field(QStringLiteral("Nome / apelido"), m_nome));

    m_tipo = new QComboBox;
    m_tipo->setObjectName(QStringLiteral("balancaTipo"));
    // Each entry carries its enum value as item data. The handlers and render() look entries up by
    // that value, so the order of the list can change without touching them.
    for (const BalancaTipoConexao tipo : BalancaTipoConexao::values())
        m_tipo->addItem(tipo.rotulo(), static_cast<int>(tipo.value));
    column->addWidget(d::field(QStringLiteral("Tipo de conexao"), m_tipo));

    // Serial.
    m_serialPart = new QWidget;
    auto* serial = new QVBoxLayout(m_serialPart);
    serial->setContentsMargins(0, 0, 0, 0);
    serial->setSpacing(8);
    auto* serialRow = new QHBoxLayout;
    serialRow->setSpacing(12);
    m_porta = new QComboBox;
    m_porta->setObjectName(QStringLiteral("balancaPortaCom"));
    m_porta->setMinimumContentsLength(10);
    serialRow->addWidget(d::field(QStringLiteral("Porta COM"), m_porta), 1);
    m_velocidade = new QComboBox;
    m_velocidade->setObjectName(QStringLiteral("balancaVelocidade"));
    // render() selects the speed with findData(), so a record whose baud rate is not in this list
    // shows no selection; the state keeps its value.
    for (const int baud : BalancaCadastroController::kVelocidades)
        m_velocidade->addItem(QString::number(baud), baud);
    serialRow->addWidget(d::field(QStringLiteral("Velocidade (baud)"), m_velocidade), 1);
    serial->addLayout(serialRow);
    auto* detectRow = new QHBoxLayout;
    m_detectar = new QPushButton(QStringLiteral("Detectar balanca nas portas COM"));
    m_detectar->setObjectName(QStringLiteral("detectarPortasCom"));
    m_detectar->setProperty("vkButton", QStringLiteral("tonal"));
    detectRow->addWidget(m_detectar);
    m_detectarBusy = form_parts::smallSpinner(QStringLiteral("detectarBusy"), m_serialPart);
    detectRow->addWidget(m_detectarBusy);
    detectRow->addStretch(1);
    serial->addLayout(detectRow);
    // This row belongs to the serial part and disappears with it when another connection type is
    // chosen, whatever the list of discoveries holds.
    m_descobertasChips = new QWidget;
    m_descobertasFlow = new FlowLayout(m_descobertasChips, 8);
    m_descobertasFlow->setContentsMargins(0, 0, 0, 0);
    m_descobertasChips->hide();
    serial->addWidget(m_descobertasChips);
    column->addWidget(m_serialPart);

    // Network.
    m_redePart = new QWidget;
    auto* rede = new QVBoxLayout(m_redePart);
    rede->setContentsMargins(0, 0, 0, 0);
    rede->setSpacing(8);
    auto* redeRow = new QHBoxLayout;
    redeRow->setSpacing(12);
    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("balancaHost"));
    redeRow->addWidget(d::field(QStringLiteral("IP da balanca"), m_host), 3);
    m_portaRede = new QLineEdit;
    m_portaRede->setObjectName(QStringLiteral("balancaPortaRede"));
    // This is a hint for on-screen keyboards, not a filter: the text goes to setPortaRede() as it
    // was typed.
    m_portaRede->setInputMethodHints(Qt::ImhDigitsOnly);
    redeRow->addWidget(d::field(QStringLiteral("Porta na rede"), m_portaRede), 1);
    rede->addLayout(redeRow);
    m_procurar = new QPushButton(QStringLiteral("Procurar balanca na rede"));
    m_procurar->setObjectName(QStringLiteral("procurarRede"));
    m_procurar->setProperty("vkButton", QStringLiteral("tonal"));
    rede->addWidget(m_procurar, 0, Qt::AlignLeft);
    column->addWidget(m_redePart);

    m_protocolo = new QComboBox;
    m_protocolo->setObjectName(QStringLiteral("balancaProtocolo"));
    for (const BalancaProtocolo protocolo : BalancaProtocolo::values())
        m_protocolo->addItem(protocolo.rotulo(), static_cast<int>(protocolo.value));
    column->addWidget(d::field(QStringLiteral("Protocolo de leitura"), m_protocolo));

    m_comando = new QLineEdit;
    m_comando->setObjectName(QStringLiteral("balancaComando"));
    // The doubled backslashes make the hint read W\r\n, with the escapes as visible characters
    // rather than a real line break.
    m_comando->setPlaceholderText(QStringLiteral("Ex.: W\\r\\n (emulador serial)"));
    column->addWidget(d::field(QStringLiteral("Comando opcional"), m_comando));
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("balancaCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    // An autoDefault button takes Enter over while it has the focus. With it off, Enter pressed
    // here still goes to the dialog's default button, Salvar.
    m_cancelar->setAutoDefault(false);
    actions->addWidget(m_cancelar);
    m_salvarBusy = form_parts::smallSpinner(QStringLiteral("salvarBusy"), this);
    actions->addWidget(m_salvarBusy);
    m_salvar = new QPushButton(QStringLiteral("Salvar e usar"));
    m_salvar->setObjectName(QStringLiteral("balancaSalvar"));
    m_salvar->setProperty("vkButton", QStringLiteral("filled"));
    m_salvar->setAutoDefault(false);
    // Enter takes it; without a default the dialog gave Enter to the first button it met,
    // "Detectar balanca nas portas COM".
    m_salvar->setDefault(true);
    actions->addWidget(m_salvar);
    outer->addLayout(actions);

    // The theme is read once, here, so the icons keep these colours for the life of the dialog.
    const ResolvedTheme theme = themeOf(parentWidget());
    m_detectar->setIcon(appIcon(AppIcon::scale, theme.colors.onSecondaryContainer, 16));
    m_procurar->setIcon(appIcon(AppIcon::search, theme.colors.onSecondaryContainer, 16));
    m_nova->setIcon(appIcon(AppIcon::add, theme.colors.primary, 16));
    m_salvar->setIcon(appIcon(AppIcon::check, theme.colors.onPrimary, 16));

    BalancaCadastroController* c = m_controller;
    // textEdited, and activated on the combos below, fire only for the operator's own input and
    // not for setText() or setCurrentIndex(). That keeps what render() writes from coming back to
    // the controller as an edit.
    connect(m_nome, &QLineEdit::textEdited, c, &BalancaCadastroController::setNome);
    connect(m_host, &QLineEdit::textEdited, c, &BalancaCadastroController::setHost);
    connect(m_portaRede, &QLineEdit::textEdited, c, &BalancaCadastroController::setPortaRede);
    connect(m_comando, &QLineEdit::textEdited, c, &BalancaCadastroController::setComando);
    connect(m_tipo, &QComboBox::activated, c, [this, c](int index) {
        c->setTipo(
            BalancaTipoConexao(static_cast<BalancaTipoConexao::Value>(m_tipo->itemData(index).toInt())));
    });
    connect(m_porta, &QComboBox::activated, c,
            [this, c](int index) { c->setPortaSerial(m_porta->itemText(index)); });
    connect(m_velocidade, &QComboBox::activated, c,
            [this, c](int index) { c->setBaudRate(m_velocidade->itemData(index).toInt()); });
    connect(m_protocolo, &QComboBox::activated, c, [this, c](int index) {
        c->setProtocolo(
            BalancaProtocolo(static_cast<BalancaProtocolo::Value>(m_protocolo->itemData(index).toInt())));
    });
    connect(m_nova, &QPushButton::clicked, c, &BalancaCadastroController::novoCadastro);
    // Chip clicks pass through the dialog because they carry only a position, which has to be
    // resolved against the list the chips were drawn from.
    connect(m_salvasChips, &SavedDeviceChipRow::chipClicked, this, &BalancaCadastroDialog::chooseSalva);
    connect(m_salvasChips, &SavedDeviceChipRow::deleteClicked, this, &BalancaCadastroDialog::deleteSalva);
    connect(m_detectar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->buscarPortasCom()); });
    connect(m_procurar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->buscarTcp()); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, &BalancaCadastroDialog::salvar);
    connect(c, &BalancaCadastroController::message, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    connect(c, &BalancaCadastroController::stateChanged, this, &BalancaCadastroDialog::render);
    render();
    // Queued, so loading starts from the event loop after the constructor has returned. If the
    // dialog is destroyed before that, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->carregar()); }, Qt::QueuedConnection);
}

// The size is worked out at each showing, when the host window's real size is known. Without a
// host the layout's own size stands. The name field takes the focus either way.
void BalancaCadastroDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* host = parentWidget()) {
        const int width = larguraConteudo(host->width());
        m_content->setMinimumWidth(width);
        // The 48 covers the outer layout's two side margins of 24, so a change there must be
        // repeated here; the 8 is extra room beside the content. With a 1200 x 800 host and a size
        // hint 640 high, the dialog becomes 716 x 640. The host's limit wins over the minimum of
        // 520: a host 500 high gives 460.
        resize(width + 48 + 8, std::min(host->height() - 40, std::max(520, sizeHint().height())));
        // This must follow resize(), since rect() has to be the new size for the centres to meet.
        move(host->geometry().center() - rect().center());
    }
    m_nome->setFocus();
}

// Saving is asynchronous and the dialog may be gone when it ends, so the callback holds a QPointer
// and checks it first. An empty result leaves the dialog open, and the operator can correct the
// form and try again.
void BalancaCadastroDialog::salvar() {
    const QPointer<BalancaCadastroDialog> self(this);
    spawn(this, m_controller->salvar(), [self](std::optional<BalancaConfig> record) {
        if (!self || !record) return;
        // Stored before accept(), which ends the wait in mostrarDialogoCadastroBalanca(); in the
        // other order the caller could read an empty record.
        self->m_salva = std::move(record);
        self->accept();
    });
}

QList<QPushButton*> BalancaCadastroDialog::salvaChips() const {
    return m_salvasChips->chips();
}

QList<QToolButton*> BalancaCadastroDialog::salvaDeleteMarks() const {
    return m_salvasChips->deleteMarks();
}

// The pointers are good only until renderDescobertas() next rebuilds the row, so callers should
// ask again rather than keep them.
QList<QPushButton*> BalancaCadastroDialog::descobertaChips() const {
    return m_descobertaChips;
}

// Runs in full on every stateChanged, so each step must be harmless when nothing changed: texts
// are compared first, the port list is refilled only if it differs, and the two chip rows check
// their own keys.
void BalancaCadastroDialog::render() {
    namespace d = balanca_cadastro_dialog_detail;
    const BalancaCadastroState& s = m_controller->state();
    d::setTextKeepingCursor(m_nome, s.nome);
    d::setTextKeepingCursor(m_host, s.host);
    d::setTextKeepingCursor(m_portaRede, s.portaRede);
    d::setTextKeepingCursor(m_comando, s.comando);
    {
        // Refilling a combo and setting its index emit currentIndexChanged; the blockers keep
        // these programmatic steps silent until the block ends.
        const QSignalBlocker tipo(m_tipo);
        const QSignalBlocker porta(m_porta);
        const QSignalBlocker velocidade(m_velocidade);
        const QSignalBlocker protocolo(m_protocolo);
        m_tipo->setCurrentIndex(m_tipo->findData(static_cast<int>(s.tipo.value)));
        // Compares names and order with what the combo holds, so that an ordinary render does not
        // empty and refill the list.
        QStringList listed;
        for (int i = 0; i < m_porta->count(); ++i) listed.append(m_porta->itemText(i));
        if (listed != s.portas) {
            m_porta->clear();
            m_porta->addItems(s.portas);
        }
        // A port the listing does not hold is kept on the form but not shown.
        m_porta->setCurrentIndex(s.portas.indexOf(s.portaSerial));
        m_velocidade->setCurrentIndex(m_velocidade->findData(s.baudRate));
        m_protocolo->setCurrentIndex(m_protocolo->findData(static_cast<int>(s.protocolo.value)));
    }
    // Serial is the only type tested for; any other type shows the network fields.
    const bool serial = s.tipo == BalancaTipoConexao::serial;
    m_serialPart->setVisible(serial);
    m_redePart->setVisible(!serial);
    m_detectar->setText(s.buscando ? QStringLiteral("Lendo portas COM...")
                                   : QStringLiteral("Detectar balanca nas portas COM"));
    // Both searches share the one buscando flag, so while either runs neither button can start
    // another.
    m_detectar->setEnabled(!s.buscando);
    m_detectarBusy->setVisible(s.buscando && serial);
    m_procurar->setEnabled(!s.buscando);
    // Disabling the button while a save runs keeps a second click or Enter from starting another
    // one.
    m_salvar->setEnabled(!s.salvando);
    m_salvarBusy->setVisible(s.salvando);
    renderSalvas();
    renderDescobertas();
}

void BalancaCadastroDialog::renderSalvas() {
    namespace d = balanca_cadastro_dialog_detail;
    const BalancaCadastroState& s = m_controller->state();
    // The key is the list plus the record being edited, because the highlight depends on the
    // latter: moving from one saved record to another must redraw even though the list is the
    // same.
    if (m_salvasValid && m_salvasShown == s.salvas && m_editandoShown == s.editandoId) return;
    m_salvasValid = true;
    m_salvasShown = s.salvas;
    m_editandoShown = s.editandoId;
    m_salvasSection->setVisible(!s.salvas.isEmpty());
    QList<SavedDeviceChipRow::Chip> chips;
    for (const BalancaConfig& config : s.salvas)
        chips.append(
            {BalancaCadastroController::rotuloSalva(config), config.nome, s.editandoId == config.id});
    m_salvasChips->setChips(chips);
}

// The index counts the chips as drawn, so it is checked against and looked up in m_salvasShown and
// not the controller's current list. A position outside it is ignored.
void BalancaCadastroDialog::chooseSalva(int index) {
    if (index < 0 || index >= m_salvasShown.size()) return;
    m_controller->preencherFormulario(m_salvasShown.at(index));
    // The chip stays drawn as the state says, whatever the click toggled.
    m_salvasValid = false;
    // Choosing the record already being edited changes neither part of the key, so without the
    // reset above this call would return early and leave the chip as the click toggled it.
    renderSalvas();
}

// Only starts the removal, by the record's id. The chip itself goes when a later render() finds
// the list changed.
void BalancaCadastroDialog::deleteSalva(int index) {
    if (index < 0 || index >= m_salvasShown.size()) return;
    spawn(this, m_controller->excluir(m_salvasShown.at(index).id));
}

void BalancaCadastroDialog::renderDescobertas() {
    namespace d = balanca_cadastro_dialog_detail;
    const BalancaCadastroState& s = m_controller->state();
    if (m_descobertasValid && m_descobertasCount == s.descobertas.size()) return;
    m_descobertasValid = true;
    m_descobertasCount = static_cast<int>(s.descobertas.size());
    // Deferred deletion lets a chip finish delivering its own click if that click is what led to
    // the rebuild.
    clearLayout(m_descobertasFlow, ClearedWidgets::deleteLater);
    // Dropped together with the row, so that descobertaChips() never hands out chips that are
    // waiting to be deleted.
    m_descobertaChips.clear();
    m_descobertasChips->setVisible(!s.descobertas.isEmpty());
    for (int i = 0; i < s.descobertas.size(); ++i) {
        auto* chip = new QPushButton(BalancaCadastroController::rotuloDescoberta(s.descobertas.at(i)));
        chip->setObjectName(QStringLiteral("balancaDescobertaChip"));
        chip->setProperty("vkChip", true);
        // Otherwise a focused chip would take Enter away from Salvar.
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this, [this, i] { m_controller->usarDescoberta(i); });
        m_descobertasFlow->addWidget(chip);
        m_descobertaChips.append(chip);
    }
}

// Opens the dialog over the given widget and yields the saved record, or nothing if it was
// cancelled or destroyed. The QPointer is needed because the host window owns the dialog and may
// delete it while the coroutine is suspended.
OwnedTask<std::optional<BalancaConfig>> mostrarDialogoCadastroBalanca(QWidget* context) {
    const QPointer<BalancaCadastroDialog> dialog = new BalancaCadastroDialog(context);
    // open() returns at once, unlike exec(), so no nested event loop runs and the wait is left to
    // the co_await.
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<BalancaConfig> salva;
    // Both checks count: the wait may end without a finish, and the dialog may no longer exist.
    // After a cancel the record is still empty, as only salvar() fills it.
    if (finished && dialog) salva = dialog->salva();
    // Closing only hides the dialog, and its parent would otherwise keep it until the window
    // itself goes.
    if (dialog) dialog->deleteLater();
    co_return salva;
}

}  // namespace vk
