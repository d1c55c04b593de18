#pragma once

#include "core/json/json_object.h"
#include "domain/entities/order_summary.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vk {

struct OrdersRowPage;  // orders_page_parser.h

// Paging and filters of one order-list page.
struct OrdersPageQuery {
    std::optional<QString> lastId;
    std::optional<QDateTime> lastTs;
    int offset = 0;
    std::optional<QString> q;
    std::optional<QString> clienteId;
    std::optional<QString> status;  // "purchase", "sale", or nothing for all
    bool includeTotals = false;
    std::shared_ptr<http::CancelToken> cancelToken;
};

// Order pages, lists and order analytics. Reads never throw: each answers what the server said
// or the failure ("Não foi possível consultar … Tente novamente."), never an empty page, an empty
// list or zero totals in its place; the client-gains and loyalty reads throw instead, for their
// tabs show the server's own wording.
class SalesOrderPagesOps : public virtual SalesDataSourceCore {
  public:
    // The page is parsed on a worker thread; the UI thread only waits for it.
    QCoro::Task<ReadResult<OrdersPage>> fetchRecentOrdersPage(std::optional<QDateTime> start,
                                                              std::optional<QDateTime> end, int limit,
                                                              OrdersPageQuery query = {});
    // The same rows without their "items" lines, telling a failed read from an empty page.
    QCoro::Task<ReadResult<OrdersPage>> fetchRecentOrdersPageResult(std::optional<QDateTime> start,
                                                                    std::optional<QDateTime> end, int limit,
                                                                    OrdersPageQuery query = {});
    // The same page with its rows read in place (no map per row), for the order list; a page
    // that could not be read comes back `unread`.
    QCoro::Task<OrdersRowPage> fetchRecentOrdersRowPage(std::optional<QDateTime> start,
                                                        std::optional<QDateTime> end, int limit,
                                                        OrdersPageQuery query = {});
    // Newest first, at most limit (all when limit < 1).
    QCoro::Task<ReadResult<QList<OrderSummary>>> fetchRecentOrders(int limit);
    // The purchases paid within the period (and those without a payment), each as the server
    // wrote it, telling a period the server could not give from one without purchases.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrdersByPaymentRangeResult(QDateTime start,
                                                                               QDateTime end);
    // The server's totals of the period ("order_count", "total_geral", "total_compras",
    // "total_vendas", "lucro_aproximado", "clientes_atendidos"), as it answered them.
    QCoro::Task<ReadResult<JsonObject>> fetchOrdersAppliedSummary(
        QDateTime start, QDateTime end, QString status, std::optional<QString> usuario = std::nullopt);
    // The quantities per material of the period ({"data": [...], "matchedOrders", "totalWeight"}).
    QCoro::Task<ReadResult<JsonObject>> fetchOrderMaterialQuantities(
        QDateTime start, QDateTime end, QString status, std::optional<QString> usuario = std::nullopt);
    // The whole answer, which holds a "resumo" object. groupBy: "day", "week" or "month".
    // Throws ApiError (or the client's HttpError).
    QCoro::Task<JsonObject> fetchOrdersClientGains(QDateTime start, QDateTime end, QString groupBy);
    // As fetchOrdersClientGains, for the loyalty tab.
    QCoro::Task<JsonObject> fetchOrdersClientFidelizacao();

  private:
    // The page's body when the server answered 200, else the failure (logged).
    QCoro::Task<ReadResult<QByteArray>> fetchOrdersPageBody(std::optional<QDateTime> start,
                                                            std::optional<QDateTime> end, int limit,
                                                            OrdersPageQuery query);
};

}  // namespace vk
