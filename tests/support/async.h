#pragma once

#include <qcoro/qcorotask.h>

namespace vk::test {

// Runs a task to completion inside a test, spinning the event loop; rethrows its error.
template <typename T>
T await(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<void>&& task) {
    QCoro::waitFor(std::move(task));
}

}  // namespace vk::test
