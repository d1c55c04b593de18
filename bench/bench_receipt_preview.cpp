#include "bench_support.h"
#include "presentation/widgets/coupon_receipt_preview_widget.h"
#include "receipt_bench_fixture.h"

#include <benchmark/benchmark.h>

namespace bench_receipt_preview_detail {

vk::CouponLayoutSettings qrLayout() {
    return vk::CouponLayoutSettings().copyWith(vk::CouponAuthDisplay::qrAndCode);
}

}  // namespace bench_receipt_preview_detail

// A toggle or format change on the on-screen receipt: a 40-line 80 mm receipt with its PIX
// and order QR images worked out and laid out again (goal: under 30 ms).
void receiptPreviewRebuild40Lines80mm(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::PixTxidCache::setTenantForTests(5);
    vk::CouponPreviewInputs inputs;
    inputs.data = vk::bench::receiptOfLines(40);
    inputs.format = vk::CouponFormat::mm80;
    inputs.layout = bench_receipt_preview_detail::qrLayout();
    vk::CouponReceiptPreviewWidget widget;
    for (auto _ : state) {
        vk::CouponPreviewContent content = vk::composeCouponPreview(inputs, *inputs.layout, std::nullopt);
        widget.showContent(std::move(content));
        benchmark::DoNotOptimize(widget.qrBlocks().size());
    }
}
BENCHMARK(receiptPreviewRebuild40Lines80mm)->Unit(benchmark::kMillisecond);

// Drawing the strip only reuses what the last rebuild stored.
void receiptPreviewPaint40Lines80mm(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::PixTxidCache::setTenantForTests(5);
    vk::CouponPreviewInputs inputs;
    inputs.data = vk::bench::receiptOfLines(40);
    inputs.layout = bench_receipt_preview_detail::qrLayout();
    vk::CouponReceiptPreviewWidget widget;
    widget.showContent(vk::composeCouponPreview(inputs, *inputs.layout, std::nullopt));
    for (auto _ : state) {
        QImage picture = widget.grab().toImage();
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(receiptPreviewPaint40Lines80mm)->Unit(benchmark::kMillisecond);
