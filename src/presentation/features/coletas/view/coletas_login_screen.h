/*
 * Declares the widget that shows the login form and gives callers access to its controller, input
 * fields and error labels. It is built from an authentication controller, a navigation callback
 * and an optional asynchronous machine id source.
 */
#pragma once

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;

namespace vk {

class AuthController;
class ColetasLoginController;

// The collections product's login page ("/coletas/login"), in a dark look of its own with a
// green accent: "Usuário", "Senha", "Memorizar usuário e senha" and "Entrar".
class ColetasLoginScreen : public QWidget {
    Q_OBJECT
  public:
    using MachineIdSource = std::function<QCoro::Task<QString>()>;
    // With no machineId given, the source is an empty std::function, which throws when called, so
    // it has to be tested first.
    ColetasLoginScreen(AuthController& auth, std::function<void(const QString&)> navigate,
                       MachineIdSource machineId = {}, QWidget* parent = nullptr);

    // Dereferences without a check, so m_controller must be set by then; the accessors below hand
    // out their pointers as they stand, null included.
    ColetasLoginController& controller() const { return *m_controller; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QPushButton* enterButton() const { return m_enter; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* userError() const { return m_userError; }
    QLabel* passwordError() const { return m_passwordError; }

  private:
    void render();

    ColetasLoginController* m_controller = nullptr;
    QProgressBar* m_busy = nullptr;
    QWidget* m_fields = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_userError = nullptr;
    QLabel* m_passwordError = nullptr;
    QCheckBox* m_remember = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_enter = nullptr;
    bool m_filled = false;
};

}  // namespace vk
