#pragma once

#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vk {

// The "Fluxo de Pedidos" tab: its own period (independent of the list tab's) and the purchases
// it read for it.
struct OrdersFlowDashboardTabState {
    bool loading = false;
    QList<OrderSummary> orders;
    OrdersFilter filter = OrdersFilter::today;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool operator==(const OrdersFlowDashboardTabState&) const = default;
};

}  // namespace vk
