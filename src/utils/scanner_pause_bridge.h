#pragma once

#include <functional>

namespace vk {

// Carries the scanners' pause flag to the background hook of the window runner: the hook
// installs one listener; whoever changes the flag notifies it.
class ScannerPauseBridge {
  public:
    ScannerPauseBridge() = delete;
    using Listener = std::function<void(bool paused)>;

    static void setListener(Listener listener);
    static bool hasListener();
    // Calls the listener with the value when one is installed; otherwise nothing.
    static void notify(bool paused);
    static void resetForTests() { setListener({}); }
};

}  // namespace vk
