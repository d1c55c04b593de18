#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace vk::test {

// Holds every thread of a pool (the shared one unless told) busy until it goes: work handed to
// the pool meanwhile waits in its queue. A test shows with it that something runs on a worker:
// while the pool is held, the work has not been done here instead.
class BusyPool {
  public:
    explicit BusyPool(QThreadPool* pool = QThreadPool::globalInstance())
        : m_pool(pool), m_threads(pool->maxThreadCount()) {
        for (int i = 0; i < m_threads; ++i)
            m_pool->start([this] {
                m_started.release();
                m_free.acquire();
                m_done.release();
            });
        m_started.acquire(m_threads);
    }
    // Waits until every held thread is back to the pool's queue.
    ~BusyPool() {
        release();
        m_done.acquire(m_threads);
    }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

    // Lets the pool's threads go back to their queue.
    void release() {
        if (m_released) return;
        m_released = true;
        m_free.release(m_threads);
    }

  private:
    QThreadPool* m_pool;
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_free;
    QSemaphore m_done;
    bool m_released = false;
};

}  // namespace vk::test
