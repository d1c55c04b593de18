#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/offline/controller/offline_purchase_section_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// A yes/no question about one line: the confirm label, "Não" to cancel, the danger look when
// the label speaks of deleting. True only for the confirm button.
OwnedTask<bool> confirmOfflineItemAction(QWidget* context, QString confirmLabel, QString message,
                                         QString title);

// The purchase tab's pickers, questions, payee registration and snack messages over its page.
OfflinePurchaseSectionController::Ui offlinePurchaseSectionDialogs(QWidget* host);

}  // namespace vk
