#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/user_management/utils/user_form_rules.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace vk {

class UserFormBusyButton;
class UserManagementController;

// An account's login, names, privilege, e-mail and phone. Only a master changes the login and
// the privilege; the form checks nothing itself, the server decides. A save that went through
// says "Usuário atualizado." and closes the page; a failure keeps everything as typed.
class UserEditForm : public QWidget {
    Q_OBJECT
  public:
    UserEditForm(UserAccount account, UserManagementController& controller, QString editorPrivilege,
                 QWidget* parent = nullptr);

    UserEditFields fields() const;
    QLineEdit* loginField() const { return m_login; }
    QLineEdit* nomeField() const { return m_nome; }
    QLineEdit* sobrenomeField() const { return m_sobrenome; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* telefoneField() const { return m_telefone; }
    QComboBox* privilegeChoice() const { return m_privilege; }
    UserFormBusyButton* saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

    void save();

  Q_SIGNALS:
    void saved();

  private:
    UserAccount m_account;
    QPointer<UserManagementController> m_controller;
    QString m_privilegeLabel;
    bool m_saving = false;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_sobrenome = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_telefone = nullptr;
    QComboBox* m_privilege = nullptr;
    UserFormBusyButton* m_save = nullptr;
};

// The editor as a page over the window, titled "Editar {login}", with a way back to the list.
class UserEditorPage : public QDialog {
    Q_OBJECT
  public:
    UserEditorPage(UserAccount account, UserManagementController& controller, QString editorPrivilege,
                   QWidget* parent = nullptr);

    UserEditForm* form() const { return m_form; }
    QToolButton* backButton() const { return m_back; }
    QString title() const { return m_title; }

  private:
    QString m_title;
    UserEditForm* m_form = nullptr;
    QToolButton* m_back = nullptr;
};

}  // namespace vk
