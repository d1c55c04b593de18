#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// Employees, payments and payroll rules.
// Entity types are forward-declared here and included by the .cpp, so this header stays light.
class SalesEmployeesOps : public virtual SalesDataSourceCore {
  public:
};

}  // namespace vk
