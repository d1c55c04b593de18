#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QTabBar;
class QVariantAnimation;

namespace vk {

// One of the two header tabs: icon and label side by side, a strong white outline when chosen.
class OfflineHeaderTabButton : public QPushButton {
    Q_OBJECT
  public:
    OfflineHeaderTabButton(const QString& text, const QIcon& icon, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_selected = false;
    double m_fill = 0.0;  // the faint white fill, faded in over 200 ms
    QVariantAnimation* m_fade = nullptr;
};

// "Compra" and "Pedidos": follows the tab controller and moves it when pressed.
class OfflineHeaderTabBar : public QWidget {
    Q_OBJECT
  public:
    explicit OfflineHeaderTabBar(QTabBar* controller, QWidget* parent = nullptr);
    OfflineHeaderTabButton* button(int index) const;

  private:
    void sync();

    QTabBar* m_controller;
    OfflineHeaderTabButton* m_buttons[2] = {nullptr, nullptr};
};

// The large "OFFLINE" in its white frame.
class OfflineModeBadge : public QLabel {
    Q_OBJECT
  public:
    explicit OfflineModeBadge(QWidget* parent = nullptr);
};

}  // namespace vk
