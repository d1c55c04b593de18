#pragma once

#include "core/async/owned_task.h"

#include "utils/item_pedido_imagens.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesItemImagesOps;

// Opens the gallery of a line's photos: the records given, else (with an item id above 0) the
// ones the server lists for the item; without any, the message bar "Nenhuma foto encontrada
// para este item.". Nothing happens once the context is gone.
void mostrarImagensRemotasItemPedido(QWidget* context, SalesItemImagesOps& dataSource,
                                     QList<QVariantMap> images, std::optional<qint64> itemId, QString title);

// Opens the gallery over the slides (pending photos take no data source) on a black backdrop;
// completes when it closes.
OwnedTask<void> abrirGaleriaItemPedido(QWidget* context, QList<ItemPedidoImagemSlide> slides, QString title,
                                       SalesItemImagesOps* dataSource = nullptr);

// The gallery of a line's photos still waiting on this machine, or the message bar "Nenhuma
// foto offline para este item.".
OwnedTask<void> mostrarImagensOfflineItemPedido(QWidget* context, QString lineId, QString title);

}  // namespace vk
