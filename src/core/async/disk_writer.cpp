#include "core/async/disk_writer.h"

#include "core/io/pending_io.h"

#include <QThreadPool>

namespace vk {

QThreadPool& diskWriterPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        // The thread ends once the writes have been idle a while (a desk at rest writes
        // nothing) and comes back with the next one; one thread keeps them in order.
        p->setExpiryTimeout(5000);
        PendingIo::watchPool(p);
        return p;
    }();
    return *pool;
}

}  // namespace vk
