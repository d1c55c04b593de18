#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/employees/utils/salario_base_rules.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Alterar salario base": the value, the remuneration model and its calendar (the day of the
// month for CLT; when daily pay is paid, and on which weekday). "Salvar" checks the fields
// (a failed check says why for 4 seconds and keeps the dialog open) and gives the result;
// "Cancelar" gives none. Not closed by Escape or a click outside.
OwnedTask<std::optional<salario_base::Resultado>> mostrarSalarioBaseDialog(QWidget* context,
                                                                           salario_base::Entrada entrada);

}  // namespace vk
