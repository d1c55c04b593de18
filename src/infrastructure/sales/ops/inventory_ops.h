#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Inventory, stock and production.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesInventoryOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
