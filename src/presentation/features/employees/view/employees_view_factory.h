#pragma once

#include "presentation/features/employees/view/employees_screen.h"

namespace vk {

class SalesLocalDataSource;
class SalesViewFactories;

// Puts the RH screen into the trading desk as its employees view ("/sales/employees"). The
// details, the menu and the reminder's payment dialog come from `seams` (empty ones do nothing).
void registerEmployeesView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           EmployeesScreenServices seams);

}  // namespace vk
