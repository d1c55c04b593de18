#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the offline store still has to send: queued purchases and payee records. The offline
// module puts its counters here; until then both answer 0.
class OfflinePendingCounts {
  public:
    OfflinePendingCounts() = delete;
    using Counter = std::function<QCoro::Task<int>()>;

    static QCoro::Task<int> countPendingSync();
    static QCoro::Task<int> countPendingPagamentoSync();
    static void setCounters(Counter orders, Counter payees);
    static void resetForTests() { setCounters({}, {}); }
};

}  // namespace vk
