#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk {

struct FinanceSnapshot;
struct FinanceClientEntry;
class JsonObject;

// What the snapshot built from a list of orders reads of one order.
struct FinanceOrderTotal {
    std::optional<QString> transactionType;
    double total = 0.0;
};

// A snapshot built from orders instead of the server's totals: purchases and sales by the order
// type (an untyped order by the sign of its total), expenses taken as the purchases, the
// stock's potential revenue (when above 0, else the sales) as the projected revenue. Marked as
// a fallback: never the totals of a period.
FinanceSnapshot financeSnapshotFromOrders(const QList<FinanceOrderTotal>& orders, double potentialRevenue);

// Finance and supplier analytics (records in domain/entities/finance_records.h; JSON objects
// through core/json/json_object.h). The finance reads never throw and answer their failure; the
// supplier-behaviour reads throw ApiError with the server's or a fixed message, and let the client's
// HttpError through.
class SalesFinanceOps : public virtual SalesDataSourceCore {
  public:
    // The tenant code as "codigo_cliente" and "codigo" (nothing without a code).
    QCoro::Task<QList<QPair<QString, QString>>> financeQueryCodigoParams();

    // The totals from start to end (the current calendar year, first to last second, for a
    // missing bound), the stock's potential revenue (when above 0) as the projection; a failure
    // ("os totais do período") for anything but a 200 with an object.
    QCoro::Task<ReadResult<FinanceSnapshot>> fetchFinanceSnapshot(
        std::optional<QDateTime> start = std::nullopt, std::optional<QDateTime> end = std::nullopt,
        int limit = 500);
    // The stock's projected profit per material, telling a failed read from a report of an
    // empty stock.
    QCoro::Task<ReadResult<JsonObject>> fetchFinancePerformanceResult();
    // The clients' and suppliers' entries, telling a failed read (any status but 200, a body
    // that is not a list, no server) from an answer with no entries.
    QCoro::Task<ReadResult<QList<FinanceClientEntry>>> fetchFinanceClientEntriesResult();

    // The server's classification of how regularly each counterparty trades.
    QCoro::Task<JsonObject> fetchFornecedorComportamento();
    // kind: "cliente" for a client id, "pagamento" for a payee id.
    QCoro::Task<JsonObject> fetchFornecedorComportamentoDetalhe(qint64 counterpartyId, QString kind);
    QCoro::Task<JsonObject> fetchFornecedorComportamentoEvolucao(qint64 counterpartyId, QString kind);

  private:
    QCoro::Task<double> stockPotentialRevenue(int limit);
};

}  // namespace vk
