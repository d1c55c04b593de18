/*
 * Reads the finance figures of a period, the client entries and the supplier behaviour, and can
 * also total a list of orders without the server. Helpers in finance_detail turn JSON into values;
 * the methods build the query, send it through client() and pass the answer to them. The snapshot
 * and performance reads first need the tenant's code, taken from the cache or loaded on demand.
 * The snapshot, performance and client-entry reads answer a ReadResult, while the
 * supplier-behaviour reads throw ApiError for an answer they cannot use, so their callers must
 * catch.
 */
#include "infrastructure/sales/ops/finance_ops.h"

#include "core/time/clock.h"
#include "domain/entities/finance_records.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/inventory_ops.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

#include <cmath>

namespace vk {

namespace finance_detail {

using json::stringOf;

double doubleAt(const Json& object, const char* key) {
    return json::doubleOf(object, {key});
}

qint64 intAt(const Json& object, const char* key) {
    return json::intOf(object, {key});
}

// Flattens an object into name and amount pairs, in the order the JSON object is walked: {"Frete":
// 80.5} gives one pair, "Frete" with 80.5. A missing key or a value that is no object gives an
// empty list, so a snapshot stays readable without its breakdown.
QList<QPair<QString, double>> breakdownFrom(const Json& body, const char* key) {
    QList<QPair<QString, double>> out;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object()) return out;
    for (auto entry = it->begin(); entry != it->end(); ++entry)
        out.append({toQString(entry.key()), json::parseDouble(entry.value())});
    return out;
}

// Keeps the order of the array, which is the order of the trend. A point without a label is
// dropped, as its total could not be placed: [{"label": "Jan", "total": 10}, {"total": 5}] gives
// the single point Jan with 10.
QList<FinanceTrendPoint> trendFrom(const Json& body, const char* key) {
    QList<FinanceTrendPoint> out;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array()) return out;
    for (const Json& point : *it) {
        if (!point.is_object()) continue;
        FinanceTrendPoint p;
        p.label = stringOf(point, {"label"});
        if (p.label.isEmpty()) continue;
        p.total = doubleAt(point, "total");
        out.append(p);
    }
    return out;
}

FinanceClientEntry clientEntryFrom(const Json& e) {
    FinanceClientEntry entry;
    entry.invoiceNumber = stringOf(e, {"invoiceNumber", "nfe"});
    entry.orderNumber = stringOf(e, {"orderNumber", "pedido"});
    entry.name = stringOf(e, {"name", "nome"});
    entry.type = stringOf(e, {"type", "tipo"});
    entry.total = doubleAt(e, "total");
    entry.discount = doubleAt(e, "discount");
    entry.status = stringOf(e, {"status"});
    entry.paymentMethod = stringOf(e, {"paymentMethod"});
    entry.transactionDate = json::dateTimeOf(e, {"transactionDate"});
    // Description and contact are assigned only when there is text, so an empty one leaves the
    // entry's own default in place instead of a blank.
    const QString description = stringOf(e, {"description"});
    if (!description.isEmpty()) entry.description = description;
    const QString contact = stringOf(e, {"contact"});
    if (!contact.isEmpty()) entry.contact = contact;
    entry.dueDate = json::dateTimeOf(e, {"dueDate"});
    entry.settlementDate = json::dateTimeOf(e, {"settlementDate"});
    entry.settledBy = stringOf(e, {"settledBy"});
    return entry;
}

// The answer of a supplier-behaviour read: a 200 object without "error"; anything else throws.
Json behaviourAnswer(const http::HttpResponse& response, const QString& failurePrefix) {
    const Json body = sales::bodyJson(response);
    if (response.statusCode == 200 && body.is_object()) {
        const auto error = body.find("error");
        // An "error" that is present but null counts as success. The check matters because a
        // refusal can arrive with status 200, which the status test alone would take for data.
        if (error == body.end() || error->is_null()) return body;
        const auto message = body.find("message");
        const QString messageText = message == body.end() ? QString() : json::textForm(*message);
        // For {"error": "X", "message": "Y"} the exception reads "X: Y" and carries the status
        // 200.
        throw ApiError(QString(json::textForm(*error) + QStringLiteral(": ") + messageText),
                       response.statusCode);
    }
    // Reached by any other status and also by a 200 whose body is no object. With the prefix
    // "Falha ao carregar evolucao" and status 500 the text is "Falha ao carregar evolucao (HTTP
    // 500)."
    throw ApiError(QString(failurePrefix + QStringLiteral(" (HTTP ") + QString::number(response.statusCode) +
                           QStringLiteral(").")),
                   response.statusCode);
}

// The kind is trimmed and lowercased before it enters the path, so callers may pass it as
// displayed: " Cliente " with id 7 ends in "/cliente/7".
QString behaviourPath(qint64 counterpartyId, const QString& kind) {
    return QStringLiteral("/api/fornecedores/comportamento/") + json::pathSegment(kind.trimmed().toLower()) +
           QLatin1Char('/') + QString::number(counterpartyId);
}

// Changes the wait for the answer only, in milliseconds; the other options keep their defaults.
http::RequestOptions receiveTimeout(int ms) {
    http::RequestOptions options;
    options.receiveTimeoutMs = ms;
    return options;
}

}  // namespace finance_detail

// Totals orders on this computer. Orders of "compra" -100, "venda" 250 and one without type at -30
// give purchases 130, sales 250, a balance of 120 and a count of 3; with no potential revenue the
// projection is 250.
FinanceSnapshot financeSnapshotFromOrders(const QList<FinanceOrderTotal>& orders, double potentialRevenue) {
    double purchases = 0.0;
    double sales = 0.0;
    for (const FinanceOrderTotal& order : orders) {
        const QString type = order.transactionType.value_or(QString()).toLower();
        // The type decides the side and the sign is ignored once a type matches, so a "venda" of
        // -50 adds 50 to sales. The sign is used only for orders whose type matches no word.
        // Purchase words are tested first, so a type holding both kinds counts as a purchase.
        const double amount = std::fabs(order.total);
        if (type.contains(QLatin1String("compra")) || type.contains(QLatin1String("purchase")))
            purchases += amount;
        else if (type.contains(QLatin1String("venda")) || type.contains(QLatin1String("sale")))
            sales += amount;
        else if (std::isnan(order.total))
            continue;  // counted as an order, adds to neither sum
        else if (order.total >= 0)
            sales += order.total;
        else
            purchases += amount;
    }
    FinanceSnapshot s;
    s.totalPurchases = purchases;
    s.totalSales = sales;
    s.orderCount = orders.size();
    // Orders are the only source here, so expenses equal purchases and revenue equals sales.
    s.totalExpenses = purchases;
    s.totalRevenue = sales;
    s.cashBalance = sales - purchases;
    // Zero or a negative potential means there is no projection, and the sales total takes its
    // place.
    s.projectedRevenue = potentialRevenue > 0 ? potentialRevenue : sales;
    // Marks the figures as worked out from orders, so that a reader can tell them from the
    // server's own.
    s.fromFallback = true;
    return s;
}

// Gives the parameters that name the tenant, ready to append to a query. The list is empty when no
// code is known, and the request then goes out without them.
QCoro::Task<QList<QPair<QString, QString>>> SalesFinanceOps::financeQueryCodigoParams() {
    QString code = cachedTenantCode().value_or(QString()).trimmed();
    // The load is awaited only when the cached code is blank after trimming, which spares the
    // usual call a wait.
    if (code.isEmpty()) {
        const std::optional<QString> loaded = co_await loadCodigoCliente();
        code = loaded.value_or(QString()).trimmed();
    }
    QList<QPair<QString, QString>> params;
    if (!code.isEmpty()) {
        // The same code is sent under two names; both must carry the same value.
        params.append({QStringLiteral("codigo_cliente"), code});
        params.append({QStringLiteral("codigo"), code});
    }
    co_return params;
}

QCoro::Task<ReadResult<FinanceSnapshot>> SalesFinanceOps::fetchFinanceSnapshot(std::optional<QDateTime> start,
                                                                               std::optional<QDateTime> end,
                                                                               int limit) {
    // The default period is the current year in local time, from 1 January 00:00:00 to 31 December
    // 23:59:59. Each bound falls back on its own: a start in an earlier year without an end still
    // runs to the end of the current year.
    const int year = Clock::instance().now().toLocalTime().date().year();
    const QDateTime from = start.value_or(QDateTime(QDate(year, 1, 1), QTime(0, 0, 0)));
    const QDateTime to = end.value_or(QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)));

    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("start"), json::formatSqlDateTime(from)});
    query.append({QStringLiteral("end"), json::formatSqlDateTime(to)});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    const QList<QPair<QString, QString>> tenant = co_await financeQueryCodigoParams();
    query.append(tenant);
    // Totals rebuilt from other reads would not be the period's: a failure stays a failure.
    const ReadResult<FinanceSnapshot> read = co_await sales::checkedGet<FinanceSnapshot>(
        client(), QStringLiteral("/api/finance/snapshot"), query, QStringLiteral("os totais do período"),
        "fetchFinanceSnapshot", [](const Json& body) -> std::optional<FinanceSnapshot> {
            // A body that is no object is refused here; read on, it would give a snapshot without
            // any real figures.
            if (!body.is_object()) return std::nullopt;
            FinanceSnapshot snapshot;
            snapshot.totalPurchases = finance_detail::doubleAt(body, "totalPurchases");
            snapshot.totalExpenses = finance_detail::doubleAt(body, "totalExpenses");
            snapshot.expenseBreakdown = finance_detail::breakdownFrom(body, "expenseBreakdown");
            snapshot.revenueBreakdown = finance_detail::breakdownFrom(body, "revenueBreakdown");
            snapshot.revenueTrend = finance_detail::trendFrom(body, "revenueTrend");
            snapshot.expenseTrend = finance_detail::trendFrom(body, "expenseTrend");
            snapshot.totalSales = finance_detail::doubleAt(body, "totalSales");
            snapshot.orderCount = finance_detail::intAt(body, "orderCount");
            snapshot.totalRevenue = finance_detail::doubleAt(body, "totalRevenue");
            snapshot.cashBalance = finance_detail::doubleAt(body, "cashBalance");
            snapshot.totalRecuperadosSales = finance_detail::doubleAt(body, "totalRecuperadosSales");
            snapshot.purchasesCount = finance_detail::intAt(body, "purchasesCount");
            snapshot.salesCount = finance_detail::intAt(body, "salesCount");
            snapshot.recuperadosSalesCount = finance_detail::intAt(body, "recuperadosSalesCount");
            snapshot.projectedRevenue = finance_detail::doubleAt(body, "projectedRevenue");
            return snapshot;
        });
    // The stock is valued only after a good read, so a failed snapshot does not cost a second
    // round of requests.
    if (!read) co_return read;
    FinanceSnapshot snapshot = read.value();
    // The stock's own valuation, when there is one, is the better projection.
    const double potential = co_await stockPotentialRevenue(limit);
    // Only the projection is replaced, the other totals stay as the server gave them. With a
    // server projection of 900, a stock value of 1200 gives 1200 and a stock value of 0 keeps 900.
    if (potential > 0) snapshot.projectedRevenue = potential;
    co_return snapshot;
}

QCoro::Task<double> SalesFinanceOps::stockPotentialRevenue(int limit) {
    // The inventory family of the same data source values the stock.
    auto* inventory = dynamic_cast<SalesInventoryOps*>(this);
    // The cast goes sideways to another base of the same object, so it succeeds only when the
    // complete data source also derives from SalesInventoryOps. Without that family the answer is
    // 0, the same as for a stock that could not be valued.
    if (!inventory) co_return 0.0;
    // A stock that could not be valued projects nothing: the callers then keep the server's
    // projection (0 is "no projection" to them).
    const ReadResult<double> potential = co_await inventory->calculateInventoryPotentialRevenue(limit);
    // read-default: a projection shown only; without the stock's own the server's is kept
    co_return potential ? potential.value() : 0.0;
}

// Hands the whole answer over as one object, without picking fields. The tenant's code is awaited
// inside the try block, so trouble in loading it also comes back as a failure.
QCoro::Task<ReadResult<JsonObject>> SalesFinanceOps::fetchFinancePerformanceResult() {
    const QString what = QStringLiteral("os dados de desempenho");
    try {
        QList<QPair<QString, QString>> query;
        query.append({QStringLiteral("limit"), QStringLiteral("600")});
        const QList<QPair<QString, QString>> tenant = co_await financeQueryCodigoParams();
        query.append(tenant);
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/finance/performance"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) co_return JsonObject(body);
        co_return sales::readFailure(response.statusCode, what);
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<ReadResult<QList<FinanceClientEntry>>> SalesFinanceOps::fetchFinanceClientEntriesResult() {
    const QString what = QStringLiteral("os lançamentos de clientes");
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/finance/client-entries"));
        const Json body = sales::bodyJson(response);
        // A 200 that is no list is a failure too, so that an unreadable answer is not shown as a
        // ledger without entries.
        if (response.statusCode != 200 || !body.is_array())
            co_return sales::readFailure(response.statusCode, what);
        QList<FinanceClientEntry> entries;
        for (const Json& e : body)
            if (e.is_object()) entries.append(finance_detail::clientEntryFrom(e));
        co_return entries;
    } catch (...) {
        // The log line only names the operation; the cause travels in the failure returned below
        // it.
        qDebug().noquote() << QStringLiteral(
            "SalesLocalDataSource: erro ao consolidar clientes/fornecedores");
        co_return sales::readFailure(std::current_exception(), what);
    }
}

// Lists the behaviour of the suppliers in one answer of up to 2000 entries, as asked by the limit.
// It waits up to 60 seconds for the data, twice as long as the reads of a single counterparty.
QCoro::Task<JsonObject> SalesFinanceOps::fetchFornecedorComportamento() {
    const QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QStringLiteral("2000")}};
    const http::RequestOptions options = finance_detail::receiveTimeout(60000);
    const http::HttpResponse response =
        co_await client().get(QStringLiteral("/api/fornecedores/comportamento"), query, options);
    JsonObject result(
        finance_detail::behaviourAnswer(response, QStringLiteral("Falha ao carregar comportamento")));
    co_return result;
}

QCoro::Task<JsonObject> SalesFinanceOps::fetchFornecedorComportamentoDetalhe(qint64 counterpartyId,
                                                                             QString kind) {
    const QString path = finance_detail::behaviourPath(counterpartyId, kind);
    // Stays empty; it is there because the options come after the query in the call.
    const QList<QPair<QString, QString>> query;
    const http::RequestOptions options = finance_detail::receiveTimeout(30000);
    const http::HttpResponse response = co_await client().get(path, query, options);
    const Json body = finance_detail::behaviourAnswer(
        response, QStringLiteral("Falha ao carregar detalhe de comportamento"));
    const auto item = body.find("item");
    // The detail may be wrapped: {"item": {"id": 7}} gives {"id": 7}. When "item" is missing or no
    // object, the whole body is taken as the detail.
    JsonObject result(item != body.end() && item->is_object() ? *item : body);
    co_return result;
}

// Uses the detail's path with "/evolucao" added, so both normalise the kind alike. The answer is
// returned whole, with no "item" to unwrap.
QCoro::Task<JsonObject> SalesFinanceOps::fetchFornecedorComportamentoEvolucao(qint64 counterpartyId,
                                                                              QString kind) {
    const QString path = finance_detail::behaviourPath(counterpartyId, kind) + QStringLiteral("/evolucao");
    const QList<QPair<QString, QString>> query;
    const http::RequestOptions options = finance_detail::receiveTimeout(30000);
    const http::HttpResponse response = co_await client().get(path, query, options);
    JsonObject result(
        finance_detail::behaviourAnswer(response, QStringLiteral("Falha ao carregar evolucao")));
    co_return result;
}

}  // namespace vk
