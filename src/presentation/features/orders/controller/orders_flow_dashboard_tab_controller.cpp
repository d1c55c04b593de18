/*
 * Keeps the chosen period and its purchases, and turns them into flow points on request. start()
 * fills the state with today and the rows at hand, the two setters only change the filter and
 * bounds, and load() has to be called afterwards to fetch that period. computation() reads
 * whatever the state holds then and changes nothing.
 */
#include "presentation/features/orders/controller/orders_flow_dashboard_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/orders_list_rules.h"

#include <QPointer>

namespace vk {

OrdersFlowDashboardTabController::OrdersFlowDashboardTabController(
    OrdersController& orders, std::function<QList<OrderSummary>()> listRows, QObject* parent)
    : StateController<OrdersFlowDashboardTabState>({}, parent),
      m_orders(orders),
      m_listRows(std::move(listRows)) {}

QList<OrderSummary> OrdersFlowDashboardTabController::listPurchases() const {
    QList<OrderSummary> out;
    // The callback may be empty, and calling an empty std::function throws.
    if (!m_listRows) return out;
    for (const OrderSummary& o : m_listRows())
        if (orders_list::isPurchase(o.transactionType)) out.append(o);
    return out;
}

void OrdersFlowDashboardTabController::start() {
    const QDate today = Clock::instance().now().date();
    update([&](OrdersFlowDashboardTabState& s) {
        s.orders = m_listRows ? m_listRows() : QList<OrderSummary>();
        s.start = orders_flow::startOfDay(today);
        s.end = orders_flow::endOfDay(today);
    });
}

OwnedTask<void> OrdersFlowDashboardTabController::load() {
    // Taken before the first wait, so a load started later holds a higher claim when this one
    // resumes.
    const RequestTicket::Number ticket = m_tickets.next();
    update([](OrdersFlowDashboardTabState& s) { s.loading = true; });
    const QDate today = Clock::instance().now().date();
    const QDateTime start = state().start.value_or(orders_flow::startOfDay(today));
    const QDateTime end = state().end.value_or(orders_flow::endOfDay(today));
    QList<OrderSummary> purchases;
    try {
        const QList<OrderSummary> all = co_await m_orders.loadAllOrdersInRange(start, end, 10, 500);
        for (const OrderSummary& o : all)
            if (orders_list::isPurchase(o.transactionType)) purchases.append(o);
    } catch (...) {
        // Any failure ends here, so the caller sees no error, only the rows already listed.
        purchases = listPurchases();
    }
    // A superseded load leaves the loading flag alone too; the newer one clears it.
    if (!m_tickets.isLatest(ticket)) co_return;
    update([&](OrdersFlowDashboardTabState& s) {
        s.orders = purchases;
        s.loading = false;
    });
}

void OrdersFlowDashboardTabController::setQuickFilter(OrdersFilter filter) {
    const auto range = orders_flow::quickFilterRange(filter, Clock::instance().now());
    update([&](OrdersFlowDashboardTabState& s) {
        s.filter = filter;
        // A filter that yields no range keeps the previous bounds.
        if (range) {
            s.start = range->first;
            s.end = range->second;
        }
    });
}

void OrdersFlowDashboardTabController::setCustomRange(const QDate& first, const QDate& last) {
    update([&](OrdersFlowDashboardTabState& s) {
        s.filter = OrdersFilter::customRange;
        s.start = orders_flow::startOfDay(first);
        s.end = orders_flow::endOfDay(last);
    });
}

orders_flow::FlowComputation OrdersFlowDashboardTabController::computation() const {
    // With nothing in the state, the list's current rows are counted instead.
    const QList<OrderSummary> source = state().orders.isEmpty() && m_listRows ? m_listRows() : state().orders;
    return orders_flow::buildFlowPoints(source, state().filter, state().start, state().end,
                                        Clock::instance().now());
}

}  // namespace vk
