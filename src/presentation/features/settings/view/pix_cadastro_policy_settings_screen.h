#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class PixCadastroPolicySettingsController;

// "Cadastro Conta/PIX (compra)": for the payee's address, photo and document file, whether a
// purchase may be finished without it and whether the operator is warned.
class PixCadastroPolicySettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // Takes the controller over; the bell (may be null) goes to the app bar; close runs on its
    // back arrow and after a save.
    PixCadastroPolicySettingsScreen(PixCadastroPolicySettingsController* controller, QWidget* bell,
                                    std::function<void()> close, QWidget* parent = nullptr);

    PixCadastroPolicySettingsController* controller() const { return m_controller; }
    QPushButton* saveButton() const { return m_save; }
    QToolButton* topSaveButton() const { return m_topSave; }
    QCheckBox* aceitarSem(int item) const { return m_aceitar[item]; }
    QCheckBox* avisar(int item) const { return m_avisar[item]; }
    QLabel* errorLabel() const { return m_error; }
    bool isShowingLoading() const;

  private:
    void render();

    PixCadastroPolicySettingsController* m_controller = nullptr;
    std::function<void()> m_close;
    QStackedWidget* m_stack = nullptr;
    QToolButton* m_topSave = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saving = nullptr;
    QLabel* m_error = nullptr;
    QCheckBox* m_aceitar[3] = {};
    QCheckBox* m_avisar[3] = {};
};

}  // namespace vk
