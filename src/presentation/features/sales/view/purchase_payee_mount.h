#pragma once

namespace vk {

class PurchasePaymentPreselection;
class PurchaseSection;

// Puts the payee pieces into the purchase tab: the payee buttons in its payee row and the banner
// of the chosen payee in its banner place, fed by the supplier the desk has chosen. The
// pre-selection lives as long as the tab and is returned for the finalize flow.
PurchasePaymentPreselection& mountPurchasePayee(PurchaseSection& section);

}  // namespace vk
