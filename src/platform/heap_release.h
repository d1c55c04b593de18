#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace vk {

// Hands the pages the C library's allocator keeps free back to the system. Building a page and
// dropping the previous one frees megabytes that the allocator would otherwise hold for the
// rest of the day. It runs on a pool thread: on a heap of some hundred megabytes (a long list
// loaded) the allocator's walk takes a tenth of a second, which the screen should not wait for.
// Nothing where the allocator offers no way to do it.
void releaseFreedHeapMemory();

// Makes every thread allocate from the one heap arena of the C library. A thread otherwise
// gets an arena of its own on its first allocation, which keeps its freed pages for the rest of
// the day: the network, the pool and the writer threads of a desk at rest each held one. Called
// first thing in the process, before any thread. Nothing where the allocator has no such knob.
void useOneHeapArena();

// Releases once things have settled: quietMs after the last settle() call, so that a run of
// page changes costs one release.
class HeapRelease : public QObject {
  public:
    explicit HeapRelease(int quietMs = 2000, std::function<void()> release = &releaseFreedHeapMemory,
                         QObject* parent = nullptr);

    void settle();

  private:
    QTimer m_timer;
    std::function<void()> m_release;
};

}  // namespace vk
