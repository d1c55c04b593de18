#include "utils/decoded_image_size.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// A 4000 × 3000 photograph-sized JPEG, made once.
const QByteArray& largeJpeg() {
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(220, 140, 40));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 200; ++i) painter.drawEllipse(QPoint((i * 97) % 4000, (i * 61) % 3000), 80, 50);
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return out;
    }();
    return bytes;
}

// A 64-pixel thumbnail decoded at its own width.
void decodeThumbnailAtDecodeSize(benchmark::State& state) {
    const QByteArray& bytes = largeJpeg();
    const int width = vk::decodedImageCachePx(64, 1.0, 480);
    qint64 decodedBytes = 0;
    for (auto _ : state) {
        const QImage image = vk::decodeImageAtWidth(bytes, width);
        decodedBytes = image.sizeInBytes();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["decoded_bytes"] = static_cast<double>(decodedBytes);
}
BENCHMARK(decodeThumbnailAtDecodeSize)->Unit(benchmark::kMillisecond);

// The same thumbnail decoded at full size, then scaled down.
void decodeThumbnailAtFullSize(benchmark::State& state) {
    const QByteArray& bytes = largeJpeg();
    qint64 decodedBytes = 0;
    for (auto _ : state) {
        QImage full = QImage::fromData(bytes);
        decodedBytes = full.sizeInBytes();
        const QImage thumb = full.scaledToWidth(64);
        benchmark::DoNotOptimize(thumb.constBits());
    }
    state.counters["decoded_bytes"] = static_cast<double>(decodedBytes);
}
BENCHMARK(decodeThumbnailAtFullSize)->Unit(benchmark::kMillisecond);

// The gallery's photo: decoded within the viewport bound of a 1920 x 1080 screen (2048 px at
// most). Goal in a release build: under 150 ms, keeping at most 2048 px on the long side.
void decodeGalleryPhotoAtViewportBound(benchmark::State& state) {
    const QByteArray& bytes = largeJpeg();
    const int bound = vk::decodedImageCacheForViewport(QSizeF(1920, 1080), 2.0);
    int longSide = 0;
    for (auto _ : state) {
        const QImage image = vk::decodeImageWithin(bytes, bound);
        longSide = std::max(image.width(), image.height());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bound_px"] = bound;
    state.counters["kept_long_side_px"] = longSide;
    if (longSide > 2048) state.SkipWithError("the kept image is larger than 2048 px");
}
BENCHMARK(decodeGalleryPhotoAtViewportBound)->Unit(benchmark::kMillisecond);

}  // namespace
