#pragma once

#include "core/async/owned_task.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The question over a staged update: "DEPOIS" answers false, "ATUALIZAR" true; a click outside
// does not close it. False without a screen to ask on.
OwnedTask<bool> showApplyPendingUpdateDialog(QWidget* context, QString title, QString body);

}  // namespace vk
