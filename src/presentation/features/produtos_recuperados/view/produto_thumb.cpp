#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include "core/async/guarded_spawn.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"

#include <QCache>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vk {

namespace produto_thumb_detail {

// Fetched picture bytes by address, bounded by their size (8 MiB in all).
QCache<QString, QByteArray>& cache() {
    static QCache<QString, QByteArray> bytes(8 * 1024 * 1024);
    return bytes;
}

// The placeholder icons drawn once per colour and size: a list of hundreds of products without
// pictures must not render the same drawing for every row.
QPixmap iconPixmap(AppIcon icon, const QColor& color, int size, qreal ratio) {
    static QHash<QString, QPixmap> drawn;
    const QString key = QString::number(static_cast<int>(icon)) + QLatin1Char(':') + color.name() +
                        QLatin1Char(':') + QString::number(size) + QLatin1Char(':') + QString::number(ratio);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;
    const QPixmap pixmap = appIconPixmap(icon, color, size, ratio);
    drawn.insert(key, pixmap);
    return pixmap;
}

}  // namespace produto_thumb_detail

void ProdutoThumb::clearCacheForTests() {
    produto_thumb_detail::cache().clear();
}

ProdutoThumb::ProdutoThumb(const ProdutoRecuperado& produto, double side, Fetch authenticatedFetch,
                           QWidget* parent)
    : QFrame(parent), m_address(produto.imagemUrl.value_or(QString()).trimmed()), m_side(side) {
    const int px = static_cast<int>(side);
    setFixedSize(px, px);
    setObjectName(QStringLiteral("produtoThumb"));
    setStyleSheet(
        QStringLiteral("#produtoThumb { border-radius: 6px; background: palette(alternate-base); }"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    if (m_address.isEmpty()) {
        showIcon(Mostra::reciclagem);
        return;
    }
    if (m_address.startsWith(QLatin1String("data:image"))) {
        const QByteArray encoded = m_address.mid(m_address.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) {
            showIcon(Mostra::reciclagem);
            return;
        }
        showBytes(decoded.decoded, Mostra::reciclagem);
        return;
    }
    if (const QByteArray* cached = produto_thumb_detail::cache().object(m_address)) {
        showBytes(*cached, Mostra::imagemQuebrada);
        return;
    }
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(std::max(12, px / 2), 4);
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(busy, 0, Qt::AlignCenter);
    m_stack->addWidget(holder);
    m_mostra = Mostra::carregando;
    if (!authenticatedFetch) {
        fallBackToNetwork();
        return;
    }
    const QString address = m_address;
    spawn(
        this, authenticatedFetch(address),
        [this, address](std::optional<QByteArray> bytes) {
            if (bytes && !bytes->isEmpty()) {
                produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                     static_cast<int>(bytes->size()));
                showBytes(*bytes, Mostra::imagemQuebrada);
                return;
            }
            fallBackToNetwork();
        },
        [this](std::exception_ptr) { fallBackToNetwork(); });
}

QImage ProdutoThumb::decoded() const {
    return m_image && m_mostra == Mostra::imagem ? m_image->decoded() : QImage();
}

void ProdutoThumb::showIcon(Mostra which) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    const int iconPx = std::max(12, static_cast<int>(m_side * 0.55));
    const AppIcon icon = which == Mostra::imagemQuebrada ? AppIcon::brokenImage : AppIcon::recycling;
    label->setPixmap(produto_thumb_detail::iconPixmap(icon, palette().color(QPalette::PlaceholderText),
                                                      iconPx, devicePixelRatioF()));
    label->setProperty("appIcon", which == Mostra::imagemQuebrada ? QStringLiteral("brokenImage")
                                                                  : QStringLiteral("recycling"));
    m_stack->addWidget(label);
    m_stack->setCurrentWidget(label);
    m_mostra = which;
    Q_EMIT mostraChanged();
}

void ProdutoThumb::showBytes(const QByteArray& bytes, Mostra onFailure) {
    auto* view = decodedMemoryImage(bytes, this, kMaxDecodePx, m_side, m_side);
    if (view->decoded().isNull()) {
        view->deleteLater();
        showIcon(onFailure);
        return;
    }
    view->setParent(this);
    m_image = view;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
    m_mostra = Mostra::imagem;
    Q_EMIT mostraChanged();
}

void ProdutoThumb::fallBackToNetwork() {
    auto* view =
        new DecodedImageView(m_side, m_side, decodedImageCacheForSize(this, m_side, kMaxDecodePx), this);
    m_stack->addWidget(view);
    const QPointer<DecodedImageView> target(view);
    const QString address = m_address;
    spawn(this, NetworkImageLoader::instance().fetch(address),
          [this, target, address](std::optional<QByteArray> bytes) {
              if (target && bytes) {
                  target->setBytes(*bytes);
                  if (!target->decoded().isNull()) {
                      produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                           static_cast<int>(bytes->size()));
                      m_image = target;
                      m_stack->setCurrentWidget(target);
                      m_mostra = Mostra::imagem;
                      Q_EMIT mostraChanged();
                      return;
                  }
              }
              showIcon(Mostra::imagemQuebrada);
          });
}

}  // namespace vk
