#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Price tables and their assignment.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesPriceTablesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
