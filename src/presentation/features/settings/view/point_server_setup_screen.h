#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vk {

class PointServerSetupController;

// The page at "/point-setup": on a workstation installed as an extra point of service, the
// address and port of the main computer, kept in the point configuration, then the login.
class PointServerSetupScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDefaultPort = 5002;

    explicit PointServerSetupScreen(QWidget* parent = nullptr);
    ~PointServerSetupScreen() override;

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portField() const { return m_port; }
    QPushButton* saveButton() const { return m_save; }
    bool isSaving() const;
    // True once the stored configuration has been read into the fields.
    bool isLoaded() const;
    PointServerSetupController& controller() const { return *m_controller; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();

    QWidget* m_appBar = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_busy = nullptr;
    PointServerSetupController* m_controller = nullptr;
    bool m_filled = false;
};

// Whether the widget is shown inside the application shell, which draws the app bar itself: an
// ancestor is the shell class or carries the dynamic property "vkAppShell" set to true.
bool isInsideAppShell(const QWidget* widget);

}  // namespace vk
