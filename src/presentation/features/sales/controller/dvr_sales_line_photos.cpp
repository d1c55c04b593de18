/*
 * Passes the sales screen's line-photo requests on to the weighing operations, the capture service
 * and the queue of pending images, and awaits their answer. The class declares no fields, so what
 * the calls share lives behind those services. An exception raised there comes out of the awaited
 * task here, as nothing catches it. Pruning the queue is the one request that does more than
 * forward: it first widens the list of lines to keep.
 */
#include "presentation/features/sales/controller/dvr_sales_line_photos.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "services/balanca/sales_operations_weighing.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QSet>

namespace vk {

QCoro::Task<bool> DvrSalesLinePhotos::deveCapturarImagensDvr() {
    co_return co_await SalesOperationsWeighing::deveCapturarImagensDvr();
}

QCoro::Task<void> DvrSalesLinePhotos::capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) {
    co_await ItemPedidoImagemCapturaService::capturarParaLinha(lineId, quantidadeManualSemBalanca);
}

QCoro::Task<void> DvrSalesLinePhotos::descartar(QString lineId) {
    co_await ItemPedidoImagensPendentes::descartar(lineId);
}

QCoro::Task<void> DvrSalesLinePhotos::restaurarDoDisco() {
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
}

QCoro::Task<void> DvrSalesLinePhotos::removerForaDasLinhas(QStringList keepLineIds) {
    QSet<QString> keep(keepLineIds.begin(), keepLineIds.end());
    // Failed uploads join the set before the pruning, which spares only the ids it is given. With
    // keepLineIds {A} and a failed upload on B, the set becomes {A, B}; an id in both lists counts
    // once.
    const QList<ItemPedidoEnvioFalho> falhos = co_await ItemPedidoImagemCapturaService::enviosFalhos();
    for (const ItemPedidoEnvioFalho& f : falhos) keep.insert(f.lineId);
    co_await ItemPedidoImagensPendentes::removerForaDasLinhas(keep);
}

QCoro::Task<void> DvrSalesLinePhotos::garantirCapturasOffline(QStringList lineIds) {
    co_await ItemPedidoImagemCapturaService::garantirCapturasOffline(lineIds);
}

QCoro::Task<void> DvrSalesLinePhotos::enviarPendentes(SalesLocalDataSource& dataSource,
                                                      QList<InsertedOrderItem> insertedItems,
                                                      QStringList lineIds) {
    co_await ItemPedidoImagemCapturaService::enviarPendentes(dataSource, std::move(insertedItems), lineIds);
}

QCoro::Task<int> DvrSalesLinePhotos::fotosAguardandoEnvio() {
    co_return co_await ItemPedidoImagemCapturaService::fotosAguardandoEnvio();
}

QCoro::Task<void> DvrSalesLinePhotos::tentarNovamente(SalesLocalDataSource& dataSource) {
    co_await ItemPedidoImagemCapturaService::tentarNovamente(dataSource);
}

}  // namespace vk
