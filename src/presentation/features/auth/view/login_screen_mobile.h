#pragma once

#include "offline/offline_pending_counts.h"
#include "presentation/features/auth/controller/login_controller.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vk {

class AuthController;
class ConnectivityIcon;

// The page at "/login": username and password (filled from the remembered login), the
// connectivity banner with the way into the offline mode, and "Entrar".
class LoginScreenMobile : public QWidget {
    Q_OBJECT
  public:
    explicit LoginScreenMobile(AuthController& auth, LoginController::PendingRoute pending = {},
                               LoginController::ConnectivityCheck check = {},
                               LoginController::CredentialsConfirmation confirm = {},
                               OfflinePendingCounts pendingCounts = {}, QWidget* parent = nullptr);

    LoginController& controller() { return *m_controller; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The page's own colours and the card's focus rings, again on every change of look.
    void applyPageSheet();
    void refresh();
    void fillFromController();
    // The keyboard starts in "Usuário", or in "Senha" once a remembered user is filled in.
    void placeFirstFocus(bool afterFill);
    bool validateForm();
    void placeCornerButton();

    LoginController* m_controller;
    bool m_started = false;
    // Shown, and waiting for its first paint to start the checks: the form is on screen before
    // anything of the network (or its TLS library) is started.
    bool m_startAfterPaint = false;
    bool m_firstFocusPlaced = false;
    QFrame* m_card = nullptr;
    QWidget* m_form = nullptr;
    QLineEdit* m_user = nullptr;
    QLabel* m_userError = nullptr;
    QLineEdit* m_pass = nullptr;
    QLabel* m_passError = nullptr;
    QCheckBox* m_remember = nullptr;
    QFrame* m_banner = nullptr;
    ConnectivityIcon* m_bannerIcon = nullptr;
    QLabel* m_bannerTitle = nullptr;
    QLabel* m_bannerMessage = nullptr;
    QPushButton* m_bannerOffline = nullptr;
    QPushButton* m_bannerRetry = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_submit = nullptr;
    QProgressBar* m_submitBusy = nullptr;
    QToolButton* m_corner = nullptr;
};

}  // namespace vk
