#pragma once

// The free public geocoders allow one request a second from each user. Every request to such
// a host waits for its turn here, in the order asked, so a burst of questions is spread out
// instead of refused.
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class PublicHostPacer {
  public:
    static constexpr qint64 kIntervalMs = 1000;

    // The process-wide pacer.
    static PublicHostPacer& instance();

    // Returns when a request to host may be sent: at once when the host was not asked in the
    // last second, else at its next free second. Reserves that turn.
    QCoro::Task<void> awaitTurn(QString host);

    // Forgets every host's last turn.
    void reset() { m_nextFreeMs.clear(); }

  private:
    QHash<QString, qint64> m_nextFreeMs;  // on the clock's monotonic milliseconds
};

}  // namespace vk
