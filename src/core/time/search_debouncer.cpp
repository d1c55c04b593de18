/*
 * Keeps at most one Clock timer waiting; m_pending holds its id, and zero means nothing waits.
 */
#include "core/time/search_debouncer.h"

namespace vk {

void SearchDebouncer::run(std::function<void()> action) {
    dispose();
    m_pending = Clock::instance().schedule(m_delayMs, m_context, [this, action = std::move(action)] {
        // Cleared before the action, so that it may itself call run().
        m_pending = 0;
        action();
    });
}

void SearchDebouncer::dispose() {
    if (m_pending == 0) return;
    Clock::instance().cancel(m_pending);
    m_pending = 0;
}

}  // namespace vk
