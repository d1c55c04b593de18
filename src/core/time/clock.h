#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>

#include <qcoro/qcorotask.h>

class QTimer;

namespace vk {

// Every time read, wait and timer of the program goes through one Clock, so tests can advance
// virtual time instead of sleeping through 8-second limits and 300-second grants.
class Clock {
  public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    // Wall-clock time, local.
    virtual QDateTime now() const = 0;
    // Milliseconds of a steady clock, for windows and rate limits.
    virtual qint64 monotonicMs() const = 0;

    // Runs fn once after delayMs on the UI thread. When context is given and is destroyed
    // first, fn never runs.
    virtual TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // Suspends the calling coroutine for ms milliseconds.
    QCoro::Task<void> sleep(qint64 ms);

    // The process-wide clock (the system clock unless a test put its own).
    static Clock& instance();
    static void setInstance(Clock* clock);  // nullptr restores the system clock
};

// A repeating timer on top of a Clock. Stops when destroyed.
class ClockTicker {
  public:
    ClockTicker() = default;
    ~ClockTicker() { stop(); }
    ClockTicker(const ClockTicker&) = delete;
    ClockTicker& operator=(const ClockTicker&) = delete;

    void start(Clock& clock, qint64 intervalMs, std::function<void()> fn);
    void stop();
    bool isActive() const { return m_clock != nullptr; }

  private:
    void arm();

    Clock* m_clock = nullptr;
    qint64 m_interval = 0;
    std::function<void()> m_fn;
    Clock::TimerId m_id = 0;
};

// The wall clock and the event loop's timers. Its timers belong to the application object: they
// are dropped when it goes (a timer is stopped only on a thread that still has its event loop),
// and nothing is scheduled after that.
class SystemClock final : public QObject, public Clock {
  public:
    SystemClock();
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // The application object is going: every timer goes now, and none is started after.
    void dropTimersForApplicationEnd();

  private:
    TimerId m_next = 1;
    QHash<TimerId, QTimer*> m_timers;
    bool m_applicationGone = false;
};

}  // namespace vk
