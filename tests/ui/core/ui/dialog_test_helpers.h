#pragma once

#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QWidget>

#include <exception>

#include <qcoro/qcorotask.h>

namespace vk::test {

// The visible dialog of that class, or null.
template <typename T>
T* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The visible standard dialog titled `title`, or null.
inline VarkenDialog* openVarkenDialog(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<VarkenDialog*>(widget);
            dialog && dialog->isVisible() && dialog->options().title == title)
            return dialog;
    return nullptr;
}

// The text of the snack bar shown over anchor; empty when none is up or it was dismissed.
inline QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && !bar->isDismissed() ? bar->text() : QString();
}

struct StepOutcome {
    std::exception_ptr failure;
};

// Waits for a task that may fail and hands its failure back.
inline QCoro::Task<StepOutcome> outcomeOf(QCoro::Task<void> task) {
    StepOutcome outcome;
    try {
        co_await task;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

}  // namespace vk::test
