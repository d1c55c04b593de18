/*
 * Opens the photo gallery for an order line from two sources: records given or listed by the
 * server, and photos still kept on this machine. Both end in a list of slides passed to
 * abrirGaleriaItemPedido, which puts a backdrop and the dialog over the window and waits for the
 * dialog to close. A source without photos ends in a message instead of an empty gallery.
 */
#include "presentation/features/orders/widgets/item_pedido_galeria.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/item_images_ops.h"
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/state/checked_read.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QPointer>

namespace vk {

namespace item_pedido_galeria_detail {

QList<ItemPedidoImagemSlide> slidesOf(const QList<QVariantMap>& images) {
    QList<ItemPedidoImagemSlide> slides;
    for (const QVariantMap& image : images) slides.append(ItemPedidoImagemSlide::remota(image));
    return slides;
}

QCoro::Task<ReadResult<QList<QVariantMap>>> recordsOf(SalesItemImagesOps& dataSource,
                                                      QList<QVariantMap> images,
                                                      std::optional<qint64> itemId) {
    // Given records win: the server is asked only when there are none and the id is above 0, so an
    // empty result without an id means no request was made. Fetched records go through the same
    // ordering.
    QList<QVariantMap> ordered = ordenarImagensItemPedido(images);
    if (ordered.isEmpty() && itemId && *itemId > 0) {
        const ReadResult<QList<JsonObject>> fetched = co_await dataSource.fetchItemPedidoImagens(*itemId);
        // The failure is passed on rather than turned into an empty list, so the caller can tell
        // the two apart.
        if (!fetched) co_return fetched.failure();
        QList<QVariantMap> records;
        for (const JsonObject& record : fetched.value()) records.append(record.toVariantMap());
        ordered = ordenarImagensItemPedido(records);
    }
    co_return ordered;
}

}  // namespace item_pedido_galeria_detail

void mostrarImagensRemotasItemPedido(QWidget* context, SalesItemImagesOps& dataSource,
                                     QList<QVariantMap> images, std::optional<qint64> itemId, QString title) {
    if (!context) return;
    // The callback and the gallery keep this pointer after the function returns, so the data
    // source must outlive both.
    SalesItemImagesOps* source = &dataSource;
    spawn(context, item_pedido_galeria_detail::recordsOf(dataSource, std::move(images), itemId),
          [context, source, title](ReadResult<QList<QVariantMap>> read) {
              // Photos that could not be listed are not a line without photos.
              if (failedAndTold(read, [&](const QString& text) { SnackBar::show(context, text); })) return;
              const QList<QVariantMap>& records = read.value();
              if (records.isEmpty()) {
                  SnackBar::show(context, QStringLiteral("Nenhuma foto encontrada para este item."));
                  return;
              }
              spawn(context, abrirGaleriaItemPedido(context, item_pedido_galeria_detail::slidesOf(records),
                                                    title, source));
          });
}

OwnedTask<void> abrirGaleriaItemPedido(QWidget* contextWidget, QList<ItemPedidoImagemSlide> slides,
                                       QString title, SalesItemImagesOps* dataSource) {
    if (!contextWidget || slides.isEmpty()) co_return;
    QWidget* window = contextWidget->window();
    // The black backdrop at 88% over the window while the gallery is open.
    QPointer<QWidget> backdrop = new QWidget(window);
    closeWithOwner(backdrop, contextWidget);
    backdrop->setObjectName(QStringLiteral("galeriaFundo"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(QStringLiteral("QWidget#galeriaFundo { background: rgba(0, 0, 0, 224); }"));
    // The backdrop is a child of the window, so it takes the window's own rectangle from (0, 0);
    // added to a window already on screen, it stays hidden until show().
    backdrop->setGeometry(window->rect());
    backdrop->show();
    QPointer<GaleriaItemPedidoDialog> gallery =
        new GaleriaItemPedidoDialog(dataSource, std::move(slides), title, window);
    closeWithOwner(gallery, contextWidget);
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->setModal(true);
    // open() returns at once, so the coroutine waits for the end instead of blocking in a nested
    // event loop.
    gallery->open();
    co_await awaitDialogFinished(gallery.data());
    // The gallery deletes itself on closing, but the backdrop has to be removed here. The QPointer
    // is null if the window took it along first.
    if (backdrop) backdrop->deleteLater();
}

OwnedTask<void> mostrarImagensOfflineItemPedido(QWidget* contextWidget, QString lineId, QString title) {
    if (!contextWidget) co_return;
    // The queue is not read from disk here: the desk restored it when it opened.
    const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
    if (!entry || !entry->temAlguma()) {
        SnackBar::show(contextWidget, QStringLiteral("Nenhuma foto offline para este item."));
        co_return;
    }
    QList<ItemPedidoImagemSlide> slides;
    // Either photo may be missing, so there are at most two slides, the panel first.
    if (entry->caminhoPainel)
        slides.append(
            ItemPedidoImagemSlide::offline(*entry->caminhoPainel, QStringLiteral("Painel da balanca")));
    if (entry->caminhoPlataforma)
        slides.append(ItemPedidoImagemSlide::offline(*entry->caminhoPlataforma,
                                                     QStringLiteral("Plataforma de pesagem")));
    co_await abrirGaleriaItemPedido(contextWidget, std::move(slides), title, nullptr);
}

}  // namespace vk
