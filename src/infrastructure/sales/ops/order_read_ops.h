#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

class JsonObject;

// Reading one order by its number as typed or scanned: the full order with its payment data,
// the bare header, the item lines, the authentication code, the financial status (one or many)
// and the next free number. All reads, none of which throws: a failure (network, status, an
// unreadable answer) gives nothing, an empty list or an empty map.
// Date-times in the returned objects are ISO 8601 texts in local time (null when unknown).
class SalesOrderReadOps : public virtual SalesDataSourceCore {
  public:
    // The spellings of an order number to try, in order: trimmed, digits only, without a
    // leading "VK-", the digits as an integer (no leading zeros); no blanks, no repetitions.
    static QStringList orderNumberCandidates(const QString& orderNumber);

    // {"header": header with the payment data merged in, "items": the item lines}.
    QCoro::Task<std::optional<JsonObject>> fetchOrder(QString orderNumber);
    // The 14-key header, for the number exactly as given.
    QCoro::Task<std::optional<JsonObject>> fetchOrderHeader(QString orderNumber);
    // The item lines as the server sent them, for the number exactly as given.
    QCoro::Task<QList<JsonObject>> fetchOrderDetails(QString orderNumber);
    // The same, telling an order whose lines could not be read from an order without lines.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderDetailsResult(QString orderNumber);
    QCoro::Task<std::optional<qint64>> fetchNextOrderNumber();
    // The payment's authentication code under the first spelling that has one.
    QCoro::Task<std::optional<QString>> fetchOrderPayment(QString orderNumber);
    // The normalised payment record ("statusPagamento", "alreadyPaid", values, dates, PIX data).
    QCoro::Task<std::optional<JsonObject>> fetchOrderFinancialStatus(QString orderNumber);
    // Order number to the server's payment object, in one request; empty when the server lacks
    // the endpoint (then remembered for this instance) or on any failure.
    QCoro::Task<QMap<QString, JsonObject>> fetchOrderFinancialStatusesBatch(QStringList orderNumbers);
    // Order number to its item lines, every asked number a key. One batch request, then each
    // order the batch left out or left empty is read on its own, one after another; once the
    // server has shown it lacks the batch endpoint, this instance reads every order on its own.
    QCoro::Task<QMap<QString, QList<JsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers);
    // The same, with the orders whose lines could not be read kept apart (`unread`, in the
    // order asked) instead of passing for orders without items.
    struct OrderItemsRead {
        QMap<QString, QList<JsonObject>> items;
        QStringList unread;
    };
    QCoro::Task<OrderItemsRead> fetchOrderItemsBatchRead(QStringList orderNumbers);
};

}  // namespace vk
