#pragma once

#include "domain/entities/order_items_read.h"
#include "domain/errors/read_result.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// What the accountant's export reads of the server: the lines of many orders at once and each
// order's attachments. The server's client implements it; none of these throws, and none
// answers an empty list for a read that failed.
class FiscalExportSource {
  public:
    virtual ~FiscalExportSource() = default;
    // The lines of each order, keyed by order number; the orders whose lines could not be read
    // kept apart.
    virtual QCoro::Task<OrderItemsRead> fetchOrderItemsBatchRead(QStringList orderNumbers) = 0;
    // The records of the order's attachments.
    virtual QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderAttachments(QString orderNumber) = 0;
    // From the server, else from the attachment's public address; none when neither has it.
    virtual QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchOrderAttachmentImageBytes(
        QString name, std::optional<QString> publicUrl, QString orderNumber) = 0;
};

}  // namespace vk
