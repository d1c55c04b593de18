#pragma once

// A restartable one-shot timer for search fields: run() cancels what was pending and runs the
// new action once, after the delay, so a burst of keystrokes searches only once, one delay
// after the last key.
#include "core/time/clock.h"

#include <functional>

class QObject;

namespace vk {

class SearchDebouncer {
  public:
    // context: when it is destroyed first, a pending action never runs.
    SearchDebouncer(qint64 delayMs, QObject* context) : m_delayMs(delayMs), m_context(context) {}
    ~SearchDebouncer() { dispose(); }
    SearchDebouncer(const SearchDebouncer&) = delete;
    SearchDebouncer& operator=(const SearchDebouncer&) = delete;

    void run(std::function<void()> action);
    // Cancels the pending action, if any.
    void dispose();
    bool pending() const { return m_pending != 0; }
    qint64 delayMs() const { return m_delayMs; }

  private:
    qint64 m_delayMs;
    QObject* m_context;
    Clock::TimerId m_pending = 0;
};

}  // namespace vk
