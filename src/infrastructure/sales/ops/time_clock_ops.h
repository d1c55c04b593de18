#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Time-clock records and devices.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesTimeClockOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
