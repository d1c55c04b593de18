#pragma once

#include "core/async/owned_task.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesLocalDataSource;

// The photos of every line of an order in one gallery titled "Pedido <number>": the lines'
// own records, else the ones the server lists for each line. A message when there is no
// number or no photo; completes when the gallery closes.
OwnedTask<void> mostrarImagensRemotasPedido(QWidget* context, SalesLocalDataSource& dataSource,
                                            QString orderNumber);

}  // namespace vk
