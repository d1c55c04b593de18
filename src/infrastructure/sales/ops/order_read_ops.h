#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Reading one order: header, lines, payment data, authentication code, financial status.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesOrderReadOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
