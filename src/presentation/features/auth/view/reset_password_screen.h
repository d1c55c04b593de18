/*
 * Declares the page that checks a reset link and then takes a new password. The controller holds
 * the state and the decisions, while the widget pointers are kept so that refresh can rewrite them
 * after each change.
 */
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class PortalAuthRemoteDataSource;
class ResetPasswordController;

// "/redefinir-senha?token=...": checks the link's token once shown, then takes the new password.
class ResetPasswordScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ResetPasswordScreen(QString token, std::shared_ptr<PortalAuthRemoteDataSource> source = {},
                                 QWidget* parent = nullptr);

    // The reference is valid only as long as this screen, which owns the controller as its Qt
    // parent.
    ResetPasswordController& controller() const { return *m_controller; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    void submit();

    ResetPasswordController* m_controller = nullptr;
    QStackedWidget* m_stack = nullptr;
    // The three parts of m_stack; refresh makes exactly one of them current.
    QWidget* m_checking = nullptr;
    QWidget* m_invalid = nullptr;
    QWidget* m_form = nullptr;
    QLabel* m_linkError = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordError = nullptr;
    QToolButton* m_passwordEye = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_confirmError = nullptr;
    QToolButton* m_confirmEye = nullptr;
    QLabel* m_submitError = nullptr;
    QLabel* m_success = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saveBusy = nullptr;
    QPushButton* m_back = nullptr;
    // Set at the first show so that showing the page again does not restart the token check.
    bool m_started = false;
};

}  // namespace vk
