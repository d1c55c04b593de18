#pragma once

class QDialog;
class QFrame;

namespace vk {

// Gives a dialog the program's dialog look: a frameless window with rounded corners whose
// content sits in a rounded card of the window colour. Returns the card, for the dialog's own
// layout. Call it before the dialog is shown.
QFrame* makeRoundedDialogCard(QDialog* dialog, int radius = 28);

}  // namespace vk
