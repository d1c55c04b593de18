/*
 * Fetches the purchases and order lines that a client's score is based on. loadClientOrders runs
 * loadWithQuery with the client's name and, if nothing is left after filtering, once more without
 * it. loadItemsByOrder then turns a list of order numbers into a map of their lines. Failed reads
 * surface as ApiError from the awaited task.
 */
#include "presentation/features/clients/utils/client_score_loaders.h"

#include "core/json/json_object.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QSet>

namespace vk::client_score_loaders {

// Here end comes before start, the reverse of fetchRecentOrdersPageResult and of the loaders in
// client_history_loaders. Both are QDateTime, so swapped arguments would still compile.
QCoro::Task<QList<ScoreOrder>> loadWithQuery(SalesLocalDataSource& dataSource, ContactSummary client,
                                             std::optional<QString> q, QDateTime end, QDateTime start) {
    const QString id = client.id.value_or(QString()).trimmed();
    QList<ScoreOrder> out;
    QSet<QString> seen;
    // Reaching kOrdersMaxPages ends the pass without an error and returns what was gathered so
    // far.
    for (int page = 0; page < kOrdersMaxPages; ++page) {
        OrdersPageQuery query;
        query.offset = page * kOrdersPageSize;
        query.q = q;
        if (!id.isEmpty()) query.clienteId = id;
        query.status = QStringLiteral("purchase");
        const ReadResult<OrdersPage> read =
            co_await dataSource.fetchRecentOrdersPageResult(start, end, kOrdersPageSize, query);
        // A page that could not be read is not the end of the client's orders: no score is
        // worked out from the pages before it.
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        const OrdersPage& result = read.value();
        if (result.orders.isEmpty()) break;
        for (const ScoreOrder& order : result.orders) {
            // The client test comes before the number is recorded, so another client's order
            // cannot make a matching one look like a duplicate.
            if (!client_score_detail::matchesClient(client, order)) continue;
            const QString number = client_score_detail::readOrderNumber(order);
            // Orders without a number skip the duplicate check; otherwise all but the first would
            // be dropped as repeats of the empty string.
            if (!number.isEmpty()) {
                if (seen.contains(number)) continue;
                seen.insert(number);
            }
            out.append(order);
        }
        // A page shorter than requested is the last one, which saves a further read.
        if (result.orders.size() < kOrdersPageSize) break;
    }
    co_return out;
}

QCoro::Task<QList<ScoreOrder>> loadClientOrders(SalesLocalDataSource& dataSource, ContactSummary client,
                                                QDateTime end, QDateTime start) {
    const QString name = client.nome.trimmed();
    const std::optional<QString> q = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    QList<ScoreOrder> named = co_await loadWithQuery(dataSource, client, q, end, start);
    if (!named.isEmpty()) co_return named;
    co_return co_await loadWithQuery(dataSource, client, std::nullopt, end, start);
}

QCoro::Task<ScoreItemsByOrder> loadItemsByOrder(SalesLocalDataSource& dataSource, QStringList numbers) {
    ScoreItemsByOrder out;
    // With no numbers the result is an empty map and the data source is not asked.
    if (numbers.isEmpty()) co_return out;
    const SalesOrderReadOps::OrderItemsRead read = co_await dataSource.fetchOrderItemsBatchRead(numbers);
    // A score from orders whose items could not be read would count them as empty: none is given.
    if (!read.unread.isEmpty())
        throw ApiError(readFailedMessage(QStringLiteral("os itens dos pedidos do cliente")));
    // This refers into read, which stays alive in the coroutine until it finishes.
    const auto& batch = read.items;
    auto toMaps = [](const QList<JsonObject>& lines) {
        QList<ScoreItem> items;
        items.reserve(lines.size());
        for (const JsonObject& line : lines) items.append(line.toVariantMap());
        return items;
    };
    // Only keys present in the batch are carried over, so a requested number may have no entry in
    // the result; look it up without assuming one.
    for (auto it = batch.constBegin(); it != batch.constEnd(); ++it) out.insert(it.key(), toMaps(*it));

    co_return out;
}

}  // namespace vk::client_score_loaders
