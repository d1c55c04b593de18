#pragma once

#include "presentation/features/sales/state/purchase_form_state.h"

namespace vk {

// The sale entry form remembers what the purchase form does (the chosen material and the line
// being edited) and hands a line over in the same shape.
using SaleFormState = PurchaseFormState;
using SaleLineSubmission = PurchaseLineSubmission;

}  // namespace vk
