/*
 * Reads orders and order statistics from the server and turns the answers into pages, summaries or
 * JSON objects. The paged reads share one coroutine that fetches the raw body; its callers then
 * have that body parsed on a worker thread, as pages with item lines, pages without them, or row
 * pages. The recent list is parsed and sorted in place, and two statistics reads go through a
 * common object helper. Failures come back as a failed ReadResult, except that the row page marks
 * itself unread and the two client reports throw, so callers must handle each kind in its own way.
 */
#include "infrastructure/sales/ops/order_pages_ops.h"

#include "domain/entities/order_summary.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace order_pages_detail {

using Query = QList<QPair<QString, QString>>;

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Takes seconds and stores milliseconds: 12 becomes 12000.
http::RequestOptions receiveTimeout(int seconds) {
    http::RequestOptions options;
    options.receiveTimeoutMs = seconds * 1000;
    return options;
}

std::optional<QString> textOrNull(const Json& object, std::initializer_list<const char*> keys) {
    const QString text = json::stringOf(object, keys);
    // Empty text becomes no value, so the optional fields filled through here do not hold empty
    // strings.
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A JSON integer under the first key stays; otherwise the text form of the value read as an
// integer; nothing when it does not read.
std::optional<qint64> idOf(const Json& object, const char* first, const char* second) {
    // The two keys are spellings of one field, tried in the order given.
    const Json* v = json::firstPresent(object, {first, second});
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    // Spaces around the digits are accepted: " 42 " gives 42, while "A42" or an empty text leaves
    // ok false and gives no id.
    const qint64 n = json::textForm(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<OrderSummary> summaryFrom(const Json& e) {
    OrderSummary s;
    s.orderNumber = json::stringOf(e, {"orderNumber", "numero_pedido"});
    s.clientName = json::stringOf(e, {"clientName", "nome_cliente"});
    s.total = json::doubleOf(e, {"total"});
    // A row with no number, no client and a zero total is dropped. One of the three is enough to
    // keep it, so a row with just a total of 10 stays.
    if (s.orderNumber.isEmpty() && s.clientName.isEmpty() && s.total == 0) return std::nullopt;
    s.timestamp = json::dateTimeOf(e, {"timestamp", "data_hora"});
    s.transactionType = textOrNull(e, {"type", "tipo"});
    s.authenticationCode = textOrNull(e, {"authCode", "authenticationCode", "codigo_autenticacao", "codigo"});
    s.usuario = textOrNull(e, {"usuario", "user"});
    s.operadorNome =
        textOrNull(e, {"nome_completo", "nomeCompleto", "full_name", "display_name", "operatorFullName",
                       "operator_full_name", "operador_nome_completo", "operadorNome"});
    s.clienteId = idOf(e, "clienteId", "cliente_id");
    s.pagamentoId = idOf(e, "pagamentoId", "pagamento_id");
    s.paymentStatus = textOrNull(e, {"statusPagamento", "status_pagamento", "paymentStatus"});
    // Points into e instead of copying, so the result is valid only as long as e is. Null means
    // the key is absent, which is why the pointers are tested before use below.
    const auto flag = [&](const char* key) {
        const auto it = e.find(key);
        return it != e.end() ? &*it : nullptr;
    };
    const Json* paid = flag("alreadyPaid");
    const Json* locked = flag("financeiro_imutavel");
    const Json* lockedCamel = flag("financeiroImutavel");
    // One true flag is enough: alreadyPaid false with financeiro_imutavel true still gives true.
    // False is set only when alreadyPaid itself is a JSON boolean; a lock flag that is false says
    // nothing about payment. With neither case the field keeps its default, so "not known" stays
    // distinct from "not paid".
    if ((paid && json::isTrue(*paid)) || (locked && json::isTrue(*locked)) ||
        (lockedCamel && json::isTrue(*lockedCamel)))
        s.alreadyPaid = true;
    else if (paid && paid->is_boolean())
        s.alreadyPaid = false;
    return s;
}

// The object a statistics read answered with status 200, else the failure.
QCoro::Task<ReadResult<JsonObject>> objectAt(http::HttpClient& client, QString path, Query query,
                                             int timeoutSeconds, QString what, const char* operation) {
    co_return co_await sales::checkedGet<JsonObject>(
        client, std::move(path), std::move(query), std::move(what), operation,
        [](const Json& body) -> std::optional<JsonObject> {
            // A list or a bare value is refused, so callers can look up keys without checking the
            // type again.
            if (!body.is_object()) return std::nullopt;
            return JsonObject(body);
        },
        std::nullopt, receiveTimeout(timeoutSeconds));
}

// Client gains and loyalty: the server's own error, a missing summary and an odd answer are
// failures with their own wording.
QCoro::Task<JsonObject> summaryReport(http::HttpClient& client, QString path, Query query,
                                      QString missingSummary, QString failurePrefix) {
    // There is no catch in this helper, so a request that throws reaches the caller as an
    // exception, like the errors raised below.
    const http::RequestOptions options = receiveTimeout(60);
    const http::HttpResponse response = co_await client.get(path, query, options);
    Json body = sales::bodyJson(response);
    // The status and the closing parenthesis are added here, so the prefix has to end in an open
    // "(HTTP ". A 503 then ends the text with "(HTTP 503).".
    if (response.statusCode != 200 || !body.is_object())
        throw ApiError(failurePrefix + QString::number(response.statusCode) + QStringLiteral(")."),
                       response.statusCode);
    const auto error = body.find("error");
    // An answer with status 200 can still report a problem in its body. This test comes before the
    // one for the summary, or the server's own explanation would be replaced by the
    // missing-summary text. A null error counts as none.
    if (error != body.end() && !error->is_null()) {
        const auto message = body.find("message");
        const QString detail =
            message != body.end() && !message->is_null() ? json::textForm(*message) : QString();
        throw ApiError(json::textForm(*error) + QStringLiteral(": ") + detail, response.statusCode);
    }
    const auto resumo = body.find("resumo");
    // The summary is only checked for here; the whole body is returned, with the keys beside it.
    if (resumo == body.end() || !resumo->is_object()) throw ApiError(missingSummary, response.statusCode);
    co_return JsonObject(std::move(body));
}

}  // namespace order_pages_detail

QCoro::Task<ReadResult<QByteArray>> SalesOrderPagesOps::fetchOrdersPageBody(std::optional<QDateTime> start,
                                                                            std::optional<QDateTime> end,
                                                                            int limit, OrdersPageQuery page) {
    order_pages_detail::Query query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    // Either half of the cursor is enough, and an empty last id does not count. A cursor wins over
    // an offset, so the two are not sent together.
    const bool cursor = (page.lastId && !page.lastId->isEmpty()) || page.lastTs;
    if (cursor) {
        // With limit 50, offset 100 and last id "900" the query holds limit=50, page=1,
        // pageSize=50 and last_id=900, and the offset is dropped. Without a cursor it holds
        // limit=50 and offset=100.
        query.append({QStringLiteral("page"), QStringLiteral("1")});
        query.append({QStringLiteral("pageSize"), QString::number(limit)});
    } else if (page.offset > 0) {
        // An offset of 0 or below is not sent: the request then simply has no offset.
        query.append({QStringLiteral("offset"), QString::number(page.offset)});
    }
    if (page.lastId && !page.lastId->isEmpty()) query.append({QStringLiteral("last_id"), *page.lastId});
    if (page.lastTs) query.append({QStringLiteral("last_ts"), json::formatIsoDateTime(*page.lastTs)});
    if (start) query.append({QStringLiteral("start"), json::formatSqlDate(*start)});
    if (end) query.append({QStringLiteral("end"), json::formatSqlDate(*end)});
    // One search text is sent under both names. Like the filters after it, it is left out when
    // empty, so the query carries only filters in use.
    if (page.q && !page.q->isEmpty()) {
        query.append({QStringLiteral("q"), *page.q});
        query.append({QStringLiteral("cliente"), *page.q});
    }
    if (page.clienteId && !page.clienteId->isEmpty())
        query.append({QStringLiteral("cliente_id"), *page.clienteId});
    if (page.status && !page.status->isEmpty()) query.append({QStringLiteral("status"), *page.status});
    if (page.includeTotals) query.append({QStringLiteral("includeTotals"), QStringLiteral("1")});

    const QString what = QStringLiteral("os pedidos");
    std::exception_ptr error;
    try {
        http::RequestOptions options = order_pages_detail::receiveTimeout(12);
        options.cancelToken = page.cancelToken;
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/orders"), query, options);
        // An answer with another status becomes a failure straight away and skips the log line
        // below, which is for exceptions.
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        co_return response.body;
    } catch (...) {
        // Kept beyond the handler so that the log line and the failure are both made from the same
        // exception. Catching everything also covers types not derived from std::exception.
        error = std::current_exception();
    }
    sales::logReadFailure("fetchRecentOrdersPage", error);
    co_return sales::readFailure(error, what);
}

namespace order_pages_detail {

// The page of the body fetching gives, its rows' item lines kept or left out.
QCoro::Task<ReadResult<OrdersPage>> pageOf(QCoro::Task<ReadResult<QByteArray>> fetching, int limit,
                                           OrderItemLines lines) {
    // The task comes in from the caller and is awaited here. If it failed, its failure is passed
    // on and no worker is started.
    const ReadResult<QByteArray> body = co_await std::move(fetching);
    if (!body) co_return body.failure();
    // Hundreds of rows with several date patterns each: parsed off the UI thread, on a copy.
    QFuture<OrdersPage> parsing = QtConcurrent::run(
        [](const QByteArray& raw, int size, OrderItemLines kept) { return buildOrdersPage(raw, size, kept); },
        *body, limit, lines);
    // Suspends this coroutine, not its thread, until the worker has finished the page.
    OrdersPage parsed = co_await parsing;
    co_return parsed;
}

}  // namespace order_pages_detail

QCoro::Task<ReadResult<OrdersPage>> SalesOrderPagesOps::fetchRecentOrdersPage(std::optional<QDateTime> start,
                                                                              std::optional<QDateTime> end,
                                                                              int limit,
                                                                              OrdersPageQuery page) {
    // The limit is used twice, as the row count asked of the server and as the size given to the
    // parser, so the two must stay equal. The query is moved because it is not read again here.
    auto reading = order_pages_detail::pageOf(fetchOrdersPageBody(start, end, limit, std::move(page)), limit,
                                              OrderItemLines::kept);
    co_return co_await std::move(reading);
}

// The finance and client screens read an order's lines from the items batch, never from the
// page: their rows leave the lines out, which are most of a page's maps (a map per line).
QCoro::Task<ReadResult<OrdersPage>> SalesOrderPagesOps::fetchRecentOrdersPageResult(
    std::optional<QDateTime> start, std::optional<QDateTime> end, int limit, OrdersPageQuery page) {
    // Same fetch and parser as fetchRecentOrdersPage; the last argument is the one difference, and
    // a caller that needs item lines has to use the other method.
    auto reading = order_pages_detail::pageOf(fetchOrdersPageBody(start, end, limit, std::move(page)), limit,
                                              OrderItemLines::leftOut);
    co_return co_await std::move(reading);
}

QCoro::Task<OrdersRowPage> SalesOrderPagesOps::fetchRecentOrdersRowPage(std::optional<QDateTime> start,
                                                                        std::optional<QDateTime> end,
                                                                        int limit, OrdersPageQuery page) {
    auto fetching = fetchOrdersPageBody(start, end, limit, std::move(page));
    const ReadResult<QByteArray> body = co_await std::move(fetching);
    // This result type has no failure to carry, so a failed read becomes a page with unread set.
    // Callers must look at that flag before taking a page without rows to mean there are no
    // orders.
    if (!body) {
        OrdersRowPage unread;
        unread.unread = true;
        co_return unread;
    }
    // The function gets its own copy of the body, as QtConcurrent::run copies its arguments, so
    // the worker does not depend on this coroutine's local.
    QFuture<OrdersRowPage> parsing = QtConcurrent::run(&readOrdersRowPage, body.value(), limit);
    OrdersRowPage parsed = co_await parsing;
    co_return parsed;
}

QCoro::Task<ReadResult<QList<OrderSummary>>> SalesOrderPagesOps::fetchRecentOrders(int limit) {
    const order_pages_detail::Query query{{QStringLiteral("limit"), QString::number(limit)}};
    ReadResult<QList<OrderSummary>> read = co_await sales::checkedGet<QList<OrderSummary>>(
        client(), QStringLiteral("/api/orders"), query, QStringLiteral("os pedidos recentes"),
        "fetchRecentOrders", [](const Json& body) -> std::optional<QList<OrderSummary>> {
            // An answer that is not a list fails the whole read, whereas a bad element inside the
            // list costs only its own row.
            if (!body.is_array()) return std::nullopt;
            QList<OrderSummary> rows;
            for (const Json& element : body) {
                if (!element.is_object()) continue;
                if (auto summary = order_pages_detail::summaryFrom(element)) rows.append(std::move(*summary));
            }
            return rows;
        });
    if (!read) co_return read;
    QList<OrderSummary> out = std::move(read).value();
    // Newest first, with dated rows ahead of undated ones. Rows that compare equal keep the
    // server's order because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const OrderSummary& a, const OrderSummary& b) {
        if (a.timestamp && b.timestamp) return *a.timestamp > *b.timestamp;
        // Here at most one of the two has a date, and that one goes first. Two undated rows fall
        // through to the order number, highest first: 12 comes before 9. Comparing as numbers
        // matters, since as text "9" would come before "12".
        if (a.timestamp || b.timestamp) return a.timestamp.has_value();
        return json::parseIntText(a.orderNumber) > json::parseIntText(b.orderNumber);
    });
    // Cut after sorting, so the newest rows are the ones kept: with limit 3 and five rows, the
    // last two go. A limit of 0 or below keeps them all.
    if (limit > 0 && out.size() > limit) out = out.mid(0, limit);
    co_return out;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesOrderPagesOps::fetchOrdersByPaymentRangeResult(
    QDateTime start, QDateTime end) {
    order_pages_detail::Query query;
    query.append({QStringLiteral("start"), json::formatSqlDate(start)});
    query.append({QStringLiteral("end"), json::formatSqlDate(end)});
    // The status, the limit and the inclusion of orders without payment are fixed here; callers
    // choose just the two dates.
    query.append({QStringLiteral("status"), QStringLiteral("purchase")});
    query.append({QStringLiteral("limit"), QStringLiteral("5000")});
    query.append({QStringLiteral("include_without_payment"), QStringLiteral("true")});
    const QString what = QStringLiteral("os pedidos do período");
    QList<JsonObject> out;
    try {
        const http::RequestOptions options = order_pages_detail::receiveTimeout(20);
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/orders/by-payment-range"), query, options);
        Json body = sales::bodyJson(response);
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        // Two shapes are accepted: a bare list, or an object with the list under "data". An object
        // whose "data" is missing or null leaves this list empty, which is a successful read
        // without orders.
        Json list = Json::array();
        if (body.is_object()) {
            const auto data = body.find("data");
            if (data != body.end() && !data->is_null()) list = std::move(*data);
        } else if (body.is_array()) {
            list = std::move(body);
        }
        if (list.is_array()) {
            // Elements that are not objects are skipped. The others are moved out rather than
            // copied, so the list must not be read after this loop.
            for (Json& element : list)
                if (element.is_object()) out.append(JsonObject(std::move(element)));
        }
    } catch (const std::exception& e) {
        order_pages_detail::logFailure("fetchOrdersByPaymentRange", e);
        // The exception is taken inside the handler because std::current_exception gives null once
        // handling has ended.
        co_return sales::readFailure(std::current_exception(), what);
    }
    co_return out;
}

QCoro::Task<ReadResult<JsonObject>> SalesOrderPagesOps::fetchOrdersAppliedSummary(
    QDateTime start, QDateTime end, QString status, std::optional<QString> usuario) {
    order_pages_detail::Query query;
    // This read sends its bounds through the date-and-time formatter, while the payment range
    // above uses the date one; the two are not interchangeable.
    query.append({QStringLiteral("start"), json::formatSqlDateTime(start)});
    query.append({QStringLiteral("end"), json::formatSqlDateTime(end)});
    query.append({QStringLiteral("status"), status});
    // A blank usuario is treated like an absent one and not sent; otherwise it goes trimmed, so "
    // ana " is sent as "ana".
    if (usuario && !usuario->trimmed().isEmpty())
        query.append({QStringLiteral("usuario"), usuario->trimmed()});
    const QString path = QStringLiteral("/api/orders/applied-summary");
    co_return co_await order_pages_detail::objectAt(client(), path, query, 20,
                                                    QStringLiteral("os totais dos pedidos do período"),
                                                    "fetchOrdersAppliedSummary");
}

QCoro::Task<ReadResult<JsonObject>> SalesOrderPagesOps::fetchOrderMaterialQuantities(
    QDateTime start, QDateTime end, QString status, std::optional<QString> usuario) {
    // Takes the same filters as the applied summary, and adds a fixed limit and a longer wait, 25
    // seconds instead of 20.
    order_pages_detail::Query query;
    query.append({QStringLiteral("start"), json::formatSqlDateTime(start)});
    query.append({QStringLiteral("end"), json::formatSqlDateTime(end)});
    query.append({QStringLiteral("status"), status});
    query.append({QStringLiteral("limit"), QStringLiteral("2500")});
    if (usuario && !usuario->trimmed().isEmpty())
        query.append({QStringLiteral("usuario"), usuario->trimmed()});
    const QString path = QStringLiteral("/api/orders/material-quantities");
    co_return co_await order_pages_detail::objectAt(client(), path, query, 25,
                                                    QStringLiteral("as quantidades por material do período"),
                                                    "fetchOrderMaterialQuantities");
}

QCoro::Task<JsonObject> SalesOrderPagesOps::fetchOrdersClientGains(QDateTime start, QDateTime end,
                                                                   QString groupBy) {
    order_pages_detail::Query query;
    query.append({QStringLiteral("start"), json::formatSqlDateTime(start)});
    query.append({QStringLiteral("end"), json::formatSqlDateTime(end)});
    query.append({QStringLiteral("group_by"), groupBy});
    query.append({QStringLiteral("limit"), QStringLiteral("5000")});
    const QString path = QStringLiteral("/api/orders/client-gains");
    const QString missing = QStringLiteral("Resposta sem resumo de ganhos de clientes.");
    const QString failure = QStringLiteral("Falha ao carregar ganhos de clientes (HTTP ");
    // Not wrapped in a ReadResult: a bad status, an error in the body or a missing summary arrives
    // at the caller as an ApiError, and a failed request as whatever the client threw. Callers
    // need a try block around the await.
    JsonObject report = co_await order_pages_detail::summaryReport(client(), path, query, missing, failure);
    co_return report;
}

QCoro::Task<JsonObject> SalesOrderPagesOps::fetchOrdersClientFidelizacao() {
    // This report has no period or grouping, so the limit is its whole query.
    order_pages_detail::Query query;
    query.append({QStringLiteral("limit"), QStringLiteral("5000")});
    const QString path = QStringLiteral("/api/orders/client-fidelizacao");
    const QString missing = QStringLiteral("Resposta sem resumo de fidelizacao.");
    const QString failure = QStringLiteral("Falha ao carregar fidelizacao (HTTP ");
    // Fails by throwing, just as the client gains report does; the two differ in path, query and
    // wording.
    JsonObject report = co_await order_pages_detail::summaryReport(client(), path, query, missing, failure);
    co_return report;
}

}  // namespace vk
