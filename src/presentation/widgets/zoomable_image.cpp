/*
 * Shows an image at a base scale times a zoom factor. The base is set once from the fit size; each
 * zoom change is clamped, then rescales the kept original, so repeated steps do not add up blur.
 */
#include "presentation/widgets/zoomable_image.h"

#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>

namespace vk {

ZoomableImage::ZoomableImage(QImage image, QSize fit, QWidget* parent)
    : QLabel(parent), m_image(std::move(image)) {
    setObjectName(QStringLiteral("attachmentImage"));
    setAlignment(Qt::AlignCenter);
    const QSize fitted = m_image.size().scaled(fit, Qt::KeepAspectRatio);
    // An 800x600 image fitted into 400x400 becomes 400x300, giving 0.5; an empty image takes 1.0
    // instead of dividing by zero.
    m_base = m_image.width() > 0 ? static_cast<double>(fitted.width()) / m_image.width() : 1.0;
    apply();
}

void ZoomableImage::setZoom(double z) {
    m_zoom = std::clamp(z, m_minZoom, m_maxZoom);
    apply();
}

void ZoomableImage::setZoomRange(double minimum, double maximum) {
    m_minZoom = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it.
    m_maxZoom = std::max(minimum, maximum);
    setZoom(m_zoom);
}

void ZoomableImage::wheelEvent(QWheelEvent* event) {
    setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    event->accept();
}

void ZoomableImage::apply() {
    const QSize size = (QSizeF(m_image.size()) * (m_base * m_zoom)).toSize().expandedTo(QSize(1, 1));
    setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    resize(size);
}

}  // namespace vk
