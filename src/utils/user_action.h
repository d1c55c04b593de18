#pragma once

#include "utils/user_facing_error.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

// What a controller action ended with: the value, or the sentence to show the user.
template <class T>
struct UserActionResult {
    std::optional<T> value;
    std::optional<QString> error;
    bool ok() const { return !error.has_value(); }
};

// Runs a controller action and turns any failure into the user's sentence (through
// userFacingError with the given fallback). Answers none when the action succeeded.
inline QCoro::Task<std::optional<QString>> runUserAction(QCoro::Task<void> action, QString fallback) {
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return userFacingError(failure, fallback);
    co_return std::nullopt;
}

template <class T>
QCoro::Task<UserActionResult<T>> runUserAction(QCoro::Task<T> action, QString fallback) {
    UserActionResult<T> result;
    std::exception_ptr failure;
    try {
        result.value.emplace(co_await std::move(action));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) result.error = userFacingError(failure, fallback);
    co_return result;
}

}  // namespace vk
