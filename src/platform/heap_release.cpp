/*
 * Trims the C library's heap and debounces that work: settle() starts a single-shot timer whose
 * time-out runs the stored release function.
 */
#include "platform/heap_release.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vk {

void releaseFreedHeapMemory() {
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

void useOneHeapArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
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
    // Starting a running timer restarts it: calls at 0 and 1500 ms with quietMs 2000 give one
    // release, at 3500.
    m_timer.start();
}

}  // namespace vk
