#pragma once

#include <atomic>

class QThreadPool;

namespace vk {

// How much real work the program waits on now: exchanges with a peer (an HTTP request through
// any client, a socket to a clock, a scale, a printer or a recorder while it connects or awaits
// an answer) and the jobs running on its worker threads (files written, pictures encoded).
// Nothing in the program decides by it; tests with a fake clock read it to move virtual time at
// the pace of real time while such work runs, so no time-out armed on the clock overtakes an
// answer or a file that a loaded machine is slow to deliver.
class PendingIo {
  public:
    PendingIo() = delete;
    // Counted exchanges, plus the running jobs of Qt's shared pool and of the watched pools.
    static int count();

    // Counts one exchange for as long as it lives.
    class Scope {
      public:
        Scope() { ++counter(); }
        ~Scope() { --counter(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // A pool of the program's own whose running jobs count as well, from now on. The pool lives
    // until the program ends (the pools that come and go count their jobs with a Scope).
    static void watchPool(QThreadPool* pool);

    // HTTP requests handed to the network that their client has not yet heard go out: the
    // network's thread tells it a moment after writing the request, so a peer may already have
    // read it. The answer's time limit starts only then; a test that moves a fake clock past the
    // limit of a request its server holds waits until none is left.
    static int unsent() { return unsentCounter().load(); }

    // Counts one request as unsent for as long as it lives.
    class Unsent {
      public:
        Unsent() { ++unsentCounter(); }
        ~Unsent() { --unsentCounter(); }
        Unsent(const Unsent&) = delete;
        Unsent& operator=(const Unsent&) = delete;
    };

  private:
    static std::atomic<int>& counter() {
        static std::atomic<int> value{0};
        return value;
    }
    static std::atomic<int>& unsentCounter() {
        static std::atomic<int> value{0};
        return value;
    }
};

}  // namespace vk
