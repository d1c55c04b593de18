#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Order pages, lists and order analytics.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesOrderPagesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
