#include "presentation/features/orders/state/orders_state.h"

namespace vk {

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
