#pragma once

class QAbstractButton;
class QWidget;

namespace vk {

// Escape in the dialog (or in the form that fills it) does what its "Cancelar" button does
// (nothing while that button is refused), for dialogs whose reject() is kept from a tap
// outside or the window's close.
void escapePresses(QWidget* host, QAbstractButton* cancel);

// Enter on a focused button under host is that button's own click, and the push buttons under it
// now (noAutoDefaultButtons) never take Qt's default on getting the focus, so the dialog's default
// stays its primary action wherever the keys are.
void enterClicksFocusedButton(QWidget* host);
// Turns off Qt's auto-default of every push button under root but its default; called again
// after buttons are made anew (a list's rows).
void noAutoDefaultButtons(QWidget* root);

// Whether the focused widget answers Enter itself: a line edit whose returnPressed the screen
// listens to (a search, a code). A dialog then takes no default action for that Enter.
bool fieldAnswersEnter(const QWidget* focused);

}  // namespace vk
