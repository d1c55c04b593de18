#pragma once

#include <qcoro/qcorotask.h>

namespace vk {

class NativeChannel;
class WindowControl;

// Asks the native host to bring the window forward ("bringToFront" on the channel
// "varkendal/background_scanner"); without it, shows, restores and focuses the window
// through the window control. Never fails to its caller.
QCoro::Task<void> bringVarkendalWindowToFront(NativeChannel& channel, WindowControl* window);

// Full screen off, show, focus, maximise, each awaited.
QCoro::Task<void> configureDesktopWindow(WindowControl& window);

}  // namespace vk
