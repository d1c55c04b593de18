#pragma once

#include "presentation/features/orders/utils/item_pedido_imagens.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class QLabel;
class QPushButton;

namespace vk {

class SalesItemImagesOps;

// The weighing photos of one order line, one at a time, read from the server as they are
// shown ("Anterior" / "Próxima", the caption and "1 / 2" under the photo).
class ItemPedidoGaleriaDialog : public QDialog {
    Q_OBJECT
  public:
    ItemPedidoGaleriaDialog(SalesItemImagesOps& dataSource, QList<ItemPedidoImagemSlide> slides,
                            QString title, QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    const QList<ItemPedidoImagemSlide>& slides() const { return m_slides; }
    // The photo shown now; null while it loads or when it could not be read.
    QImage currentImage() const { return m_image; }
    bool isSlideLoading() const { return m_loading; }
    void showSlide(int index);

  private:
    void render();

    SalesItemImagesOps& m_dataSource;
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

}  // namespace vk
