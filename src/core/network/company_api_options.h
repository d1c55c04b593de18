#pragma once

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// Where a client of the company server's API sends its requests and where it asks for this
// workstation's machine id. An empty field is the workstation's own: the API address of the
// configuration, resolveMachineId. The owner that builds the client hands them over; a test
// hands its fake server and a machine id of its own.
struct CompanyApiOptions {
    QString baseUrl;
    std::function<QCoro::Task<QString>()> machineId;
};

}  // namespace vk
