#pragma once

#include "presentation/features/sales/controller/sales_line_photos.h"

namespace vk {

// The trading desk's line photos over the recorder's cameras and the on-disk pending queue.
class DvrSalesLinePhotos final : public SalesLinePhotos {
  public:
    QCoro::Task<bool> deveCapturarImagensDvr() override;
    QCoro::Task<void> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) override;
    QCoro::Task<void> descartar(QString lineId) override;
    QCoro::Task<void> restaurarDoDisco() override;
    // Lines whose upload failed stay too: their photos wait for "Tentar de novo".
    QCoro::Task<void> removerForaDasLinhas(QStringList keepLineIds) override;
    QCoro::Task<void> garantirCapturasOffline(QStringList lineIds) override;
    QCoro::Task<void> enviarPendentes(SalesLocalDataSource& dataSource,
                                      QList<InsertedOrderItem> insertedItems, QStringList lineIds) override;
    QCoro::Task<int> fotosAguardandoEnvio() override;
    QCoro::Task<void> tentarNovamente(SalesLocalDataSource& dataSource) override;
};

}  // namespace vk
