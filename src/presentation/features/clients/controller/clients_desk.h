#pragma once

#include "core/async/owned_task.h"

#include <QString>

namespace vk {

// What the client register tells the trading desk it sits in, when it sits in one (the desk's
// trading state implements it): the desk's data to load again after a change of the register,
// and a client's price table assigned. The register so names no part of the desk.
class ClientsDesk {
  public:
    virtual ~ClientsDesk() = default;
    virtual OwnedTask<void> loadInitialData(bool force) = 0;
    virtual void updateInMemoryAssignment(const QString& counterparty, const QString& tableName) = 0;
};

}  // namespace vk
