#pragma once

#include "domain/entities/employee.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the register tab of the RH screen shows.
struct EmployeesState {
    QList<Employee> employees;
    bool isLoading = false;
    // The text of the last failed load.
    std::optional<QString> error;

    bool operator==(const EmployeesState&) const = default;
};

}  // namespace vk
