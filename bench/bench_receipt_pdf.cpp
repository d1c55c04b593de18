/*
 * Times the rendering of a whole receipt to PDF bytes, on A4 and on the 80 mm roll. The receipt,
 * the layout callback and the page format are prepared once, and each pass runs the callback and
 * waits for its result. The size of the last PDF and the memory peak are reported beside the time.
 */
#include "bench_support.h"
#include "receipt_bench_fixture.h"
#include "utils/coupon_pdf.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench_receipt_pdf_detail {

// The callback returns a task, so waiting for it here keeps the whole rendering inside the timed
// pass.
QByteArray render(const vk::PdfLayoutCallback& layout, const vk::PdfPageFormat& page) {
    return vk::bench::waitForTask(layout(page));
}

vk::CouponData receipt(int lines) {
    vk::CouponData d = vk::bench::receiptOfLines(lines);
    d.authenticationCode = QStringLiteral("AB12");
    d.counterpartyLabel = QStringLiteral("Fornecedor");
    d.counterpartyName = QStringLiteral("José da Silva");
    return d;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark that
    // does not fall when memory is freed.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void receiptPdf(benchmark::State& state, vk::CouponFormat format) {
    vk::bench::ensureReceiptEnvironment();
    const vk::CouponData data = receipt(static_cast<int>(state.range(0)));
    const vk::CouponLayoutSettings settings = vk::CouponLayoutSettings::defaultsFor(format);
    const vk::PdfLayoutCallback layout =
        vk::couponLayoutFor(format, vk::CouponTemplateVariant::standard, data, settings, false);
    // Worked out from the same format, data and settings as the layout; change them together, or
    // the page may no longer suit its content.
    const vk::PdfPageFormat page =
        vk::couponPageFormatForData(format, vk::CouponTemplateVariant::standard, data, settings);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = render(layout, page);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    // The process's peak so far: read it per benchmark, smallest receipts first.
    state.counters["peak_rss_mb"] = peakRssMb();
}

void a4Pdf(benchmark::State& state) {
    receiptPdf(state, vk::CouponFormat::a4);
}
void roll80Pdf(benchmark::State& state) {
    receiptPdf(state, vk::CouponFormat::mm80);
}
// 20 lines (goal for A4: under 50 ms) and a 1,000-line receipt.
BENCHMARK(a4Pdf)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(roll80Pdf)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace bench_receipt_pdf_detail
