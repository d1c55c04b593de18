/*
 * Collects a client's orders of one status by paging through the sales data source and filtering
 * each page again in memory. loadOrdersByStatus decides which search text is used and
 * loadWithQuery does one complete pass with it. Passes share nothing: each has its own list and
 * set of seen numbers.
 */
#include "presentation/features/clients/utils/client_history_loaders.h"

#include "domain/errors/api_error.h"
#include "domain/usecases/client_order_history.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/utils/client_score_loaders.h"

#include <QSet>

namespace vk::client_history_loaders {

// The coroutine keeps its own copies of the by-value arguments across each co_await, but
// dataSource is a reference and must outlive the task.
QCoro::Task<QList<ScoreOrder>> loadWithQuery(SalesLocalDataSource& dataSource, ContactSummary client,
                                             QString status, std::optional<QString> q, QDateTime start,
                                             QDateTime end) {
    const QString id = client.id.value_or(QString()).trimmed();
    QList<ScoreOrder> out;
    QSet<QString> seen;
    for (int page = 0; page < client_score_loaders::kOrdersMaxPages; ++page) {
        OrdersPageQuery query;
        query.offset = page * client_score_loaders::kOrdersPageSize;
        query.q = q;
        // Without an id the query carries no client filter, so matchesClient below is what keeps
        // other clients' orders out.
        if (!id.isEmpty()) query.clienteId = id;
        query.status = status;
        const ReadResult<OrdersPage> read = co_await dataSource.fetchRecentOrdersPageResult(
            start, end, client_score_loaders::kOrdersPageSize, query);
        // A page that could not be read is not the end of the client's orders: the history says
        // it failed instead of showing the pages before it as the whole period.
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        const OrdersPage& result = read.value();
        if (result.orders.isEmpty()) break;
        for (const ScoreOrder& order : result.orders) {
            const QString number = client_history::orderNumber(order);
            if (!number.isEmpty() && seen.contains(number)) continue;
            if (!client_history::matchesClient(client, order) ||
                !client_history::matchesOrderStatus(order, status) ||
                !client_history::isWithinSelectedRange(order, start, end))
                continue;
            // A number is recorded only once its order has passed the filters, so a rejected order
            // does not block a later one with the same number.
            if (!number.isEmpty()) seen.insert(number);
            out.append(order);
        }
        // This compares the page as read, not the filtered count, since a full page may hold few
        // matches. When the last page is exactly full, one more read finds an empty page and
        // stops.
        if (result.orders.size() < client_score_loaders::kOrdersPageSize) break;
    }
    co_return out;
}

QCoro::Task<QList<ScoreOrder>> loadOrdersByStatus(SalesLocalDataSource& dataSource, ContactSummary client,
                                                  QString status, QDateTime start, QDateTime end) {
    const QString name = client.nome.trimmed();
    const std::optional<QString> q = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    QList<ScoreOrder> named = co_await loadWithQuery(dataSource, client, status, q, start, end);
    // The list is tested after filtering, so a name search that finds only other clients' orders
    // still leads to the second pass.
    if (!named.isEmpty()) co_return named;
    co_return co_await loadWithQuery(dataSource, client, status, std::nullopt, start, end);
}

}  // namespace vk::client_history_loaders
