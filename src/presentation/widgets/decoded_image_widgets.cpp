/*
 * Fetches picture bytes, decodes them at a width worked out from the wanted size and the device
 * pixel ratio, and shows them scaled to cover a label. The network path takes its bytes from the
 * loader in place, or from a plain one, and fills its view when they arrive; the memory path fills
 * its view at once. Only the network path puts an error widget in the view when no picture
 * results.
 */
#include "presentation/widgets/decoded_image_widgets.h"

#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "infrastructure/sales/ops/admin_ops.h"
#include "utils/decoded_image_size.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include <qcoro/qcoronetworkreply.h>

namespace vk {

namespace decoded_image_widgets_detail {

QCoro::Task<std::optional<QByteArray>> authenticatedBytes(SalesAdminOps* source, QString address) {
    // Shown only: a picture that could not be fetched shows as missing in the widget.
    co_return (co_await source->fetchAuthenticatedImageBytes(std::move(address))).valueOr(std::nullopt);
}

}  // namespace decoded_image_widgets_detail

NetworkImageLoader::Fetch NetworkImageLoader::authenticatedFetch(SalesAdminOps* source) {
    // The fetch holds the bare pointer, so the source must outlive every loader built on it and
    // every fetch under way.
    return [source](QString address) {
        return decoded_image_widgets_detail::authenticatedBytes(source, std::move(address));
    };
}

namespace {

// Borrowed, not owned: whoever creates the loader keeps it alive while it is in place.
const NetworkImageLoader* installedImageLoader = nullptr;

QCoro::Task<std::optional<QByteArray>> plainFetch(QString address) {
    const PendingIo::Scope onTheWire;
    // Made on the first plain fetch, then shared by later ones and never destroyed.
    static QNetworkAccessManager* manager = new QNetworkAccessManager;
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(address))));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    const QByteArray body = reply->readAll();
    // An empty body counts as a failed fetch, so callers see one kind of missing picture.
    if (body.isEmpty()) co_return std::nullopt;
    co_return body;
}

double ratioOf(QWidget* context) {
    return context ? context->devicePixelRatioF() : qApp->devicePixelRatio();
}

}  // namespace

NetworkImageLoader::NetworkImageLoader(Fetch fetch) : m_fetch(std::move(fetch)) {}

NetworkImageLoader::~NetworkImageLoader() {
    // Destroying a loader that has already been replaced must leave its successor in place, hence
    // the comparison.
    if (installedImageLoader == this) installedImageLoader = nullptr;
}

QCoro::Task<std::optional<QByteArray>> NetworkImageLoader::fetch(QString address) const {
    // Held by this wait: the loader may be replaced while the picture is on its way.
    const Fetch fetch = m_fetch;
    if (fetch) co_return co_await fetch(std::move(address));
    co_return co_await plainFetch(std::move(address));
}

const NetworkImageLoader& NetworkImageLoader::instance() {
    static const NetworkImageLoader plain;
    return installedImageLoader ? *installedImageLoader : plain;
}

void NetworkImageLoader::setInstance(const NetworkImageLoader* loader) {
    installedImageLoader = loader;
}

int decodedImageCacheForSize(QWidget* context, double logicalSize, int maxPx) {
    return decodedImageCachePx(logicalSize, ratioOf(context), maxPx);
}

int decodedImageCacheForViewport(QWidget* context) {
    QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const QSizeF size = screen ? QSizeF(screen->size()) : QSizeF(1366, 768);
    // Picks the overload that takes a size and a ratio, so this is no recursion.
    return decodedImageCacheForViewport(size, ratioOf(context));
}

DecodedImageView::DecodedImageView(std::optional<double> width, std::optional<double> height, int decodeWidth,
                                   QWidget* parent)
    : QLabel(parent), m_width(width), m_height(height), m_decodeWidth(decodeWidth) {
    setAlignment(Qt::AlignCenter);
    // An absent, infinite or NaN side stays free for the layout to size; a finite one is fixed,
    // its fraction dropped (47.9 gives 47).
    const auto finite = [](std::optional<double> v) { return v && std::isfinite(*v); };
    if (finite(m_width)) setFixedWidth(static_cast<int>(*m_width));
    if (finite(m_height)) setFixedHeight(static_cast<int>(*m_height));
}

void DecodedImageView::setBytes(const QByteArray& bytes) {
    const QImage image = decodeImageAtWidth(bytes, m_decodeWidth);
    if (image.isNull()) return;  // the previous picture stays
    m_decoded = image;
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    // A label with no area yet has no box to cover, so the picture's own logical size stands in.
    const QSize box = size().isEmpty() ? pixmap.deviceIndependentSize().toSize() : size();
    // Cover: fill the box, cropping what overflows.
    setPixmap(
        pixmap.scaled(box * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation));
    Q_EMIT decodedChanged();
}

// Adding the error view to the layout makes it a child of this label, which then owns it. A layout
// already present is reused, since a widget can hold only one.
void DecodedImageView::showError(QWidget* errorView) {
    if (!errorView) return;
    auto* layout = this->layout() ? this->layout() : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(errorView);
}

DecodedImageView* decodedMemoryImage(const QByteArray& bytes, QWidget* context, int maxDecodePx,
                                     std::optional<double> width, std::optional<double> height) {
    const int decode = decodedImageCacheForSize(context, decodedImageLogicalSize(width, height), maxDecodePx);
    auto* view = new DecodedImageView(width, height, decode);
    view->setBytes(bytes);
    return view;
}

DecodedImageView* decodedNetworkImage(const QString& url, QWidget* context,
                                      std::function<QWidget*()> errorBuilder, int maxDecodePx,
                                      std::optional<double> width, std::optional<double> height) {
    const int decode = decodedImageCacheForSize(context, decodedImageLogicalSize(width, height), maxDecodePx);
    auto* view = new DecodedImageView(width, height, decode);
    // Goes null if the view is destroyed while the bytes are on their way, and the callback then
    // does nothing.
    const QPointer<DecodedImageView> target(view);
    spawn(view, NetworkImageLoader::instance().fetch(url),
          [target, errorBuilder](std::optional<QByteArray> bytes) {
              if (!target) return;
              if (bytes) {
                  target->setBytes(*bytes);
                  // setBytes reports no failure itself; a picture still null here means the bytes
                  // did not decode, and the error view follows as for a failed fetch.
                  if (!target->decoded().isNull()) return;
              }
              if (errorBuilder) target->showError(errorBuilder());
          });
    return view;
}

}  // namespace vk
