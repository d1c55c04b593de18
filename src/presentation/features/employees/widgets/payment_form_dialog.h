#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/employees/utils/employee_payments_rules.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The payment ("pagamento") form of an employee.
//
// Writes an edit and answers whether it was saved.
using SalvarPagamentoFn =
    std::function<void(const employee_payments::PagamentoEnviado& pagamento, std::function<void(bool)> done)>;

// The payment form: "Valor", "Data pagamento", "Tipo" (with "Especifique" for "Outros") and
// "Observação". Not closed by Escape or a click outside. A value not above 0 or a missing date
// keeps it open without a word. Without `salvar` (an addition) it closes at once and gives
// what was confirmed; with it (an edit) it stays open while the write runs, closes after a
// success and, after a failure, keeps everything typed and says "Falha ao salvar pagamento.".
// None on "Cancelar".
OwnedTask<std::optional<employee_payments::PagamentoEnviado>> mostrarFormularioPagamento(
    QWidget* context, employee_payments::FormularioPagamento inicio, SalvarPagamentoFn salvar = {});

}  // namespace vk
