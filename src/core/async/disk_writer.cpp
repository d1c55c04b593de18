#include "core/async/disk_writer.h"

#include "core/io/pending_io.h"

#include <QThreadPool>

namespace vk {

QThreadPool& diskWriterPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // One thread keeps the writes in the order they were asked for; it ends 3 s after the
        // last one, as the shared pool's do, and the next write starts it again.
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(3000);
        PendingIo::watchPool(p);
        return p;
    }();
    return *pool;
}

}  // namespace vk
