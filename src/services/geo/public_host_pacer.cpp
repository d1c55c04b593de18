/*
 * Spaces out requests to one host by booking each caller the next free slot, then sleeping until
 * it comes.
 */
#include "services/geo/public_host_pacer.h"

#include "core/time/clock.h"

#include <QUrl>

#include <algorithm>

namespace vk {

PublicHostPacer& PublicHostPacer::instance() {
    static PublicHostPacer pacer;
    return pacer;
}

QString PublicHostPacer::hostKey(const QString& url) {
    const QUrl parsed(url);
    return parsed.scheme().toLower() + QStringLiteral("://") + parsed.host().toLower() + QLatin1Char(':') +
           QString::number(parsed.port(-1));
}

QCoro::Task<void> PublicHostPacer::awaitTurn(QString url, qint64 intervalMs) {
    if (intervalMs <= 0) co_return;
    Clock& clock = Clock::instance();
    const qint64 now = clock.monotonicMs();
    Turn& turn = m_turns[hostKey(url)];
    // A turn booked on another clock (a test's fake one) says nothing about this one.
    const qint64 start = turn.clock == &clock ? std::max(now, turn.nextFreeMs) : now;
    turn.clock = &clock;
    // Booked before the sleep suspends, so a caller arriving meanwhile queues behind it: three
    // calls at 5000 with 1000 ms start at 5000, 6000 and 7000.
    turn.nextFreeMs = start + intervalMs;
    if (start > now) co_await clock.sleep(start - now);
}

}  // namespace vk
