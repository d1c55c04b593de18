#pragma once

#include "presentation/features/sales/view/balanceiro_section.h"

namespace vk {

class AppContext;

// The driver's load-exit term, signed over whichever window is in front.
TermoCargaSaidaLauncher loadExitTermLauncher(AppContext& context);
// The weigher station's load arrival and exit tab, over the shared data source, the trading
// controller's catalogue and client names, and the signed-in user's login and rights.
BalanceiroSection::LoadTabFactory loadDispatchTab(AppContext& context);

}  // namespace vk
