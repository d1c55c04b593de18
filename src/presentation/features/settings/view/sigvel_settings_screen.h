#pragma once

#include "core/network/company_api_options.h"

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
    // The bell (may be null) goes to the app bar; close runs on its back arrow; `sigvel` is where
    // the signing service is asked (the company server unless given).
    SigvelSettingsScreen(QWidget* bell, std::function<void()> close, CompanyApiOptions sigvel = {},
                         QWidget* parent = nullptr);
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
