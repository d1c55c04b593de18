/*
 * Gathers the pictures of an order line by line and opens them in a single gallery. The order is
 * read first; each line then supplies its own pictures or, when it has none and carries a usable
 * id, costs one more read. These reads run one after another, and the gallery opens after the last
 * of them. A failed read ends the run with a message, so a partial gallery is never shown.
 */
#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"
#include "core/async/owned_task.h"

#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/state/load_state.h"
#include "utils/item_pedido_imagens.h"

#include <QPointer>

namespace vk {

namespace pedido_imagens_remotas_detail {

// Present means not null, which is wider than not empty: with material "" and descricao "Painel"
// the result is "", because the empty text already ends the search.
QString firstPresentText(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (value.isValid() && !value.isNull()) return value.toString();
    }
    return QString();
}

// The first key present decides alone: id "abc" with itemId 7 gives 0, not 7. Reading through text
// accepts both the number 42 and the string " 42 ".
qint64 firstPresentId(const QVariantMap& map) {
    for (const char* key : {"id", "itemId", "item_id"}) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (!value.isValid() || value.isNull()) continue;
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        return ok ? id : 0;
    }
    return 0;
}

}  // namespace pedido_imagens_remotas_detail

// The reference to dataSource is used after suspension points and handed on to the gallery, so the
// caller must keep it alive until the task completes.
OwnedTask<void> mostrarImagensRemotasPedido(QWidget* contextWidget, SalesLocalDataSource& dataSource,
                                            QString orderNumber) {
    namespace d = pedido_imagens_remotas_detail;
    const QString number = orderNumber.trimmed();
    if (number.isEmpty()) {
        SnackBar::show(contextWidget, QStringLiteral("Pedido sem número para buscar imagens."));
        co_return;
    }
    const ReadResult<QList<JsonObject>> read = co_await dataSource.fetchOrderDetailsResult(number);
    // Items that could not be read are not an order without photos.
    if (!read) {
        SnackBar::show(contextWidget, loadFailedMessage(QStringLiteral("os itens do pedido")));
        co_return;
    }
    const QList<JsonObject>& items = read.value();
    QList<ItemPedidoImagemSlide> slides;
    for (const JsonObject& item : items) {
        const QVariantMap line = item.toVariantMap();
        const QString material =
            d::firstPresentText(line, {"material", "nome_material", "descricao"}).trimmed();
        QList<QVariantMap> images = imagensDoItemPedido(line);
        const qint64 itemId = d::firstPresentId(line);
        // The id 0 stands for none, so such a line adds no slides and the loop moves on.
        if (images.isEmpty() && itemId >= 1) {
            // Listed in the server's order.
            const ReadResult<QList<JsonObject>> records = co_await dataSource.fetchItemPedidoImagens(itemId);
            if (!records) {
                SnackBar::show(contextWidget, records.error());
                co_return;
            }
            for (const JsonObject& record : records.value()) images.append(record.toVariantMap());
        }
        for (const QVariantMap& image : images) slides.append(ItemPedidoImagemSlide::remota(image, material));
    }
    if (slides.isEmpty()) {
        SnackBar::show(contextWidget,
                       QStringLiteral("Nenhuma foto de painel ou plataforma encontrada neste pedido."));
        co_return;
    }
    co_await abrirGaleriaItemPedido(contextWidget, slides, QStringLiteral("Pedido ") + number, &dataSource);
}

}  // namespace vk
