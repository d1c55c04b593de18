/*
 * Runs a one-field question as a coroutine: Enter is wired to the last action before the dialog
 * opens, and the text is read after it closes, before its deletion is scheduled.
 */
#include "core/ui/varken_field_dialog.h"

#include "core/ui/varken_dialog.h"

#include <QLineEdit>
#include <QPointer>

namespace vk {

QCoro::Task<std::optional<QString>> askTypedText(VarkenDialog* created, QLineEdit* field,
                                                 QString confirmValue) {
    QPointer<VarkenDialog> dialog = created;
    // Needs at least one action, since last() requires a non-empty list.
    const VarkenDialogAction confirm = dialog->options().actions.last();
    QObject::connect(field, &QLineEdit::returnPressed, dialog,
                     [d = dialog.data(), confirm] { d->closeWith(confirm); });
    QPointer<QLineEdit> typed = field;
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> result;
    // A dismissal leaves a null value, so closedByAction() is checked besides the value.
    if (finished && dialog && dialog->closedByAction() && dialog->chosenValue().toString() == confirmValue)
        result = typed ? typed->text() : QString();
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
