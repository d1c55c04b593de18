#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vk {

class ForgotPasswordController;
class PortalAuthRemoteDataSource;

// "/esqueci-senha": asks the portal to send a reset link to the account's e-mail.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
  public:
    // Without a data source the screen makes its own on the built-in portal address.
    explicit ForgotPasswordScreen(std::shared_ptr<PortalAuthRemoteDataSource> source = {},
                                  QWidget* parent = nullptr);

    ForgotPasswordController& controller() const { return *m_controller; }

  private:
    void refresh();

    ForgotPasswordController* m_controller = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_emailError = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_success = nullptr;
    QPushButton* m_send = nullptr;
    QProgressBar* m_sendBusy = nullptr;
    QPushButton* m_back = nullptr;
};

}  // namespace vk
