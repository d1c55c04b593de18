#include "platform/secure_storage.h"
#include "utils/coupon_escpos_io.h"
#include "utils/pix_txid.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench_escpos_encode_detail {

// The receipt settings come from a private, empty HOME; the header picture needs a GUI
// application for its fonts.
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
        vk::PixTxidCache::setTenantForTests(5);
    }
}

QByteArray encode(const vk::CouponData& data) {
    QEventLoop loop;
    QByteArray out;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        out = co_await vk::buildEscPosCouponBytes(data, vk::CouponFormat::mm80);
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
    d.pixBeneficiaryName = QStringLiteral("José da Silva");
    d.pixKey = QStringLiteral("123.456.789-09");
    d.pixKeyType = QStringLiteral("cpf");
    d.pixContact = QStringLiteral("43999998888");
    d.secureRevealQrUrl = QStringLiteral("https://www.varkendal.com.br/cupom/revelar?t=abc123&pedido=4471");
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

void encodeReceipt(benchmark::State& state) {
    ensureEnvironment();
    const vk::CouponData data = receipt(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = encode(data);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
// 20 lines with logo header, PIX QR and data QR; and a 1,000-line reprint.
BENCHMARK(encodeReceipt)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace bench_escpos_encode_detail
