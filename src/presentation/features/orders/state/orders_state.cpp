/*
 * Copies out of the orders state the values that decide which rows are shown, and gives the two
 * filters their text forms. An OrdersNarrowing is a plain snapshot compared by equality, so it
 * stays as it was when the state it came from changes.
 */
#include "presentation/features/orders/state/orders_state.h"

namespace vk {

OrdersNarrowing OrdersNarrowing::of(const OrdersState& state, const QDateTime& now) {
    OrdersNarrowing n;
    n.query = state.query;
    n.filter = state.filter;
    n.transactionFilter = state.transactionFilter;
    n.startDateRange = state.startDateRange;
    n.endDateRange = state.endDateRange;
    // Only the date is kept: two snapshots made on the same day stay equal whatever the hour, and
    // midnight makes them differ.
    n.today = now.date();
    return n;
}

QString toString(OrdersFilter filter) {
    switch (filter) {
        case OrdersFilter::all:
            return QStringLiteral("OrdersFilter.all");
        case OrdersFilter::today:
            return QStringLiteral("OrdersFilter.today");
        case OrdersFilter::month:
            return QStringLiteral("OrdersFilter.month");
        case OrdersFilter::customRange:
            return QStringLiteral("OrdersFilter.customRange");
    }
    // Reached only by a value outside the enum; the result is then empty text.
    return {};
}

QString toString(OrdersTransactionFilter filter) {
    switch (filter) {
        case OrdersTransactionFilter::all:
            return QStringLiteral("OrdersTransactionFilter.all");
        case OrdersTransactionFilter::purchase:
            return QStringLiteral("OrdersTransactionFilter.purchase");
        case OrdersTransactionFilter::sale:
            return QStringLiteral("OrdersTransactionFilter.sale");
    }
    return {};
}

}  // namespace vk
