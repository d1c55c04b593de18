#pragma once

#include "core/time/clock.h"

#include <QPointer>

#include <map>

namespace vk::test {

// Virtual time: nothing fires until advance() moves the clock past it. Installs itself as the
// process-wide clock for its lifetime.
class FakeClock : public Clock {
  public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    ~FakeClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsedMs; }
    TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward, firing due timers in order (and those they schedule within the span).
    // Queued Qt events are processed between timers so coroutines can move on.
    void advance(qint64 ms);
    int pendingTimers() const { return static_cast<int>(m_timers.size()); }
    // Whether a timer is due exactly that long from now: a test waits on it to know that the
    // wait it is about to step through has started, not some other timer (a request's limit).
    bool hasTimerDueIn(qint64 ms) const { return timersDueIn(ms) > 0; }
    // How many timers are due exactly that long from now (several waits started together).
    int timersDueIn(qint64 ms) const {
        int count = 0;
        for (const auto& [key, entry] : m_timers)
            if (entry.due - m_elapsedMs == ms) ++count;
        return count;
    }

  private:
    struct Entry {
        qint64 due;
        TimerId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    TimerId m_next = 1;
    std::map<std::pair<qint64, TimerId>, Entry> m_timers;
};

}  // namespace vk::test
