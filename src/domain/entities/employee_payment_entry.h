#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

// One payment made to an employee, as the payroll and finance screens list them.
struct EmployeePaymentEntry {
    QString employeeCode;
    QString employeeName;
    QString transaction;
    double amount = 0.0;
    QString paymentMethod;
    QString paymentId;
    // Who recorded it.
    QString user;
    std::optional<QDateTime> date;
    std::optional<QDateTime> paymentDate;

    bool operator==(const EmployeePaymentEntry&) const = default;
};

}  // namespace vk
