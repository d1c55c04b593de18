#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Weigher station operations.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesWeigherOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
