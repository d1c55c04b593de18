#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The self-updater's steps the root view runs: after the first frame, on return to the
// foreground and before the process ends. Filled where the window is built;
// an empty step does nothing.
struct UpdateSteps {
    using Step = std::function<void()>;
    using ExitStep = std::function<QCoro::Task<void>()>;

    Step initialize;
    Step backgroundCheck;
    ExitStep exitStep;

    // Each runs its step, if any, and swallows its errors.
    void runInitialize() const;
    void runBackgroundCheck() const;
    QCoro::Task<void> handleAppExit() const;
};

// The server-offline mark the connection callbacks set and the updater's automatic check reads.
class UpdateHooks {
  public:
    UpdateHooks() = delete;

    static void setServerOffline(bool offline);
    static bool serverOffline();

    static void resetForTests();
};

}  // namespace vk
