#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the offline store still has to send: queued purchases and payee records. The composition
// root fills the counters over the program's offline store and hands them to the bell and the
// sign-in's prompt; a missing counter answers 0.
struct OfflinePendingCounts {
    using Counter = std::function<QCoro::Task<int>()>;
    Counter orders;
    Counter payees;

    QCoro::Task<int> countPendingSync() const;
    QCoro::Task<int> countPendingPagamentoSync() const;
};

}  // namespace vk
