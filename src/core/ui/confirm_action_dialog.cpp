/*
 * Builds two kinds of confirmation on top of the shared varken dialogs and reduces their outcome
 * to a bool. The caller co_awaits the answer; these functions keep no state between calls.
 */
#include "core/ui/confirm_action_dialog.h"

#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"

namespace vk {

QCoro::Task<bool> showConfirmActionDialog(QWidget* context, QString title, QString message,
                                          QString confirmLabel, QString cancelLabel, bool destructive) {
    VarkenDialogOptions options;
    // The destructive flag sets three things that go together: the kind, the look of the confirm
    // button and, further down, the priority.
    options.type = destructive ? VarkenDialogType::danger : VarkenDialogType::confirm;
    options.title = title;
    options.message = message;
    VarkenDialogAction cancel;
    cancel.label = cancelLabel;
    cancel.value = false;
    cancel.escapes = true;
    VarkenDialogAction confirm;
    confirm.label = confirmLabel;
    confirm.value = true;
    confirm.primary = true;
    confirm.destructive = destructive;
    // The order of appending is the order of the actions: cancel first.
    options.actions.append(cancel);
    options.actions.append(confirm);
    const VarkenDialogPriority priority =
        destructive ? VarkenDialogPriority::critical : VarkenDialogPriority::important;
    const std::optional<bool> dismissible = false;
    const QVariant answer = co_await showVarkenDialog(context, options, priority, dismissible);
    // The type is checked first because a dialog that goes away unanswered gives a null value.
    // That counts as false, just like cancel, so callers need no third case.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<bool> showRandomCodeConfirmDialog(QWidget* context, QString title, QString message,
                                              QString confirmLabel, QString contextChip) {
    VarkenCodeConfirmRequest request;
    request.title = title;
    request.message = message;
    request.confirmLabel = confirmLabel;
    request.type = VarkenDialogType::confirm;
    request.destructive = false;
    request.contextChip = contextChip;
    const bool confirmed = co_await showVarkenCodeConfirmDialog(context, request);
    co_return confirmed;
}

}  // namespace vk
