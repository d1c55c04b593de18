/*
 * Shows the accounts in a searchable table and starts what can be done with them: create, edit,
 * reset a password, remove. Typing in the search, a retry or an accepted new-user dialog calls the
 * controller; its stateChanged runs render(), which refills the model and the load view. The row
 * actions start from selected(), which reads the table's current row. Password reset and removal
 * are coroutines handed to spawn(), so they wait for their dialogs without blocking; the editor
 * and the new-user dialog are opened directly and tracked by QPointers that clear once the dialogs
 * are deleted.
 */
#include "presentation/features/user_management/view/user_management_settings_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/utils/user_form_rules.h"
#include "presentation/features/user_management/view/user_account_form_dialog.h"
#include "presentation/features/user_management/view/user_editor_page.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/elided_cell_tips.h"
#include "presentation/widgets/load_state_view.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace {

constexpr int kUsersNoticeMs = 4000;

// The removal's last step: the password of the account being removed, trimmed; none when the
// prompt was left.
OwnedTask<std::optional<QString>> usersPromptDeletionPassword(QWidget* context, QString login) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("usuarioSenhaExclusao"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(QStringLiteral("Senha do usuário"));
    // A placeholder is no name: a screen reader says what the field is for.
    field->setAccessibleName(QStringLiteral("Senha do usuário"));
    auto* error = new QLabel(box);
    error->setObjectName(QStringLiteral("usuarioSenhaExclusaoErro"));
    error->setVisible(false);
    layout->addWidget(field);
    layout->addWidget(error);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Validação de senha");
    options.message = removalPasswordPrompt(login);
    options.details = box;
    // The cancel action carries a null QVariant and the confirm action a value; the handler below
    // tells them apart by that alone, so a new action needs a value of its own.
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Confirmar"), QStringLiteral("ok"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, context);
    dialog->setObjectName(QStringLiteral("usuarioValidacaoSenha"));
    dialog->setBarrierDismissible(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Lives in the coroutine's frame, where the handler writes to it while the coroutine is
    // suspended in awaitDialogFinished(). It stays empty when the prompt is cancelled, which is
    // how the caller sees that no password was given.
    std::optional<QString> typed;
    dialog->setActionHandler([d = dialog.data(), field, error, &typed](const VarkenDialogAction& action) {
        if (action.value.isNull()) {
            d->closeWith(action);
            return;
        }
        // A refused password shows its reason and returns without closing, so the user can correct
        // it in the same dialog.
        if (const std::optional<QString> refusal = deletionPasswordError(field->text())) {
            error->setText(*refusal);
            error->setVisible(true);
            return;
        }
        // Has to be set before closeWith(), because closing lets the coroutine go on and return
        // this value. The blanks around it are dropped: " abc " is handed back as "abc".
        typed = field->text().trimmed();
        d->closeWith(action);
    });
    dialog->open();
    field->setFocus();
    co_await awaitDialogFinished(dialog.data());
    co_return typed;
}

// The reset dialog: both fields checked as typed; it stays open on a failure, with its text.
OwnedTask<bool> usersShowPasswordDialog(QWidget* context, QPointer<UserManagementController> controller,
                                        int userId) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* password = new QLineEdit(box);
    password->setObjectName(QStringLiteral("usuarioNovaSenha"));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Nova senha"));
    password->setAccessibleName(QStringLiteral("Nova senha"));
    auto* confirmation = new QLineEdit(box);
    confirmation->setObjectName(QStringLiteral("usuarioConfirmarSenha"));
    confirmation->setEchoMode(QLineEdit::Password);
    confirmation->setPlaceholderText(QStringLiteral("Confirmar senha"));
    confirmation->setAccessibleName(QStringLiteral("Confirmar senha"));
    auto* error = new QLabel(box);
    error->setObjectName(QStringLiteral("usuarioSenhaErro"));
    error->setVisible(false);
    layout->addWidget(password);
    layout->addWidget(confirmation);
    layout->addWidget(error);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Redefinir senha");
    options.details = box;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Atualizar"), QStringLiteral("ok"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, context);
    dialog->setObjectName(QStringLiteral("usuarioRedefinirSenha"));
    dialog->setBarrierDismissible(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Turns true only after resetPassword() reports no failure, so a cancelled dialog returns
    // false and the screen shows no success notice.
    bool updated = false;
    dialog->setActionHandler([d = dialog, controller, userId, password, confirmation, error,
                              &updated](const VarkenDialogAction& action) {
        if (action.value.isNull()) {
            d->closeWith(action);
            return;
        }
        // The new password is judged first and the confirmation only when that passes, so a single
        // reason shows at a time. For instance, a password that is refused and also differs from
        // its confirmation shows just the first refusal.
        std::optional<QString> refusal = newPasswordError(password->text());
        if (!refusal) refusal = passwordConfirmationError(password->text(), confirmation->text());
        // With the controller gone there is nobody to send the password to: the handler stops
        // here, and the error line stays hidden unless a rule also refused the text.
        if (refusal || !controller) {
            error->setText(refusal.value_or(QString()));
            error->setVisible(refusal.has_value());
            return;
        }
        error->setVisible(false);
        // The dialog stays open while the request runs. Here an engaged optional means failure and
        // holds the text to show, while an empty one means the password was changed.
        spawn<std::optional<QString>>(d.data(), controller->resetPassword(userId, password->text()),
                                      [d, action, error, &updated](std::optional<QString> failure) {
                                          if (failure) {
                                              SnackBar::show(d.data(), *failure, kUsersNoticeMs);
                                              return;
                                          }
                                          // Set before closing, since the coroutine waiting on the
                                          // dialog returns this flag once the dialog has finished.
                                          updated = true;
                                          d->closeWith(action);
                                      });
    });
    dialog->open();
    password->setFocus();
    co_await awaitDialogFinished(dialog.data());
    co_return updated;
}

}  // namespace

// Builds the widgets first and connects them afterwards. The controller has to exist before the
// first connection, and the model has to be set on the table before its selection model is used.
UserManagementSettingsScreen::UserManagementSettingsScreen(
    std::shared_ptr<UserManagementDataSource> dataSource, UserListRights rights, QWidget* parent)
    : QWidget(parent), m_rights(std::move(rights)) {
    setObjectName(QStringLiteral("userManagementSettingsScreen"));
    m_controller = UserManagementController::createLoading(std::move(dataSource));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("usuariosBuscar"));
    m_search->setPlaceholderText(QStringLiteral("Buscar usuário"));
    m_search->setAccessibleName(QStringLiteral("Buscar usuário"));
    m_search->setClearButtonEnabled(true);
    top->addWidget(m_search, 1);
    m_actions = new QPushButton(QStringLiteral("Ações"), this);
    m_actions->setObjectName(QStringLiteral("usuariosAcoes"));
    // Nothing is selected yet; the selectionChanged handler enables the button when a row with at
    // least one permitted action is chosen.
    m_actions->setEnabled(false);
    top->addWidget(m_actions);
    layout->addLayout(top);

    using Column = RecordColumn<UserAccount>;
    std::vector<Column> columns;
    // The narrow first column holds the avatar letter and has no heading.
    columns.push_back(Column::text(QString(), [](const UserAccount& u) { return userAvatarLetter(u); }));
    columns.push_back(
        Column::text(QStringLiteral("Usuário"), [](const UserAccount& u) { return u.usuarioLogin; }));
    columns.push_back(Column::text(QStringLiteral("Dados"), [](const UserAccount& u) {
        return userRowDetails(u).join(QStringLiteral("  ·  "));
    }));
    m_model = std::make_unique<RecordListModel<UserAccount>>(std::move(columns));
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("usuariosLista"));
    m_list->setAccessibleName(QStringLiteral("Usuários"));
    m_list->setModel(m_model.get());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for what follows; the arrows move between its rows.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 40);
    m_list->setColumnWidth(1, 240);
    // A user's details cut by a narrow window show whole on the pointer.
    tipElidedCells(m_list);
    // The loading, empty and failed faces are the program's own; a failed reload keeps the list.
    m_pages = new LoadStateView(m_list, this);
    m_pages->setObjectName(QStringLiteral("usuariosLoad"));
    m_pages->setEmptyText(
        QStringLiteral("Nenhum usuário cadastrado. Utilize o botão \"Novo usuário\" para adicionar."));
    layout->addWidget(m_pages, 1);
    // The floating "Novo usuário" rests in a band of its own under the list, never over its last
    // rows.
    m_newUserBand = new QWidget(this);
    m_newUserBand->setObjectName(QStringLiteral("usuariosNovoFaixa"));
    // The band is 44 + 24 = 68 pixels high: the button's height plus the margin it keeps from the
    // screen's edge.
    m_newUserBand->setFixedHeight(kNewUserHeight + kNewUserMargin);
    // The band follows the same right as the button, so a user who may not create accounts sees no
    // blank strip under the list.
    m_newUserBand->setVisible(m_rights.canCreate);
    layout->addWidget(m_newUserBand);

    // The floating "Novo usuário" at the screen's lower right corner.
    m_newUser = new QPushButton(QStringLiteral("Novo usuário"), this);
    m_newUser->setObjectName(QStringLiteral("usuariosNovo"));
    m_newUser->setProperty("vkButton", QStringLiteral("filled"));
    m_newUser->setIcon(appIcon(AppIcon::personAdd, themeOf(this).colors.onPrimary, 20));
    m_newUser->setMinimumHeight(kNewUserHeight);
    m_newUser->setVisible(m_rights.canCreate);
    connect(m_newUser, &QPushButton::clicked, this, [this] { showUserAccountFormDialog(); });

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->updateSearch(text); });
    connect(m_pages, &LoadStateView::retryRequested, this,
            [this] { spawn(this, m_controller->loadUsers()); });
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the old one. For the same reason, setting another model later would
    // mean connecting again.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const UserAccount* user = selected();
        m_actions->setEnabled(user && !userActionsFor(m_rights, *user).isEmpty());
    });
    connect(m_actions, &QPushButton::clicked, this, [this] {
        // The screen alone owns the menu, shown without a loop of its own: the screen may go
        // while it is open (a 401 sends the router to the login) and take the menu with it.
        QMenu* menu = actionsMenu().release();
        // There is no menu when no row is chosen. Once released, the menu belongs to the screen as
        // its parent, and WA_DeleteOnClose frees it as soon as it closes.
        if (!menu) return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
    });
    connect(m_controller.get(), &StateControllerBase::stateChanged, this, [this] { render(); });
    // The controller got its first state before the connection above existed, so that state is
    // drawn by hand.
    render();
}

// Defined here because the header only forward-declares the controller and the model, and
// unique_ptr needs the complete types to delete them.
UserManagementSettingsScreen::~UserManagementSettingsScreen() = default;

// Returns null when no row is selected. The record comes from the model, whose contents render()
// replaces, so a caller uses the pointer at once or copies the account before anything
// asynchronous starts.
const UserAccount* UserManagementSettingsScreen::selected() const {
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return m_model->recordAtIndex(rows.first());
}

// Offers just the actions userActionsFor() allows for the chosen account. The items do not carry
// that account: when triggered, they call a method that reads the selection again. The caller owns
// the menu, and the screen is also its Qt parent.
std::unique_ptr<QMenu> UserManagementSettingsScreen::actionsMenu() {
    const UserAccount* user = selected();
    if (!user) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("userActionsMenu"));
    for (const UserAction action : userActionsFor(m_rights, *user)) {
        QAction* item = menu->addAction(userActionLabel(action));
        switch (action) {
            case UserAction::edit:
                connect(item, &QAction::triggered, this, [this] { editSelected(); });
                break;
            case UserAction::resetPassword:
                connect(item, &QAction::triggered, this, [this] { resetSelectedPassword(); });
                break;
            case UserAction::remove:
                connect(item, &QAction::triggered, this, [this] { removeSelected(); });
                break;
        }
    }
    return menu;
}

// Checks the rights first, then runs the questions, the password prompt and the deletion as one
// coroutine. What the coroutine returns is the notice to show; an empty result ends it silently,
// as when either question is answered with cancel.
void UserManagementSettingsScreen::removeSelected() {
    const UserAccount* chosen = selected();
    if (!chosen) return;
    // A copy, because the flow goes on across several dialogs and a reload meanwhile would replace
    // the model's records.
    const UserAccount user = *chosen;
    if (const std::optional<QString> refusal = userRemovalRefusal(m_rights, user)) {
        SnackBar::show(this, *refusal, kUsersNoticeMs);
        return;
    }
    // Captures nothing on purpose: captures would live in this lambda object, which is gone when
    // removeSelected() returns, while the coroutine is still waiting. Parameters taken by value
    // are kept in the coroutine's own frame.
    auto flow = [](QPointer<QWidget> context, QPointer<UserManagementController> controller,
                   UserAccount u) -> OwnedTask<std::optional<QString>> {
        if (!co_await showConfirmActionDialog(context, QStringLiteral("Remover usuário"),
                                              removalFirstQuestion(u.usuarioLogin),
                                              QStringLiteral("Continuar"), QStringLiteral("Cancelar"), true))
            co_return std::nullopt;
        // The screen may have been destroyed while the question was open, so the pointer is
        // checked again after the wait and before it serves as parent for the next dialog.
        if (!context) co_return std::nullopt;
        if (!co_await showConfirmActionDialog(
                context, QStringLiteral("Confirmação adicional"), removalSecondQuestion(u.usuarioLogin),
                QStringLiteral("Confirmar remoção"), QStringLiteral("Cancelar"), true))
            co_return std::nullopt;
        if (!context) co_return std::nullopt;
        const std::optional<QString> password = co_await usersPromptDeletionPassword(context, u.usuarioLogin);
        // Cancelling the password prompt gives an empty optional and ends in this same notice,
        // unlike cancelling one of the two questions.
        if (!password || password->isEmpty()) co_return QStringLiteral("A senha é obrigatória para remover.");
        // The controller belongs to the screen and can disappear with it during the prompt; then
        // nothing is sent and nothing is said.
        if (!controller) co_return std::nullopt;
        const std::optional<QString> failure = co_await controller->deleteUser(u.id, *password);
        // A failure text is passed on as the notice; without one, the success text takes its
        // place, so a deletion that was attempted is reported either way.
        co_return failure ? *failure : QStringLiteral("Usuário removido.");
    };
    spawn<std::optional<QString>>(
        this, flow(QPointer<QWidget>(this), QPointer<UserManagementController>(m_controller.get()), user),
        [this](std::optional<QString> notice) {
            if (notice) SnackBar::show(this, *notice, kUsersNoticeMs);
        });
}

// The account's id is handed over by value before the dialog opens, so selecting another row or
// reloading the list does not change whose password is reset.
void UserManagementSettingsScreen::resetSelectedPassword() {
    const UserAccount* chosen = selected();
    if (!chosen) return;
    spawn<bool>(
        this,
        usersShowPasswordDialog(this, QPointer<UserManagementController>(m_controller.get()), chosen->id),
        [this](bool updated) {
            if (updated) SnackBar::show(this, QStringLiteral("Senha atualizada."), kUsersNoticeMs);
        });
}

// Null when no dialog is open: the dialog deletes itself on closing and the QPointer clears with
// it.
UserAccountFormDialog* UserManagementSettingsScreen::newUserDialog() const {
    return m_newUserDialog.data();
}

UserEditorPage* UserManagementSettingsScreen::editorPage() const {
    return m_editor.data();
}

void UserManagementSettingsScreen::editSelected() {
    const UserAccount* chosen = selected();
    // One editor at a time; a second call while it exists does nothing, even with another row
    // selected.
    if (!chosen || m_editor) return;
    m_editor = new UserEditorPage(*chosen, *m_controller, m_rights.privilege, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
    m_editor->form()->loginField()->setFocus();
    // A disabled field does not take the focus, so when the login may not be changed the cursor
    // starts in nomeField() instead.
    if (!m_editor->form()->loginField()->isEnabled()) m_editor->form()->nomeField()->setFocus();
}

void UserManagementSettingsScreen::showUserAccountFormDialog() {
    // Checked here as well as by the button's visibility, because canCreate shows the button while
    // isMaster decides about the dialog.
    if (const std::optional<QString> refusal = newUserRefusal(m_rights.isMaster)) {
        SnackBar::show(this, *refusal, kUsersNoticeMs);
        return;
    }
    if (m_newUserDialog) return;
    m_newUserDialog = new UserAccountFormDialog(m_rights.isMaster, *m_controller, this);
    m_newUserDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The list is loaded again only after an accepted dialog; a cancelled one changed nothing that
    // needs showing.
    connect(m_newUserDialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) spawn(this, m_controller->loadUsers());
    });
    m_newUserDialog->open();
    m_newUserDialog->usernameField()->setFocus();
}

// The button is in no layout, so its place is worked out by hand. With a size hint of 120 the
// width is max(144, 160) = 160; on a screen of 800 by 600 it then lies at x = 800 - 160 - 24 = 616
// and y = 600 - 44 - 24 = 532. The band, above the layout's bottom margin of 16, spans 516 to 584
// and so holds it.
void UserManagementSettingsScreen::placeNewUserButton() {
    m_newUser->adjustSize();
    const QSize size(std::max(m_newUser->sizeHint().width() + 24, 160), kNewUserHeight);
    m_newUser->setGeometry(width() - size.width() - kNewUserMargin, height() - size.height() - kNewUserMargin,
                           size.width(), size.height());
    // The band is a sibling in the same spot; raising the button keeps it on top.
    m_newUser->raise();
}

// A change event may come before the constructor has made the button, hence the null check.
void UserManagementSettingsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The filled button's mark in the colour of its text, in either look.
    if (m_newUser && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
        m_newUser->setIcon(appIcon(AppIcon::personAdd, themeOf(this).colors.onPrimary, 20));
}

// The button has to be placed again on each resize, or it would stay where the old lower right
// corner was.
void UserManagementSettingsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNewUserButton();
}

void UserManagementSettingsScreen::render() {
    const UserManagementState& s = m_controller->state();
    m_model->setRecords(std::vector<UserAccount>(s.users.begin(), s.users.end()));
    // Qt emits no selectionChanged when a model reset clears the selection, so the button is
    // turned off by hand here. Choosing a row of the new records can enable it again.
    m_actions->setEnabled(false);
    // A search typed over the list keeps it under the thin bar; a first load shows the bar alone.
    // A failure stays told while its retry runs.
    m_pages->setState(LoadState::from(s.isLoading && !s.errorMessage, s.errorMessage, s.users));
}

}  // namespace vk
