#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// Where the photos of an order item ("item do pedido") go once the order is stored: the
// server's client implements it, a test may hand in its own.
class ItemImageUploader {
  public:
    virtual ~ItemImageUploader() = default;
    // tipo: "painel_balanca" or "plataforma_pesagem". The server's object, or nothing when the
    // photo was not taken.
    virtual QCoro::Task<std::optional<JsonObject>> uploadItemPedidoImagem(QByteArray bytes, QString fileName,
                                                                          qint64 itemId, QString tipo) = 0;
};

}  // namespace vk
