#pragma once

#include <qcoro/qcorotask.h>

namespace vk {

// The desktop window manager's view of the main window. Each step may throw.
class WindowControl {
  public:
    virtual ~WindowControl() = default;
    virtual QCoro::Task<void> ensureInitialized() = 0;
    virtual QCoro::Task<void> setFullScreen(bool on) = 0;
    virtual QCoro::Task<void> show() = 0;
    virtual QCoro::Task<void> restore() = 0;
    virtual QCoro::Task<void> focus() = 0;
    virtual QCoro::Task<void> maximize() = 0;
};

}  // namespace vk
