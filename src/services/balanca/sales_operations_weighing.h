#pragma once

#include "utils/sales_mobile_special_preferences.h"

#include <qcoro/qcorotask.h>

namespace vk {

// What the order forms ask about the quantity input mode of the trading desk.
class SalesOperationsWeighing {
  public:
    // The mode the trading desk preferences hold now, without loading them.
    static SalesQuantityInputMode effectiveQuantityInputMode();
    // True unless the mode is manual.
    static bool operacoesUsamBalanca();
    // The DVR live preview shows exactly when operations use the scale.
    static bool operacoesExibemPreviewDvr();
    // Loads the preferences first; false in manual mode, else whether the operation's camera
    // profile or the channel settings give a capture channel.
    static QCoro::Task<bool> deveCapturarImagensDvr();
};

}  // namespace vk
