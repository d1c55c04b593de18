#pragma once

#include "domain/entities/order_items_read.h"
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
// and the next free number. None of these throws: each answers what the server said, or the
// failure ("Não foi possível consultar … Tente novamente.") when it could not be asked, answered
// an error or answered something that does not read. A spelling the server does not know (404)
// is no failure: the next one is tried, and none of them knowing it gives "none".
// Date-times in the returned objects are ISO 8601 texts in local time (null when unknown).
class SalesOrderReadOps : public virtual SalesDataSourceCore {
  public:
    // The spellings of an order number to try, in order: trimmed, digits only, without a
    // leading "VK-", the digits as an integer (no leading zeros); no blanks, no repetitions.
    static QStringList orderNumberCandidates(const QString& orderNumber);

    // {"header": header with the payment data merged in, "items": the item lines}. An order
    // whose lines or payment data could not be read is a failure, never an order without them.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrder(QString orderNumber);
    // The 14-key header, for the number exactly as given.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrderHeader(QString orderNumber);
    // The item lines as the server sent them, for the number exactly as given; a 404 is a
    // failure whose status says so.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderDetailsResult(QString orderNumber);
    // None when the server answers no number above zero.
    QCoro::Task<ReadResult<std::optional<qint64>>> fetchNextOrderNumber();
    // The payment's authentication code under the first spelling that has one.
    QCoro::Task<ReadResult<std::optional<QString>>> fetchOrderPayment(QString orderNumber);
    // The normalised payment record ("statusPagamento", "alreadyPaid", values, dates, PIX data).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrderFinancialStatus(QString orderNumber);
    // Order number to the server's payment object, in one request; an empty map when the server
    // lacks the endpoint (then remembered for this instance).
    QCoro::Task<ReadResult<QMap<QString, JsonObject>>> fetchOrderFinancialStatusesBatch(
        QStringList orderNumbers);
    // Order number to its item lines. One batch request, then each order the batch left out or
    // left empty is read on its own, one after another; once the server has shown it lacks the
    // batch endpoint, this instance reads every order on its own. The orders whose lines could
    // not be read are kept apart (`unread`, in the order asked) instead of passing for orders
    // without items.
    using OrderItemsRead = vk::OrderItemsRead;
    QCoro::Task<OrderItemsRead> fetchOrderItemsBatchRead(QStringList orderNumbers);
};

}  // namespace vk
