#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Payment lookup and confirmation at the cashier.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesCashierPaymentOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
