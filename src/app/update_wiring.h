#pragma once

#include "services/update/update_hooks.h"

class QWidget;

namespace vk {

class AppContext;

// Connects the self-updater: its version check through a fresh server data source each time,
// its question over the window in front; gives the root view's steps (after the first frame, on
// the return to the foreground, at exit).
UpdateSteps registerUpdater(AppContext& context);

// Called once the event loop has ended: a hand-over the exit step started finishes (with the
// window already hidden) before the process ends, at most as long as the hand-over's own limits.
void finishUpdaterExitStep(QWidget* window);

}  // namespace vk
