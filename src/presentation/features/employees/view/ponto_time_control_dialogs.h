#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesEmployeesOps;

// The earliest and latest day the import-from picker accepts, counted from `today`: clocks
// were not in use before 2020, and a day more than a year ahead is a slip of the finger.
QDate primeiroDiaImportacao();
QDate ultimoDiaImportacao(QDate today);

// Asks, before the first import from a clock, from which day on its punches enter the system
// (punches made while testing the clock are dropped). The chosen day, at local midnight, when
// "Importar" is pressed; none when the dialog is cancelled or dismissed.
OwnedTask<std::optional<QDateTime>> mostrarDialogoImportarDesde(QWidget* context, QDateTime inicial,
                                                                QString nomeDispositivo);

// Registers a new employee from the time control: the employee form for a new record, with the
// registered clocks (none hides its clock fields), saved through the server's employee upsert.
// `conhecidos`, when the caller has them, lets the form refuse a code already in use.
// True after a successful save, false when the form was closed without saving.
OwnedTask<bool> mostrarDialogoCadastroColaboradorPonto(QWidget* context, SalesEmployeesOps& dataSource,
                                                       QList<PontoDispositivoConfig> dispositivos,
                                                       QList<Employee> conhecidos = {});

}  // namespace vk
