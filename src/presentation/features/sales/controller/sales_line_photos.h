#pragma once

#include "domain/entities/order_submission.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What the trading controller needs of the weighing photos of order lines: whether photos are
// to be taken now, taking them for one line, and throwing a line's pending photos away. The
// camera services stand behind it; none of these fail.
class SalesLinePhotos {
  public:
    virtual ~SalesLinePhotos() = default;

    // False in the manual quantity mode; else whether the operation's camera channels give
    // at least one channel to capture.
    virtual QCoro::Task<bool> deveCapturarImagensDvr() = 0;
    // Takes the camera photos of one line and keeps them as its pending photos; a call for a
    // line whose capture is running joins it.
    virtual QCoro::Task<void> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) = 0;
    // Removes the pending photos of the line.
    virtual QCoro::Task<void> descartar(QString lineId) = 0;

    // The pending-photo queue: brought up from disk at the desk's first load, and cut down to
    // the lines still on the desk.
    virtual QCoro::Task<void> restaurarDoDisco() { co_return; }
    virtual QCoro::Task<void> removerForaDasLinhas(QStringList keepLineIds) {
        Q_UNUSED(keepLineIds);
        co_return;
    }
    // After an order was stored: takes the captures still missing for those lines, then pairs
    // the stored items with the lines by position and uploads each line's pending photos.
    virtual QCoro::Task<void> garantirCapturasOffline(QStringList lineIds) {
        Q_UNUSED(lineIds);
        co_return;
    }
    virtual QCoro::Task<void> enviarPendentes(SalesLocalDataSource& dataSource,
                                              QList<InsertedOrderItem> insertedItems, QStringList lineIds) {
        Q_UNUSED(dataSource);
        Q_UNUSED(insertedItems);
        Q_UNUSED(lineIds);
        co_return;
    }
    // The photos the server never confirmed, kept on this computer until it has them: how many
    // wait, and sending them again.
    virtual QCoro::Task<int> fotosAguardandoEnvio() { co_return 0; }
    virtual QCoro::Task<void> tentarNovamente(SalesLocalDataSource& dataSource) {
        Q_UNUSED(dataSource);
        co_return;
    }
};

// For a yard without cameras: never takes photos, has none to discard.
class NoSalesLinePhotos final : public SalesLinePhotos {
  public:
    QCoro::Task<bool> deveCapturarImagensDvr() override { co_return false; }
    QCoro::Task<void> capturarParaLinha(QString, bool) override { co_return; }
    QCoro::Task<void> descartar(QString) override { co_return; }
};

}  // namespace vk
