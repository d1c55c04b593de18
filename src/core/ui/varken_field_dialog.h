#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace vk {

class VarkenDialog;

// Opens a question whose details hold one typed field: the field has the focus and its Enter
// chooses the dialog's last action. The field's text once the dialog was closed by the action
// whose value is `confirmValue`; none when it was dismissed, another action was chosen or the
// dialog went away first. `dialog` is deleted later either way.
QCoro::Task<std::optional<QString>> askTypedText(VarkenDialog* dialog, QLineEdit* field,
                                                 QString confirmValue);

}  // namespace vk
