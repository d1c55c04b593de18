#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"

#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/utils/item_pedido_imagens.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"

#include <QPointer>

namespace vk {

QCoro::Task<void> mostrarImagensRemotasPedido(QWidget* contextWidget, SalesLocalDataSource& dataSource,
                                              QString orderNumber) {
    const QPointer<QWidget> context(contextWidget);
    const QString number = orderNumber.trimmed();
    const QString none = QStringLiteral("Nenhuma foto encontrada para este pedido.");
    if (number.isEmpty()) {
        if (context) SnackBar::show(context.data(), none);
        co_return;
    }
    const QList<JsonObject> items = co_await dataSource.fetchOrderDetails(number);
    QList<ItemPedidoImagemSlide> slides;
    for (const JsonObject& item : items) {
        const QVariantMap line = item.toVariantMap();
        QList<QVariantMap> images = imagensDoItemPedido(line);
        const qint64 itemId = item.integer("id");
        if (images.isEmpty() && itemId > 0 && itemPedidoTemImagens(line)) {
            QList<QVariantMap> fetched;
            const QList<JsonObject> records = co_await dataSource.fetchItemPedidoImagens(itemId);
            for (const JsonObject& record : records) fetched.append(record.toVariantMap());
            images = ordenarImagensItemPedido(fetched);
        }
        for (const QVariantMap& image : images) slides.append(ItemPedidoImagemSlide::remota(image));
    }
    if (!context) co_return;
    if (slides.isEmpty()) {
        SnackBar::show(context.data(), none);
        co_return;
    }
    QPointer<ItemPedidoGaleriaDialog> gallery = new ItemPedidoGaleriaDialog(
        dataSource, slides, QStringLiteral("Pedido ") + number, context->window());
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->open();
    co_await awaitDialogFinished(gallery.data());
}

}  // namespace vk
