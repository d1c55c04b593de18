#pragma once

#include "core/async/owned_task.h"

#include "services/ponto/ponto_colaborador_resolver.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesTimeClockOps;

// "Incluir ponto manual": the employee, the day, the time and an optional reason, sent as a
// manual punch. True when it was saved, false on "Cancelar", none when dismissed.
OwnedTask<std::optional<bool>> mostrarDialogoRegistroPontoManual(std::optional<qint64> codigoInicial,
                                                                 QList<PontoColaboradorOpcao> opcoes,
                                                                 QWidget* context,
                                                                 SalesTimeClockOps& dataSource,
                                                                 std::optional<QString> nomeInicial);

}  // namespace vk
