#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Vehicle weighing tickets and drivers.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesVehicleTicketsOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
