#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QDialog;

namespace vk {

class NotificationBellController;
class Navigator;

// The bell of the app bar: a counter of what needs attention and, on a press, the panel
// "Notificações". Users who may not see notifications get an empty space.
class NotificationBell : public QWidget {
    Q_OBJECT
  public:
    NotificationBell(NotificationBellController& controller, Navigator& navigator, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    QDialog* panel() const { return m_panel; }
    // Reloads, then opens the panel.
    void press();

  private:
    void refresh();
    void openPanel();
    void closePanel();
    // The send screen of the queued purchases, or of the payees; the counts are read again after.
    void openOfflineScreen(bool payees);

    NotificationBellController& m_controller;
    Navigator& m_navigator;
    QToolButton* m_button = nullptr;
    QPointer<QDialog> m_panel;
};

}  // namespace vk
