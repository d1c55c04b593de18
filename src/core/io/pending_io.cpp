#include "core/io/pending_io.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <vector>

namespace vk {

namespace pending_io_detail {

struct WatchedPools {
    QMutex lock;
    std::vector<QThreadPool*> pools;
};

WatchedPools& watched() {
    static WatchedPools* value = new WatchedPools;  // read until the very end of the program
    return *value;
}

}  // namespace pending_io_detail

int PendingIo::count() {
    // A job on a pool is the program waiting on work as real as an answer on the wire: a file
    // written, a photo encoded. Its result reaches the UI thread by a queued event, so the count
    // may drop one event before the result is seen; that moment is shorter than any time limit.
    int total = counter().load() + QThreadPool::globalInstance()->activeThreadCount();
    pending_io_detail::WatchedPools& w = pending_io_detail::watched();
    const QMutexLocker locker(&w.lock);
    for (QThreadPool* pool : w.pools) total += pool->activeThreadCount();
    return total;
}

void PendingIo::watchPool(QThreadPool* pool) {
    if (!pool) return;
    pending_io_detail::WatchedPools& w = pending_io_detail::watched();
    const QMutexLocker locker(&w.lock);
    w.pools.push_back(pool);
}

}  // namespace vk
