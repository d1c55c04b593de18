#pragma once

#include "presentation/widgets/app_icon.h"

#include "presentation/features/settings/state/settings_hub_cards.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace vk {

// One card of the settings hub: a badge with the icon, the title, the subtitle and "Abrir".
// A click anywhere on the card, the button, or Enter/Space while the card has the focus runs
// the same action.
class SettingsShortcutCard : public QFrame {
    Q_OBJECT
  public:
    SettingsShortcutCard(const SettingsShortcut& shortcut, std::function<void()> action,
                         QWidget* parent = nullptr);

    const SettingsShortcut& shortcut() const { return m_shortcut; }
    QPushButton* openButton() const { return m_open; }
    QLabel* titleLabel() const { return m_title; }
    void activate();

    // The drawing shown for an icon.
    static AppIcon iconFor(SettingsCardIcon icon);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();

    SettingsShortcut m_shortcut;
    std::function<void()> m_action;
    QLabel* m_badge = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_open = nullptr;
    bool m_pressed = false;
};

}  // namespace vk
