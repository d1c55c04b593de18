#pragma once

#include "domain/entities/order_summary.h"
#include "presentation/state/load_state.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// Period filter of the order list.
enum class OrdersFilter { all, today, month, customRange };

// Kind filter of the order list.
enum class OrdersTransactionFilter { all, purchase, sale };

// "OrdersFilter.today", "OrdersTransactionFilter.sale": the text forms the screens log and keep.
QString toString(OrdersFilter filter);
QString toString(OrdersTransactionFilter filter);

struct OrdersState;

// What narrows the loaded rows to the shown ones, "today" included (the day and month periods
// move with it). Held beside a list already narrowed, it tells whether the rows appended since
// can be narrowed alone: the rows narrowed before would pass the same way.
struct OrdersNarrowing {
    QString query;
    OrdersFilter filter = OrdersFilter::all;
    OrdersTransactionFilter transactionFilter = OrdersTransactionFilter::all;
    std::optional<QDateTime> startDateRange;
    std::optional<QDateTime> endDateRange;
    QDate today;

    static OrdersNarrowing of(const OrdersState& state, const QDateTime& now);
    bool operator==(const OrdersNarrowing&) const = default;
};

// The whole order list as the orders controller publishes it: a page read grows the list where
// it lives (the controller's list serial stays), every other change replaces the value.
struct OrdersState {
    // How long the last page load took (a reload up to its first page, or one next page).
    std::optional<qint64> lastPageLoadMs;
    bool isLoadingPage = false;
    bool hasMore = false;
    // Newest first as the server sent them, pages appended in order.
    QList<OrderSummary> orders;
    bool loading = false;
    QString query;
    OrdersFilter filter = OrdersFilter::all;
    OrdersTransactionFilter transactionFilter = OrdersTransactionFilter::all;
    // Orders reopened for editing from the list; every reload empties it.
    QSet<QString> editingOrders;
    std::optional<QDateTime> startDateRange;
    std::optional<QDateTime> endDateRange;
    // Always 0: the list has no progress of its own, the screens only read it.
    int loadProgress = 0;
    qint64 totalCount = 0;
    double totalValor = 0.0;
    double totalSales = 0.0;
    double totalPurchases = 0.0;
    double totalQuantity = 0.0;
    // The list's last reload: a failed one keeps the orders above and never reads as "Nenhum
    // pedido encontrado.".
    LoadState listLoad;

    // Every field but the timing: a new duration alone is no change of the list.
    bool operator==(const OrdersState& other) const {
        return isLoadingPage == other.isLoadingPage && hasMore == other.hasMore && orders == other.orders &&
               loading == other.loading && query == other.query && filter == other.filter &&
               transactionFilter == other.transactionFilter && editingOrders == other.editingOrders &&
               startDateRange == other.startDateRange && endDateRange == other.endDateRange &&
               loadProgress == other.loadProgress && totalCount == other.totalCount &&
               totalValor == other.totalValor && totalSales == other.totalSales &&
               totalPurchases == other.totalPurchases && totalQuantity == other.totalQuantity &&
               listLoad == other.listLoad;
    }

    // Fields given replace the current ones; a field left out (or given as nothing) keeps its
    // value, so a range end or the timing cannot be cleared through it. loadProgress is 0.
    struct Changes {
        std::optional<qint64> lastPageLoadMs;
        std::optional<bool> isLoadingPage;
        std::optional<bool> hasMore;
        std::optional<QList<OrderSummary>> orders;
        std::optional<bool> loading;
        std::optional<QString> query;
        std::optional<OrdersFilter> filter;
        std::optional<OrdersTransactionFilter> transactionFilter;
        std::optional<QSet<QString>> editingOrders;
        std::optional<QDateTime> startDateRange;
        std::optional<QDateTime> endDateRange;
        std::optional<qint64> totalCount;
        std::optional<double> totalValor;
        std::optional<double> totalSales;
        std::optional<double> totalPurchases;
        std::optional<double> totalQuantity;
    };
    OrdersState copyWith(const Changes& c) const {
        OrdersState s = *this;
        if (c.lastPageLoadMs) s.lastPageLoadMs = c.lastPageLoadMs;
        if (c.isLoadingPage) s.isLoadingPage = *c.isLoadingPage;
        if (c.hasMore) s.hasMore = *c.hasMore;
        if (c.orders) s.orders = *c.orders;
        if (c.loading) s.loading = *c.loading;
        if (c.query) s.query = *c.query;
        if (c.filter) s.filter = *c.filter;
        if (c.transactionFilter) s.transactionFilter = *c.transactionFilter;
        if (c.editingOrders) s.editingOrders = *c.editingOrders;
        if (c.startDateRange) s.startDateRange = c.startDateRange;
        if (c.endDateRange) s.endDateRange = c.endDateRange;
        if (c.totalCount) s.totalCount = *c.totalCount;
        if (c.totalValor) s.totalValor = *c.totalValor;
        if (c.totalSales) s.totalSales = *c.totalSales;
        if (c.totalPurchases) s.totalPurchases = *c.totalPurchases;
        if (c.totalQuantity) s.totalQuantity = *c.totalQuantity;
        s.loadProgress = 0;
        return s;
    }
};

}  // namespace vk
