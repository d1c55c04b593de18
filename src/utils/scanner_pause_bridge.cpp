#include "utils/scanner_pause_bridge.h"

namespace vk {

namespace scanner_pause_bridge_detail {

ScannerPauseBridge::Listener& listener() {
    static ScannerPauseBridge::Listener current;
    return current;
}

}  // namespace scanner_pause_bridge_detail

void ScannerPauseBridge::setListener(Listener listener) {
    scanner_pause_bridge_detail::listener() = std::move(listener);
}

bool ScannerPauseBridge::hasListener() {
    return static_cast<bool>(scanner_pause_bridge_detail::listener());
}

void ScannerPauseBridge::notify(bool paused) {
    // A copy, so a listener that replaces itself while running stays alive.
    const Listener current = scanner_pause_bridge_detail::listener();
    if (current) current(paused);
}

}  // namespace vk
