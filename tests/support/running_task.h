#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/async/owned_task.h"

namespace vk::test {

// A task started now and looked at later, for tests that move a FakeClock (or wait for a
// device) while it runs.
//
// A task outlives its Task object: when a failing test drops the record while the task still
// waits (a dialog left open), the task finishes later on its own. The liveness flag keeps it
// from writing into the freed record, so the sanitizer does not bury the real failure.
template <typename T>
struct RunningTask {
    RunningTask() = default;
    RunningTask(const RunningTask&) = delete;
    RunningTask& operator=(const RunningTask&) = delete;
    ~RunningTask() { *alive = false; }

    bool done = false;
    // Ended without a result because the screen or controller it belonged to went first.
    bool ownerGone = false;
    std::optional<T> result;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    QCoro::Task<void> runner;
};

template <typename T>
std::unique_ptr<RunningTask<T>> startTask(QCoro::Task<T>&& task) {
    auto running = std::make_unique<RunningTask<T>>();
    running->runner = [](RunningTask<T>* r, std::shared_ptr<bool> alive,
                         QCoro::Task<T> t) -> QCoro::Task<void> {
        std::optional<T> value;
        try {
            value.emplace(co_await t);
        } catch (const OwnerGone&) {
            if (*alive) r->ownerGone = true;
            co_return;
        }
        if (!*alive) co_return;
        r->result = std::move(value);
        r->done = true;
    }(running.get(), running->alive, std::move(task));
    return running;
}

template <typename T>
std::unique_ptr<RunningTask<T>> startTask(OwnedTask<T>&& task) {
    return startTask(QCoro::Task<T>(std::move(task)));
}

}  // namespace vk::test
