#pragma once

// The free public geocoders allow one request a second from each user. Every request to such
// a host waits for its turn here, in the order asked, so a burst of questions is spread out
// instead of refused. One book for the whole program: the pin picker's searches and the
// address form's searches share each host's second.
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class Clock;

class PublicHostPacer {
  public:
    static constexpr qint64 kIntervalMs = 1000;

    // The process-wide pacer.
    static PublicHostPacer& instance();

    // "scheme://host:port" of an address, the key a host's turns are booked under.
    static QString hostKey(const QString& url);

    // Returns when a request to the host of url may be sent: at once when it was not asked in
    // the last intervalMs, else at its next free turn. Reserves that turn. intervalMs <= 0
    // waits for nothing.
    QCoro::Task<void> awaitTurn(QString url, qint64 intervalMs = kIntervalMs);

    // Forgets every host's last turn.
    void reset() { m_turns.clear(); }

  private:
    struct Turn {
        const Clock* clock = nullptr;
        qint64 nextFreeMs = 0;  // on that clock's monotonic milliseconds
    };
    QHash<QString, Turn> m_turns;
};

}  // namespace vk
