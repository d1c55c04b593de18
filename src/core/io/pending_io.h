#pragma once

#include <atomic>

namespace vk {

// How many exchanges with a peer (an HTTP request, a printer's socket) wait on the network now.
// Nothing in the program decides by it; tests with a fake clock read it to move virtual time
// at the pace of real time while an answer is on its way over loopback, so no time-out armed on
// the clock overtakes it.
class PendingIo {
  public:
    PendingIo() = delete;
    static int count() { return counter().load(); }

    // Counts one exchange for as long as it lives.
    class Scope {
      public:
        Scope() { ++counter(); }
        ~Scope() { --counter(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

  private:
    static std::atomic<int>& counter() {
        static std::atomic<int> value{0};
        return value;
    }
};

}  // namespace vk
