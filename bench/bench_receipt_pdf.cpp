#include "platform/secure_storage.h"
#include "utils/coupon_pdf.h"
#include "utils/pix_txid.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace bench_receipt_pdf_detail {

// A private, empty HOME for the receipt settings; the PDF fonts need a GUI application.
void ensureEnvironment() {
    static QTemporaryDir home;
    static vk::InMemorySecureStorage storage;
    static std::unique_ptr<QGuiApplication> app;
    if (!app && !QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        vk::SecureStorage::setInstance(&storage);
    }
    vk::PixTxidCache::setTenantForTests(5);
}

QByteArray render(const vk::PdfLayoutCallback& layout, const vk::PdfPageFormat& page) {
    QEventLoop loop;
    QByteArray out;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        out = co_await layout(page);
        done = true;
        loop.quit();
    };
    auto task = run();
    if (!done) loop.exec();
    return out;
}

vk::CouponData receipt(int lines) {
    vk::CouponData d;
    d.companyName = QStringLiteral("Ferro Velho Boa Vista");
    d.headerLines = {QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral("Rua das Flores, 10"),
                     QStringLiteral("Londrina - PR")};
    d.transactionLabel = QStringLiteral("compra");
    d.orderNumber = QStringLiteral("4471");
    d.authenticationCode = QStringLiteral("AB12");
    d.timestamp = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    for (int i = 0; i < lines; ++i) {
        vk::CouponLine line;
        line.description = QStringLiteral("Material %1 de sucata mista").arg(i % 40);
        line.quantityLabel = QStringLiteral("%1,50 KG").arg(10 + i % 90);
        line.unitPriceLabel = QStringLiteral("R$ 4,50");
        line.totalLabel = QStringLiteral("R$ 47,25");
        line.detail = QStringLiteral("Tara: -0,50 KG · bruto 11,00 KG");
        d.lines.append(line);
    }
    d.itemCount = lines;
    d.total = 47.25 * lines;
    d.counterpartyLabel = QStringLiteral("Fornecedor");
    d.counterpartyName = QStringLiteral("José da Silva");
    d.pixBeneficiaryName = QStringLiteral("José da Silva");
    d.pixKey = QStringLiteral("123.456.789-09");
    d.pixKeyType = QStringLiteral("cpf");
    d.pixContact = QStringLiteral("43999998888");
    d.footerMessage = QStringLiteral("Obrigado pela preferencia!");
    QImage logo(300, 300, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    d.logoBytes = png;
    return d;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void receiptPdf(benchmark::State& state, vk::CouponFormat format) {
    ensureEnvironment();
    const vk::CouponData data = receipt(static_cast<int>(state.range(0)));
    const vk::CouponLayoutSettings settings = vk::CouponLayoutSettings::defaultsFor(format);
    const vk::PdfLayoutCallback layout =
        vk::couponLayoutFor(format, vk::CouponTemplateVariant::standard, data, settings, false);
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
