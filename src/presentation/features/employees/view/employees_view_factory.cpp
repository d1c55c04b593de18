/*
 * Registers the function that builds a new EmployeesScreen whenever the employees view is asked
 * for.
 */
#include "presentation/features/employees/view/employees_view_factory.h"

#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerEmployeesView(SalesViewFactories& views, SalesLocalDataSource& dataSource,
                           EmployeesScreenServices seams) {
    // Captured as a pointer, so the data source must outlive the registered factory.
    SalesLocalDataSource* ds = &dataSource;
    views.setViewFactory(SalesView::employees, [ds, seams](const SalesViewContext& view) -> QWidget* {
        // Copied per screen: the captured seams stay unchanged for the next one.
        EmployeesScreenServices services = seams;
        services.embedded = view.shell != nullptr;
        services.location = view.match.location;
        return new EmployeesScreen(*ds, std::move(services));
    });
}

}  // namespace vk
