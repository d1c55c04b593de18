#pragma once

#include "presentation/shell/root_view.h"

namespace vk {

class AppContext;

// The main window's services from the context: its receipt-code capture, the updater's steps
// and the session's background work (the context's time-clock import).
RootView::Services rootViewServices(AppContext& context, UpdateSteps updateSteps = {});

}  // namespace vk
