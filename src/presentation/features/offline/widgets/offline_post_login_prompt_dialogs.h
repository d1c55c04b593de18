#pragma once

#include "core/async/owned_task.h"

#include "offline/offline_pending_counts.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// After a login: the question over the context's window and, when confirmed, the payee send
// screen and then the queued-purchase send screen; counts says what waits.
OwnedTask<void> showOfflinePostLoginSyncPrompt(QWidget* context, OfflinePendingCounts counts);

}  // namespace vk
