#pragma once

#include <QAccessible>

class QWidget;

namespace vk {

// A control the program paints itself (a card that opens a list, a strip that is pressed) is a
// plain widget to Qt, which a screen reader hears as a filler: neither what it is nor how to work
// it. This gives it the role it acts as (a button), read with its accessible name, as the control
// is built.
void giveAccessibleRole(QWidget* control, QAccessible::Role role);

}  // namespace vk
