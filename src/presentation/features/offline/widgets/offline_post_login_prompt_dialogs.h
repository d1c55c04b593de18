#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// After a login: the question over the context's window and, when confirmed, the payee send
// screen and then the queued-purchase send screen.
QCoro::Task<void> showOfflinePostLoginSyncPrompt(QWidget* context);

}  // namespace vk
