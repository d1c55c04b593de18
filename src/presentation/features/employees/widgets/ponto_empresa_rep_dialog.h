#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/ponto_dispositivo_config.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesAdminOps;

// "Empresa no REP": the employer identity a clock records punches for, filled from the
// company's data on the server and then from what the chosen clock already holds, and written
// to that clock. True after a successful write, false on "Cancelar". Not dismissed by Escape or
// a click outside. The caller opens it only with at least one registered clock; the data source
// must outlive the dialog.
OwnedTask<bool> mostrarDialogoCadastroEmpresaRep(QWidget* context, SalesAdminOps& dataSource,
                                                 QList<PontoDispositivoConfig> dispositivos);

}  // namespace vk
