#include "presentation/features/orders/widgets/item_pedido_galeria.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/ops/item_images_ops.h"
#include "utils/decoded_image_size.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace item_pedido_galeria_detail {

constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 480;

QList<ItemPedidoImagemSlide> slidesOf(const QList<QVariantMap>& images) {
    QList<ItemPedidoImagemSlide> slides;
    for (const QVariantMap& image : images) slides.append(ItemPedidoImagemSlide::remota(image));
    return slides;
}

QCoro::Task<QList<QVariantMap>> recordsOf(SalesItemImagesOps& dataSource, QList<QVariantMap> images,
                                          std::optional<qint64> itemId) {
    QList<QVariantMap> ordered = ordenarImagensItemPedido(images);
    if (ordered.isEmpty() && itemId && *itemId > 0) {
        const QList<JsonObject> fetched = co_await dataSource.fetchItemPedidoImagens(*itemId);
        QList<QVariantMap> records;
        for (const JsonObject& record : fetched) records.append(record.toVariantMap());
        ordered = ordenarImagensItemPedido(records);
    }
    co_return ordered;
}

}  // namespace item_pedido_galeria_detail

ItemPedidoGaleriaDialog::ItemPedidoGaleriaDialog(SalesItemImagesOps& dataSource,
                                                 QList<ItemPedidoImagemSlide> slides, QString title,
                                                 QWidget* parent)
    : QDialog(parent), m_dataSource(dataSource), m_slides(std::move(slides)) {
    setObjectName(QStringLiteral("itemPedidoGaleria"));
    setWindowTitle(title);
    setStyleSheet(
        QStringLiteral("QDialog#itemPedidoGaleria { background: #111; }"
                       "QDialog#itemPedidoGaleria QLabel { color: #f2f2f2; }"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("galeriaTitulo"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    column->addWidget(heading);

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("galeriaFoto"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(item_pedido_galeria_detail::kPictureWidth / 2,
                              item_pedido_galeria_detail::kPictureHeight / 2);
    column->addWidget(m_picture, 1);

    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("galeriaLegenda"));
    m_caption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_caption);

    auto* row = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("Anterior"));
    m_counter = new QLabel;
    m_counter->setAlignment(Qt::AlignCenter);
    m_next = new QPushButton(QStringLiteral("Próxima"));
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    row->addWidget(m_previous);
    row->addWidget(m_counter, 1);
    row->addWidget(m_next);
    row->addSpacing(16);
    row->addWidget(close);
    column->addLayout(row);

    connect(m_previous, &QPushButton::clicked, this, [this] { showSlide(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showSlide(m_index + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(item_pedido_galeria_detail::kPictureWidth + 40, item_pedido_galeria_detail::kPictureHeight + 140);
    showSlide(0);
}

void ItemPedidoGaleriaDialog::showSlide(int index) {
    if (m_slides.isEmpty() || index < 0 || index >= m_slides.size()) return;
    m_index = index;
    m_requested = index;
    m_image = QImage();
    m_loading = true;
    render();
    const QString reference = m_slides.at(index).reference();
    if (reference.isEmpty()) {
        m_loading = false;
        render();
        return;
    }
    // The read goes through the company server's client: session headers travel only to it.
    spawn(this, m_dataSource.fetchItemPedidoImagemBytes(reference),
          [this, index](std::optional<QByteArray> bytes) {
              if (index != m_requested) return;
              m_loading = false;
              m_image =
                  bytes ? decodeImageAtWidth(*bytes, item_pedido_galeria_detail::kPictureWidth) : QImage();
              render();
          });
}

void ItemPedidoGaleriaDialog::render() {
    const ItemPedidoImagemSlide& slide = m_slides.at(m_index);
    m_caption->setText(slide.rotulo);
    m_counter->setText(QString::number(m_index + 1) + QStringLiteral(" / ") +
                       QString::number(m_slides.size()));
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index + 1 < m_slides.size());
    if (m_loading) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("Carregando foto..."));
    } else if (m_image.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("Não foi possível carregar a foto."));
    } else {
        m_picture->setText(QString());
        m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(
            item_pedido_galeria_detail::kPictureWidth, item_pedido_galeria_detail::kPictureHeight,
            Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void mostrarImagensRemotasItemPedido(QWidget* context, SalesItemImagesOps& dataSource,
                                     QList<QVariantMap> images, std::optional<qint64> itemId, QString title) {
    if (!context) return;
    SalesItemImagesOps* source = &dataSource;
    spawn(context, item_pedido_galeria_detail::recordsOf(dataSource, std::move(images), itemId),
          [context, source, title](QList<QVariantMap> records) {
              if (records.isEmpty()) {
                  SnackBar::show(context, QStringLiteral("Nenhuma foto encontrada para este item."));
                  return;
              }
              auto* dialog = new ItemPedidoGaleriaDialog(
                  *source, item_pedido_galeria_detail::slidesOf(records), title, context->window());
              dialog->setAttribute(Qt::WA_DeleteOnClose);
              dialog->open();
          });
}

}  // namespace vk
