#pragma once

#include "core/async/owned_task.h"

#include "services/ponto/ponto_colaborador_resolver.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Colaboradores no relatorio": every option ticked at first; the ticked ones in the given order,
// or none when the list is empty (no dialog) or the dialog is cancelled.
OwnedTask<std::optional<QList<PontoColaboradorOpcao>>> mostrarDialogoColaboradoresRelatorioPonto(
    QWidget* context, QList<PontoColaboradorOpcao> opcoes);

}  // namespace vk
