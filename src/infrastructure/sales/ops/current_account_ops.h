#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Client current account and credit.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesCurrentAccountOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
