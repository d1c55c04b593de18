#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the frame needs of the self-updater: the server-offline mark the connection callbacks
// set, and the steps the root view runs (after the first frame, on return to the foreground,
// after a login, before the process ends). Until the updater fills the steps they do nothing.
class UpdateHooks {
  public:
    UpdateHooks() = delete;
    using Step = std::function<void()>;
    using ExitStep = std::function<QCoro::Task<void>()>;

    static void setServerOffline(bool offline);
    static bool serverOffline();

    static void setInitialize(Step step);
    static void setBackgroundCheck(Step step);
    static void setAfterLogin(Step step);
    static void setExitStep(ExitStep step);

    static void initialize();
    static void backgroundCheck();
    static void afterLogin();
    // Runs the exit step; nothing when there is none. Errors are swallowed.
    static QCoro::Task<void> handleAppExit();

    static void resetForTests();
};

}  // namespace vk
