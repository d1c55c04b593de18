/*
 * Checks how a typed or scanned payment code becomes a plain code and a comparison key, when two
 * tenant numbers count as the same, and what a receipt holds after a confirmation. Most checks are
 * table-driven: a slot ending in _data fills rows, and Qt Test runs the slot of the same base name
 * once per row. The receipt checks build an input struct, resolve the order number first, then
 * pass both to the content builder and inspect the header map it returns. Slots share no state, so
 * they can run in any order.
 */
#include "core/http/http_error.h"
#include "domain/entities/cashier_payment.h"
#include "domain/errors/api_error.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/utils/caixa_payment_code.h"
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"
#include "support/test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace vk;

namespace test_caixa_payment_code_detail {

// Takes both fields as QVariant so that a row can give an amount as a number, as text such as
// "1.234,5", or as an invalid QVariant for a part without a value.
QVariantMap part(const QVariant& method, const QVariant& value) {
    return QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("value"), value}};
}

}  // namespace test_caixa_payment_code_detail

// Qt Test finds the private slots by name, so a data slot must keep the exact name of its test
// plus _data. The names and types in addColumn must also match those in QFETCH or QTEST, which is
// checked only at run time.
class CaixaPaymentCodeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void normalizeCaixaPaymentAuthInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("plain number") << "4000"
                                      << "4000";
        // Blanks go from the middle too, not just the ends: "  40 00  " gives "4000".
        QTest::newRow("blanks around and inside") << "  40 00  "
                                                  << "4000";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("authCode keeps its case") << "https://v.example/r?authCode=ab12cd"
                                                 << "ab12cd";
        QTest::newRow("pedido only") << "https://v.example/r?pedido=4000"
                                     << "4000";
        // authCode=%20 decodes to one blank and so counts as missing. The choice then falls to the
        // other keys, where codigo wins over codigo_autenticacao although it stands later in the
        // link: 77, not Z.
        QTest::newRow("blank authCode: the general keys decide")
            << "https://v.example/r?codigo_autenticacao=Z&authCode=%20&codigo=77"
            << "77";
        // The value is percent-decoded before its blanks are removed: Q%209 becomes "Q 9", then
        // "Q9".
        QTest::newRow("codigo_autenticacao") << "https://v.example/r?codigo_autenticacao=Q%209"
                                             << "Q9";
        // Key rank decides, not position in the link: id=1 comes first, yet codigo gives the
        // result.
        QTest::newRow("codigo before id") << "https://v.example/r?id=1&codigo=77"
                                          << "77";
        QTest::newRow("unknown keys give the link") << "https://v.example/r?x=1"
                                                    << "https://v.example/r?x=1";
        // This link has no query of its own, because everything after # belongs to the fragment;
        // the keys are read from the part after the fragment's own question mark.
        QTest::newRow("fragment query") << "https://v.example/app#/pedido?codigo=77"
                                        << "77";
        // Splitting at the first question mark would give b the value "1?orderNumber=12" and hide
        // the number; splitting at the last one yields orderNumber=12.
        QTest::newRow("last ? of the fragment") << "https://v.example/#/a?b=1?orderNumber=12"
                                                << "12";
        QTest::newRow("fragment without code keys") << "https://v.example/#/a?b=1"
                                                    << "https://v.example/#/a?b=1";
        // The fragment is not consulted once the query gives a code: id=5 wins here even though
        // codigo outranks id within a single query.
        QTest::newRow("query beats fragment") << "https://v.example/r?id=5#x?codigo=9"
                                              << "5";
        // Text that is no link passes through with only its blanks removed; the stray percent
        // signs stay as they are.
        QTest::newRow("garbage") << "a b%%c"
                                 << "ab%%c";
    }
    void normalizeCaixaPaymentAuthInput() {
        QFETCH(QString, text);
        // The vk:: prefix is needed because this slot has the same name as the function under
        // test; without it the call would resolve to the slot itself. QTEST fetches the expected
        // "code" column on its own.
        QTEST(vk::normalizeCaixaPaymentAuthInput(text), "code");
    }

    void tenantMatch_data() {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("match");
        // The qint64 casts are required: Qt Test asserts that the type streamed into a row equals
        // the column's type, and a bare 5 is an int.
        QTest::newRow("5 5") << qint64(5) << qint64(5) << true;
        QTest::newRow("5 1005") << qint64(5) << qint64(1005) << true;
        QTest::newRow("1005 5") << qint64(1005) << qint64(5) << true;
        QTest::newRow("1005 1005") << qint64(1005) << qint64(1005) << true;
        QTest::newRow("7 5") << qint64(7) << qint64(5) << false;
        // The number is not reduced modulo 1000: 2005 and 5 share their last digits but stay
        // different.
        QTest::newRow("2005 5") << qint64(2005) << qint64(5) << false;
        // A difference of 1000 is not enough either. 1005 pairs with 5, but 2005 does not pair
        // with 1005.
        QTest::newRow("2005 1005") << qint64(2005) << qint64(1005) << false;
        QTest::newRow("2005 2005") << qint64(2005) << qint64(2005) << true;
        // Equal positive numbers match even at 1000, where taking 1000 off would leave zero.
        QTest::newRow("1000 1000") << qint64(1000) << qint64(1000) << true;
        // Zero and negative numbers match nothing, not even themselves, so an unset tenant on both
        // sides is no match.
        QTest::newRow("0 0") << qint64(0) << qint64(0) << false;
        QTest::newRow("-5 -5") << qint64(-5) << qint64(-5) << false;
    }
    void tenantMatch() {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QTEST(caixaTenantsMatch(a, b), "match");
    }

    void codeKey_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        // The key is what follows the P, with its leading zeros kept as text: "004000" is a
        // different key from "4000".
        QTest::newRow("txid") << "VK5P004000"
                              << "004000";
        // Unlike the normalized code, which keeps "ab12cd" in its own case, the key is
        // upper-cased, so codes that differ only in case share one key.
        QTest::newRow("link") << "https://v.example/r?authCode=ab12"
                              << "AB12";
        QTest::newRow("number") << " 40 00 "
                                << "4000";
    }
    void codeKey() {
        QFETCH(QString, code);
        QTEST(caixaPaymentCodeKey(code), "key");
    }

    void resultText() {
        // The text carries the enum's type name and a dot before the value, so renaming either one
        // changes the output.
        QCOMPARE(toString(CaixaPaymentByCodeResult::alreadyPaid),
                 QStringLiteral("CaixaPaymentByCodeResult.alreadyPaid"));
        QCOMPARE(toString(CaixaPaymentByCodeResult::caixaInactive),
                 QStringLiteral("CaixaPaymentByCodeResult.caixaInactive"));
    }

    // The receipt's header after a confirmation, built from the order or from the payment.
    void receiptHeader_data() {
        using test_caixa_payment_code_detail::part;
        // The expected map lists only the header keys a row cares about, and other keys may be
        // present unnoticed. Keys that must not appear belong in the absent list.
        QTest::addColumn<QVariantMap>("payment");
        QTest::addColumn<QList<QVariantMap>>("parts");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QStringList>("absent");
        // The blanks around authCode and chave_pix are deliberate: the first row expects "AB12"
        // and "123", which proves the trimming.
        const QVariantMap purchase{{"kind", "compra"},
                                   {"name", "João Sucatas"},
                                   {"valorFinal", 1000.0},
                                   {"authCode", " AB12 "},
                                   {"chave_pix", " 123 "}};
        // valorPago is the sum of the parts, 600 + 400 = 1000. The purchase names no payee, so
        // nome_pix falls back to the client's name. With no discount or offset, neither an
        // original amount nor a remaining debt is written.
        QTest::newRow("two parts") << purchase << QList<QVariantMap>{part("pix", 600), part("dinheiro", 400)}
                                   << 0.0 << 0.0
                                   << QVariantMap{{"orderNumber", "4000"},
                                                  {"clientName", "João Sucatas"},
                                                  {"type", "compra"},
                                                  {"total", 1000.0},
                                                  {"alreadyPaid", true},
                                                  {"status", "pago"},
                                                  {"paymentStatus", "pago"},
                                                  {"forma_pagamento", "pix"},
                                                  {"formaPagamento", "pix"},
                                                  {"forma_pagamento_2", "dinheiro"},
                                                  {"valorPago", 1000.0},
                                                  {"valor_pago", 1000.0},
                                                  {"authenticationCode", "AB12"},
                                                  {"authCode", "AB12"},
                                                  {"modoRestrito", false},
                                                  {"restrictedPurchase", false},
                                                  {"operatorName", "Ana"},
                                                  {"dataPagamento", "2026-03-10 09:30:00"},
                                                  {"chave_pix", "123"},
                                                  {"nome_pix", "João Sucatas"}}
                                   << QStringList{"forma_pagamento_3", "valorOriginal",
                                                  "saldoDevedorRestante"};
        // Only four methods get a key, but the fifth part's amount still counts: five parts of 1
        // give a valorPago of 5.
        QTest::newRow("five parts keep four methods")
            << purchase
            << QList<QVariantMap>{part("pix", 1), part("dinheiro", 1), part("cheque", 1), part("ted", 1),
                                  part("boleto", 1)}
            << 0.0 << 0.0
            << QVariantMap{{"forma_pagamento_3", "cheque"}, {"forma_pagamento_4", "ted"}, {"valorPago", 5.0}}
            << QStringList{"forma_pagamento_5"};
        // The comma is the decimal sign and the dot groups thousands, so both texts read as 1234.5
        // and add up to 2469.
        QTest::newRow("text values") << purchase
                                     << QList<QVariantMap>{part("pix", "1234,5"), part("pix", "1.234,5")}
                                     << 0.0 << 0.0 << QVariantMap{{"valorPago", 2469.0}} << QStringList{};
        // With no amount in any part, valorPago takes the payment's valorFinal of 1000 instead of
        // a sum of zero.
        QTest::newRow("no part values: the header total")
            << purchase << QList<QVariantMap>{part("pix", QVariant())} << 0.0 << 0.0
            << QVariantMap{{"valorPago", 1000.0}} << QStringList{};
        // The original amount is what was paid plus the discount, 950 + 50 = 1000. Adding the
        // discount to valorFinal would give 1050.
        QTest::newRow("discount derives the original")
            << purchase << QList<QVariantMap>{part("pix", 950)} << 50.0 << 0.0
            << QVariantMap{{"valorOriginal", 1000.0}, {"descontoComercial", 50.0}, {"valor_desconto", 50.0}}
            << QStringList{"abatimentoDivida"};
        QVariantMap indebted = purchase;
        indebted.insert("clientAccount", QVariantMap{{"dividaPendente", 150.0}});
        // The original is again built up from the paid amount, 800 + 200 = 1000. The debt left is
        // 150 - 200, which is held at 0 rather than shown as -50.
        QTest::newRow("offset derives the original and the debt left")
            << indebted << QList<QVariantMap>{part("pix", 800)} << 0.0 << 200.0
            << QVariantMap{{"valorOriginal", 1000.0},
                           {"abatimentoDivida", 200.0},
                           {"valor_abatimento", 200.0},
                           {"saldoDevedorRestante", 0.0}}
            << QStringList{};
        QVariantMap serverDebt = indebted;
        serverDebt.insert("saldoDevedorRestante", "12,5");
        // A saldoDevedorRestante already in the payment replaces the computed 0. Its text "12,5"
        // is stored as the number 12.5 under both spellings of the key.
        QTest::newRow("the server's debt left wins")
            << serverDebt << QList<QVariantMap>{part("pix", 800)} << 0.0 << 200.0
            << QVariantMap{{"saldoDevedorRestante", 12.5}, {"saldo_devedor_restante", 12.5}} << QStringList{};
        // A sale's client pays the yard: no payee name taken from the client.
        QTest::newRow("a sale's client is no payee")
            << QVariantMap{{"kind", "venda"}, {"name", "Metais Sul"}, {"valorFinal", 300.0}}
            << QList<QVariantMap>{part("dinheiro", 300)} << 0.0 << 0.0
            << QVariantMap{{"clientName", "Metais Sul"}, {"type", "venda"}} << QStringList{"nome_pix"};
        QTest::newRow("a sale keeps a payee it names")
            << QVariantMap{{"kind", "VENDA"}, {"name", "Metais Sul"}, {"beneficiario", "Ana Lima"}}
            << QList<QVariantMap>{part("pix", 300)} << 0.0 << 0.0 << QVariantMap{{"nome_pix", "Ana Lima"}}
            << QStringList{};
        // Without parts the trimmed paymentMethod becomes the first method, and without a kind the
        // type falls back to "pedido".
        QTest::newRow("payment's method when no part names one")
            << QVariantMap{{"paymentMethod", " pix "}} << QList<QVariantMap>{} << 0.0 << 0.0
            << QVariantMap{{"forma_pagamento", "pix"}, {"type", "pedido"}}
            << QStringList{"forma_pagamento_2"};
    }
    void receiptHeader() {
        QFETCH(QVariantMap, payment);
        QFETCH(QList<QVariantMap>, parts);
        QFETCH(double, discount);
        QFETCH(double, offset);
        QFETCH(QVariantMap, expected);
        QFETCH(QStringList, absent);
        CaixaPaymentReceiptInputs inputs;
        // The blanks here and around the order number must be trimmed away; the first row expects
        // "Ana" and "4000".
        inputs.operatorName = QStringLiteral(" Ana ");
        inputs.paymentDate = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        inputs.orderNumber = QStringLiteral(" 4000 ");
        inputs.payment = payment;
        inputs.paymentParts = parts;
        inputs.discount = discount;
        inputs.debtOffset = offset;
        // The number is resolved before the content is built, because buildContent receives it as
        // a separate argument.
        const QString number = caixa_receipt::orderNumber(inputs.orderNumber, payment);
        QCOMPARE(number, QStringLiteral("4000"));
        // The two empty optionals mean no server order and no QR choices, so the header comes from
        // the inputs alone.
        const CaixaPaymentReceiptContent content =
            caixa_receipt::buildContent(inputs, number, std::nullopt, std::nullopt);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Checking presence first matters: value() returns an invalid QVariant for a missing
            // key, and this way the failure message names the key.
            QVERIFY2(content.header.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(content.header.value(it.key()), it.value());
        }
        for (const QString& key : absent) QVERIFY2(!content.header.contains(key), qPrintable(key));
    }

    // The server's order wins over the payment; its items are copied, the QR choices written.
    void receiptFromTheOrder() {
        CaixaPaymentReceiptInputs inputs;
        // Each entry competes with the order below: the payee and the items must lose, while the
        // kind is needed because the order's type is blank.
        inputs.payment = QVariantMap{{"kind", "venda"},
                                     {"nome_pix", "Outro"},
                                     {"items", QVariantList{QVariantMap{{"material", "Latão"}}}}};
        // The blank type counts as missing and gives way to the payment's "venda". The bare 7
        // among the items is not a map and is dropped, which leaves one item.
        const QVariantMap order{{"header", QVariantMap{{"orderNumber", "4000"},
                                                       {"type", " "},
                                                       {"nome_pix", "Maria"},
                                                       {"modo_restrito", true},
                                                       {"authenticationCode", "ZZ"}}},
                                {"items", QVariantList{QVariantMap{{"material", "Cobre"}}, 7}}};
        const CaixaPaymentReceiptContent content = caixa_receipt::buildContent(
            inputs, QStringLiteral("4000"), order, CaixaReceiptQrOptions{true, false});
        QCOMPARE(content.items.size(), 1);
        QCOMPARE(content.items.first().value("material"), QVariant("Cobre"));
        QCOMPARE(content.header.value("type"), QVariant("venda"));
        QCOMPARE(content.header.value("nome_pix"), QVariant("Maria"));
        // Here the order does not win: its modo_restrito is true, yet the header ends with false.
        QCOMPARE(content.header.value("modo_restrito"), QVariant(false));
        QCOMPARE(content.header.value("authenticationCode"), QVariant("ZZ"));
        QCOMPARE(content.header.value("pix_include_amount_in_qr"), QVariant(true));
        // A choice of false is written out as well, not left out as if it had never been made.
        QCOMPARE(content.header.value("pixIncludeOrderTxidInQr"), QVariant(false));
        // Neither the order nor the payment names a client, so the key is omitted instead of
        // holding an empty text.
        QVERIFY(!content.header.contains("clientName"));
    }

    void receiptNumberAndFormat() {
        // An empty input number falls back to the payment's numero_pedido, trimmed; with neither,
        // the result is empty.
        QCOMPARE(caixa_receipt::orderNumber(QString(), QVariantMap{{"numero_pedido", " 9 "}}),
                 QStringLiteral("9"));
        QCOMPARE(caixa_receipt::orderNumber(QString(), QVariantMap{}), QString());
        // a4 is turned into mm80, while the two narrower formats pass through unchanged.
        QCOMPARE(caixa_receipt::receiptFormat(CouponFormat::a4), CouponFormat::mm80);
        QCOMPARE(caixa_receipt::receiptFormat(CouponFormat::mm80), CouponFormat::mm80);
        QCOMPARE(caixa_receipt::receiptFormat(CouponFormat::mm58), CouponFormat::mm58);
    }
};

// The moc include below must stay after the class: Q_OBJECT in a .cpp file needs its generated
// code in the same unit, and that code needs the full class definition.
VK_TEST_CLASS(CaixaPaymentCodeTest)
#include "test_caixa_payment_code.moc"
