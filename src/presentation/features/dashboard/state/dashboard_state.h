#pragma once

#include "presentation/features/dashboard/data/dashboard_summary_loader.h"

#include <QString>

#include <optional>

namespace vk {

// What the dashboard shows: the last figures loaded (kept through a reload and a failure),
// whether a load runs, and the last load's error.
struct DashboardState {
    std::optional<DashboardBundle> bundle;
    bool carregando = true;
    std::optional<QString> erro;

    bool operator==(const DashboardState&) const = default;
};

}  // namespace vk
