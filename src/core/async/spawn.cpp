/*
 * Runs tasks nobody awaits inside a wrapper coroutine that drops `OwnerGone` and passes other
 * failures to one replaceable handler, or to the debug log while none is set.
 */
#include "core/async/spawn.h"

#include <QDebug>
#include <QString>

namespace vk {

namespace {
UnhandledErrorHandler& handlerSlot() {
    static UnhandledErrorHandler handler;
    return handler;
}

// `task` is taken by value so that it lives in this coroutine's frame across the wait, after
// `spawn` has returned.
template <class Task>
QCoro::Task<void> guarded(Task task) {
    try {
        co_await task;
    } catch (const OwnerGone&) {
        // The owner closed while the work waited: that is how an owned coroutine ends.
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}
}  // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler handler) {
    handlerSlot() = std::move(handler);
}

void reportUnhandledError(std::exception_ptr error) {
    if (auto& handler = handlerSlot()) {
        try {
            handler(error);
        } catch (...) {
        }
        return;
    }
    qDebug().noquote() << "Unhandled error:" << describeError(error);
}

void spawn(QCoro::Task<void>&& task) {
    // Dropping the returned task does not stop it: a QCoro task starts at once and its frame lives
    // until it finishes.
    guarded(std::move(task));
}

void spawn(OwnedTask<void>&& task) {
    guarded(std::move(task));
}

QString describeError(std::exception_ptr error) {
    // Rethrowing a null `exception_ptr` is undefined behaviour, so null is answered first.
    if (!error) return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

}  // namespace vk
