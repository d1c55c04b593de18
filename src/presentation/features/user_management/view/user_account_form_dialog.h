#pragma once

#include "presentation/features/user_management/utils/user_form_rules.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

class UserFormBusyButton;
class UserManagementController;

// "Novo usuário": login, privilege, names, e-mail, phone and a provisional password typed twice.
// The checks run when "Cadastrar" is pressed; a creation that went through closes the dialog
// accepted, a refusal is told and keeps everything as typed. Only "Cancelar" leaves it, and not
// while the creation runs.
class UserAccountFormDialog : public QDialog {
    Q_OBJECT
  public:
    UserAccountFormDialog(bool actingIsMaster, UserManagementController& controller,
                          QWidget* parent = nullptr);

    NewUserFields fields() const;
    QLineEdit* usernameField() const { return m_username; }
    QComboBox* privilegeChoice() const { return m_privilege; }
    QLineEdit* nomeField() const { return m_nome; }
    QLineEdit* sobrenomeField() const { return m_sobrenome; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* telefoneField() const { return m_telefone; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* confirmationField() const { return m_confirmation; }
    QLabel* usernameError() const { return m_usernameError; }
    QLabel* passwordError() const { return m_passwordError; }
    QLabel* confirmationError() const { return m_confirmationError; }
    QPushButton* cancelButton() const { return m_cancel; }
    UserFormBusyButton* submitButton() const { return m_submit; }
    bool isSaving() const { return m_saving; }

    void submit();
    void reject() override;

  private:
    void setSaving(bool saving);

    bool m_actingIsMaster = false;
    QPointer<UserManagementController> m_controller;
    QString m_privilegeLabel = QStringLiteral("Usuario");
    bool m_saving = false;
    QLineEdit* m_username = nullptr;
    QComboBox* m_privilege = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_sobrenome = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_telefone = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QLabel* m_usernameError = nullptr;
    QLabel* m_passwordError = nullptr;
    QLabel* m_confirmationError = nullptr;
    QPushButton* m_cancel = nullptr;
    UserFormBusyButton* m_submit = nullptr;
};

}  // namespace vk
