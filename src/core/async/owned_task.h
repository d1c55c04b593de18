#pragma once

// A coroutine that belongs to a screen, a dialog or a controller: `OwnedTask<T>`.
//
// The coroutine's owner is the object it is a member of (or, for a lambda or a free function,
// the first QObject pointer, QPointer or reference it takes; failing one, the widget named by the
// first struct it takes that carries one: `QObject* taskOwner() const`). After every wait, before a single
// line of the body runs again, the owner is checked; once it is gone the coroutine ends quietly: its frame is
// destroyed where it stands (the locals' destructors run, the rest of the body does not) and whoever awaits
// it is told it was cancelled (`OwnerGone`). So a body may use `this` after any `co_await` without a guard of
// its own.
//
//   vk::OwnedTask<void> OrdersScreen::printOrderCoupon(OrderSummary order) {
//       const auto full = co_await m_orders.fetchOrderFull(order.orderNumber);
//       SnackBar::show(this, ...);   // never reached once the screen is gone
//   }
//
// Like QCoro::Task it starts at once and runs until its first wait; it converts to a
// QCoro::Task<T> where one is asked for (that task raises `OwnerGone` when cancelled).

#include <QObject>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

// What a coroutine awaiting an owned one receives once that one's owner is gone. The start
// helpers (`spawn`) swallow it: a closed screen is not an error.
class OwnerGone : public std::exception {
  public:
    const char* what() const noexcept override { return "a tela dona da tarefa foi fechada"; }
};

template <class T = void>
class OwnedTask;

namespace owned_detail {

void takesObject(const QObject*);

template <class P>
concept QObjectPointer = std::is_pointer_v<std::remove_cvref_t<P>> &&
    requires(std::remove_cvref_t<P> pointer) {
    takesObject(pointer);
};

template <class P>
struct IsQPointer : std::false_type {};
template <class T>
struct IsQPointer<QPointer<T>> : std::true_type {};
template <class P>
concept QObjectGuard = IsQPointer<std::remove_cvref_t<P>>::value;

// Written as a conversion, not std::derived_from: a lambda's closure type is still incomplete
// inside its own body, where the promise is chosen.
template <class S>
concept QObjectRef = requires(std::remove_cvref_t<S>* object) {
    takesObject(object);
};

// A struct that carries the widget a coroutine works for (a context handed to dialog helpers)
// names it, by value, reference or pointer.
template <class S>
concept OwnerCarrier = std::is_class_v<std::remove_cvref_t<S>> && requires(const std::remove_cvref_t<S>& s) {
    { s.taskOwner() } -> std::convertible_to<const QObject*>;
};
template <class P>
concept OwnerCarrierPointer =
    std::is_pointer_v<std::remove_cvref_t<P>> && OwnerCarrier<std::remove_pointer_t<std::remove_cvref_t<P>>>;

template <class P>
QObject* asObject(const P& p) {
    if constexpr (QObjectGuard<P>)
        return const_cast<QObject*>(static_cast<const QObject*>(p.data()));
    else
        return const_cast<QObject*>(static_cast<const QObject*>(p));
}

// The small coroutine each wait hands to what it waits on: when resumed, it resumes the owned
// coroutine if its owner is still there, or cancels it.
struct Resumer {
    struct promise_type {
        Resumer get_return_object() noexcept {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

template <class Promise>
Resumer resumeUnlessOwnerGone(std::coroutine_handle<Promise> target) {
    if (target.promise().ownerAlive())
        target.resume();
    else
        target.promise().cancel(target);
    co_return;
}

// The awaiter behind an awaitable (its operator co_await, or the awaitable itself).
template <class A>
decltype(auto) awaiterOf(A& awaitable) {
    if constexpr (QCoro::detail::has_member_operator_coawait<A>)
        return awaitable.operator co_await();
    else if constexpr (QCoro::detail::has_nonmember_operator_coawait<A>)
        return operator co_await(awaitable);
    else
        return static_cast<A&>(awaitable);
}

template <class Plain>
constexpr bool kHasCoAwait =
    QCoro::detail::has_member_operator_coawait<Plain> || QCoro::detail::has_nonmember_operator_coawait<Plain>;

struct NoAwaiter {};

// The awaiter a checked wait keeps beside its awaitable: none when the awaitable is its own. A
// function of its own, not a member, so that the member's type is known inside the class's body
// (clang refuses a member called on the class still being defined).
template <class Plain>
auto separateAwaiterOf(Plain& awaitable) {
    if constexpr (kHasCoAwait<Plain>)
        return awaiterOf(awaitable);
    else
        return NoAwaiter{};
}

// Wraps what a wait waits on so that its resumption passes through the owner check.
template <class Awaitable>
class CheckedAwaiter {
    using Plain = std::remove_reference_t<Awaitable>;
    static constexpr bool kHasCoAwait = owned_detail::kHasCoAwait<Plain>;

  public:
    template <class Make>
    explicit CheckedAwaiter(Make&& make)
        : m_awaitable(std::forward<Make>(make)()),
          m_awaiter(separateAwaiterOf(static_cast<Plain&>(m_awaitable))) {}

    bool await_ready() { return awaiter().await_ready(); }

    template <class Promise>
    auto await_suspend(std::coroutine_handle<Promise> awaiting) {
        const std::coroutine_handle<> resumer = resumeUnlessOwnerGone(awaiting).handle;
        using Result = decltype(awaiter().await_suspend(resumer));
        if constexpr (std::is_void_v<Result>) {
            awaiter().await_suspend(resumer);
        } else if constexpr (std::is_same_v<Result, bool>) {
            const bool suspended = awaiter().await_suspend(resumer);
            if (!suspended) resumer.destroy();  // never started: it holds nothing but the handle
            return suspended;
        } else {
            return awaiter().await_suspend(resumer);
        }
    }

    decltype(auto) await_resume() { return awaiter().await_resume(); }

  private:
    // The awaitable itself when it is its own awaiter: no member refers into this object, so a
    // copy the compiler makes of it stays sound.
    auto& awaiter() {
        if constexpr (kHasCoAwait)
            return m_awaiter;
        else
            return static_cast<Plain&>(m_awaitable);
    }

    // A reference when the awaitable lives in the wait's own expression, else the value.
    Awaitable m_awaitable;
    decltype(separateAwaiterOf(std::declval<Plain&>())) m_awaiter;
};

// Whether an argument of the coroutine can be its owner: a QObject (the object of a member
// coroutine, or one taken by reference), a pointer to one or a QPointer.
template <class A>
constexpr bool canOwn() {
    using Plain = std::remove_cvref_t<A>;
    return QObjectPointer<Plain> || QObjectGuard<Plain> || (std::is_class_v<Plain> && QObjectRef<Plain>);
}

template <class A>
constexpr bool carriesOwner() {
    return OwnerCarrier<A> || OwnerCarrierPointer<A>;
}

class OwnedPromiseBase {
  public:
    // The owner is the first argument that is a QObject: the object a member coroutine belongs
    // to, else the first QObject pointer, QPointer or reference the coroutine takes (for a
    // lambda, the closure comes first and is no QObject). A coroutine that takes no QObject has
    // no owner and does not compile as an OwnedTask, unless a struct it takes names the widget
    // it carries (`taskOwner()`): then that widget is the owner. An owner that is already null
    // when the coroutine starts leaves it unowned: there was no screen to outlive (a dialog helper
    // called without a parent).
    template <class... Args>
    explicit OwnedPromiseBase(Args&&... args) {
        static_assert((canOwn<Args>() || ...) || (carriesOwner<Args>() || ...),
                      "an OwnedTask takes its owner: be a member of a QObject, take a QObject pointer, "
                      "or take a struct that names the widget it carries (taskOwner())");
        if (!(ownBy(args) || ...)) (void)(ownThrough(args) || ...);
    }
    ~OwnedPromiseBase() { QObject::disconnect(m_watch); }
    OwnedPromiseBase(const OwnedPromiseBase&) = delete;
    OwnedPromiseBase& operator=(const OwnedPromiseBase&) = delete;

    std::suspend_never initial_suspend() const noexcept { return {}; }

    struct FinalSuspend {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> finished) noexcept {
            Promise& promise = finished.promise();
            promise.resumeAwaiters();
            if (promise.releaseFrame()) finished.destroy();
        }
        void await_resume() const noexcept {}
    };
    FinalSuspend final_suspend() const noexcept { return {}; }

    // Every wait goes through the owner check; QCoro's conversions (signals, replies, futures,
    // timers) apply first.
    template <class X>
    auto await_transform(X&& value) {
        using Transformed = decltype(transformer().await_transform(std::forward<X>(value)));
        return CheckedAwaiter<Transformed>(
            [&]() -> Transformed { return transformer().await_transform(std::forward<X>(value)); });
    }

    bool ownerAlive() const noexcept { return m_unowned || (!m_ownerGone && !m_owner.isNull()); }
    bool cancelled() const noexcept { return m_cancelled; }
    void addAwaiter(std::coroutine_handle<> awaiting) { m_awaiters.push_back(awaiting); }

    // The owner is gone while the coroutine waits: whoever awaits it learns so, and the frame
    // goes once nobody holds the task any more.
    template <class Promise>
    void cancel(std::coroutine_handle<Promise> self) noexcept {
        m_cancelled = true;
        resumeAwaiters();
        if (releaseFrame()) self.destroy();
    }

    void resumeAwaiters() noexcept {
        const auto awaiting = std::exchange(m_awaiters, {});
        for (const auto& handle : awaiting) handle.resume();
    }

    // The frame is freed by the second of its two holders to let go: the task object and the
    // coroutine's own end (or cancellation).
    bool releaseFrame() noexcept { return std::exchange(m_released, true); }

  private:
    template <class A>
    bool ownBy(A& argument) {
        if constexpr (!canOwn<A>()) {
            return false;
        } else if constexpr (QObjectPointer<std::remove_cvref_t<A>> || QObjectGuard<std::remove_cvref_t<A>>) {
            own(asObject(argument));
            return true;
        } else {
            watch(const_cast<QObject*>(static_cast<const QObject*>(&argument)));
            return true;
        }
    }

    template <class A>
    bool ownThrough(A& argument) {
        if constexpr (OwnerCarrier<A>) {
            own(const_cast<QObject*>(static_cast<const QObject*>(argument.taskOwner())));
            return true;
        } else if constexpr (OwnerCarrierPointer<A>) {
            own(argument ? const_cast<QObject*>(static_cast<const QObject*>(argument->taskOwner()))
                         : nullptr);
            return true;
        } else {
            return false;
        }
    }

    void own(QObject* owner) {
        m_unowned = owner == nullptr;
        watch(owner);
    }

    // `destroyed` comes before a widget deletes its children and while a QPointer to it still
    // reads as set: a child's destructor that wakes the coroutine must find the owner gone.
    void watch(QObject* owner) {
        m_owner = owner;
        if (owner) m_watch = QObject::connect(owner, &QObject::destroyed, [this] { m_ownerGone = true; });
    }

    static QCoro::detail::TaskPromiseBase& transformer() {
        static QCoro::detail::TaskPromiseBase base;
        return base;
    }

    QPointer<QObject> m_owner;
    QMetaObject::Connection m_watch;
    bool m_ownerGone = false;
    bool m_unowned = false;
    std::vector<std::coroutine_handle<>> m_awaiters;
    bool m_cancelled = false;
    bool m_released = false;
};

template <class T>
class OwnedPromise final : public OwnedPromiseBase {
  public:
    using OwnedPromiseBase::OwnedPromiseBase;
    OwnedTask<T> get_return_object() noexcept;
    void unhandled_exception() noexcept { m_value = std::current_exception(); }
    // By value, so that `co_return {};` and `co_return {a, b};` read as they do in a plain task.
    void return_value(T value) { m_value.template emplace<T>(std::move(value)); }
    T result() {
        if (auto* error = std::get_if<std::exception_ptr>(&m_value)) std::rethrow_exception(*error);
        return std::move(std::get<T>(m_value));
    }

  private:
    std::variant<std::monostate, T, std::exception_ptr> m_value;
};

template <>
class OwnedPromise<void> final : public OwnedPromiseBase {
  public:
    using OwnedPromiseBase::OwnedPromiseBase;
    OwnedTask<void> get_return_object() noexcept;
    void unhandled_exception() noexcept { m_error = std::current_exception(); }
    void return_void() noexcept {}
    void result() {
        if (m_error) std::rethrow_exception(m_error);
    }

  private:
    std::exception_ptr m_error;
};

}  // namespace owned_detail

template <class T>
class [[nodiscard]] OwnedTask {
  public:
    using promise_type = owned_detail::OwnedPromise<T>;
    using value_type = T;

    OwnedTask() = default;
    explicit OwnedTask(std::coroutine_handle<promise_type> handle) noexcept : m_handle(handle) {}
    OwnedTask(OwnedTask&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    OwnedTask& operator=(OwnedTask&& other) noexcept {
        if (this != &other) {
            release();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    OwnedTask(const OwnedTask&) = delete;
    OwnedTask& operator=(const OwnedTask&) = delete;
    ~OwnedTask() { release(); }

    // Finished, or ended because its owner is gone.
    bool isReady() const noexcept { return !m_handle || m_handle.done() || m_handle.promise().cancelled(); }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::coroutine_handle<promise_type> handle;
            bool await_ready() const noexcept {
                return !handle || handle.done() || handle.promise().cancelled();
            }
            void await_suspend(std::coroutine_handle<> awaiting) { handle.promise().addAwaiter(awaiting); }
            T await_resume() {
                if (!handle || handle.promise().cancelled()) throw OwnerGone{};
                return handle.promise().result();
            }
        };
        return Awaiter{m_handle};
    }

    // Where a plain task is asked for (a hook, a std::function, a caller's own task).
    operator QCoro::Task<T>() && { return plain(std::move(*this)); }

  private:
    static QCoro::Task<T> plain(OwnedTask task) { co_return co_await std::move(task); }

    void release() noexcept {
        if (m_handle && m_handle.promise().releaseFrame()) m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

namespace owned_detail {
template <class T>
OwnedTask<T> OwnedPromise<T>::get_return_object() noexcept {
    return OwnedTask<T>{std::coroutine_handle<OwnedPromise<T>>::from_promise(*this)};
}
inline OwnedTask<void> OwnedPromise<void>::get_return_object() noexcept {
    return OwnedTask<void>{std::coroutine_handle<OwnedPromise<void>>::from_promise(*this)};
}
}  // namespace owned_detail

}  // namespace vk
