#pragma once

#include "presentation/features/orders/utils/item_pedido_imagens.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace vk {

class SalesItemImagesOps;

// The weighing photos of order lines, one at a time, read as they are shown: a pending photo
// from this machine's disk, a stored one from the server ("Anterior" / "Próxima", the caption
// and "1 / 2" under the photo). Titled "Fotos - " + title ("Fotos da pesagem" without one).
class ItemPedidoGaleriaDialog : public QDialog {
    Q_OBJECT
  public:
    ItemPedidoGaleriaDialog(SalesItemImagesOps* dataSource, QList<ItemPedidoImagemSlide> slides,
                            QString title, QWidget* parent = nullptr);
    ItemPedidoGaleriaDialog(SalesItemImagesOps& dataSource, QList<ItemPedidoImagemSlide> slides,
                            QString title, QWidget* parent = nullptr)
        : ItemPedidoGaleriaDialog(&dataSource, std::move(slides), std::move(title), parent) {}

    int currentIndex() const { return m_index; }
    const QList<ItemPedidoImagemSlide>& slides() const { return m_slides; }
    // The photo shown now; null while it loads or when it could not be read.
    QImage currentImage() const { return m_image; }
    bool isSlideLoading() const { return m_loading; }
    // Why the photo shown could not be read ("Arquivo nao encontrado.", ...); empty otherwise.
    QString slideError() const { return m_error; }
    void showSlide(int index);

    static QString tituloGaleria(const QString& title);

  private:
    void render();
    void finishSlide(int index, QImage image, QString error);

    SalesItemImagesOps* m_dataSource;
    QString m_error;
    QList<ItemPedidoImagemSlide> m_slides;
    int m_index = 0;
    int m_requested = -1;
    bool m_loading = false;
    QImage m_image;
    QLabel* m_picture = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

// Opens the gallery of a line's photos: the records given, else (with an item id above 0) the
// ones the server lists for the item; without any, the message bar "Nenhuma foto encontrada
// para este item.". Nothing happens once the context is gone.
void mostrarImagensRemotasItemPedido(QWidget* context, SalesItemImagesOps& dataSource,
                                     QList<QVariantMap> images, std::optional<qint64> itemId, QString title);

// Opens the gallery over the slides (pending photos take no data source) on a black backdrop;
// completes when it closes.
QCoro::Task<void> abrirGaleriaItemPedido(QWidget* context, QList<ItemPedidoImagemSlide> slides, QString title,
                                         SalesItemImagesOps* dataSource = nullptr);

// The gallery of a line's photos still waiting on this machine, or the message bar "Nenhuma
// foto offline para este item.".
QCoro::Task<void> mostrarImagensOfflineItemPedido(QWidget* context, QString lineId, QString title);

}  // namespace vk
