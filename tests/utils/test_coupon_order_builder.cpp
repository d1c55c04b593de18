/*
 * Pins down how the coupon builder reads an order header and its items, given as JSON with many
 * alternative field names and value types. Most tests turn a small JSON text into variant maps,
 * build a coupon and compare a few of its fields; the rest call the footer, term and signer
 * helpers directly. The builder also reads cached settings and the clock, so each test gets a
 * fresh settings environment and a fixed time, and tests that need other settings start the
 * environment again before building.
 */
#include "core/product_identity.h"
#include "receipt_test_env.h"
#include "services/cupom/coupon_builder.h"
#include "support/fake_clock.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/coupon_shared.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QTest>

#include <climits>
#include <cmath>
#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::recordMap;
using vk::test::recordMaps;

namespace test_coupon_order_builder_detail {

// An empty configuration, so that a test which sets nothing sees the built-in defaults.
const QByteArray kNoSettings = "{}";

// Parses both JSON texts and runs the builder. The number is the fallback for headers without an
// order number of their own.
CouponData receiptOf(const QByteArray& header, const QByteArray& items = "[]", const QString& number = "77") {
    return buildCouponDataFromHeaderItems(recordMap(header), recordMaps(items), number);
}

// The footer for plain orders and unknown operations, which do not get the product signature.
const QString kDocumentFooter = QStringLiteral("Documento gerado eletronicamente.");

}  // namespace test_coupon_order_builder_detail

class CouponOrderBuilderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;
    // Holds the current time still, which matters when a header has no readable timestamp.
    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    void init() {
        // The clock is fixed before the environment starts, so anything that reads the time during
        // the start already sees the fixed value. The teardown runs in the opposite order.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 2, 10), QTime(9, 15)));
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start(test_coupon_order_builder_detail::kNoSettings);
    }
    void cleanup() {
        m_env.reset();
        m_clock.reset();
    }

    // Known words are matched without regard to case and outer blanks, in English and Portuguese,
    // and are mapped to one Portuguese label.
    void normalizesTheOperationLabel_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("purchase") << "purchase"
                                  << "compra";
        QTest::newRow("compras trailing blank") << "Compras "
                                                << "compra";
        QTest::newRow("c") << "C"
                           << "compra";
        // A lone "c" is a purchase but "cv" is a sale, so the label cannot be decided by its first
        // letter.
        QTest::newRow("cv") << "cv"
                            << "venda";
        QTest::newRow("vendas") << "VENDAS"
                                << "venda";
        QTest::newRow("socio") << "socio"
                               << "sociedade";
        QTest::newRow("parceria") << " Parceria"
                                  << "sociedade";
        // An unknown operation is trimmed but keeps its capitals, because it is printed as it
        // stands.
        QTest::newRow("unknown kept in its case") << "  Troca Especial "
                                                  << "Troca Especial";
        // The fallback is for blank labels; unknown ones do not use it.
        QTest::newRow("empty gives fallback") << "   "
                                              << "FALLBACK";
    }
    void normalizesTheOperationLabel() {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        QCOMPARE(normalizeTransactionLabel(label, QStringLiteral("FALLBACK")), expected);
    }

    // The operation sets two defaults together: the name given to the other party and the closing
    // footer text.
    void operationDecidesCounterpartyAndFooter_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<QString>("footer");
        const QString signature = product::couponSignature();
        // A header without a type is an order, "pedido", which differs from an unknown type that
        // keeps its own label.
        QTest::newRow("no type") << QByteArray("{}") << "pedido"
                                 << "Cliente" << test_coupon_order_builder_detail::kDocumentFooter;
        QTest::newRow("purchase") << QByteArray(R"({"type":"compras "})") << "compra"
                                  << "Fornecedor" << signature;
        QTest::newRow("sale") << QByteArray(R"({"type":"sale"})") << "venda"
                              << "Cliente" << signature;
        QTest::newRow("partner") << QByteArray(R"({"type":"partner"})") << "sociedade"
                                 << "Sócio"
                                 << "Operação registrada eletronicamente.";
        QTest::newRow("unknown") << QByteArray(R"({"type":" Troca "})") << "Troca"
                                 << "Cliente" << test_coupon_order_builder_detail::kDocumentFooter;
        // A label in the header beats the default of the operation, "Fornecedor" here, and is
        // trimmed. The footer still follows the operation.
        QTest::newRow("given label") << QByteArray(R"({"type":"compra","counterpartyLabel":" Vendedor "})")
                                     << "compra"
                                     << "Vendedor" << signature;
        // A numeric type is read as its text "12" and then treated like any unknown operation, not
        // like a missing one.
        QTest::newRow("type as number") << QByteArray(R"({"type":12})") << "12"
                                        << "Cliente" << test_coupon_order_builder_detail::kDocumentFooter;
    }
    void operationDecidesCounterpartyAndFooter() {
        QFETCH(QByteArray, header);
        QFETCH(QString, label);
        QFETCH(QString, counterparty);
        QFETCH(QString, footer);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header);
        QCOMPARE(d.transactionLabel, label);
        QCOMPARE(d.counterpartyLabel, std::optional<QString>(counterparty));
        QCOMPARE(d.footerMessage, std::optional<QString>(footer));
        // No header in the table names the other party, so the placeholder must appear whatever
        // the operation is.
        QCOMPARE(d.counterpartyName, std::optional<QString>(QStringLiteral("Não informado")));
    }

    // The separator is a coupon line of its own that stands between two order items, so
    // lines.size() can exceed the item count.
    void separatorsOnlyBetweenOrderItems_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<int>("itemCount");
        // The trailing blank in the second material shows that descriptions are passed on
        // untrimmed.
        const QByteArray two = R"([{"material":"Cobre"},{"material":"Latão "}])";
        QTest::newRow("order, two items")
            << QByteArray("{}") << two << QStringList{"Cobre", "------------", "Latão "} << 2;
        QTest::newRow("order, one item")
            << QByteArray("{}") << QByteArray(R"([{"material":"Cobre"}])") << QStringList{"Cobre"} << 1;
        QTest::newRow("order, none") << QByteArray("{}") << QByteArray("[]") << QStringList{} << 0;
        // With no item rows, the count sent in the header is used, even when it arrives as text.
        QTest::newRow("none, count from header")
            << QByteArray(R"({"itemsCount":"3"})") << QByteArray("[]") << QStringList{} << 3;
        // A count of 0 is taken as not given and the next field is tried. There 4.9 is cut to 4,
        // and this header count wins over the two rows present.
        QTest::newRow("count of zero skipped") << QByteArray(R"({"itemCount":0,"quantidade":4.9})") << two
                                               << QStringList{"Cobre", "------------", "Latão "} << 4;
        // Purchases print no separators, so their lines match the items one to one.
        QTest::newRow("purchase, no separators")
            << QByteArray(R"({"type":"compra"})") << two << QStringList{"Cobre", "Latão "} << 2;
    }
    void separatorsOnlyBetweenOrderItems() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, items);
        QFETCH(QStringList, descriptions);
        QFETCH(int, itemCount);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header, items);
        QStringList got;
        for (const CouponLine& l : d.lines) got << l.description;
        QCOMPARE(got, descriptions);
        QCOMPARE(d.itemCount, itemCount);
        // A separator must carry nothing but its dashes. A label or detail left in it would be
        // printed as part of an item that does not exist.
        for (const CouponLine& l : d.lines) {
            if (l.description != QLatin1String("------------")) continue;
            QVERIFY(l.quantityLabel.isEmpty() && l.unitPriceLabel.isEmpty() && l.totalLabel.isEmpty());
            QVERIFY(!l.detail && l.detailLines.isEmpty());
        }
    }

    // A missing or zero header total is replaced by the sum of the lines, 1234.5 + 10 = 1244.5.
    // Any other header total here wins, even when it disagrees with the lines.
    void totalFallsBackToTheLines_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<double>("total");
        const QByteArray items = R"([{"material":"A","total":1234.5},{"material":"B","total":10}])";
        QTest::newRow("header zero") << QByteArray(R"({"total":0})") << items << 1244.5;
        QTest::newRow("header absent") << QByteArray("{}") << items << 1244.5;
        QTest::newRow("grandTotal") << QByteArray(R"({"grandTotal":99.9})") << items << 99.9;
        // Text amounts follow Brazilian notation: the dot groups thousands and the comma marks
        // decimals, so "1.234,56" is 1234.56.
        QTest::newRow("text in pt_BR") << QByteArray(R"({"valor_total":"1.234,56"})") << items << 1234.56;
        QTest::newRow("no items, no total") << QByteArray("{}") << QByteArray("[]") << 0.0;
        QTest::newRow("no items, header total")
            << QByteArray(R"({"total":"50"})") << QByteArray("[]") << 50.0;
        // An item without a total contributes quantity times price, 2.5 * 4 = 10, even without a
        // material name.
        QTest::newRow("line total from quantity and price")
            << QByteArray("{}") << QByteArray(R"([{"quantidade":"2,5","valor":4}])") << 10.0;
    }
    void totalFallsBackToTheLines() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, items);
        QFETCH(double, total);
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(header, items).total, total);
    }

    // The configured decimal places shape the quantity label alone; money keeps two decimals
    // throughout.
    void quantityLabelsFollowTheDeskDecimals_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("quantityLabel");
        QTest::addColumn<QString>("totalLabel");
        QTest::newRow("2 decimals") << 2 << QByteArray(R"({"quantidade":"2,5","valor":4})") << "2,50 KG"
                                    << "R$ 10,00";
        QTest::newRow("3 decimals") << 3 << QByteArray(R"({"quantidade":"2,5","valor":4})") << "2,500 KG"
                                    << "R$ 10,00";
        // The unit is trimmed and printed in capitals. Items without a unit are labelled KG.
        QTest::newRow("unit in capitals")
            << 2 << QByteArray(R"({"quantity":3,"unitPrice":1.5,"unit":" un "})") << "3,00 UN"
            << "R$ 4,50";
        // The dot groups thousands both in reading and in printing: "1.234,5" is 1234.5, and times
        // 2 that makes 2469.
        QTest::newRow("grouped text")
            << 3 << QByteArray(R"({"quantity":"1.234,5","preco":"2"})") << "1.234,500 KG"
            << "R$ 2.469,00";
        // The label rounds instead of cutting off, which would print 2,49. With no price given,
        // the line total is 0.
        QTest::newRow("rounded through six decimals")
            << 2 << QByteArray(R"({"quantity":2.4999999999})") << "2,50 KG"
            << "R$ 0,00";
        // Neither "abc" nor "nan" is accepted as a number. Both count as 0, so no odd text reaches
        // the receipt.
        QTest::newRow("unreadable") << 2 << QByteArray(R"({"quantity":"abc","valor":"nan"})") << "0,00 KG"
                                    << "R$ 0,00";
        // Negative values are kept, and in money the sign stands before the currency symbol.
        QTest::newRow("negative") << 2 << QByteArray(R"({"quantity":-3,"valor":2})") << "-3,00 KG"
                                  << "-R$ 6,00";
        // A boolean counts as 0 and not as 1. Otherwise this line would cost R$ 2,00.
        QTest::newRow("boolean is no number")
            << 2 << QByteArray(R"({"quantity":true,"valor":2})") << "0,00 KG"
            << "R$ 0,00";
        // A total sent with the item is taken as it is, 5.50, although 2 * 2 would give 4.
        QTest::newRow("item total wins")
            << 2 << QByteArray(R"({"quantity":2,"valor":2,"total":"5,5"})") << "2,00 KG"
            << "R$ 5,50";
    }
    void quantityLabelsFollowTheDeskDecimals() {
        QFETCH(int, decimals);
        QFETCH(QByteArray, item);
        QFETCH(QString, quantityLabel);
        QFETCH(QString, totalLabel);
        // Starting the environment again replaces the empty settings from init. It has to happen
        // before the coupon is built, because the labels are made during the build.
        m_env->start("{\"sales_quantity_decimal_places\": \"" + QByteArray::number(decimals) + "\"}");
        const CouponData d = test_coupon_order_builder_detail::receiptOf("{}", "[" + item + "]");
        QCOMPARE(d.lines.value(0).quantityLabel, quantityLabel);
        QCOMPARE(d.lines.value(0).totalLabel, totalLabel);
    }

    // When the switch that belongs to the operation is on, the weight discount takes the place of
    // the item's own detail text. When it is off, that text is shown, trimmed.
    void weightDiscountDetailWhenSwitchedOn_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("detail");
        const QString tare = QStringLiteral("Tara: -2,50 un · bruto 12,50 un");
        const std::optional<QString> plain = QStringLiteral("Lote 4");
        const QByteArray purchaseOn = R"({"coupon_show_tara_impureza_purchase":"true"})";
        const QByteArray saleOn = R"({"coupon_show_tara_impureza_sale":"1"})";
        QTest::newRow("purchase on") << purchaseOn << "compra" << std::optional<QString>(tare);
        // The sale switch has no effect on a purchase, nor the purchase switch on a sale. Each
        // operation looks at its own setting.
        QTest::newRow("purchase, sale switch") << saleOn << "compra" << plain;
        QTest::newRow("sale on") << saleOn << "venda" << std::optional<QString>(tare);
        QTest::newRow("sale, purchase switch") << purchaseOn << "venda" << plain;
        // A plain order has no switch of its own. Here the sale switch alone is enough to show the
        // tare.
        QTest::newRow("order, either") << saleOn << "pedido" << std::optional<QString>(tare);
        QTest::newRow("both off") << QByteArray("{}") << "compra" << plain;
    }
    void weightDiscountDetailWhenSwitchedOn() {
        QFETCH(QByteArray, config);
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, detail);
        m_env->start(config);
        // The short kind "T" means tare. Quantity 10 plus discount 2.5 equals the gross 12.5, and
        // the unit "un" is repeated in the detail in the spelling of the item.
        const CouponData d = test_coupon_order_builder_detail::receiptOf(
            "{\"type\":\"" + type.toUtf8() + "\"}",
            R"([{"material":"Cobre","quantity":10,"unit":"un","desconto_peso":"2,5",
                                        "pesoBruto":12.5,"tipo_desconto":"T","detail":" Lote 4 "}])");
        QCOMPARE(d.lines.value(0).detail, detail);
    }

    void impurityWithoutGrossAndNoKind() {
        m_env->start(R"({"coupon_show_tara_impureza_purchase":"true"})");
        const CouponData d = test_coupon_order_builder_detail::receiptOf(
            R"({"type":"compra"})",
            R"([{"quantity":1,"descontoPeso":0.3,"tipoDesconto":"impurezas"},
                                                             {"quantity":1,"descontoPeso":0.3,"tipoDesconto":"X"}])");
        // Without a gross weight the "bruto" part is left out, and without a unit the detail falls
        // back to KG.
        QCOMPARE(d.lines.value(0).detail, std::optional<QString>(QStringLiteral("Impureza: -0,30 KG")));
        // An unknown discount kind gives no detail at all, since there is no word to print for it,
        // even though the weight is above zero.
        QCOMPARE(d.lines.value(1).detail, std::optional<QString>());
    }

    void pixKeyKindInferredAndRandomKeyRule_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<QString>>("kind");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<std::optional<QString>>("beneficiary");
        using O = std::optional<QString>;
        // Every row's header carries this beneficiary, so a missing name in the result means that
        // the builder removed it.
        const O name = QStringLiteral("Maria Souza");
        // Puts the given key fields behind the common name in one JSON object. The closing brace
        // is added here, so the rows pass bare fields.
        auto row = [&](const char* tag, const char* keyFields, O kind, O key, O beneficiary) {
            QTest::newRow(tag) << QByteArray("{\"nome_pix\":\"Maria Souza\",") + keyFields + "}" << kind
                               << key << beneficiary;
        };
        row("e-mail", R"("chave_pix":" maria@ex.com ")", O("E-mail"), O("maria@ex.com"), name);
        // Eleven digits may be a mobile number or a CPF. With a hyphen they are taken as a mobile
        // number; the next row has the same digits bare and gives a CPF.
        row("eleven digits with hyphen", R"("pix":"123.456.789-09")", O("Celular"), O("123.456.789-09"),
            name);
        row("eleven bare digits", R"("pixKey":"12345678909")", O("CPF"), O("12345678909"), name);
        // Bare digits with a 9 in third place read as area code 11 plus a mobile number starting
        // with 9. In 12345678909 the third digit is 3, so that one stays a CPF.
        row("mobile by third digit", R"("pixKey":"11987654321")", O("Celular"), O("11987654321"), name);
        row("fourteen digits", R"("chave_pix":"12.345.678/0001-95")", O("CNPJ"), O("12.345.678/0001-95"),
            name);
        // Six digits match no known kind. The key is still printed, just without a kind.
        row("no kind", R"("chave_pix":"123456")", O(), O("123456"), name);
        // A key field that holds the words for a random key supplies the kind as well, and the
        // beneficiary is dropped.
        row("key as random-key words", R"("chave_pix":"Chave aleatoria")", O("Chave aleatoria"),
            O("Chave aleatoria"), O());
        // With a random key the key itself is not shown: the kind takes its place, and the
        // beneficiary is dropped too.
        row("named random kind", R"("chave_pix":"7d9f-aa","tipo_chave_pix":"Chave aleatoria")",
            O("Chave aleatoria"), O("Chave aleatoria"), O());
        // For a bank account the number is likewise replaced by the kind, but the beneficiary
        // stays.
        row("bank account kind", R"("chave_pix":"0041873","pixKeyType":"Conta corrente")",
            O("Conta corrente"), O("Conta corrente"), name);
        // A kind field that is present but empty switches off the guessing. Without that field the
        // same key would be labelled E-mail.
        row("empty kind present", R"("chave_pix":"maria@ex.com","pix_key_type":"")", O(), O("maria@ex.com"),
            name);
        // A blank key counts as no key and gets no kind, while the beneficiary is kept.
        row("no key", R"("chave_pix":"  ")", O(), O(), name);
    }
    void pixKeyKindInferredAndRandomKeyRule() {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<QString>, kind);
        QFETCH(std::optional<QString>, key);
        QFETCH(std::optional<QString>, beneficiary);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header);
        QCOMPARE(d.pixKeyType, kind);
        QCOMPARE(d.pixKey, key);
        QCOMPARE(d.pixBeneficiaryName, beneficiary);
    }

    // The two switches have opposite defaults: the amount is left out unless asked for, and the
    // order id is included unless its field says otherwise.
    void qrSwitchesFromTheHeader_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<bool>("txid");
        QTest::newRow("absent") << QByteArray("{}") << false << true;
        // The default of true applies when the field is absent. A field that is present with null
        // reads as false, so presence has to be tested apart from the value.
        QTest::newRow("txid key null")
            << QByteArray(R"({"pix_include_order_txid_in_qr":null})") << false << false;
        // The switches accept words and digits such as "sim" and "1" for true, which the
        // alreadyPaid flag does not.
        QTest::newRow("texts") << QByteArray(
                                      R"({"pix_include_amount_in_qr":"sim","pixIncludeOrderTxidInQr":"1"})")
                               << true << true;
        QTest::newRow("booleans") << QByteArray(
                                         R"({"pixIncludeAmountInQr":true,"pixIncludeOrderTxidInQr":false})")
                                  << true << false;
    }
    void qrSwitchesFromTheHeader() {
        QFETCH(QByteArray, header);
        QFETCH(bool, amount);
        QFETCH(bool, txid);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header);
        QCOMPARE(d.pixIncludeAmountInQr, amount);
        QCOMPARE(d.pixIncludeOrderTxidInQr, txid);
    }

    void paidFlagsAndStatus_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<std::optional<QString>>("label");
        using O = std::optional<QString>;
        QTest::newRow("boolean true") << QByteArray(R"({"alreadyPaid":true})") << true << O("PAGO");
        // The flag must be a real boolean. The text "true" leaves the order unpaid, so no paid
        // block is claimed on the strength of a loosely typed field.
        QTest::newRow("text true does not count") << QByteArray(R"({"alreadyPaid":"true"})") << false << O();
        QTest::newRow("immutable finance")
            << QByteArray(R"({"financeiroImutavel":true})") << true << O("PAGO");
        // A partial payment counts as paid, so that the paid block is printed, and its label tells
        // it apart from a full payment.
        QTest::newRow("status Parcial")
            << QByteArray(R"({"statusPagamento":"Parcial"})") << true << O("PARCIAL");
        QTest::newRow("status paid") << QByteArray(R"({"status":" PAID "})") << true << O("PAGO");
        // The status text decides the label even when the flag is set. Going by the flag alone
        // would print PAGO for a partial payment.
        QTest::newRow("partial with flag")
            << QByteArray(R"({"alreadyPaid":true,"paymentStatus":"partial"})") << true << O("PARCIAL");
        // The payment status is looked at before the general status, so "pendente" settles it and
        // the later "pago" is not used.
        QTest::newRow("pending") << QByteArray(R"({"status_pagamento":"pendente","status":"pago"})") << false
                                 << O();
        QTest::newRow("nothing") << QByteArray("{}") << false << O();
    }
    void paidFlagsAndStatus() {
        QFETCH(QByteArray, header);
        QFETCH(bool, paid);
        QFETCH(std::optional<QString>, label);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header);
        QCOMPARE(d.alreadyPaid, paid);
        QCOMPARE(d.paymentStatusLabel, label);
    }

    // The methods are brought to fixed names, repeats are dropped and the rest are joined in
    // order.
    void paymentMethodsCombined_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<QString>>("label");
        using O = std::optional<QString>;
        // "PIX copia e cola" comes down to PIX, which is already listed, and the null field is
        // skipped. Four fields thus give two names.
        QTest::newRow("several")
            << QByteArray(
                   R"({"forma_pagamento":"Pix","formaPagamento2":"dinheiro","forma_pagamento_3":"PIX copia e cola","forma_pagamento_4":null})")
            << O("PIX + DINHEIRO");
        // The blank first method lets the payment type in, and it joins the other method field.
        // "TED" is printed as a transfer.
        QTest::newRow("type when no first method")
            << QByteArray(R"({"formaPagamento":" ","paymentMethod":"cheque","tipo_pagamento":"TED"})")
            << O("CHEQUE + TRANSFERENCIA");
        // Once the first method is filled, the type is not used, although it names something else.
        QTest::newRow("type ignored with a first method")
            << QByteArray(R"({"forma_pagamento":"boleto","tipo_pagamento":"TED"})") << O("BOLETO");
        QTest::newRow("none") << QByteArray("{}") << O();
    }
    void paymentMethodsCombined() {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<QString>, label);
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(header).paymentMethodsLabel, label);
    }

    // Amounts under one cent are treated as absent, so rounding leftovers from the server do not
    // print as R$ 0,00 or R$ 0,01 lines.
    void amountsAndThresholds_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<double>>("paid");
        QTest::addColumn<std::optional<double>>("discount");
        QTest::addColumn<std::optional<double>>("offset");
        QTest::addColumn<std::optional<double>>("original");
        using D = std::optional<double>;
        // The original amount is not sent, so it is put together from paid, discount and offset:
        // 100 + 10 + 5 = 115.
        QTest::newRow("original from the parts")
            << QByteArray(R"({"valorPago":100,"valorDesconto":10,"abatimentoDivida":5})") << D(100) << D(10)
            << D(5) << D(115);
        // Without a paid amount the parts are not added up. The sum of 15 would pass for an order
        // total that it is not.
        QTest::newRow("no paid amount, no original")
            << QByteArray(R"({"valorDesconto":10,"abatimentoDivida":5})") << D() << D(10) << D(5) << D();
        // An original amount in the header is used as given and not recalculated from the paid
        // 90.50.
        QTest::newRow("original given") << QByteArray(R"({"valor_pago":"90,5","valorOriginal":"120"})")
                                        << D(90.5) << D() << D() << D(120);
        // 0.009 and 0.001 fall below the limit whether they arrive as numbers or as text, and
        // nothing is left to derive an original from.
        QTest::newRow("below the threshold")
            << QByteArray(R"({"valorRecebido":0.009,"desconto_comercial":"0,009","valor_abatimento":0.001})")
            << D() << D() << D() << D();
        // One cent is the smallest amount that is kept. Paid and offset both pass, so the original
        // is 0.01 + 0.01 = 0.02.
        QTest::newRow("just above") << QByteArray(R"({"valor_final":0.01,"debtOffsetAmount":"0,01"})")
                                    << D(0.01) << D() << D(0.01) << D(0.02);
    }
    void amountsAndThresholds() {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<double>, paid);
        QFETCH(std::optional<double>, discount);
        QFETCH(std::optional<double>, offset);
        QFETCH(std::optional<double>, original);
        const CouponData d = test_coupon_order_builder_detail::receiptOf(header);
        QCOMPARE(d.amountPaid, paid);
        QCOMPARE(d.commercialDiscount, discount);
        QCOMPARE(d.debtOffsetAmount, offset);
        // Presence is compared first, then the value with a tolerance, because the original may be
        // a sum of floating-point parts.
        QCOMPARE(d.originalAmount.has_value(), original.has_value());
        if (original) QVERIFY(qFuzzyCompare(*d.originalAmount, *original));
    }

    // Presence and value mean different things: a field that is there gives a balance of at least
    // 0, while no field at all gives no balance and so no line to print.
    void remainingBalancePresentOrAbsent_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<double>>("balance");
        using D = std::optional<double>;
        QTest::newRow("null value") << QByteArray(R"({"saldoDevedorRestante":null})") << D(0);
        // A negative balance is raised to 0, so the receipt does not show a debt below nothing.
        QTest::newRow("negative") << QByteArray(R"({"divida_restante":-5})") << D(0);
        QTest::newRow("text") << QByteArray(R"({"remainingDebtBalance":"12,5"})") << D(12.5);
        // A null in the first field does not end the search. A later field with a number is used,
        // and the 0 for null applies when none has one.
        QTest::newRow("later key when first null")
            << QByteArray(R"({"saldoDevedorRestante":null,"dividaRestante":7})") << D(7);
        QTest::newRow("absent") << QByteArray("{}") << D();
    }
    void remainingBalancePresentOrAbsent() {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<double>, balance);
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(header).remainingDebtBalance, balance);
    }

    // Walks through a mixed list: 0 and 0.005 are under one cent, and the text and the nested
    // array are not objects. The entries with 30, 12.5 and 5 remain, in their order.
    void debtOffsetDetails() {
        const CouponData d = test_coupon_order_builder_detail::receiptOf(
            R"({"abatimentoDetalhe":[{"valor":0},{"value":0.005},{"amount":"30"},
            "texto", [1,2], {"valorAbatido":12.5,"rotulo":" Adiantamento de março ","tipo":"ADIANTAMENTO"},
            {"valor":5,"label":""}]})");
        QCOMPARE(d.debtOffsetDetails.size(), 3);
        // An entry without a label is called "Divida". An empty label, as in the last entry, gets
        // the same name.
        QCOMPARE(d.debtOffsetDetails[0], (CouponDebtOffsetLine{QStringLiteral("Divida"), 30, QString()}));
        QCOMPARE(d.debtOffsetDetails[1], (CouponDebtOffsetLine{QStringLiteral("Adiantamento de março"), 12.5,
                                                               QStringLiteral("ADIANTAMENTO")}));
        QCOMPARE(d.debtOffsetDetails[2].label, QStringLiteral("Divida"));

        // Anything but a list yields no details: neither a single object nor text that looks like
        // a list is unpacked.
        QVERIFY(test_coupon_order_builder_detail::receiptOf(R"({"debtOffsetDetails":{"valor":30}})")
                    .debtOffsetDetails.isEmpty());
        QVERIFY(test_coupon_order_builder_detail::receiptOf(
                    R"({"abatimento_detalhe":null,"debtOffsetDetails":"[]"})")
                    .debtOffsetDetails.isEmpty());
    }

    // The name is searched in steps: a full name, then first and last name joined, then the login.
    // Blank fields are passed over within each step.
    void operatorNameSteps_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<QString>>("name");
        using O = std::optional<QString>;
        QTest::newRow("full name")
            << QByteArray(R"({"operatorFullName":" ","nome_completo":" Ana Lima ","nome":"X"})")
            << O("Ana Lima");
        QTest::newRow("first and last")
            << QByteArray(R"({"nome":"Ana","usuario_sobrenome":"Lima"})") << O("Ana Lima");
        // A last name alone is still preferred to the login "ana".
        QTest::newRow("last only") << QByteArray(R"({"operator_last_name":"Lima","usuario":"ana"})")
                                   << O("Lima");
        QTest::newRow("login") << QByteArray(R"({"name":"","username":" ana.lima "})") << O("ana.lima");
        // With no usable field the name is absent, not an empty string, so callers can tell by
        // has_value().
        QTest::newRow("none") << QByteArray(R"({"user":""})") << O();
    }
    void operatorNameSteps() {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<QString>, name);
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(header).operatorName, name);
    }

    void orderNumberTimestampAndCounterparty() {
        // The header's own number beats the fallback 77. The blank clientName gives way to the
        // supplier, and the one phone number fills both the contact and the Pix contact.
        CouponData d = test_coupon_order_builder_detail::receiptOf(
            R"({"orderNumber":" 123 ","data_hora":"2026-03-05 14:30:00","clientName":" ",
                                 "fornecedor":"Ferro Velho Silva","telefone":"43999990000","auth_code":" AB12 "})");
        QCOMPARE(d.orderNumber, QStringLiteral("123"));
        QCOMPARE(d.timestamp, QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
        QCOMPARE(d.counterpartyName, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));
        QCOMPARE(d.counterpartyContact, std::optional<QString>(QStringLiteral("43999990000")));
        QCOMPARE(d.pixContact, std::optional<QString>(QStringLiteral("43999990000")));
        QCOMPARE(d.authenticationCode, std::optional<QString>(QStringLiteral("AB12")));

        // This header has neither a number nor a readable time, so the argument "88" and the fixed
        // clock step in.
        d = test_coupon_order_builder_detail::receiptOf(R"({"timestamp":"ontem"})", "[]",
                                                        QStringLiteral("88"));
        QCOMPARE(d.orderNumber, QStringLiteral("88"));
        QCOMPARE(d.timestamp, m_clock->now());  // unreadable: the current time
        QCOMPARE(d.companyName, QStringLiteral("Varkendal Desktop"));
        QVERIFY(d.headerLines.isEmpty());
        // With no settings stored, the term, the logo and the other extras stay off or absent, so
        // a bare header gives a plain receipt.
        QVERIFY(!d.printTermoResponsabilidade && !d.escPosCutBeforeTermo);
        QVERIFY(!d.totalWeightKg && !d.logoBytes && !d.secureRevealQrUrl && !d.termoResponsabilidadeTexto);
    }

    void restrictedFlagsFollowTheSettings() {
        // Both settings are on for the two builds, so differences between the results come from
        // the headers.
        m_env->start(R"({"coupon_restricted_print_essentials":"true","coupon_print_auth_qr_only":"true"})");
        CouponData d = test_coupon_order_builder_detail::receiptOf(R"({"modoRestrito":"sim"})");
        QVERIFY(d.restrictedPurchase && d.restrictedPrintEssentials && d.printAuthQrOnly);
        // The first field is present with false, and that ends the search: the later true is not
        // used. Printing just the essentials needs the setting and a restricted order, whereas the
        // QR setting applies by itself.
        d = test_coupon_order_builder_detail::receiptOf(
            R"({"modo_restrito":false,"restrictedPurchase":true})");
        QVERIFY(!d.restrictedPurchase && !d.restrictedPrintEssentials && d.printAuthQrOnly);
    }

    // The custom text is joined by an empty line and trimmed. Running a footer through twice must
    // not repeat it.
    void customFooterAddedOnce_data() {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<std::optional<QString>>("custom");
        QTest::addColumn<QString>("expected");
        using O = std::optional<QString>;
        QTest::newRow("appended") << "Obrigado." << O(" Volte sempre ") << "Obrigado.\n\nVolte sempre";
        QTest::newRow("already there")
            << "Obrigado.\n\nVolte sempre" << O("Volte sempre") << "Obrigado.\n\nVolte sempre";
        // Blank custom text means no message, and the stored one is not fetched in its place. That
        // sets it apart from the missing value in the last row.
        QTest::newRow("no custom") << " Obrigado. " << O("  ") << "Obrigado.";
        QTest::newRow("no footer") << "" << O("Volte sempre") << "Volte sempre";
        // Without a custom argument the message comes from the stored settings, where it is
        // trimmed like the others.
        QTest::newRow("cached message") << "Obrigado." << O() << "Obrigado.\n\nSiga-nos no Instagram @sucata";
    }
    void customFooterAddedOnce() {
        QFETCH(QString, footer);
        QFETCH(std::optional<QString>, custom);
        QFETCH(QString, expected);
        // The stored message is the same for all rows, so the rows with their own custom text also
        // show that it is not mixed in.
        m_env->start(R"({"coupon_custom_footer_message":" Siga-nos no Instagram @sucata "})");
        QCOMPARE(appendCustomCouponFooterMessage(footer, custom), expected);
    }

    void headerFooterGetsTheCustomMessage() {
        m_env->start(R"({"coupon_custom_footer_message":"Volte sempre"})");
        // A footer sent with the header replaces the default signature, and the custom message is
        // still added behind it.
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(R"({"footerMessage":"Lucro dividido 50/50"})")
                     .footerMessage,
                 std::optional<QString>(QStringLiteral("Lucro dividido 50/50\n\nVolte sempre")));
        // The header's footer already ends with the custom message, so it is returned unchanged.
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(R"({"footerMessage":"Nota\n\nVolte sempre"})")
                     .footerMessage,
                 std::optional<QString>(QStringLiteral("Nota\n\nVolte sempre")));
        QCOMPARE(test_coupon_order_builder_detail::receiptOf(R"({"type":"venda"})").footerMessage,
                 std::optional<QString>(product::couponSignature() + QStringLiteral("\n\nVolte sempre")));
    }

    void refreshGivesTheDefaultFooterOfTheKind() {
        m_env->start(R"({"coupon_custom_footer_message":"Volte sempre"})");
        CouponData partner;
        partner.transactionLabel = QStringLiteral("Sociedade");
        partner.footerMessage = QStringLiteral("Lucro: R$ 50,00 para cada sócio");
        // Refreshing throws the old footer away and starts from the default of the operation, so
        // the profit note is lost. Callers that need such a text must not refresh the coupon.
        const CouponData refreshed = refreshCouponFooterMessage(partner);
        QCOMPARE(
            refreshed.footerMessage,
            std::optional<QString>(QStringLiteral("Operação registrada eletronicamente.\n\nVolte sempre")));
        // Putting the old footer back gives the original coupon, which proves that no other field
        // was touched.
        QCOMPARE(refreshed.copyWith({.footerMessage = partner.footerMessage}), partner);

        CouponData offline;
        offline.transactionLabel = QStringLiteral("compra");
        offline.footerMessage = QStringLiteral("Recibo provisório");
        const CouponData once = refreshCouponFooterMessage(offline);
        QCOMPARE(once.footerMessage, std::optional<QString>(product::couponSignature() + "\n\nVolte sempre"));
        // A second refresh changes nothing, because the footer is rebuilt from the default and not
        // added to the current text.
        QCOMPARE(refreshCouponFooterMessage(once), once);  // already current

        CouponData other;
        other.transactionLabel = QStringLiteral("tabela de preços");
        // A label that is no known operation gets the general document footer, with the custom
        // message as usual.
        QCOMPARE(refreshCouponFooterMessage(other).footerMessage,
                 std::optional<QString>(test_coupon_order_builder_detail::kDocumentFooter +
                                        QStringLiteral("\n\nVolte sempre")));
    }

    // The term is for purchases and depends on its own switch. The text and the paper cut follow
    // from it and are not set without it.
    void termFromTheSettings_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<std::optional<QString>>("text");
        using O = std::optional<QString>;
        const O builtIn = textoTermoResponsabilidadeEfetivo(std::nullopt);
        // A stored text alone does not turn the term on, and it is not copied to the coupon
        // either.
        QTest::newRow("off") << QByteArray(R"({"coupon_termo_responsabilidade_texto":"Meu termo"})")
                             << "compra" << false << false << O();
        // With the switch on and no text stored, the built-in declaration is filled in, so the
        // term does not print empty.
        QTest::newRow("on, no stored text") << QByteArray(R"({"coupon_print_termo_responsabilidade":"true"})")
                                            << "compra" << true << false << builtIn;
        // The label "Purchase" is recognised as a purchase without having been normalised first,
        // and the stored text is trimmed.
        QTest::newRow("on, stored text, cut")
            << QByteArray(
                   R"({"coupon_print_termo_responsabilidade":"true","coupon_termo_responsabilidade_texto":"  Meu termo ","coupon_escpos_cut_before_termo":"true"})")
            << "Purchase" << true << true << O("Meu termo");
        QTest::newRow("a sale is left alone")
            << QByteArray(R"({"coupon_print_termo_responsabilidade":"true"})") << "venda" << false << false
            << O();
    }
    void termFromTheSettings() {
        QFETCH(QByteArray, config);
        QFETCH(QString, label);
        QFETCH(bool, print);
        QFETCH(bool, cut);
        QFETCH(std::optional<QString>, text);
        m_env->start(config);
        CouponData d;
        d.transactionLabel = label;
        const CouponData out = await(applyTermoPrefsToCoupon(d));
        QCOMPARE(out.printTermoResponsabilidade, print);
        QCOMPARE(out.escPosCutBeforeTermo, cut);
        QCOMPARE(out.termoResponsabilidadeTexto, text);
    }

    void builtInDeclarationAndNamesUnderTheTerm() {
        // Blank text counts as no text and gives the built-in declaration, the same as a missing
        // value.
        const QString declaration = textoTermoResponsabilidadeEfetivo(QStringLiteral("   "));
        QVERIFY(
            declaration.startsWith(QStringLiteral("Declaro, sob minha inteira responsabilidade, que sou o "
                                                  "legítimo proprietário")));
        QVERIFY(
            declaration.contains(QStringLiteral("Lei Estadual do Paraná nº 21.154/2022.\n\nEstou ciente")));
        QVERIFY(declaration.endsWith(QStringLiteral("administrativas cabíveis.")));

        // The fields are filled step by step to show the order of fallbacks, from an empty coupon
        // to one with a separate person who delivered.
        CouponData d;
        QCOMPARE(nomeQuemTrouxeCupom(d), QStringLiteral("Nao informado"));
        QCOMPARE(nomeQuemRecebeuCupom(d), QStringLiteral("Nao informado"));
        // A missing document is an empty string, unlike the names, which get a placeholder.
        QCOMPARE(documentoQuemTrouxeCupom(d), QString());
        d.counterpartyName = QStringLiteral(" Ferro Velho ");
        d.pixBeneficiaryName = QStringLiteral("  ");
        d.pixCpfCnpj = QStringLiteral(" 123.456.789-09 ");
        // Nobody is named as having delivered, so the other party takes that place, trimmed. The
        // document falls back to the one of the Pix payment.
        QCOMPARE(nomeQuemTrouxeCupom(d), QStringLiteral("Ferro Velho"));
        QCOMPARE(documentoQuemTrouxeCupom(d), QStringLiteral("123.456.789-09"));
        d.responsavelTrouxeNome = QStringLiteral("João Motorista");
        d.responsavelTrouxeCpfCnpj = QStringLiteral("98765432100");
        d.pixBeneficiaryName = QStringLiteral("Maria");
        // The person who delivered now comes before the other party, with both name and document.
        QCOMPARE(nomeQuemTrouxeCupom(d), QStringLiteral("João Motorista"));
        QCOMPARE(documentoQuemTrouxeCupom(d), QStringLiteral("98765432100"));
        QCOMPARE(nomeQuemRecebeuCupom(d), QStringLiteral("Maria"));
        // The payee keeps the Pix document even though the person who delivered has one, so the
        // two signatures do not share a number.
        QCOMPARE(documentoQuemRecebeuCupom(d), QStringLiteral("123.456.789-09"));
        // The purchase check ignores case and outer blanks and accepts further words after the
        // operation.
        QVERIFY(cupomEhCompra([] {
            CouponData c;
            c.transactionLabel = QStringLiteral(" PURCHASE order");
            return c;
        }()));
    }

    // Odd values never crash the builder: each reads as its Part value or the fallback.
    void badInputNeverCrashes() {
        // Puts wrong types and extreme values in fields that other tests fill properly: lists and
        // objects for text, and numbers beyond the range of a double or written as infinity and
        // NaN.
        QVariantMap h = recordMap(R"({"type":["compra"],"total":{"v":1},"orderNumber":null,"timestamp":1e300,
            "clientName":["a","b"],"chave_pix":{"k":1},"valorPago":"1e999","valorDesconto":"-inf",
            "abatimentoDivida":"NaN","itemCount":1e300,"alreadyPaid":1,"status":true,"forma_pagamento":[1],
            "saldoDevedorRestante":"abc","nome":null,"sobrenome":"Ødegård 山田"})");
        // A reason of about a million characters, which must come through at full length.
        h.insert(QStringLiteral("motivoDesconto"), QString(1 << 20, QLatin1Char('x')));
        const QList<QVariantMap> items =
            recordMaps(R"([{"material":null,"quantity":"1,2,3","valor":{"x":1},"unit":[],"total":-5},
                           {"material":"Alumínio ✓","quantidade":1e308,"valor":1e308}])");
        const CouponData d = buildCouponDataFromHeaderItems(h, items, QStringLiteral("9"));
        // A list in a text field is printed as its compact JSON, so it counts as an unknown
        // operation and not as a purchase.
        QCOMPARE(d.transactionLabel, QStringLiteral("[\"compra\"]"));
        QCOMPARE(d.orderNumber, QStringLiteral("9"));
        // A count of 1e300 does not fit an int. It is held at the largest int, since converting it
        // directly would be undefined behaviour.
        QCOMPARE(d.itemCount, INT_MAX);
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.lines[0].description, QString());
        // "1,2,3" is no number and reads as 0, and the empty list given as unit appears as its
        // JSON text.
        QCOMPARE(d.lines[0].quantityLabel, QStringLiteral("0,00 []"));
        QCOMPARE(d.lines[1].totalLabel, QStringLiteral("R$ 0,00"));  // an overflowing product counts as 0
        // Infinite and NaN amounts are dropped as absent, so they cannot reach the derived
        // original amount.
        QVERIFY(!d.amountPaid && !d.commercialDiscount && !d.debtOffsetAmount);
        // The balance field is present but unreadable, which gives 0 and not an absent value.
        QCOMPARE(d.remainingDebtBalance, std::optional<double>(0));
        // The number 1 is not a boolean and the status true is no known word, so neither marks the
        // order as paid.
        QVERIFY(!d.alreadyPaid);
        QCOMPARE(d.operatorName, std::optional<QString>(QStringLiteral("Ødegård 山田")));
        QCOMPARE(d.discountReason->size(), 1 << 20);
        // The header total is an object and one line overflows, yet the total must stay a finite
        // number that can be formatted.
        QVERIFY(std::isfinite(d.total));
    }
};

VK_TEST_CLASS(CouponOrderBuilderTest)
#include "test_coupon_order_builder.moc"
