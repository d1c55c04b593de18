/*
 * Builds one filled-in purchase coupon in memory, so every test that calls it starts from the same
 * texts, amounts and logo.
 */
#pragma once

#include "utils/coupon_shared.h"

#include <QBuffer>
#include <QImage>

namespace vk::test {

// A two-line purchase of the yard with a CPF PIX key, its own logo and the product signature.
inline CouponData escPosPurchase() {
    CouponData d;
    d.companyName = QStringLiteral("Ferro Velho Boa Vista");
    d.headerLines = {QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral("Londrina - PR")};
    d.transactionLabel = QStringLiteral("compra");
    d.orderNumber = QStringLiteral("4471");
    d.timestamp = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    // Agrees with the line labels below: 10 x 45,00 = 450,00 and 25 x 6,50 = 162,50, together
    // 612,50. The labels are fixed text, so changing a figure means changing the total by hand
    // too.
    d.total = 612.5;
    d.itemCount = 2;
    CouponLine copper;
    copper.description = QStringLiteral("Cobre misto");
    copper.quantityLabel = QStringLiteral("10,00 KG");
    copper.unitPriceLabel = QStringLiteral("R$ 45,00");
    copper.totalLabel = QStringLiteral("R$ 450,00");
    CouponLine cans;
    cans.description = QStringLiteral("Alumínio latinha");
    cans.quantityLabel = QStringLiteral("25,00 KG");
    cans.unitPriceLabel = QStringLiteral("R$ 6,50");
    cans.totalLabel = QStringLiteral("R$ 162,50");
    d.lines = {copper, cans};
    d.counterpartyName = QStringLiteral("José da Silva Fornecedor de Sucata");
    d.pixBeneficiaryName = QStringLiteral("José da Silva");
    // The key has a space at each end besides its dots and dash, so a reader that needs bare
    // digits must strip both.
    d.pixKey = QStringLiteral(" 123.456.789-09 ");
    d.pixKeyType = QStringLiteral("cpf");
    d.pixContact = QStringLiteral("43999998888");
    d.operatorName = QStringLiteral("Carla");
    d.footerMessage = QStringLiteral("Obrigado pela preferencia!");
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Taken only after save has written through the buffer; any earlier, the array would still be
    // empty.
    d.logoBytes = png;
    return d;
}

}  // namespace vk::test
