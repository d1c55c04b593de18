#pragma once

// What the receipt benchmarks share: the process they run in and a purchase receipt of any
// length with a logo, a PIX payee and a footer.
#include "platform/secure_storage.h"
#include "utils/coupon_shared.h"
#include "utils/pix_txid.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace vk::bench {

// A private, empty HOME for the receipt settings; the fonts of the header picture and the PDFs
// need a GUI application.
inline void ensureReceiptEnvironment() {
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

inline vk::CouponData receiptOfLines(int lines) {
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

}  // namespace vk::bench
