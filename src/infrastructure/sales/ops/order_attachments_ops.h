#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The outcome of deleting an order: a message only on failure.
struct OrderDeletionResult {
    std::optional<QString> message;
    bool ok = false;
};

// Order attachments and order deletion. None of these throws; the reads answer the failure
// ("Não foi possível consultar … Tente novamente.") when the server could not give them.
class SalesOrderAttachmentsOps : public virtual SalesDataSourceCore {
  public:
    // The server's record of the stored file as it answered it (status 201 only), or nothing.
    QCoro::Task<std::optional<JsonObject>> uploadOrderAttachment(
        QByteArray bytes, QString fileName, QString contentType, QString orderNumber, QString tipo,
        std::optional<int> parte = std::nullopt, std::optional<QString> metodo = std::nullopt);
    // The records of the order's "attachments" in the server's order; an order the server keeps
    // no attachments for (404) has none.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderAttachments(QString orderNumber);
    // From the server, else from the attachment's public address; none when neither has it
    // (404), the failure when one of them could not be asked.
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchOrderAttachmentImageBytes(
        QString name, std::optional<QString> publicUrl, QString orderNumber);
    QCoro::Task<bool> deleteOrderAttachment(QString name, QString orderNumber);

    // Deletes the order on the server; with a snapshot, the deletion is also recorded in the
    // local log "data/order_deletions.json" (relative to the working folder).
    QCoro::Task<OrderDeletionResult> deleteOrderCascade(QString orderNumber, QString confirmation,
                                                        QString reason, QString user,
                                                        bool proceedWithInsufficientStock = false,
                                                        std::optional<JsonObject> snapshot = std::nullopt);
};

}  // namespace vk
