#include "platform/heap_release.h"

#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vk {

void releaseFreedHeapMemory() {
#if defined(__GLIBC__)
    // A thread of its own that ends with the walk: a pool thread would stay for half a minute
    // after it, with the allocator's arena it takes for itself, on a desk otherwise at rest.
    std::thread([] { malloc_trim(0); }).detach();
#endif
}

HeapRelease::HeapRelease(int quietMs, std::function<void()> release, QObject* parent)
    : QObject(parent), m_release(std::move(release)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(quietMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_release) m_release();
    });
}

void HeapRelease::settle() {
    m_timer.start();
}

}  // namespace vk
