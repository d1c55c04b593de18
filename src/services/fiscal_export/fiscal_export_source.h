#pragma once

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
// order's attachments. The server's client implements it; none of these throws.
class FiscalExportSource {
  public:
    virtual ~FiscalExportSource() = default;
    // The lines of each order, keyed by order number.
    virtual QCoro::Task<QMap<QString, QList<JsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers) = 0;
    // The records of the order's attachments; empty on any failure.
    virtual QCoro::Task<QList<JsonObject>> fetchOrderAttachments(QString orderNumber) = 0;
    // From the server, else from the attachment's public address; nothing when neither has it.
    virtual QCoro::Task<std::optional<QByteArray>> fetchOrderAttachmentImageBytes(
        QString name, std::optional<QString> publicUrl, QString orderNumber) = 0;
};

}  // namespace vk
