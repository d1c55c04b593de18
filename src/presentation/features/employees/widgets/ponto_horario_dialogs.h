#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/ponto_jornada_config.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesTimeClockOps;

// "Horario da empresa": the company's times per weekday and the tolerance. True when the
// journey was saved; false on "Cancelar". Not dismissed by Escape or a click outside.
OwnedTask<bool> mostrarDialogoJornadaEmpresa(QWidget* context, SalesTimeClockOps& dataSource,
                                             PontoJornadaConfig jornada);

// "Escala - " + name: one employee's week with optional daily values. True when saved; none
// on "Cancelar". Not dismissed by Escape or a click outside.
OwnedTask<std::optional<bool>> mostrarDialogoEscalaColaborador(QWidget* context, qint64 codigoFuncionario,
                                                               SalesTimeClockOps& dataSource,
                                                               PontoJornadaConfig jornada, QString nome);

}  // namespace vk
