#pragma once

class QAbstractButton;
class QWidget;

namespace vk {

// Escape in the dialog (or in the form that fills it) does what its "Cancelar" button does
// (nothing while that button is refused), for dialogs whose reject() is kept from a tap
// outside or the window's close.
void escapePresses(QWidget* host, QAbstractButton* cancel);

// Whether the focused widget answers Enter itself: a line edit whose returnPressed the screen
// listens to (a search, a code). A dialog then takes no default action for that Enter.
bool fieldAnswersEnter(const QWidget* focused);

}  // namespace vk
