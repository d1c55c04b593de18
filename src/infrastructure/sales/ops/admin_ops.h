#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Version check, audit log, the logged-in company and authenticated image downloads.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesAdminOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
