#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// A yes/no question in the standard dialog: cancel first, then the confirm button. A
// destructive question is of the danger kind. Neither closes by a click outside; Escape
// answers the cancel button as a click on it would. True only when the confirm button was chosen.
QCoro::Task<bool> showConfirmActionDialog(QWidget* context, QString title, QString message,
                                          QString confirmLabel,
                                          QString cancelLabel = QStringLiteral("Cancelar"),
                                          bool destructive = false);

// The typed-code question with a freshly drawn six-digit code; true only when the user typed
// the shown code and confirmed.
QCoro::Task<bool> showRandomCodeConfirmDialog(QWidget* context, QString title, QString message,
                                              QString confirmLabel, QString contextChip = QString());

}  // namespace vk
