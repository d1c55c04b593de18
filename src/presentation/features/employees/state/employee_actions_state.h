#pragma once

namespace vk {

// The writes started from an employee's details or menu that are still running.
struct EmployeeActionsState {
    bool salvandoStatus = false;
    bool desligando = false;

    bool operator==(const EmployeeActionsState&) const = default;
};

}  // namespace vk
