#pragma once

#include "core/async/owned_task.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Estornar movimentação": asks the reason of a reversal. Gives the trimmed reason when
// "Confirmar estorno" was chosen; the dialog stays open with "Informe o motivo do estorno."
// while the reason is blank. None when cancelled.
OwnedTask<std::optional<QString>> showCaixaEstornoDialog(QWidget* context, QString label, double value);

// "Observação do movimento": the note of a manual movement, at most 500 characters. Gives the
// typed text when "Salvar" was chosen (possibly empty, which clears the note), else none.
OwnedTask<std::optional<QString>> showCaixaObservacaoDialog(QWidget* context, QString current);

}  // namespace vk
