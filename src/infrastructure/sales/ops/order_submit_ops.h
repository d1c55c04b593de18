#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Purchase, sale and partner submission, order edits and payment data.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesOrderSubmitOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
