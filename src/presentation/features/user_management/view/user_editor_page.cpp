/*
 * Edits an existing account in a form and shows that form as a modal-style page laid over the main
 * window. UserEditForm fills its fields from the account, sends the changes through the controller
 * and emits saved() when no failure text comes back. UserEditorPage supplies the title bar with
 * the back button and reacts to saved() by showing a notice and closing as accepted. A failed save
 * is told inside the form, which stays open with its contents.
 */
#include "presentation/features/user_management/view/user_editor_page.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/utils/user_privilege_labels.h"
#include "presentation/features/user_management/view/user_form_fields.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace user_editor_page_detail {
constexpr int kUserEditorNoticeMs = 4000;
}  // namespace user_editor_page_detail

UserEditForm::UserEditForm(UserAccount account, UserManagementController& controller, QString editorPrivilege,
                           QWidget* parent)
    : QWidget(parent), m_account(std::move(account)), m_controller(&controller) {
    setObjectName(QStringLiteral("userEditForm"));
    // Read from m_account, because the account parameter has already been moved from in the
    // initializer list.
    const UserEditFields initial = userEditFieldsOf(m_account);
    m_privilegeLabel = initial.privilege;
    // Decides both locks below: an editor who is not a master sees the login and the privilege but
    // cannot change them.
    const bool editorIsMaster = isMasterPrivilege(editorPrivilege);

    QVBoxLayout* layout = form_parts::scrollingFormColumn(this);
    // The helper returns only the layout, so the widget it sits on, which the fields need as
    // parent, is taken from it.
    QWidget* body = layout->parentWidget();
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);

    m_login = addUserFormField(layout, QStringLiteral("Usuário"), QStringLiteral("person"),
                               QStringLiteral("usuarioEditarLogin"), body);
    m_login->setText(initial.login);
    m_login->setEnabled(editorIsMaster);
    layout->addSpacing(6);
    m_nome = addUserFormField(layout, QStringLiteral("Nome"), QStringLiteral("badge"),
                              QStringLiteral("usuarioEditarNome"), body);
    m_nome->setText(initial.nome);
    layout->addSpacing(6);
    m_sobrenome = addUserFormField(layout, QStringLiteral("Sobrenome"), QStringLiteral("badge"),
                                   QStringLiteral("usuarioEditarSobrenome"), body);
    m_sobrenome->setText(initial.sobrenome);
    layout->addSpacing(6);
    m_privilege = addUserFormChoice(layout, QStringLiteral("Privilégio"),
                                    QStringLiteral("usuarioEditarPrivilegio"), body);
    // The current label is passed in along with whether master may be offered. The list has to
    // contain that label, since a non-editable combo box ignores setCurrentText for a text it does
    // not have.
    m_privilege->addItems(
        buildPrivilegeOptions(m_privilegeLabel, editorOffersMaster(editorPrivilege, m_account)));
    m_privilege->setCurrentText(m_privilegeLabel);
    m_privilege->setEnabled(editorIsMaster);
    layout->addSpacing(6);
    m_email = addUserFormField(layout, QStringLiteral("E-mail"), QStringLiteral("link"),
                               QStringLiteral("usuarioEditarEmail"), body);
    m_email->setText(initial.email);
    layout->addSpacing(6);
    m_telefone = addUserFormField(layout, QStringLiteral("Telefone"), QStringLiteral("phone"),
                                  QStringLiteral("usuarioEditarTelefone"), body);
    m_telefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_telefone->setValidator(new BrazilPhoneInputFormatter(m_telefone));
    // QLineEdit runs the validator on text set from code too, so with the validator already in
    // place the stored number passes through it and may be rewritten.
    m_telefone->setText(initial.telefone);
    layout->addSpacing(16);
    m_save = new UserFormBusyButton(QStringLiteral("Salvar alterações"), body);
    m_save->setObjectName(QStringLiteral("usuarioEditarSalvar"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setMinimumHeight(40);
    layout->addWidget(m_save);
    layout->addStretch(1);

    connect(m_privilege, &QComboBox::textActivated, this,
            [this](const QString& chosen) { m_privilegeLabel = normalizePrivilegeLabel(chosen); });
    connect(m_save, &QPushButton::clicked, this, &UserEditForm::save);
}

// A disabled field still returns its text, so for an editor who is not a master the login and
// privilege come back as they were loaded.
UserEditFields UserEditForm::fields() const {
    UserEditFields typed;
    typed.login = m_login->text();
    typed.nome = m_nome->text();
    typed.sobrenome = m_sobrenome->text();
    typed.email = m_email->text();
    typed.telefone = m_telefone->text();
    typed.privilege = m_privilegeLabel;
    return typed;
}

void UserEditForm::save() {
    // A second press while a save runs is ignored, and so is a save after the controller has been
    // destroyed, when the QPointer is null.
    if (m_saving || !m_controller) return;
    m_saving = true;
    m_save->setBusy(true);
    // Worked out from the account as it was opened plus the current texts. m_account is not
    // changed by a save, so a retry after a failure starts from the same base.
    const UserUpdateRequest r = userUpdateOf(m_account, fields());
    spawn<std::optional<QString>>(
        this, m_controller->updateUser(r.id, r.login, r.privilege, r.nome, r.sobrenome, r.email, r.telefone),
        [this](std::optional<QString> failure) {
            m_saving = false;
            m_save->setBusy(false);
            if (failure) {
                SnackBar::show(this, *failure, user_editor_page_detail::kUserEditorNoticeMs);
                return;
            }
            // Emitted last, after the busy state is cleared, because the page answers it by
            // closing.
            Q_EMIT saved();
        });
}

// The dialog's Qt parent is the top-level window, while the parent argument may be a smaller
// widget inside it. That widget is still used for closeWithOwner and for the notice. The title is
// taken from the account here, before the account is moved into the form.
UserEditorPage::UserEditorPage(UserAccount account, UserManagementController& controller,
                               QString editorPrivilege, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_title(userEditorTitle(account)) {
    // Needs the original widget: the Qt parent is the whole window, whose lifetime alone would not
    // end the dialog when that widget goes.
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("userEditorPage"));
    setWindowTitle(m_title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("userEditorBar"));
    bar->setProperty("vkRole", QStringLiteral("appBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("userEditorVoltar"));
    m_back->setAutoRaise(true);
    setButtonAppIcon(m_back, AppIcon::arrowBack, QStringLiteral("Voltar"), 22);
    barLayout->addWidget(m_back);
    auto* title = new QLabel(m_title, bar);
    title->setObjectName(QStringLiteral("userEditorTitulo"));
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    barLayout->addWidget(title, 1);
    layout->addWidget(bar);

    auto* center = new QHBoxLayout;
    center->setContentsMargins(0, 0, 0, 0);
    m_form = new UserEditForm(std::move(account), controller, std::move(editorPrivilege), this);
    // On a wider window the form stops at 720 pixels and the layout splits the rest between both
    // sides: at 1000 pixels, 140 are left on each.
    m_form->setMaximumWidth(720);
    center->addWidget(m_form, 1);
    layout->addLayout(center, 1);

    // Going back ends the dialog as rejected and sends nothing; only the form's save button
    // reaches the controller.
    connect(m_back, &QToolButton::clicked, this, &QDialog::reject);
    // The notice stays over the list the page goes back to.
    const QPointer<QWidget> list(parent);
    // The widget is captured as a QPointer, so if it has been destroyed by the time the save
    // succeeds, the notice falls back to the window.
    connect(m_form, &UserEditForm::saved, this, [this, list] {
        SnackBar::show(list ? list.data() : parentWidget(), QStringLiteral("Usuário atualizado."),
                       user_editor_page_detail::kUserEditorNoticeMs);
        accept();
    });
    // Gives the dialog the window's position and size, so it covers the window like a page.
    // Without a parent there is no window to copy and Qt chooses the geometry.
    if (QWidget* window = parentWidget()) setGeometry(window->geometry());
}

}  // namespace vk
