#pragma once

#include "domain/errors/read_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// What the responsibility term ("termo") launchers read of the server: the order with its
// lines and attachments, the photos of its lines, the payee and a load exit's stored term.
// The server's client implements it; none of these throws. Each read tells "the server could
// not be asked" from "there is none": a term is never opened or replaced on a read that failed.
class TermoSource {
  public:
    virtual ~TermoSource() = default;
    virtual QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrder(QString orderNumber) = 0;
    virtual QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrderHeader(QString orderNumber) = 0;
    virtual QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderDetailsResult(QString orderNumber) = 0;
    virtual QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderAttachments(QString orderNumber) = 0;
    virtual QCoro::Task<ReadResult<QList<JsonObject>>> fetchItemPedidoImagens(qint64 itemId) = 0;
    // reference: an image entry's content address (an API path) or its stored file path.
    virtual QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchItemPedidoImagemBytes(
        QString reference) = 0;
    // The payee, none when there is no such payee, or why it could not be read.
    virtual QCoro::Task<ReadResult<std::optional<JsonObject>>> getUsuarioPagamentoResult(
        qint64 usuarioId) = 0;
    virtual QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchSaidaCargaTermo(QString rascunhoId) = 0;
};

}  // namespace vk
