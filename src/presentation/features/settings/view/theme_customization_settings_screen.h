#pragma once

#include "core/config/home_screen_preferences.h"
#include "core/theme/theme_settings.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vk {

class ThemeCustomizationController;

// "Temas e animações": the display mode, the colour preset or a custom colour, the screen
// opened after login, and the black-and-white look, higher contrast and reduced motion. Every
// change applies to the whole program at once and is stored at once.
class ThemeCustomizationSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // controller: taken over. bell: the app bar's only action, taken over; may be null. onBack:
    // the back arrow (the "Voltar" button inside the app frame); none draws none.
    ThemeCustomizationSettingsScreen(ThemeCustomizationController* controller, QWidget* bell = nullptr,
                                     std::function<void()> onBack = {}, QWidget* parent = nullptr);

    ThemeCustomizationController& controller() const { return *m_controller; }
    QPushButton* modeButton(AppThemeMode mode) const { return m_modes.value(mode); }
    QPushButton* presetChip(AppThemePreset preset) const { return m_chips.value(preset); }
    QPushButton* customColorButton() const { return m_custom; }
    QLabel* customActiveLabel() const { return m_customActive; }
    QWidget* presetArea() const { return m_presetArea; }
    QLabel* monochromeNote() const { return m_monochromeNote; }
    QProgressBar* homeProgress() const { return m_homeProgress; }
    QList<QRadioButton*> homeRows() const;
    QRadioButton* homeRow(AppHomeScreen choice) const { return m_homeRows.value(choice); }
    QCheckBox* monochromeSwitch() const { return m_monochrome; }
    QCheckBox* contrastSwitch() const { return m_contrast; }
    QLabel* contrastSubtitle() const { return m_contrastSubtitle; }
    QCheckBox* motionSwitch() const { return m_motion; }
    QPushButton* restoreButton() const { return m_restore; }

    // "Escolher cor personalizada".
    void chooseCustomColor();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildModeCard();
    QWidget* buildAppearanceCard();
    QWidget* buildHomeCard();
    QWidget* buildSwitchesCard();
    void render();
    void renderHome();
    void applyLook();
    void placeFrame();

    ThemeCustomizationController* m_controller = nullptr;
    std::function<void()> m_onBack;
    QWidget* m_appBar = nullptr;
    QPushButton* m_inlineBack = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QMap<AppThemeMode, QPushButton*> m_modes;
    QMap<AppThemePreset, QPushButton*> m_chips;
    QWidget* m_presetArea = nullptr;
    QLabel* m_monochromeNote = nullptr;
    QLabel* m_customActive = nullptr;
    QPushButton* m_custom = nullptr;
    QProgressBar* m_homeProgress = nullptr;
    QWidget* m_homeRowsBox = nullptr;
    QButtonGroup* m_homeGroup = nullptr;
    QMap<AppHomeScreen, QRadioButton*> m_homeRows;
    QCheckBox* m_monochrome = nullptr;
    QCheckBox* m_contrast = nullptr;
    QLabel* m_contrastSubtitle = nullptr;
    QCheckBox* m_motion = nullptr;
    QPushButton* m_restore = nullptr;
};

}  // namespace vk
