#pragma once

#include "core/async/owned_task.h"

#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class FiscalNfeDataSource;
class OrdersDetailsScreen;

// The developer's NF-e issue of a sale against the tax authority's test environment: asks the
// fiscal server whether the order is ready (what is missing, or a summary to confirm), issues
// it and shows the outcome, with the way into the issued document. Does nothing with the
// module switched off or for an order that is not a sale.
OwnedTask<void> emitirNfeDev(QWidget* context, FiscalNfeDataSource& dataSource, QString orderNumber,
                             bool isSale, std::function<bool()> moduleEnabled);

// The details screen's "Emitir NF-e (DEV)" button: there only with the module switched on,
// shown once the order reads as a sale. moduleEnabled none: the build's switch.
QList<QWidget*> orderNfeDevTopBarActions(OrdersDetailsScreen& screen, FiscalNfeDataSource& dataSource,
                                         std::function<bool()> moduleEnabled = {});

}  // namespace vk
