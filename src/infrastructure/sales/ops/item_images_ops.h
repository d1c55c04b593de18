#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Order-item images and verification terms.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesItemImagesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
