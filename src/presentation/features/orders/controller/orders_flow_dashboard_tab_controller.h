#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/orders_flow_dashboard_tab_state.h"
#include "presentation/features/orders/utils/orders_flow_rules.h"

#include <QDate>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersController;

// The flow tab's logic: the period choices, the load of the period's purchases (at most ten
// pages of 500) with the list tab's rows as the fallback, and the bucketing of what it has.
// Loads may overlap (the chips stay usable): only the newest one publishes.
class OrdersFlowDashboardTabController : public StateController<OrdersFlowDashboardTabState> {
    Q_OBJECT
  public:
    OrdersFlowDashboardTabController(OrdersController& orders, std::function<QList<OrderSummary>()> listRows,
                                     QObject* parent = nullptr);

    // Today's whole day, counted first over the list tab's rows.
    void start();
    OwnedTask<void> load();
    void setQuickFilter(OrdersFilter filter);
    void setCustomRange(const QDate& first, const QDate& last);
    orders_flow::FlowComputation computation() const;

  private:
    QList<OrderSummary> listPurchases() const;

    OrdersController& m_orders;
    std::function<QList<OrderSummary>()> m_listRows;
    RequestTicket m_tickets;
};

}  // namespace vk
