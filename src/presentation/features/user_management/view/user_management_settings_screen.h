#pragma once

#include "presentation/features/user_management/utils/user_list_actions.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace vk {

class LoadStateView;
class UserEditorPage;
class UserAccountFormDialog;
class UserManagementController;
class UserManagementDataSource;
template <class T>
class RecordListModel;

// The "Usuários" tab: the accounts on the server, searched as typed, with a row menu of what
// the acting user may do. Removal asks twice and then for the password of the account itself.
// "Novo usuário" shows for whoever may create users, but only a master gets the dialog.
class UserManagementSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    UserManagementSettingsScreen(std::shared_ptr<UserManagementDataSource> dataSource, UserListRights rights,
                                 QWidget* parent = nullptr);
    ~UserManagementSettingsScreen() override;

    UserManagementController& controller() const { return *m_controller; }
    QLineEdit* searchField() const { return m_search; }
    QTableView* list() const { return m_list; }
    LoadStateView* pages() const { return m_pages; }
    QPushButton* actionsButton() const { return m_actions; }
    // Shown only with the right to create users.
    QPushButton* newUserButton() const { return m_newUser; }
    // The new-user dialog and the editor page while they are open.
    UserAccountFormDialog* newUserDialog() const;
    UserEditorPage* editorPage() const;
    // The menu of the chosen row, as the "Ações" button opens it.
    std::unique_ptr<QMenu> actionsMenu();

    void removeSelected();
    void resetSelectedPassword();
    void editSelected();
    // A master gets the new-user dialog; anyone else is told that only a master creates users.
    void showUserAccountFormDialog();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void placeNewUserButton();
    const UserAccount* selected() const;

    UserListRights m_rights;
    std::unique_ptr<UserManagementController> m_controller;
    std::unique_ptr<RecordListModel<UserAccount>> m_model;
    QLineEdit* m_search = nullptr;
    LoadStateView* m_pages = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_actions = nullptr;
    static constexpr int kNewUserHeight = 44;
    static constexpr int kNewUserMargin = 24;
    QPushButton* m_newUser = nullptr;
    QWidget* m_newUserBand = nullptr;
    QPointer<UserAccountFormDialog> m_newUserDialog;
    QPointer<UserEditorPage> m_editor;
};

}  // namespace vk
