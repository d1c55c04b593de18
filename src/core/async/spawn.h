#pragma once

#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/async/owned_task.h"

namespace vk {

// Where errors that escape background work end up (the start-up's guarded zone installs the
// handler: it logs and reports them). The handler never ends the process.
using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;
void setUnhandledErrorHandler(UnhandledErrorHandler handler);
void reportUnhandledError(std::exception_ptr error);

// Starts a task nobody waits for; an error it raises goes to the unhandled-error handler
// instead of vanishing.
void spawn(QCoro::Task<void>&& task);
// An owned coroutine nobody waits for: it ends quietly once its owner is gone.
void spawn(OwnedTask<void>&& task);

// Text of an error for logs and reports.
QString describeError(std::exception_ptr error);

}  // namespace vk
