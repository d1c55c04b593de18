#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What the offline store still has to send: queued purchases and payee records. The composition
// root fills the counters over the program's offline store and hands them to the bell and the
// sign-in's prompt; a missing counter answers 0.
struct OfflinePendingCounts {
    using Counter = std::function<QCoro::Task<int>()>;
    Counter orders;
    Counter payees;
    // What sends them: the program's own data source, so a session that expired or a link
    // that fell while sending is told as anywhere else.
    SalesLocalDataSource* sender = nullptr;

    QCoro::Task<int> countPendingSync() const;
    QCoro::Task<int> countPendingPagamentoSync() const;
};

}  // namespace vk
