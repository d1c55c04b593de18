#pragma once

#include "domain/entities/order_submission.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class ItemImageUploader;

// A line whose photos the server refused after every attempt: they stay on disk, paired with
// the server's item, until "Tentar de novo" sends them or the operator discards the line.
struct ItemPedidoEnvioFalho {
    QString lineId;
    qint64 itemId = 0;
    bool operator==(const ItemPedidoEnvioFalho&) const = default;
};

// The scale panel and weighing platform photos of order lines: taken from the active
// recorder when a line is added at the scale, kept in the pending queue under the line's id,
// and uploaded as photos of the server's item once the order is stored. UI thread only.
class ItemPedidoImagemCapturaService {
  public:
    static constexpr int kSnapshotTimeoutMs = 8000;
    static constexpr int kRegistryPollMs = 400;
    static constexpr int kRegistryPolls = 20;
    static constexpr int kUploadAttempts = 3;

    // Takes the line's photos into the queue; a call while the line's capture runs joins it
    // (its flag is then not used). The manual flag puts the red banner on both photos.
    static QCoro::Task<void> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca = false);
    static QCoro::Task<void> aguardarCapturasPendentes(QStringList lineIds);
    // After running captures end, takes what is still missing on disk for each line.
    static QCoro::Task<void> garantirCapturasOffline(QStringList lineIds);
    // Pairs the items (by position, then id) with the lines and uploads each line's photos;
    // a line fully sent leaves the queue, a line not fully sent stays with both files and is
    // listed as failed.
    static QCoro::Task<void> enviarPendentes(ItemImageUploader& dataSource, QList<InsertedOrderItem> items,
                                             QStringList lineIds);
    // One channel's photo: the recorder's HTTP snapshot, else a live view's screenshot
    // (waiting up to 8 s for a view to serve the channel); normalised. None below channel 1.
    static QCoro::Task<std::optional<QByteArray>> capturarCanalDvr(int canal);

    // The lines whose upload failed, and sending them again. Every sending of the queue runs
    // after the one before it has ended, so two never rewrite the failed list at once.
    static QCoro::Task<QList<ItemPedidoEnvioFalho>> enviosFalhos();
    static QCoro::Task<void> tentarNovamente(ItemImageUploader& dataSource);
    // The photo files of the failed lines still on this computer.
    static QCoro::Task<int> fotosAguardandoEnvio();

    // The pairing of server items with line ids: items sorted by position (none last), then id.
    static QList<QPair<InsertedOrderItem, QString>> parear(QList<InsertedOrderItem> items,
                                                           const QStringList& lineIds);
    // The red "QUANTIDADE MANUAL" band at the photo's foot (14% of its height, 56 to 140 px).
    static QByteArray aplicarAvisoQuantidadeManual(const QByteArray& photo);
    static int alturaFaixaAviso(int imageHeight);

    static void resetForTests();
};

}  // namespace vk
