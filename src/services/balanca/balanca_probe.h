#pragma once

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <optional>
#include <utility>

namespace vk::balanca_detail {

// The end of one probe: set once (later results are ignored), awaited once. The waiting
// coroutine resumes from the event loop, never inside the socket or port handler that ended
// the probe, so that handler can return before its object is closed and freed.
template <typename T>
class ProbeOutcome : public QObject {
  public:
    bool isDone() const { return m_done; }

    void finish(std::optional<T> result) {
        if (m_done) return;
        m_done = true;
        m_result = std::move(result);
        if (m_waiter) resumeLater();
    }

    auto operator co_await() {
        struct Awaiter {
            ProbeOutcome* self;
            bool await_ready() const noexcept { return self->m_done; }
            void await_suspend(std::coroutine_handle<> h) { self->m_waiter = h; }
            std::optional<T> await_resume() { return std::move(self->m_result); }
        };
        return Awaiter{this};
    }

  private:
    void resumeLater() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                auto h = std::exchange(m_waiter, {});
                if (h) h.resume();
            },
            Qt::QueuedConnection);
    }

    bool m_done = false;
    std::optional<T> m_result;
    std::coroutine_handle<> m_waiter;
};

}  // namespace vk::balanca_detail
