#pragma once

namespace vk {

class AppContext;

// The weigher station's load arrival and exit tab, over the shared data source, the trading
// controller's catalogue and client names, and the signed-in user's login and rights.
void registerLoadDispatchTab(AppContext& context);

}  // namespace vk
