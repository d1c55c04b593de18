#pragma once

#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"

#include <QPointer>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;
class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace vk {

// The action row of a quick register dialog, right-aligned: "Cancelar" (what Escape answers) and
// "Cadastrar" with its busy mark, named `namePrefix` + "Cancel", "Save" and "SaveSpinner".
struct QuickRegisterActions {
    QHBoxLayout* row = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
    QProgressBar* saveSpinner = nullptr;
};

QuickRegisterActions quickRegisterActions(QDialog* dialog, const QString& namePrefix);

// While a save runs both actions wait and "Cadastrar" gives its place to the busy mark.
void showQuickRegisterSaving(QPushButton* cancel, QPushButton* save, QProgressBar* saveSpinner, bool saving);

// Opens a quick register dialog over context and waits for it: the name it registered, none when
// it closed without one or went away first. Owned by the context.
template <class Dialog>
OwnedTask<std::optional<QString>> registeredNameOf(QWidget* context, Dialog* opened) {
    QPointer<Dialog> dialog = opened;
    dialog->open();
    co_await awaitDialogFinished(opened);
    std::optional<QString> name;
    if (dialog) {
        name = dialog->registeredName();
        dialog->deleteLater();
    }
    co_return name;
}

}  // namespace vk
