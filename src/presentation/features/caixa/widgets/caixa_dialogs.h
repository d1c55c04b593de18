#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/caixa/controller/caixa_screen_prompts.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The blue of the cash desk's questions.
QColor caixaDialogAccent();

// "Abrir Caixa": the typed initial cash, or none when cancelled. Enter in the field confirms.
OwnedTask<std::optional<QString>> showCaixaOpeningDialog(QWidget* context);
// "Fechar Caixa": true only for "Fechar caixa".
OwnedTask<bool> showCaixaClosingDialog(QWidget* context);
// "Registrar entrada" / "Registrar saída": amount text, method and note, or none.
OwnedTask<std::optional<ManualMovementDraft>> showCaixaManualMovementDialog(
    QWidget* context, bool isEntry, QList<ManualMovementMethod> methods, QString selected, bool sessionOpen);
// "Confirmar movimentação": true only for "Confirmar".
OwnedTask<bool> showCaixaFinancialMovementConfirmationDialog(QWidget* context, QString kindLabel,
                                                             double amount);

}  // namespace vk
