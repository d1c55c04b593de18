#pragma once

#include <QEventLoop>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/async/owned_task.h"

namespace vk::test {

// Runs a task to completion inside a test, spinning the event loop, and rethrows its error.
// (QCoro::waitFor never returns when the task throws, so tests use this instead.)
template <typename T>
T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::optional<T> result;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

// A screen's or controller's own coroutine, awaited the same way (it raises OwnerGone when its
// owner went first).
template <typename T>
T await(OwnedTask<T>&& task) {
    return await(QCoro::Task<T>(std::move(task)));
}

inline void await(OwnedTask<void>&& task) {
    await(QCoro::Task<void>(std::move(task)));
}

}  // namespace vk::test
