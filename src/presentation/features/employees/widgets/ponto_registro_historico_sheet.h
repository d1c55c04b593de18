#pragma once

#include "core/async/owned_task.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesTimeClockOps;

// "Historico da batida": the audit trail of one punch in a sheet from the window's bottom edge,
// read when it opens and again on "Atualizar". Ends when the sheet is closed.
OwnedTask<void> mostrarPontoRegistroHistoricoSheet(QWidget* context, SalesTimeClockOps& dataSource,
                                                   qint64 registroId, QString subtitulo);

}  // namespace vk
