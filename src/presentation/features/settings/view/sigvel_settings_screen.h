#pragma once

#include <QWidget>

#include <functional>

class QProgressBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

class SigvelSettingsController;

// "Varkendal Sigvel": the tablets the signing service sees online and the one this computer
// sends its terms to. F5 or "Atualizar" reloads.
class SigvelSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // The bell (may be null) goes to the app bar; close runs on its back arrow.
    SigvelSettingsScreen(QWidget* bell, std::function<void()> close, QWidget* parent = nullptr);
    ~SigvelSettingsScreen() override;

    SigvelSettingsController* controller() const { return m_controller; }
    QToolButton* atualizarButton() const { return m_atualizar; }

  private:
    void render();

    SigvelSettingsController* m_controller = nullptr;
    QToolButton* m_atualizar = nullptr;
    QProgressBar* m_progresso = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_corpo = nullptr;
    QVBoxLayout* m_corpoLayout = nullptr;
};

}  // namespace vk
