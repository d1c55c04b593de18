/*
 * Keeps virtual time as milliseconds past a fixed start, with timers in a map sorted by due time,
 * then id. schedule() only files an entry; advance() fires it. Between callbacks Qt events run, so
 * resumed work can add timers that still fall within the same span.
 */
#include "support/fake_clock.h"

#include <QCoreApplication>

namespace vk::test {

FakeClock::FakeClock(QDateTime start) : m_start(std::move(start)) {
    Clock::setInstance(this);
}
FakeClock::~FakeClock() {
    Clock::setInstance(nullptr);
}

QDateTime FakeClock::now() const {
    return m_start.addMSecs(m_elapsedMs);
}

Clock::TimerId FakeClock::schedule(qint64 delayMs, QObject* context, std::function<void()> fn) {
    const TimerId id = m_next++;
    const qint64 due = m_elapsedMs + std::max<qint64>(0, delayMs);
    m_timers.emplace(std::make_pair(due, id), Entry{due, id, context, context != nullptr, std::move(fn)});
    return id;
}

void FakeClock::cancel(TimerId id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.id == id) {
            m_timers.erase(it);
            return;
        }
    }
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = m_elapsedMs + ms;
    QCoreApplication::processEvents();
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        Entry entry = std::move(m_timers.begin()->second);
        // Removed before its callback runs, so the callback may schedule or cancel timers freely.
        m_timers.erase(m_timers.begin());
        m_elapsedMs = entry.due;
        // A timer whose context object has been destroyed is dropped silently; one scheduled
        // without a context still fires.
        if (!entry.hasContext || entry.context) entry.fn();
        QCoreApplication::processEvents();
    }
    m_elapsedMs = target;
    QCoreApplication::processEvents();
}

}  // namespace vk::test
