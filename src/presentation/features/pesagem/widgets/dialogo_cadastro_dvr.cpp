/*
 * Shows the form for registering, editing and finding a DVR, and gives back what was saved. User
 * edits go straight to the controller's setters, and its stateChanged signal runs render(), which
 * copies the state back into the widgets. Those writes are made with signals blocked, so they do
 * not return to the controller as edits. The saved and detected chips are rebuilt only when the
 * list they were drawn from differs from the state. The waiting function reads the result on
 * accepted, so it has to be stored before accept().
 */
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/saved_device_chip_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace dialogo_cadastro_dvr_detail {

QLineEdit* line(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// Each item carries its channel number as data, and the rest of the code reads and looks up that
// data. The position in the list therefore does not have to match the channel.
QComboBox* channels(const QString& name) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    // Both limits are included, and they come from the controller, so the form offers the range
    // the controller declares.
    for (int canal = DvrCadastroController::kCanalMin; canal <= DvrCadastroController::kCanalMax; ++canal)
        combo->addItem(QStringLiteral("Canal ") + QString::number(canal), canal);
    return combo;
}

void setText(QLineEdit* edit, const QString& text) {
    // QLineEdit::setText() moves the cursor to the end and clears the undo history. Skipping equal
    // text keeps both intact when a keystroke comes back through the state while the user is
    // typing in the middle.
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

// Shows the given channel without reporting it as a choice. A channel that is not in the list
// leaves the box as it was.
void setChannel(QComboBox* combo, int canal) {
    const int index = combo->findData(canal);
    if (index < 0 || combo->currentIndex() == index) return;
    // currentIndexChanged also fires when code changes the index; unblocked, it would send the
    // value back to the controller in the middle of a render.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void addDivider(QVBoxLayout* column) {
    auto* line = new QFrame;
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);
}

QLabel* smallHeading(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("titleSmall"));
    return label;
}

QLabel* note(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setProperty("vkRole", QStringLiteral("muted"));
    // Lets a long hint break into lines and not force the form wider.
    label->setWordWrap(true);
    return label;
}

}  // namespace dialogo_cadastro_dvr_detail

int DialogoCadastroDvr::larguraConteudo(int screenWidth) {
    // Takes 55 percent of the screen within limits: 1366 gives 751, 1920 would give 1056 and is
    // held to 760, and 700 would give 385 and is raised to 420.
    return std::clamp(static_cast<int>(screenWidth * 0.55), 420, 760);
}

// Builds the widgets, connects them, draws the starting state and only then starts loading, so
// changes made by the load find their listener in place. The dialog's parent is the whole window
// of the given widget, and a null parent is accepted there.
DialogoCadastroDvr::DialogoCadastroDvr(QWidget* parent, DvrVarreduraOpcoes varredura)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = dialogo_cadastro_dvr_detail;
    setObjectName(QStringLiteral("dialogoCadastroDvr"));
    setWindowTitle(QStringLiteral("DVR Intelbras"));
    setModal(true);
    // A child of the dialog, so it is destroyed with it.
    m_controller = new DvrCadastroController(std::move(varredura), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("DVR Intelbras"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(heading);

    // Only the fields scroll. The heading and the buttons sit in the outer layout, so "Salvar e
    // usar" stays in view on a short screen.
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("dvrCadastroScroll"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_extras = new QVBoxLayout;
    m_extras->setSpacing(8);
    column->addLayout(m_extras);

    // Saved recorders.
    m_salvosSection = new QWidget;
    auto* salvos = new QVBoxLayout(m_salvosSection);
    salvos->setContentsMargins(0, 0, 0, 0);
    salvos->setSpacing(8);
    salvos->addWidget(d::smallHeading(QStringLiteral("Cadastros salvos")));
    m_salvosChips = new SavedDeviceChipRow(QStringLiteral("dvrSalvoChip"));
    salvos->addWidget(m_salvosChips);
    m_novo = new QPushButton(QStringLiteral("Novo DVR"));
    m_novo->setObjectName(QStringLiteral("dvrNovo"));
    m_novo->setProperty("vkButton", QStringLiteral("outlined"));
    m_novo->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
    m_novo->setAutoDefault(false);
    salvos->addWidget(m_novo, 0, Qt::AlignLeft);
    d::addDivider(salvos);
    // Hidden until renderSalvos() finds a saved recorder, so a first registration does not begin
    // with an empty heading.
    m_salvosSection->hide();
    column->addWidget(m_salvosSection);

    m_nome = d::line(QStringLiteral("dvrNome"));
    column->addWidget(form_parts::captioned(QStringLiteral("Nome / apelido"), m_nome));
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(12);
    m_ip = d::line(QStringLiteral("dvrIp"));
    m_ip->setPlaceholderText(QStringLiteral("192.168.0.108"));
    addressRow->addWidget(form_parts::captioned(QStringLiteral("IP do DVR"), m_ip), 3);
    m_prefixo = d::line(QStringLiteral("dvrPrefixoRede"));
    m_prefixo->setPlaceholderText(QStringLiteral("192.168.0"));
    addressRow->addWidget(form_parts::captioned(QStringLiteral("Prefixo rede"), m_prefixo), 2);
    column->addLayout(addressRow);

    auto* searchRow = new QHBoxLayout;
    m_buscar = new QPushButton(QStringLiteral("Procurar DVR na rede"));
    m_buscar->setObjectName(QStringLiteral("dvrBuscar"));
    m_buscar->setProperty("vkButton", QStringLiteral("outlined"));
    m_buscar->setIcon(appIcon(AppIcon::search, palette().color(QPalette::ButtonText), 18));
    // Keeps this button from becoming the default when it gets focus, so Enter in a field goes to
    // "Salvar e usar" and does not start a search.
    m_buscar->setAutoDefault(false);
    searchRow->addWidget(m_buscar);
    m_buscarBusy = form_parts::smallSpinner(QStringLiteral("dvrBuscarBusy"), content);
    searchRow->addWidget(m_buscarBusy);
    searchRow->addStretch(1);
    column->addLayout(searchRow);

    m_descobertosSection = new QWidget;
    auto* descobertos = new QVBoxLayout(m_descobertosSection);
    descobertos->setContentsMargins(0, 0, 0, 0);
    descobertos->setSpacing(6);
    descobertos->addWidget(d::smallHeading(QStringLiteral("Detectados na rede local")));
    auto* descobertosChips = new QWidget;
    m_descobertosFlow = new FlowLayout(descobertosChips, 8);
    m_descobertosFlow->setContentsMargins(0, 0, 0, 0);
    descobertos->addWidget(descobertosChips);
    // Shown by renderDescobertos() once a search has put something in the list.
    m_descobertosSection->hide();
    column->addWidget(m_descobertosSection);

    m_usuario = d::line(QStringLiteral("dvrUsuario"));
    column->addWidget(form_parts::captioned(QStringLiteral("Usuário"), m_usuario));

    m_senha = d::line(QStringLiteral("dvrSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    // The field and its eye button share one box, so the caption can treat them as a single input.
    auto* senhaBox = new QWidget;
    auto* senhaRow = new QHBoxLayout(senhaBox);
    senhaRow->setContentsMargins(0, 0, 0, 0);
    senhaRow->setSpacing(4);
    senhaRow->addWidget(m_senha, 1);
    m_olho = new QToolButton;
    m_olho->setObjectName(QStringLiteral("dvrMostrarSenha"));
    m_olho->setAutoRaise(true);
    senhaRow->addWidget(m_olho);
    QWidget* senhaField = form_parts::captioned(QStringLiteral("Senha"), senhaBox);
    // The caption was given the box, so its label is pointed at the real field inside. This needs
    // form_parts::captioned() to put a QLabel into the widget it returns, and the first one found
    // has to be the caption.
    senhaField->findChild<QLabel*>()->setBuddy(m_senha);
    // A password field gives a screen reader no name from its label: it says its own.
    m_senha->setAccessibleName(QStringLiteral("Senha"));
    column->addWidget(senhaField);
    column->addWidget(d::note(QStringLiteral("Senhas com @ são codificadas automaticamente (%40).")));

    column->addWidget(d::smallHeading(QStringLiteral("Canais das câmeras")));
    auto* channelRow = new QHBoxLayout;
    channelRow->setSpacing(12);
    m_canalTara = d::channels(QStringLiteral("dvrCanalTara"));
    channelRow->addWidget(form_parts::captioned(QStringLiteral("Canal entrada (tara)"), m_canalTara), 1);
    m_canalBruto = d::channels(QStringLiteral("dvrCanalBruto"));
    channelRow->addWidget(form_parts::captioned(QStringLiteral("Canal saída (bruto)"), m_canalBruto), 1);
    column->addLayout(channelRow);
    m_streamLeve = new QCheckBox(QStringLiteral("Substream (qualidade reduzida)"));
    m_streamLeve->setObjectName(QStringLiteral("dvrStreamLeve"));
    m_streamLeve->setProperty("vkSwitch", true);
    column->addWidget(m_streamLeve);
    column->addWidget(
        d::note(QStringLiteral("Desligado: stream principal (igual ao monitor do DVR). Ligado: substream "
                               "mais leve se a rede estiver lenta.")));
    // Keeps the fields together at the top when the dialog is taller than they need.
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("dvrCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    m_cancelar->setAutoDefault(false);
    buttons->addWidget(m_cancelar);
    m_salvarBusy = form_parts::smallSpinner(QStringLiteral("dvrSalvarBusy"), this);
    buttons->addWidget(m_salvarBusy);
    m_salvar = new QPushButton(QStringLiteral("Salvar e usar"));
    m_salvar->setObjectName(QStringLiteral("dvrSalvar"));
    m_salvar->setIcon(appIcon(AppIcon::save, palette().color(QPalette::HighlightedText), 18));
    // Enter in a text field presses this button.
    m_salvar->setDefault(true);
    buttons->addWidget(m_salvar);
    outer->addLayout(buttons);

    DvrCadastroController* c = m_controller;
    // textEdited fires only for changes made by the user, not for setText(), so what render()
    // writes into the fields is not taken for typing. textChanged would not make that difference.
    connect(m_nome, &QLineEdit::textEdited, c, &DvrCadastroController::setNome);
    connect(m_ip, &QLineEdit::textEdited, c, &DvrCadastroController::setIp);
    connect(m_usuario, &QLineEdit::textEdited, c, &DvrCadastroController::setUsuario);
    connect(m_senha, &QLineEdit::textEdited, c, &DvrCadastroController::setSenha);
    connect(m_prefixo, &QLineEdit::textEdited, c, &DvrCadastroController::setPrefixoRede);
    // This signal fires for changes by code as well, which is why setChannel() blocks it. The
    // handler ignores the index and reads the channel from the item's data.
    connect(m_canalTara, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller->setCanalTara(m_canalTara->currentData().toInt()); });
    connect(m_canalBruto, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller->setCanalBruto(m_canalBruto->currentData().toInt()); });
    // toggled also fires for setChecked(), so render() blocks it while it copies the state.
    connect(m_streamLeve, &QCheckBox::toggled, c, &DvrCadastroController::setStreamLeve);
    connect(m_olho, &QToolButton::clicked, c, &DvrCadastroController::alternarOcultarSenha);
    connect(m_novo, &QPushButton::clicked, c, &DvrCadastroController::novoCadastro);
    connect(m_salvosChips, &SavedDeviceChipRow::chipClicked, this, &DialogoCadastroDvr::chooseSalvo);
    connect(m_salvosChips, &SavedDeviceChipRow::deleteClicked, this, &DialogoCadastroDvr::deleteSalvo);
    // The search runs as a task, and the button is locked through the state's buscando flag, not
    // here.
    connect(m_buscar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->buscarNaRede()); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, [this] { onSalvar(); });
    connect(c, &DvrCadastroController::stateChanged, this, &DialogoCadastroDvr::render);
    connect(c, &DvrCadastroController::message, this,
            [this](const QString& text) { SnackBar::show(this, text, 4000); });
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, 1366 x 768 is assumed.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1366;
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    // Only a starting size. A screen 1080 high gives 720, and one of 768 gives 708, which leaves
    // 60 px free.
    resize(larguraConteudo(screenWidth), std::min(720, screenHeight - 60));
    // Fills the widgets from the controller's first state, so the form is complete before the
    // saved recorders arrive.
    render();
    spawn(this, m_controller->carregar());
    m_nome->setFocus();
}

// Brings the whole form in line with the state. It does not know what changed, so it may run for a
// single keystroke; most writes that would disturb the user or cost a rebuild are first compared
// with what is shown.
void DialogoCadastroDvr::render() {
    namespace d = dialogo_cadastro_dvr_detail;
    const DvrCadastroState& s = m_controller->state();
    d::setText(m_nome, s.nome);
    d::setText(m_ip, s.ip);
    d::setText(m_usuario, s.usuario);
    d::setText(m_senha, s.senha);
    d::setText(m_prefixo, s.prefixoRede);
    d::setChannel(m_canalTara, s.canalTara);
    d::setChannel(m_canalBruto, s.canalBruto);
    if (m_streamLeve->isChecked() != s.streamLeve) {
        const QSignalBlocker block(m_streamLeve);
        m_streamLeve->setChecked(s.streamLeve);
    }
    m_senha->setEchoMode(s.ocultarSenha ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while the password is hidden (show it), a crossed eye while it shows.
    const QVariant eye = m_olho->property("vkSenhaOculta");
    // The property remembers which eye was drawn last. It is invalid on the first pass, so the
    // icon is set then whatever the state says; later passes change it only when the password is
    // hidden or revealed.
    if (!eye.isValid() || eye.toBool() != s.ocultarSenha) {
        m_olho->setProperty("vkSenhaOculta", s.ocultarSenha);
        setButtonAppIcon(m_olho, s.ocultarSenha ? AppIcon::visibility : AppIcon::visibilityOff,
                         s.ocultarSenha ? QStringLiteral("Mostrar senha") : QStringLiteral("Ocultar senha"));
    }
    m_buscar->setEnabled(!s.buscando);
    m_buscar->setText(s.buscando ? QStringLiteral("Buscando DVR...")
                                 : QStringLiteral("Procurar DVR na rede"));
    // The magnifier is taken away during the search, when the spinner beside the button appears,
    // and put back afterwards.
    m_buscar->setIcon(s.buscando ? QIcon()
                                 : appIcon(AppIcon::search, palette().color(QPalette::ButtonText), 18));
    m_buscarBusy->setVisible(s.buscando);
    // Locked while saving, so a second click cannot start another save.
    m_salvar->setEnabled(!s.salvando);
    m_salvarBusy->setVisible(s.salvando);
    renderSalvos();
    renderDescobertos();
}

void DialogoCadastroDvr::renderSalvos() {
    namespace d = dialogo_cadastro_dvr_detail;
    const DvrCadastroState& s = m_controller->state();
    // The edited id is part of the comparison because it decides which chip is marked: moving from
    // one saved recorder to another leaves the list equal but needs new chips.
    if (m_salvosValid && m_salvosShown == s.salvos && m_editandoShown == s.editandoId) return;
    m_salvosValid = true;
    // The copy does more than spare work: chip clicks arrive as indexes, and chooseSalvo() and
    // deleteSalvo() look them up in this list, the one the chips were made from.
    m_salvosShown = s.salvos;
    m_editandoShown = s.editandoId;
    m_salvosSection->setVisible(!s.salvos.isEmpty());
    QList<SavedDeviceChipRow::Chip> chips;
    for (const DvrConfig& dvr : s.salvos)
        chips.append({DvrCadastroController::rotuloSalvo(dvr), dvr.nome, s.editandoId == dvr.id});
    m_salvosChips->setChips(chips);
}

void DialogoCadastroDvr::chooseSalvo(int index) {
    // An index outside the drawn list is ignored, since at() requires one that exists.
    if (index < 0 || index >= m_salvosShown.size()) return;
    spawn(this, m_controller->editarSalvo(m_salvosShown.at(index)));
    // The chip stays drawn as the state says, whatever the click toggled.
    m_salvosValid = false;
    renderSalvos();
}

void DialogoCadastroDvr::deleteSalvo(int index) {
    if (index < 0 || index >= m_salvosShown.size()) return;
    // Deletes by id, not by position. The chip is not removed here; it goes when the changed list
    // comes back through render().
    spawn(this, m_controller->excluir(m_salvosShown.at(index).id));
}

// Rebuilds the detected chips when the search result differs from the one drawn. Unrelated
// changes, such as typing a name, leave them and their focus alone.
void DialogoCadastroDvr::renderDescobertos() {
    namespace d = dialogo_cadastro_dvr_detail;
    const DvrCadastroState& s = m_controller->state();
    if (m_descobertosValid && m_descobertosShown == s.descobertos) return;
    m_descobertosValid = true;
    m_descobertosShown = s.descobertos;
    // Deletion is put off to the event loop because this can run inside a chip's own clicked
    // signal, through usarDescoberto() and stateChanged; deleting the sender there would pull it
    // away while it is still emitting.
    clearLayout(m_descobertosFlow, ClearedWidgets::deleteLater);
    // Emptied together with the layout, so the list keeps no pointers to chips about to be
    // deleted.
    m_descobertoChips.clear();
    m_descobertosSection->setVisible(!s.descobertos.isEmpty());
    for (int i = 0; i < s.descobertos.size(); ++i) {
        const DvrDispositivoDescoberto& device = s.descobertos.at(i);
        auto* chip = new QPushButton(DvrCadastroController::rotuloDescoberto(device));
        chip->setObjectName(QStringLiteral("dvrDescobertoChip"));
        chip->setProperty("vkChip", true);
        chip->setAutoDefault(false);
        const QColor ink = palette().color(QPalette::ButtonText);
        // A likely Intelbras recorder gets the camera icon and other devices a general one, so the
        // best candidates stand out among the results.
        chip->setIcon(device.provavelIntelbras() ? appIcon(AppIcon::videocam, ink, 18)
                                                 : appIconNamed(QStringLiteral("devices"), ink, 18));
        // The index is captured by value and refers to the state's list. It stays right because a
        // changed list replaces the chips on the next render.
        connect(chip, &QPushButton::clicked, this, [this, i] { m_controller->usarDescoberto(i); });
        m_descobertosFlow->addWidget(chip);
        m_descobertoChips.append(chip);
    }
}

QList<QPushButton*> DialogoCadastroDvr::salvoChips() const {
    return m_salvosChips->chips();
}

QList<QToolButton*> DialogoCadastroDvr::salvoDeletes() const {
    return m_salvosChips->deleteMarks();
}

void DialogoCadastroDvr::onSalvar() {
    spawn(this, m_controller->salvar(), [this](std::optional<DvrCadastroResultado> saved) {
        // Without a result the form stays open with what was typed, so the user can correct it and
        // save again.
        if (!saved) return;
        // Set before accept(), because the accepted handler in mostrarDialogoCadastroDvr() reads
        // it during that call.
        m_resultado = std::move(saved);
        accept();
    });
}

// Opens the form and resumes when it is finished. Cancelling gives an empty result, since only
// accepted fills it.
OwnedTask<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget* context,
                                                                         DvrVarreduraOpcoes varredura) {
    QPointer<DialogoCadastroDvr> dialog = new DialogoCadastroDvr(context, std::move(varredura));
    // The dialog frees itself once closed, so nothing may be read from it after the wait; the
    // QPointer turns null at that point.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // Kept in the coroutine's frame, which outlasts the suspension, so the handler's reference
    // still points at it when the user saves.
    std::optional<DvrCadastroResultado> result;
    // Read before the dialog deletes itself on close.
    QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(),
                     [&result, d = dialog.data()] { result = d->resultado(); });
    co_await awaitDialogFinished(dialog.data());
    co_return result;
}

}  // namespace vk
