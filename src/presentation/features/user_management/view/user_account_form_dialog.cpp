/*
 * Collects the data of a new user, checks it locally and hands it to the controller as an
 * asynchronous task. submit() reads the widgets through fields(), shows what newUserErrors() finds
 * and starts createUser() only when there is nothing to show. setSaving() switches the whole
 * dialog between idle and running, and the same flag makes submit() and reject() return at once.
 * The privilege travels as the label in m_privilegeLabel and is not read back from the combo box.
 */
#include "presentation/features/user_management/view/user_account_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/utils/user_privilege_labels.h"
#include "presentation/features/user_management/view/user_form_fields.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace user_account_form_dialog_detail {
constexpr int kNewUserNoticeMs = 4000;
}  // namespace user_account_form_dialog_detail

UserAccountFormDialog::UserAccountFormDialog(bool actingIsMaster, UserManagementController& controller,
                                             QWidget* parent)
    : QDialog(parent), m_actingIsMaster(actingIsMaster), m_controller(&controller) {
    setObjectName(QStringLiteral("userFormDialog"));
    setWindowTitle(QStringLiteral("Novo usuário"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Novo usuário"), this);
    title->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(title);

    // Only the fields scroll; the buttons are added to the outer layout, so they stay in view when
    // the dialog is made lower.
    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    outer->addWidget(scroll, 1);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(4);

    m_username = addUserFormField(layout, QStringLiteral("Usuário"), QStringLiteral("person"),
                                  QStringLiteral("novoUsuarioLogin"), body);
    m_usernameError = addUserFormError(layout, QStringLiteral("novoUsuarioLoginErro"), body);
    layout->addSpacing(8);
    m_privilege = addUserFormChoice(layout, QStringLiteral("Privilégio"),
                                    QStringLiteral("novoUsuarioPrivilegio"), body);
    m_privilege->addItems(allowedPrivilegeOptions(m_actingIsMaster));
    // Shows the starting label "Usuario". Setting the text from code does not emit textActivated,
    // so m_privilegeLabel is left as it is.
    m_privilege->setCurrentText(m_privilegeLabel);
    layout->addSpacing(8);
    m_nome = addUserFormField(layout, QStringLiteral("Nome"), QStringLiteral("badge"),
                              QStringLiteral("novoUsuarioNome"), body);
    layout->addSpacing(8);
    m_sobrenome = addUserFormField(layout, QStringLiteral("Sobrenome"), QStringLiteral("badge"),
                                   QStringLiteral("novoUsuarioSobrenome"), body);
    layout->addSpacing(8);
    m_email = addUserFormField(layout, QStringLiteral("E-mail"), QStringLiteral("link"),
                               QStringLiteral("novoUsuarioEmail"), body);
    layout->addSpacing(8);
    m_telefone = addUserFormField(layout, QStringLiteral("Telefone"), QStringLiteral("phone"),
                                  QStringLiteral("novoUsuarioTelefone"), body);
    m_telefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The hint above only advises on-screen keyboards; the validator is what restricts typing on a
    // physical one.
    m_telefone->setValidator(new BrazilPhoneInputFormatter(m_telefone));
    layout->addSpacing(8);
    m_password = addUserFormField(layout, QStringLiteral("Senha provisória"), QStringLiteral("https"),
                                  QStringLiteral("novoUsuarioSenha"), body);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordError = addUserFormError(layout, QStringLiteral("novoUsuarioSenhaErro"), body);
    layout->addSpacing(8);
    m_confirmation = addUserFormField(layout, QStringLiteral("Confirmar senha"), QStringLiteral("https"),
                                      QStringLiteral("novoUsuarioConfirmarSenha"), body);
    m_confirmation->setEchoMode(QLineEdit::Password);
    m_confirmationError = addUserFormError(layout, QStringLiteral("novoUsuarioConfirmarSenhaErro"), body);
    layout->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("novoUsuarioCancelar"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default and take Enter while focused. With that off here,
    // Enter still goes to "Cadastrar", the default button.
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    m_submit = new UserFormBusyButton(QStringLiteral("Cadastrar"), this);
    m_submit->setObjectName(QStringLiteral("novoUsuarioCadastrar"));
    m_submit->setProperty("vkButton", QStringLiteral("filled"));
    m_submit->setMinimumWidth(120);
    m_submit->setDefault(true);
    actions->addWidget(m_submit);
    outer->addLayout(actions);

    // Runs once every widget exists, since it touches nearly all of them. It also applies the
    // privilege lock, which is set nowhere else.
    setSaving(false);
    // textActivated comes only from a choice made by the user. This is the sole place that changes
    // m_privilegeLabel, so without it fields() would keep reporting "Usuario".
    connect(m_privilege, &QComboBox::textActivated, this,
            [this](const QString& chosen) { m_privilegeLabel = normalizePrivilegeLabel(chosen); });
    connect(m_cancel, &QPushButton::clicked, this, &UserAccountFormDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, &UserAccountFormDialog::submit);
    resize(480, 640);
    m_username->setFocus();
}

// Gives the texts exactly as typed, with no trimming or checking; submit() leaves that to the rule
// functions. The privilege is the normalized label, not the combo box text.
NewUserFields UserAccountFormDialog::fields() const {
    NewUserFields typed;
    typed.username = m_username->text();
    typed.privilege = m_privilegeLabel;
    typed.nome = m_nome->text();
    typed.sobrenome = m_sobrenome->text();
    typed.email = m_email->text();
    typed.telefone = m_telefone->text();
    typed.password = m_password->text();
    typed.confirmation = m_confirmation->text();
    return typed;
}

// Has to be called with false on every way out of a creation: while m_saving is true the inputs
// are disabled and reject() refuses to close the dialog.
void UserAccountFormDialog::setSaving(bool saving) {
    m_saving = saving;
    for (QWidget* field : {static_cast<QWidget*>(m_username), static_cast<QWidget*>(m_nome),
                           static_cast<QWidget*>(m_sobrenome), static_cast<QWidget*>(m_email),
                           static_cast<QWidget*>(m_telefone), static_cast<QWidget*>(m_password),
                           static_cast<QWidget*>(m_confirmation)})
        field->setEnabled(!saving);
    // Only a master picks the privilege; everyone else creates a "Usuario".
    m_privilege->setEnabled(m_actingIsMaster && !saving);
    m_cancel->setEnabled(!saving);
    m_submit->setBusy(saving);
}

void UserAccountFormDialog::submit() {
    // The first test stops a second creation while one is running. The second covers a controller
    // destroyed while the dialog is open, which turns the QPointer null.
    if (m_saving || !m_controller) return;
    const NewUserFields typed = fields();
    const NewUserErrors errors = newUserErrors(typed);
    // All three labels are updated on each attempt, before the early return, so a message from an
    // earlier attempt does not outlast its cause. For example, once a wrong confirmation is
    // corrected, its label receives the new, empty result even if the login still fails.
    showUserFormError(m_usernameError, errors.username);
    showUserFormError(m_passwordError, errors.password);
    showUserFormError(m_confirmationError, errors.confirmation);
    if (errors.any()) return;
    // Set before the task starts, so that the false set by its callback comes last however quickly
    // the task ends.
    setSaving(true);
    const NewUserRequest r = newUserRequestOf(typed);
    // The success notice goes to the parent because this dialog closes right after it. The
    // QPointer turns null if the parent is destroyed meanwhile; then, or with no parent at all,
    // the dialog itself is used.
    const QPointer<QWidget> origin(parentWidget());
    spawn<std::optional<QString>>(
        this,
        m_controller->createUser(r.username, r.password, r.privilege, r.nome, r.sobrenome, r.email,
                                 r.telefone),
        [this, origin](std::optional<QString> failure) {
            // Unlocks first, so after a refusal the user can correct the fields, which still hold
            // what was typed, and press "Cadastrar" again.
            setSaving(false);
            if (failure) {
                SnackBar::show(this, *failure, user_account_form_dialog_detail::kNewUserNoticeMs);
                return;
            }
            SnackBar::show(origin ? origin.data() : this, QStringLiteral("Usuário criado com sucesso."),
                           user_account_form_dialog_detail::kNewUserNoticeMs);
            accept();
        },
        [this](std::exception_ptr error) {
            // An exception skips the result callback above, so the lock is released here as well;
            // otherwise the dialog could be neither used nor closed.
            setSaving(false);
            reportUnhandledError(error);
        });
}

// QDialog also routes Esc and the window's close button through reject(), so this one check covers
// them along with "Cancelar".
void UserAccountFormDialog::reject() {
    // Not while the creation runs: its answer still has to be told.
    if (m_saving) return;
    QDialog::reject();
}

}  // namespace vk
