#pragma once

#include "platform/print_service.h"
#include "utils/coupon_shared.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the special-functions settings screen shows: its own copy of the desk preferences and
// the weigher's ticket preferences, and the printers found.
struct SalesSpecialFunctionsSettingsState {
    bool loading = true;
    bool animationSound = true;
    bool finalizeChecklist = false;
    int decimalPlaces = 2;
    SalesQuantityInputMode quantityInputMode = SalesQuantityInputMode::manual;
    // The field style the "Balança" page shows (taken again whenever the mode changes).
    SalesManualAndScaleEntryStyle entryStyle = SalesManualAndScaleEntryStyle::focusLiveScale;
    QList<PrinterInfo> printers;
    std::optional<QString> balanceiroPrinterId;
    CouponFormat balanceiroFormat = CouponFormat::mm58;
    bool balanceiroUsaDvr = true;
    bool loadingPrinters = false;
    // The "Balança" page's photo channels and the active DVR's name (none when no DVR is active).
    bool loadingChannels = true;
    std::optional<int> canalPainel;
    std::optional<int> canalPlataforma;
    std::optional<QString> activeDvrName;

    bool operator==(const SalesSpecialFunctionsSettingsState&) const = default;
};

}  // namespace vk
