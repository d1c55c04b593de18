/*
 * Shows the camera profiles in a settings card and edits them in a modal dialog. The section keeps
 * its own copy of the profile list and rebuilds its rows from that copy whenever it changes.
 * Adding and editing both go through the dialog, which validates and stores the profile itself and
 * closes as accepted only on success. Removing asks for confirmation first. After a save or a
 * removal the section reads the list again from BalancaDvrPerfisPreferences and renders it.
 */
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/settings_card_parts.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace balanca_dvr_perfis_settings_detail {

// Builds a channel list whose item data is the channel number, with a blank first entry carrying 0
// for "not chosen". Callers read currentData(), not the text.
QComboBox* channels(const QString& name, int selected) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItem(QString(), 0);
    for (int canal = 1; canal <= 16; ++canal)
        combo->addItem(QStringLiteral("Canal ") + QString::number(canal), canal);
    // A number outside the list falls back to the blank entry: 20 is not found, findData() returns
    // -1, and index 0 is selected.
    const int index = combo->findData(selected);
    combo->setCurrentIndex(index < 0 ? 0 : index);
    return combo;
}

}  // namespace balanca_dvr_perfis_settings_detail

BalancaDvrPerfilEditDialog::BalancaDvrPerfilEditDialog(std::optional<BalancaDvrPerfil> existente,
                                                       QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_existente(std::move(existente)) {
    closeWithOwner(this, parent);
    namespace d = balanca_dvr_perfis_settings_detail;
    setObjectName(QStringLiteral("balancaDvrPerfilEditDialog"));
    const QString title =
        m_existente ? QStringLiteral("Editar perfil DVR") : QStringLiteral("Novo perfil DVR");
    setWindowTitle(title);
    setModal(true);
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* heading = new QLabel(title);
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    column->addWidget(heading);
    m_nome = new QLineEdit(m_existente ? m_existente->nome : QString());
    m_nome->setObjectName(QStringLiteral("perfilNome"));
    column->addWidget(form_parts::captioned(QStringLiteral("Nome do perfil *"), m_nome));
    m_canal1 = d::channels(QStringLiteral("perfilCanal1"), m_existente ? m_existente->canal1 : 0);
    column->addWidget(form_parts::captioned(QStringLiteral("Canal 1 *"), m_canal1));
    m_canal2 = d::channels(QStringLiteral("perfilCanal2"), m_existente ? m_existente->canal2 : 0);
    column->addWidget(form_parts::captioned(QStringLiteral("Canal 2 *"), m_canal2));
    m_error = form_parts::errorLine(QStringLiteral("perfilErro"), VarkenDialog::errorColor(), this);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    auto* note = new QLabel(
        QStringLiteral("O canal painel da balanca (funcoes especiais) nao pode ser usado nos perfis. "
                       "O canal plataforma pode."));
    note->setProperty("vkText", QStringLiteral("bodySmall"));
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("perfilCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    // Push buttons in a dialog are auto-default unless told otherwise, so a focused "Cancelar"
    // would take over the Enter key. Switching that off leaves Enter with "Salvar", the default
    // button.
    m_cancelar->setAutoDefault(false);
    buttons->addWidget(m_cancelar);
    m_salvar = new QPushButton(QStringLiteral("Salvar"));
    m_salvar->setObjectName(QStringLiteral("perfilSalvar"));
    m_salvar->setDefault(true);
    buttons->addWidget(m_salvar);
    column->addLayout(buttons);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // salvar() is a coroutine, so the click hands it to spawn() with the dialog as its context.
    connect(m_salvar, &QPushButton::clicked, this, [this] { spawn(this, salvar()); });
    m_nome->setFocus();
}

// An empty text hides the line, so it takes up no room in the layout.
void BalancaDvrPerfilEditDialog::showError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

OwnedTask<void> BalancaDvrPerfilEditDialog::salvar() {
    // salvar() is public and can be called without the button, so the flag turns away a second
    // call while the first is suspended. Disabling the button only covers clicks.
    if (m_salvando) co_return;
    m_salvando = true;
    m_salvar->setEnabled(false);
    // The fields are read before the first co_await, so typing during the wait does not change
    // what is validated and stored. Both calls get the same values.
    const QString nome = m_nome->text().trimmed();
    const int canal1 = m_canal1->currentData().toInt();
    const int canal2 = m_canal2->currentData().toInt();
    // The id tells an edit from a new profile: an existing profile passes its own, a new one
    // passes none.
    const std::optional<QString> id = m_existente ? std::optional<QString>(m_existente->id) : std::nullopt;
    std::optional<QString> erro =
        co_await BalancaDvrPerfisPreferences::validarPerfil(nome, canal1, canal2, id);
    // Storing is tried only after validation gave no error. It can return an error text of its
    // own, which is then shown in the same way.
    if (!erro) erro = co_await BalancaDvrPerfisPreferences::salvarPerfil(canal1, canal2, id, nome);
    // The flag and the button are restored before the result is looked at, so a refused save
    // leaves the dialog open and ready for another try.
    m_salvando = false;
    m_salvar->setEnabled(true);
    if (erro) {
        showError(*erro);
        co_return;
    }
    accept();
}

QString BalancaDvrPerfisSettingsSection::subtitulo(const BalancaDvrPerfil& perfil) {
    // Channels 3 and 5 read "Canal 3 · Canal 5".
    return QStringLiteral("Canal ") + QString::number(perfil.canal1) + QStringLiteral(" · Canal ") +
           QString::number(perfil.canal2);
}

BalancaDvrPerfisSettingsSection::BalancaDvrPerfisSettingsSection(QWidget* parent) : QWidget(parent) {
    namespace parts = settings_card_parts;
    setObjectName(QStringLiteral("balancaDvrPerfisSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    outer->addWidget(parts::makeCard(&column));
    m_busy = form_parts::smallSpinner(QStringLiteral("perfisBusy"), this);
    column->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    parts::addHeading(content, QStringLiteral("DVR balancas"));
    parts::addNote(
        content, QStringLiteral("Perfis com nome e 2 canais para fotos nas operacoes. Durante compra, venda "
                                "ou socio, pressione F2 para trocar o perfil ativo."));
    m_empty = new QLabel(QStringLiteral("Nenhum perfil cadastrado."));
    m_empty->setObjectName(QStringLiteral("perfisVazio"));
    m_empty->setProperty("vkRole", QStringLiteral("muted"));
    content->addWidget(m_empty);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    content->addLayout(m_rows);
    m_adicionar = new QPushButton(QStringLiteral("Adicionar perfil DVR"));
    m_adicionar->setObjectName(QStringLiteral("adicionarPerfilDvr"));
    m_adicionar->setProperty("vkButton", QStringLiteral("tonal"));
    m_adicionar->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
    content->addWidget(m_adicionar, 0, Qt::AlignLeft);
    column->addWidget(m_content);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { editarPerfil(std::nullopt); });
    // m_loading is still true here, so this first pass shows the spinner and hides the content.
    render();
    // The queued call starts the load from the event loop, once construction is over.
    QMetaObject::invokeMethod(
        this, [this] { recarregar(); }, Qt::QueuedConnection);
}

// Rebuilds all rows from m_perfis instead of patching single ones, so whoever changes m_perfis or
// m_loading must call it afterwards.
void BalancaDvrPerfisSettingsSection::render() {
    m_busy->setVisible(m_loading);
    m_content->setVisible(!m_loading);
    // Old rows are handed over for deferred deletion, so a widget whose signal is still being
    // handled is not destroyed under it.
    clearLayout(m_rows, ClearedWidgets::deleteLater);
    // These lists point into the rows just discarded, so they are emptied with them and refilled
    // below in the same order as m_perfis.
    m_titles.clear();
    m_subtitles.clear();
    m_menus.clear();
    // The label sits inside m_content, so it stays out of sight during loading even though the
    // list is still empty then.
    m_empty->setVisible(m_perfis.isEmpty());
    for (const BalancaDvrPerfil& perfil : m_perfis) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("perfilDvrRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(perfil.nome);
        title->setProperty("vkText", QStringLiteral("bodyLarge"));
        auto* subtitle = new QLabel(subtitulo(perfil));
        subtitle->setProperty("vkText", QStringLiteral("bodyMedium"));
        subtitle->setProperty("vkRole", QStringLiteral("muted"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("perfilDvrMenu"));
        setButtonAppIcon(menuButton, AppIcon::moreVert, QStringLiteral("Opções do perfil ") + perfil.nome);
        menuButton->setAutoRaise(true);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // The button is the menu's parent, so the menu and its actions go away with the row.
        auto* menu = new QMenu(menuButton);
        menu->setObjectName(QStringLiteral("perfilDvrMenuEntries"));
        QAction* editar = menu->addAction(QStringLiteral("Editar"));
        editar->setData(QStringLiteral("editar"));
        QAction* remover = menu->addAction(QStringLiteral("Remover"));
        remover->setData(QStringLiteral("remover"));
        menuButton->setMenu(menu);
        // The actions keep their own copy of the profile, because m_perfis may be replaced before
        // one of them is triggered.
        const BalancaDvrPerfil chosen = perfil;
        connect(editar, &QAction::triggered, this, [this, chosen] { editarPerfil(chosen); });
        connect(remover, &QAction::triggered, this, [this, chosen] { removerPerfil(chosen); });
        line->addWidget(menuButton);
        m_rows->addWidget(row);
        m_titles.append(title);
        m_subtitles.append(subtitle);
        m_menus.append(menuButton);
    }
}

void BalancaDvrPerfisSettingsSection::recarregar() {
    // The list is read only after ensureLoaded() has completed. Clearing m_loading before render()
    // is what swaps the spinner for the content.
    spawn(this, BalancaDvrPerfisPreferences::ensureLoaded(), [this] {
        m_perfis = BalancaDvrPerfisPreferences::perfis();
        m_loading = false;
        render();
    });
}

void BalancaDvrPerfisSettingsSection::editarPerfil(std::optional<BalancaDvrPerfil> existente) {
    auto* dialog = new BalancaDvrPerfilEditDialog(std::move(existente), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close, so the outcome is kept in a shared flag that both
    // lambdas own and that outlives it.
    auto saved = std::make_shared<bool>(false);
    connect(dialog, &QDialog::accepted, this, [saved] { *saved = true; });
    dialog->open();
    spawn(this, awaitDialogFinished(dialog), [this, saved](bool) {
        // A cancelled dialog leaves the flag false, and then neither the list nor the message is
        // touched.
        if (!*saved) return;
        m_perfis = BalancaDvrPerfisPreferences::perfis();
        render();
        SnackBar::show(window(), QStringLiteral("Perfil DVR salvo."), 4000);
    });
}

void BalancaDvrPerfisSettingsSection::removerPerfil(const BalancaDvrPerfil& perfil) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Remover perfil DVR");
    options.message = QStringLiteral("Remover \"") + perfil.nome + QStringLiteral("\"?");
    options.actions = {{QStringLiteral("Cancelar"), false, false, false},
                       {QStringLiteral("Remover"), true, true, true}};
    // Only the id is captured, by value: the answer comes later, when the referenced profile may
    // no longer exist.
    spawn(this, showVarkenDialog(this, options), [this, id = perfil.id](const QVariant& choice) {
        // A QVariant without a value converts to false, so an answer that carries no choice
        // removes nothing, just like "Cancelar".
        if (!choice.toBool()) return;
        // The list is read back inside the inner callback, once the removal has completed, so the
        // rebuilt rows reflect it.
        spawn(this, BalancaDvrPerfisPreferences::removerPerfil(id), [this] {
            m_perfis = BalancaDvrPerfisPreferences::perfis();
            render();
        });
    });
}

}  // namespace vk
