#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vk {

class CaixaSettingsController;

// "Configurações do Caixa": whether the cash desk is active on this computer, its mode, its
// financial operation, whether a purchase needs PIX data to finish and the background reader.
// Loads once it is created; changes stay on the page until "Salvar configuração".
class CaixaSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // controller: taken over. bell: the app bar's only action, taken over; may be null.
    // onBack: the back arrow, shown when given.
    explicit CaixaSettingsScreen(CaixaSettingsController* controller, QWidget* bell = nullptr,
                                 std::function<void()> onBack = {}, QWidget* parent = nullptr);

    CaixaSettingsController& controller() const { return *m_controller; }
    QCheckBox* activeSwitch() const { return m_active; }
    QComboBox* modeChoice() const { return m_mode; }
    QComboBox* operationChoice() const { return m_operation; }
    QCheckBox* requirePixSwitch() const { return m_requirePix; }
    QCheckBox* backgroundSwitch() const { return m_background; }
    QPushButton* saveButton() const { return m_save; }
    bool isShowingLoading() const;

  private:
    void render();

    CaixaSettingsController* m_controller = nullptr;
    QStackedWidget* m_stack = nullptr;
    QCheckBox* m_active = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_operation = nullptr;
    QCheckBox* m_requirePix = nullptr;
    QCheckBox* m_background = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saving = nullptr;
};

}  // namespace vk
