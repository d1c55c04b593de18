#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Order attachments and order deletion.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesOrderAttachmentsOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
