#pragma once

#include "core/async/owned_task.h"

// A new payee and its PIX key in one go while a purchase is finalised: the new-payee form, the
// holder-name confirmation, the challenged save, the address, then the key dialog.
#include "core/json/json_object.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesLocalDataSource;

// None: nothing was created (cancelled, name not confirmed, or the save refused and already
// explained). A record: the payee exists on the server, in its freshest copy; a refused key does
// not undo it.
OwnedTask<std::optional<JsonObject>> showPurchasePixQuickCreateFlow(QWidget* context,
                                                                    SalesLocalDataSource& dataSource);

}  // namespace vk
