#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Payees, bank accounts, PIX keys, documents, saved PIX data and registration policy.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesPayeesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
