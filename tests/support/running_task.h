#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::test {

// A task started now and looked at later, for tests that move a FakeClock (or wait for a
// device) while it runs.
template <typename T>
struct RunningTask {
    bool done = false;
    std::optional<T> result;
    QCoro::Task<void> runner;
};

template <typename T>
std::unique_ptr<RunningTask<T>> startTask(QCoro::Task<T>&& task) {
    auto running = std::make_unique<RunningTask<T>>();
    running->runner = [](RunningTask<T>* r, QCoro::Task<T> t) -> QCoro::Task<void> {
        r->result.emplace(co_await t);
        r->done = true;
    }(running.get(), std::move(task));
    return running;
}

}  // namespace vk::test
