#pragma once

class QObject;
class QWidget;

namespace vk {

// A dialog sits on its context's window (so it is drawn over the whole window, in the window's
// look), and the window outlives the screen or controller that awaits the dialog: a page change
// or a 401 that sends the router to the login deletes the screen, not the window. Tied to its
// owner, the dialog goes with it: destroyed on the next turn of the event loop, so that whatever
// awaits it ends "cancelled" (`awaitDialogFinished` answers false, `showVarkenDialog` a null
// value) and no answer is given to a screen that is gone. Nothing when owner is null or already
// the dialog's parent (it goes with it anyway).
//
//   auto* dialog = new OfflineBatchInsertDialog(context->window());
//   closeWithOwner(dialog, context);
void closeWithOwner(QWidget* dialog, QObject* owner);

}  // namespace vk
