#pragma once

#include "core/async/owned_task.h"
#include "core/async/spawn.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

namespace detail {
template <class T, class Task>
QCoro::Task<void> runGuarded(QPointer<QObject> owner, Task task, std::function<void(T)> then,
                             std::function<void(std::exception_ptr)> onError) {
    std::exception_ptr error;
    std::optional<T> result;
    try {
        result.emplace(co_await std::move(task));
    } catch (const OwnerGone&) {
        co_return;  // the coroutine's own screen closed: nothing to report
    } catch (...) {
        error = std::current_exception();
    }
    if (!owner) co_return;  // the screen is gone: nothing left to update
    if (error) {
        if (onError)
            onError(error);
        else
            reportUnhandledError(error);
        co_return;
    }
    if (then) then(std::move(*result));
}

template <class Task>
QCoro::Task<void> runGuardedVoid(QPointer<QObject> owner, Task task, std::function<void()> then,
                                 std::function<void(std::exception_ptr)> onError) {
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (const OwnerGone&) {
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (!owner) co_return;
    if (error) {
        if (onError)
            onError(error);
        else
            reportUnhandledError(error);
        co_return;
    }
    if (then) then();
}
}  // namespace detail

// Starts `task` for `owner` (a controller or a widget). Once the task ends, `then` receives
// its result, or `onError` its failure (the unhandled-error handler when none is given), but
// only while `owner` still exists: a screen closed mid-request is never touched afterwards.
// A plain task must not capture `owner` past its first suspension; a coroutine that touches
// its owner after a wait is an `OwnedTask`, which ends by itself once the owner is gone.
template <class T>
void spawn(QObject* owner, QCoro::Task<T> task, std::type_identity_t<std::function<void(T)>> then,
           std::function<void(std::exception_ptr)> onError = {}) {
    vk::spawn(detail::runGuarded<T>(QPointer<QObject>(owner), std::move(task), std::move(then),
                                    std::move(onError)));
}

template <class T>
void spawn(QObject* owner, OwnedTask<T> task, std::type_identity_t<std::function<void(T)>> then,
           std::function<void(std::exception_ptr)> onError = {}) {
    vk::spawn(detail::runGuarded<T>(QPointer<QObject>(owner), std::move(task), std::move(then),
                                    std::move(onError)));
}

inline void spawn(QObject* owner, QCoro::Task<void> task, std::function<void()> then = {},
                  std::function<void(std::exception_ptr)> onError = {}) {
    vk::spawn(detail::runGuardedVoid(QPointer<QObject>(owner), std::move(task), std::move(then),
                                     std::move(onError)));
}

inline void spawn(QObject* owner, OwnedTask<void> task, std::function<void()> then = {},
                  std::function<void(std::exception_ptr)> onError = {}) {
    vk::spawn(detail::runGuardedVoid(QPointer<QObject>(owner), std::move(task), std::move(then),
                                     std::move(onError)));
}

// A hook that hands its owner to a lambda coroutine: `ownedBy(self, [](auto self, int x) ->
// OwnedTask<bool> { ... })` is called as `hook(x)` and runs the coroutine with the owner as its
// first parameter, so that it ends once the owner is gone (a captured owner owns nothing). The
// owner is a QPointer or a QObject pointer, held as a QPointer.
template <class Owner, class F>
auto ownedBy(Owner* owner, F coroutine) {
    return [owner = QPointer<Owner>(owner), coroutine = std::move(coroutine)](auto&&... args) {
        return coroutine(owner, std::forward<decltype(args)>(args)...);
    };
}
template <class Owner, class F>
auto ownedBy(const QPointer<Owner>& owner, F coroutine) {
    return ownedBy(owner.data(), std::move(coroutine));
}

// Overlapping loads of one thing (a search box typed into, a list reloaded twice): each load
// takes a ticket when it starts and applies its answer only if no later load started since.
//   const auto t = m_ticket.next();
//   spawn(this, ds.search(q), [this, t](auto rows) { if (m_ticket.isLatest(t)) apply(rows); });
class RequestTicket {
  public:
    using Number = quint64;
    Number next() { return ++m_latest; }
    bool isLatest(Number ticket) const { return ticket == m_latest; }
    // Makes every ticket handed out so far stale (the screen was reset).
    void invalidate() { ++m_latest; }

  private:
    Number m_latest = 0;
};

}  // namespace vk
