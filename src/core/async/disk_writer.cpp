#include "core/async/disk_writer.h"

#include "core/io/pending_io.h"

#include <QThreadPool>

namespace vk {

QThreadPool& diskWriterPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        PendingIo::watchPool(p);
        return p;
    }();
    return *pool;
}

}  // namespace vk
