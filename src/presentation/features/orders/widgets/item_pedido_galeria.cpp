#include "presentation/features/orders/widgets/item_pedido_galeria.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/item_images_ops.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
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

QString ItemPedidoGaleriaDialog::tituloGaleria(const QString& title) {
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Fotos da pesagem") : QStringLiteral("Fotos - ") + trimmed;
}

ItemPedidoGaleriaDialog::ItemPedidoGaleriaDialog(SalesItemImagesOps* dataSource,
                                                 QList<ItemPedidoImagemSlide> slides, QString rawTitle,
                                                 QWidget* parent)
    : QDialog(parent), m_dataSource(dataSource), m_slides(std::move(slides)) {
    setObjectName(QStringLiteral("itemPedidoGaleria"));
    const QString title = tituloGaleria(rawTitle);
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
    m_error.clear();
    m_loading = true;
    render();
    const ItemPedidoImagemSlide& slide = m_slides.at(index);
    if (slide.caminhoLocal) {
        const QString path = *slide.caminhoLocal;
        auto read = [](QString file) -> QCoro::Task<std::optional<QByteArray>> {
            co_return co_await ItemPedidoImagensPendentes::lerBytes(file);
        };
        spawn(this, read(path), [this, index](std::optional<QByteArray> bytes) {
            if (!bytes) {
                finishSlide(index, QImage(), QStringLiteral("Arquivo nao encontrado."));
                return;
            }
            const QImage image = decodeImageAtWidth(*bytes, item_pedido_galeria_detail::kPictureWidth);
            finishSlide(index, image,
                        image.isNull() ? QStringLiteral("Falha ao carregar imagem.") : QString());
        });
        return;
    }
    const QString reference = slide.reference();
    if (reference.isEmpty() || !m_dataSource) {
        finishSlide(index, QImage(), QStringLiteral("URL da imagem ausente."));
        return;
    }
    // The read goes through the company server's client: session headers travel only to it.
    spawn(this, m_dataSource->fetchItemPedidoImagemBytes(reference),
          [this, index](std::optional<QByteArray> bytes) {
              const QImage image =
                  bytes ? decodeImageAtWidth(*bytes, item_pedido_galeria_detail::kPictureWidth) : QImage();
              finishSlide(index, image,
                          image.isNull() ? QStringLiteral("Falha ao carregar imagem.") : QString());
          });
}

void ItemPedidoGaleriaDialog::finishSlide(int index, QImage image, QString error) {
    if (index != m_requested) return;
    m_loading = false;
    m_image = std::move(image);
    m_error = std::move(error);
    render();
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
        m_picture->setText(m_error.isEmpty() ? QStringLiteral("Falha ao carregar imagem.") : m_error);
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
              spawn(context, abrirGaleriaItemPedido(context, item_pedido_galeria_detail::slidesOf(records),
                                                    title, source));
          });
}

QCoro::Task<void> abrirGaleriaItemPedido(QWidget* contextWidget, QList<ItemPedidoImagemSlide> slides,
                                         QString title, SalesItemImagesOps* dataSource) {
    const QPointer<QWidget> context(contextWidget);
    if (!context) co_return;
    QWidget* window = context->window();
    // The black backdrop at 88% over the window while the gallery is open.
    QPointer<QWidget> backdrop = new QWidget(window);
    backdrop->setObjectName(QStringLiteral("galeriaFundo"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(QStringLiteral("QWidget#galeriaFundo { background: rgba(0, 0, 0, 224); }"));
    backdrop->setGeometry(window->rect());
    backdrop->show();
    QPointer<ItemPedidoGaleriaDialog> gallery =
        new ItemPedidoGaleriaDialog(dataSource, std::move(slides), title, window);
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->setModal(true);
    gallery->open();
    co_await awaitDialogFinished(gallery.data());
    if (backdrop) backdrop->deleteLater();
}

QCoro::Task<void> mostrarImagensOfflineItemPedido(QWidget* contextWidget, QString lineId, QString title) {
    const QPointer<QWidget> context(contextWidget);
    if (!context) co_return;
    // The queue is not read from disk here: the desk restored it when it opened.
    const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
    if (!entry || !entry->temAlguma()) {
        SnackBar::show(context.data(), QStringLiteral("Nenhuma foto offline para este item."));
        co_return;
    }
    QList<ItemPedidoImagemSlide> slides;
    if (entry->caminhoPainel)
        slides.append(
            ItemPedidoImagemSlide::offline(*entry->caminhoPainel, QStringLiteral("Painel da balanca")));
    if (entry->caminhoPlataforma)
        slides.append(ItemPedidoImagemSlide::offline(*entry->caminhoPlataforma,
                                                     QStringLiteral("Plataforma de pesagem")));
    co_await abrirGaleriaItemPedido(context.data(), std::move(slides), title, nullptr);
}

}  // namespace vk
