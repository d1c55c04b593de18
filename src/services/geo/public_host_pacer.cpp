#include "services/geo/public_host_pacer.h"

#include "core/time/clock.h"

#include <algorithm>

namespace vk {

PublicHostPacer& PublicHostPacer::instance() {
    static PublicHostPacer pacer;
    return pacer;
}

QCoro::Task<void> PublicHostPacer::awaitTurn(QString host) {
    Clock& clock = Clock::instance();
    const QString key = host.toLower();
    const qint64 now = clock.monotonicMs();
    const qint64 turn = std::max(now, m_nextFreeMs.value(key, now));
    m_nextFreeMs.insert(key, turn + kIntervalMs);
    if (turn > now) co_await clock.sleep(turn - now);
}

}  // namespace vk
