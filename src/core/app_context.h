#pragma once

#include <memory>

namespace vk {

class Clock;
class SecureStorage;
class SystemCommands;
class NativeChannel;
class WindowControl;

// The composition root: owns or points at the shared instances the screens and services use.
// Only main and the tests wire real or fake parts into it; everything else receives what it
// needs through its constructor.
class AppContext {
  public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Clock& clock() const;
    SecureStorage& secureStorage() const;
    SystemCommands& systemCommands() const;
    NativeChannel& nativeChannel() const;
    WindowControl* windowControl() const { return m_window; }

    // The window control belongs to the UI; it is set once the main window exists.
    void setWindowControl(WindowControl* window) { m_window = window; }

    static AppContext& instance();

  private:
    WindowControl* m_window = nullptr;
};

}  // namespace vk
