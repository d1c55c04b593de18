#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Cash desk sessions, movements and receivables.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesCashOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
