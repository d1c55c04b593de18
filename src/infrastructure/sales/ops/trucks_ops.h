#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Trucks, plates and vehicle price tables.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesTrucksOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
