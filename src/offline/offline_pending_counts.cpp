/*
 * Runs the counter for orders or for payees and answers 0 when that counter is empty.
 */
#include "offline/offline_pending_counts.h"

namespace vk {

namespace offline_pending_counts_detail {
// The counter is a by-value copy kept in the coroutine frame, so the task does not need the struct
// to stay alive.
QCoro::Task<int> countWith(OfflinePendingCounts::Counter counter) {
    if (!counter) co_return 0;
    co_return co_await counter();
}
}  // namespace offline_pending_counts_detail

QCoro::Task<int> OfflinePendingCounts::countPendingSync() const {
    return offline_pending_counts_detail::countWith(orders);
}

QCoro::Task<int> OfflinePendingCounts::countPendingPagamentoSync() const {
    return offline_pending_counts_detail::countWith(payees);
}

}  // namespace vk
