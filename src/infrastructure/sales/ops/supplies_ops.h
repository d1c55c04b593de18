#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Supplies, supply stock and expenses.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesSuppliesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
