#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QKeyEvent;
class QMouseEvent;

namespace vk {

// A card that a press opens or closes (a statement row, a notice): a release of the mouse inside it, and once
// it takes the keys (takeKeys) Space or Enter while it holds the focus.
class PressableCard : public QFrame {
  public:
    PressableCard(std::function<void()> onPress, QWidget* parent);

    // A Tab stop named `name` and read as a button, which the keys press too.
    void takeKeys(const QString& name);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void press();

    std::function<void()> m_onPress;
};

}  // namespace vk
