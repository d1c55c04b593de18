/*
 * Times the encoding of a receipt into ESC/POS bytes at 80 mm, with the environment and the
 * receipt prepared before the timed loop so that only encoding is measured.
 */
#include "bench_support.h"
#include "receipt_bench_fixture.h"
#include "utils/coupon_escpos_io.h"

#include <benchmark/benchmark.h>

namespace bench_escpos_encode_detail {

// The builder returns a task, so waiting for it here keeps the whole encoding inside the caller's
// timed pass.
QByteArray encode(const vk::CouponData& data) {
    return vk::bench::waitForTask(vk::buildEscPosCouponBytes(data, vk::CouponFormat::mm80));
}

vk::CouponData receipt(int lines) {
    vk::CouponData d = vk::bench::receiptOfLines(lines);
    d.secureRevealQrUrl = QStringLiteral("https://www.varkendal.com.br/cupom/revelar?t=abc123&pedido=4471");
    return d;
}

void encodeReceipt(benchmark::State& state) {
    vk::bench::ensureReceiptEnvironment();
    const vk::CouponData data = receipt(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = encode(data);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    // The size of the last pass's output, reported as a plain value, not a rate.
    state.counters["bytes"] = static_cast<double>(bytes);
}
// 20 lines with logo header, PIX QR and data QR; and a 1,000-line reprint.
BENCHMARK(encodeReceipt)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace bench_escpos_encode_detail
