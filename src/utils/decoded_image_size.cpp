#include "utils/decoded_image_size.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vk {

int decodedImageCachePx(double logicalSize, double devicePixelRatio, int maxPx, int minPx) {
    const double physical = logicalSize * devicePixelRatio;
    if (std::isnan(physical)) return minPx;
    const double clamped = std::clamp(physical, double(minPx), double(std::max(minPx, maxPx)));
    return static_cast<int>(std::lround(clamped));
}

int decodedImageCacheForViewport(const QSizeF& screenLogicalSize, double devicePixelRatio) {
    const double longer = std::max(screenLogicalSize.width(), screenLogicalSize.height());
    const double shorter = std::min(screenLogicalSize.width(), screenLogicalSize.height());
    const double side = shorter > 0.6 * longer ? longer : shorter;
    return decodedImageCachePx(side, devicePixelRatio, 2048, 320);
}

double decodedImageLogicalSize(std::optional<double> width, std::optional<double> height) {
    if (width) return *width;
    if (height) return *height;
    return 96;
}

QImage decodeImageAtWidth(const QByteArray& bytes, int targetWidth) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > 0 && targetWidth > 0 && targetWidth < full.width()) {
        const int height =
            std::max(1, static_cast<int>(std::lround(double(full.height()) * targetWidth / full.width())));
        reader.setScaledSize(QSize(targetWidth, height));
    }
    return reader.read();
}

QImage decodeImageWithin(const QByteArray& bytes, int maxSidePx) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && maxSidePx > 0 && std::max(full.width(), full.height()) > maxSidePx) {
        // The JPEG reader decodes at a reduced scale directly, far quicker than a full decode.
        reader.setScaledSize(full.scaled(maxSidePx, maxSidePx, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // An EXIF turn may swap the sides; the bound holds after it too.
    if (!image.isNull() && maxSidePx > 0 && std::max(image.width(), image.height()) > maxSidePx)
        image = image.scaled(maxSidePx, maxSidePx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace vk
