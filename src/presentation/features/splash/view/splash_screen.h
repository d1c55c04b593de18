#pragma once

#include "presentation/features/splash/controller/splash_controller.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vk {

class AuthController;
class ConnectivityIcon;

// The page at "/": a progress line while the start-up decides, or the connectivity diagnosis
// with a retry and, when it helps, the offline mode.
class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    explicit SplashScreen(AuthController& auth, SplashController::ConnectivityCheck check = {},
                          QWidget* parent = nullptr);

    SplashController& controller() { return *m_controller; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void refresh();
    void startOnce();

    SplashController* m_controller;
    bool m_shown = false;
    bool m_started = false;
    QWidget* m_progressPage = nullptr;
    QWidget* m_failurePage = nullptr;
    ConnectivityIcon* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_offline = nullptr;
};

}  // namespace vk
