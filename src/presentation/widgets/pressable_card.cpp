/*
 * Turns left-button releases and, after takeKeys, key presses into calls of one stored callback,
 * both through press(); other events go on to QFrame.
 */
#include "presentation/widgets/pressable_card.h"

#include "presentation/widgets/accessible_role.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace vk {

PressableCard::PressableCard(std::function<void()> onPress, QWidget* parent)
    : QFrame(parent), m_onPress(std::move(onPress)) {
    setCursor(Qt::PointingHandCursor);
}

void PressableCard::takeKeys(const QString& name) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    giveAccessibleRole(this, QAccessible::Button);
}

void PressableCard::press() {
    // The press may draw the list again, this card with it: a copy runs.
    if (auto run = m_onPress) run();
}

void PressableCard::mouseReleaseEvent(QMouseEvent* event) {
    // The widget that took the press also gets the release when the pointer has left it, so the
    // position decides: dragging off the card cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPress) {
        press();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void PressableCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (focusPolicy() != Qt::NoFocus && m_onPress &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Repeats from a held key are consumed but run nothing, so one long press toggles once.
        if (!event->isAutoRepeat()) press();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace vk
