#pragma once

#include "core/async/owned_task.h"

#include "services/ponto/pagamento_sugestao.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Sugestao pelo ponto": the suggestion's lines; true on "Usar no pagamento", false on
// "Cancelar", none when dismissed.
OwnedTask<std::optional<bool>> mostrarSugestaoPonto(QWidget* context, QList<LinhaSugestao> linhas);

}  // namespace vk
