#pragma once

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::test {

namespace detail {
// QCoro::waitFor never returns when the task fails, so the error is caught here first.
template <typename T>
QCoro::Task<std::optional<T>> captureError(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        T value = co_await task;
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<void> captureError(QCoro::Task<void> task, std::exception_ptr* error) {
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
}
}  // namespace detail

// Runs a task to completion inside a test, spinning the event loop; rethrows its error.
template <typename T>
T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::captureError<T>(std::move(task), &error));
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}
inline void await(QCoro::Task<void>&& task) {
    std::exception_ptr error;
    QCoro::waitFor(detail::captureError(std::move(task), &error));
    if (error) std::rethrow_exception(error);
}

}  // namespace vk::test
