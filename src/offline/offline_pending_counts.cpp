#include "offline/offline_pending_counts.h"

namespace vk {

namespace {
struct Counters {
    OfflinePendingCounts::Counter orders;
    OfflinePendingCounts::Counter payees;
};
Counters& counters() {
    static Counters c;
    return c;
}
}  // namespace

QCoro::Task<int> OfflinePendingCounts::countPendingSync() {
    const Counter counter = counters().orders;
    if (!counter) co_return 0;
    co_return co_await counter();
}

QCoro::Task<int> OfflinePendingCounts::countPendingPagamentoSync() {
    const Counter counter = counters().payees;
    if (!counter) co_return 0;
    co_return co_await counter();
}

void OfflinePendingCounts::setCounters(Counter orders, Counter payees) {
    counters() = Counters{std::move(orders), std::move(payees)};
}

}  // namespace vk
