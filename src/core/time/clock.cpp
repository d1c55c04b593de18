/*
 * Supplies the current clock, a coroutine sleep, a repeating ticker and the Qt-based system clock.
 * Sleep and ticker are both built on Clock::schedule, so they follow whichever clock they are
 * given. SystemClock keeps a table from id to single-shot QTimer, which firing, cancelling and the
 * end of the application all have to keep in step.
 */
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace vk {

namespace clock_detail {
Clock* g_override = nullptr;
// Lets the post routine, a plain function without arguments, reach the clock.
SystemClock* g_system = nullptr;

// Run by the application object as it goes.
void dropSystemTimers() {
    if (g_system) g_system->dropTimersForApplicationEnd();
}

// Zero or negative waits go on without suspending; others resume from inside the clock's callback.
struct SleepAwaiter {
    Clock* clock;
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h) {
        clock->schedule(ms, nullptr, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
}  // namespace clock_detail

QCoro::Task<void> Clock::sleep(qint64 ms) {
    clock_detail::SleepAwaiter wait{this, ms};
    co_await wait;
}

Clock& Clock::instance() {
    static SystemClock system;
    return clock_detail::g_override ? *clock_detail::g_override : system;
}

void Clock::setInstance(Clock* clock) {
    // The pointer is borrowed, so the clock must outlive its use here.
    clock_detail::g_override = clock;
}

void ClockTicker::start(Clock& clock, qint64 intervalMs, std::function<void()> fn) {
    // Cancels the pending tick, so a restart never leaves two running.
    stop();
    m_clock = &clock;
    m_interval = intervalMs;
    m_fn = std::move(fn);
    arm();
}

void ClockTicker::stop() {
    if (m_clock && m_id) m_clock->cancel(m_id);
    m_clock = nullptr;
    m_id = 0;
}

void ClockTicker::arm() {
    m_id = m_clock->schedule(m_interval, nullptr, [this] {
        m_id = 0;
        arm();
        // fn may stop or restart the ticker; arming first keeps a plain tick periodic.
        auto fn = m_fn;
        // Runs a copy, because fn may call start and replace m_fn while it is running; no member
        // is touched afterwards.
        fn();
    });
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const {
    // Counts from the first call, so only differences between readings carry meaning.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

SystemClock::SystemClock() {
    clock_detail::g_system = this;
    qAddPostRoutine(&clock_detail::dropSystemTimers);
}

void SystemClock::dropTimersForApplicationEnd() {
    m_applicationGone = true;
    // Emptied before the timers are deleted, so a later cancel finds no dangling pointer.
    m_timers.clear();
    // Also those fired and waiting for their deferred deletion, which no event loop runs now.
    qDeleteAll(findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
}

Clock::TimerId SystemClock::schedule(qint64 delayMs, QObject* context, std::function<void()> fn) {
    // After the application object nothing would fire it, and its timer could not be stopped.
    if (m_applicationGone || !QCoreApplication::instance()) return 0;
    const TimerId id = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<QObject> guard(context);
    // A null guard alone could not tell "no context given" from "context destroyed".
    const bool hasContext = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, this, [this, id, timer, guard, hasContext, fn = std::move(fn)] {
        // Forgotten before fn runs, so cancelling its own id there does nothing. The timer is
        // still emitting, hence deleteLater.
        m_timers.remove(id);
        timer->deleteLater();
        if (hasContext && !guard) return;
        fn();
    });
    m_timers.insert(id, timer);
    // QTimer takes an int: negative delays become 0, longer ones stop at about 24.8 days.
    timer->start(static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void SystemClock::cancel(TimerId id) {
    // take gives null for 0 and for ids already fired or cancelled, so repeated calls are
    // harmless.
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

}  // namespace vk
