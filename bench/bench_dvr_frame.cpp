#include "bench_support.h"
#include "services/dvr/dvr_stream_frame_normalizer.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace bench_dvr_frame_detail {

// A 1920 × 1080 camera frame as a recorder hands it over, made once.
const QByteArray& fullHdFrame() {
    static const QByteArray bytes = [] {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1920, 1080);
        gradient.setColorAt(0, QColor(60, 60, 70));
        gradient.setColorAt(1, QColor(170, 160, 120));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 120; ++i) painter.drawRect((i * 131) % 1920, (i * 71) % 1080, 90, 40);
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return out;
    }();
    return bytes;
}

// Normalising one frame (decode, orientation, JPEG at 90): runs on the UI thread per photo.
void normaliseFrame(benchmark::State& state) {
    const QByteArray& frame = fullHdFrame();
    for (auto _ : state) {
        const std::optional<QByteArray> out = vk::DvrStreamFrameNormalizer::prepararJpegCaptura(frame);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(normaliseFrame)->Unit(benchmark::kMillisecond);

// Text drawing needs the fonts of a GUI application: the runner's offscreen one.
void ensureGuiApplication() {
    vk::bench::ensureApplication();
}

// Normalising and drawing the manual-quantity banner: the goal is under 80 ms a frame.
void normaliseAndBannerFrame(benchmark::State& state) {
    ensureGuiApplication();
    const QByteArray& frame = fullHdFrame();
    for (auto _ : state) {
        const QByteArray out = vk::ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(frame);
        benchmark::DoNotOptimize(out.constData());
    }
}
BENCHMARK(normaliseAndBannerFrame)->Unit(benchmark::kMillisecond);

}  // namespace bench_dvr_frame_detail
