#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// What the responsibility term ("termo") launchers read of the server: the order with its
// lines and attachments, the photos of its lines, the payee and a load exit's stored term.
// The server's client implements it; none of these throws.
class TermoSource {
  public:
    virtual ~TermoSource() = default;
    virtual QCoro::Task<std::optional<JsonObject>> fetchOrder(QString orderNumber) = 0;
    virtual QCoro::Task<std::optional<JsonObject>> fetchOrderHeader(QString orderNumber) = 0;
    virtual QCoro::Task<QList<JsonObject>> fetchOrderDetails(QString orderNumber) = 0;
    virtual QCoro::Task<QList<JsonObject>> fetchOrderAttachments(QString orderNumber) = 0;
    virtual QCoro::Task<QList<JsonObject>> fetchItemPedidoImagens(qint64 itemId) = 0;
    // reference: an image entry's content address (an API path) or its stored file path.
    virtual QCoro::Task<std::optional<QByteArray>> fetchItemPedidoImagemBytes(QString reference) = 0;
    virtual QCoro::Task<std::optional<JsonObject>> getUsuarioPagamento(qint64 usuarioId) = 0;
    virtual QCoro::Task<std::optional<JsonObject>> fetchSaidaCargaTermo(QString rascunhoId) = 0;
};

}  // namespace vk
