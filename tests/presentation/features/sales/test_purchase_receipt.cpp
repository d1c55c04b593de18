/*
 * Builds receipts for a registered purchase from a small fixed sale and compares the resulting
 * coupon data field by field. The state gives the lines and supplier, the submission result gives
 * number, total and codes, and the settings decide which payment data may appear. One builder
 * passes all of this to buildPurchaseCouponData, so each test changes just the inputs it is about.
 * The tests look at the data handed to the printer or the view, not at printed output.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_receipt.h"
#include "services/cupom/coupon_builder.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_purchase_receipt_detail {

// Leaving the unit empty is meaningful: the receipt then falls back to KG.
MaterialItem material(const QString& id, const QString& name, const QString& unit = QString()) {
    MaterialItem m;
    m.id = id;
    m.name = name;
    m.unit = unit;
    return m;
}

PurchaseLine line(const QString& name, std::optional<qint64> id, double quantity, double unitPrice) {
    PurchaseLine l;
    l.material = name;
    l.materialId = id;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    return l;
}

// The totals expected further down come from these two lines: 90 × 35 = 3150 and 2 × 7.5 = 15,
// together 3165. Change a quantity or price here and those numbers must follow.
SalesState yard() {
    SalesState s;
    s.materials = {material(QStringLiteral("10"), QStringLiteral("Cobre"), QStringLiteral("UN")),
                   material(QStringLiteral("11"), QStringLiteral("Alumínio"))};
    // The quantity is already net: 100 gross minus 10 tare is 90. The gross weight and discount
    // serve the detail text and are not taken off again.
    PurchaseLine tara = line(QStringLiteral("Cobre"), 10, 90, 35);
    tara.pesoBruto = 100;
    tara.descontoPeso = 10;
    tara.tipoDesconto = ItemPesoDescontoTipo::tara;
    s.purchases = {tara, line(QStringLiteral("Alumínio"), 11, 2, 7.5)};
    // The spaces are there to check that the supplier name is trimmed before printing.
    s.selectedSupplier = QStringLiteral(" Joao ");
    return s;
}

// Passed to the builder as its money formatter and also used for the expected labels, so the
// comparisons do not depend on how amounts are written.
QString money(double v) {
    return fmt::money(v);
}

// Fills every payment field, so a field missing from the receipt was left out by the rules and not
// for lack of data. Name and document carry outer spaces to check trimming.
PixInfo payee(const QString& type) {
    PixInfo p;
    p.id = 7;
    p.name = QStringLiteral(" Maria Souza ");
    p.type = type;
    // For a bank account the key field repeats the type label instead of holding a real key, which
    // is why the receipt must not print it.
    p.key = type == pix_labels::conta ? pix_labels::conta : QStringLiteral("chave-1");
    p.phone = QStringLiteral("(11) 99999-0000");
    p.cpfCnpj = QStringLiteral(" 123.456.789-09 ");
    p.bankName = QStringLiteral("Banco X");
    p.agency = QStringLiteral("1234-5");
    p.account = QStringLiteral("00012-3");
    p.accountType = QStringLiteral("Corrente");
    return p;
}

// The defaults stand for no company lines, no code and no name from the order header, so a test
// that passes none of them exercises the fallbacks.
CouponData build(const SalesState& s, const OrderSubmissionResult& r, const PurchaseReceiptSettings& settings,
                 const PurchaseReceiptPeople& people, const QStringList& header = {},
                 const std::optional<QString>& code = std::nullopt,
                 const std::optional<QString>& counterparty = std::nullopt) {
    CouponCompanySide company;
    company.headerLines = header;
    return buildPurchaseCouponData(s, r, money, code, counterparty, QStringLiteral("Operador"), company,
                                   settings, people);
}

}  // namespace test_purchase_receipt_detail

// The receipt of a registered purchase: which payment data it carries and how the rest of it is
// filled from the lines sent and the server's answer.
class PurchaseReceiptTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void payeeFields_data() {
        QTest::addColumn<bool>("printing");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("type");
        // name, key, key type, document, contact, bank data
        QTest::addColumn<QString>("present");
        // The baseline: an unrestricted print with an ordinary key shows all six fields.
        QTest::newRow("print CPF") << true << false << pix_labels::cpf << "NKTDCB";
        // With a random key neither the name nor the key is printed, but the key type, document,
        // contact and bank data remain.
        QTest::newRow("print random key") << true << false << pix_labels::aleatoria << "--TDCB";
        // The name stays and only the key is dropped, since for an account it is just the label.
        QTest::newRow("print account") << true << false << pix_labels::conta << "N-TDCB";
        // On screen, without the restricted mode, no payee data is included for either key type
        // tried.
        QTest::newRow("view CPF") << false << false << pix_labels::cpf << "------";
        QTest::newRow("view random key") << false << false << pix_labels::aleatoria << "------";
        // The restricted view shows just name and document, so the contact and bank data cannot be
        // read there.
        QTest::newRow("restricted view CPF") << false << true << pix_labels::cpf << "N--D--";
        QTest::newRow("restricted view random") << false << true << pix_labels::aleatoria << "N--D--";
        // Unlike the unrestricted print, the restricted one keeps the name for a random key; the
        // key itself is still left out.
        QTest::newRow("restricted print random") << true << true << pix_labels::aleatoria << "N-TDCB";
        QTest::newRow("restricted print e-mail") << true << true << pix_labels::email << "NKTDCB";
    }
    void payeeFields() {
        namespace d = test_purchase_receipt_detail;
        QFETCH(bool, printing);
        QFETCH(bool, restricted);
        QFETCH(QString, type);
        QFETCH(QString, present);
        PurchaseReceiptSettings settings;
        settings.printing = printing;
        settings.restricted = restricted;
        // The three switches are all turned on, so that any false value in the result must come
        // from the printing and restricted modes and not from the settings.
        settings.pixQrIncludeAmount = true;
        settings.printAuthQrOnly = true;
        settings.restrictedPrintEssentials = true;
        const CouponData data =
            d::build(d::yard(), OrderSubmissionResult{}, settings, {d::payee(type), std::nullopt});
        // Turns each field into its letter or a dash, so one string comparison covers the whole
        // row and a failure shows which field is wrong.
        const auto mark = [](bool on, char c) { return on ? QChar::fromLatin1(c) : QLatin1Char('-'); };
        QString got;
        got += mark(data.pixBeneficiaryName.has_value(), 'N');
        got += mark(data.pixKey.has_value(), 'K');
        got += mark(data.pixKeyType.has_value(), 'T');
        got += mark(data.pixCpfCnpj.has_value(), 'D');
        got += mark(data.pixContact.has_value(), 'C');
        const bool bank = data.bankName && data.bankAgency && data.bankAccount && data.bankAccountType;
        // The four bank fields go together: either all are filled or none is. Checking that first
        // lets a single letter stand for them.
        QVERIFY(bank || (!data.bankName && !data.bankAgency && !data.bankAccount && !data.bankAccountType));
        got += mark(bank, 'B');
        QCOMPARE(got, present);
        if (data.pixBeneficiaryName) QCOMPARE(*data.pixBeneficiaryName, QStringLiteral("Maria Souza"));
        if (data.pixCpfCnpj) QCOMPARE(*data.pixCpfCnpj, QStringLiteral("123.456.789-09"));
        if (data.pixKey) QCOMPARE(*data.pixKey, QStringLiteral("chave-1"));
        if (bank) QCOMPARE(*data.bankAgency, QStringLiteral("1234-5"));
        // The amount goes into the payment QR only on an unrestricted print, even though the
        // setting asks for it in every row.
        QCOMPARE(data.pixIncludeAmountInQr, printing && !restricted);
        QCOMPARE(data.restrictedPurchase, restricted);
        QCOMPARE(data.restrictedPrintEssentials, restricted);
        // With a payee on a restricted receipt the payment QR has to stay.
        QCOMPARE(data.printAuthQrOnly, !restricted);
    }

    // Covers a restricted print that has no payee but does name the person who brought the
    // material. That person's data goes to separate fields and must not fill the payee ones.
    void withoutPayee() {
        namespace d = test_purchase_receipt_detail;
        PurchaseReceiptSettings settings;
        settings.printing = true;
        settings.restricted = true;
        settings.printAuthQrOnly = true;
        settings.pixQrIncludeOrderTxid = false;
        PixInfo bringer = d::payee(pix_labels::cpf);
        bringer.name = QStringLiteral("Pedro");
        const CouponData data =
            d::build(d::yard(), OrderSubmissionResult{}, settings, {std::nullopt, bringer});
        QVERIFY(!data.pixBeneficiaryName && !data.pixKey && !data.pixKeyType && !data.pixCpfCnpj);
        // The same setting is cleared when a restricted receipt has a payee. Here there is no
        // payment QR to keep, so it passes through.
        QVERIFY(data.printAuthQrOnly);
        QVERIFY(!data.pixIncludeOrderTxidInQr);
        QCOMPARE(data.responsavelTrouxeNome, std::optional<QString>(QStringLiteral("Pedro")));
        // Compared with the original field, outer spaces included: this document is copied as it
        // is, while the payee's is trimmed.
        QCOMPARE(data.responsavelTrouxeCpfCnpj, bringer.cpfCnpj);
        QCOMPARE(data.responsavelTrouxeContato, bringer.phone);
        // Naming the person who brought the material does not by itself turn on the liability term
        // or the cut before it.
        QVERIFY(!data.printTermoResponsabilidade && !data.escPosCutBeforeTermo);
        // A document without a single digit is no document.
        PixInfo noDoc = d::payee(pix_labels::cpf);
        noDoc.cpfCnpj = QStringLiteral(" - ");
        QVERIFY(!d::build(d::yard(), OrderSubmissionResult{}, settings, {noDoc, std::nullopt}).pixCpfCnpj);
        // Outside the restricted mode the essentials setting means nothing.
        settings.restricted = false;
        settings.restrictedPrintEssentials = true;
        QVERIFY(!d::build(d::yard(), OrderSubmissionResult{}, settings, {}).restrictedPrintEssentials);
    }

    // Each row combines several independent fallbacks, so read it column by column. The first
    // columns are inputs and those from companyName on are the expected results.
    void receiptBody_data() {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<qint64>("orderNumber");
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("itemCount");
        QTest::addColumn<std::optional<QString>>("givenCode");
        QTest::addColumn<std::optional<QString>>("resultCode");
        QTest::addColumn<std::optional<QString>>("headerName");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<QStringList>("headerLines");
        QTest::addColumn<double>("printedTotal");
        QTest::addColumn<int>("printedCount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("counterparty");
        // Values from the server win: 100 and 5 are printed although the lines give 3165 and 2. A
        // non-zero order number also beats the given code H1, and the header name beats the
        // selected supplier.
        QTest::newRow("no company lines, header name wins")
            << QStringList() << qint64(42) << 100.0 << qint64(5) << std::optional<QString>("H1")
            << std::optional<QString>() << std::optional<QString>(" Fornecedor do pedido ") << " Joao "
            << "Varkendal Desktop" << QStringList() << 100.0 << 5 << "42"
            << "Fornecedor do pedido";
        // A total and count of 0 are taken as not given, so they come from the lines: 3165 and 2.
        // A blank header name gives way to the selected supplier, and the single company line is
        // used up as the company name.
        QTest::newRow("one company line, selected supplier")
            << QStringList{QStringLiteral("Sucata Boa")} << qint64(7) << 0.0 << qint64(0)
            << std::optional<QString>() << std::optional<QString>() << std::optional<QString>(" ") << " Joao "
            << "Sucata Boa" << QStringList() << 3165.0 << 2 << "7"
            << "Joao";
        // Without an order number the header code comes before the server's, so Q7 is chosen over
        // R9. The first company line becomes the name and the other two stay as header lines; a
        // blank supplier gives the "not informed" text.
        QTest::newRow("order 0, header code")
            << QStringList{QStringLiteral("Sucata Boa"), QStringLiteral("CNPJ 1"), QStringLiteral("Rua 2")}
            << qint64(0) << 10.0 << qint64(1) << std::optional<QString>(" Q7 ")
            << std::optional<QString>("R9") << std::optional<QString>() << " "
            << "Sucata Boa" << QStringList{QStringLiteral("CNPJ 1"), QStringLiteral("Rua 2")} << 10.0 << 1
            << "Q7"
            << "Não informado";
        // A blank header code counts as missing, so the server's code is used, trimmed to R9.
        QTest::newRow("order 0, no header code")
            << QStringList() << qint64(0) << 10.0 << qint64(1) << std::optional<QString>(" ")
            << std::optional<QString>(" R9 ") << std::optional<QString>() << ""
            << "Varkendal Desktop" << QStringList() << 10.0 << 1 << "R9"
            << "Não informado";
    }
    void receiptBody() {
        namespace d = test_purchase_receipt_detail;
        QFETCH(QStringList, header);
        QFETCH(qint64, orderNumber);
        QFETCH(double, total);
        QFETCH(qint64, itemCount);
        QFETCH(std::optional<QString>, givenCode);
        QFETCH(std::optional<QString>, resultCode);
        QFETCH(std::optional<QString>, headerName);
        QFETCH(QString, supplier);
        QFETCH(QString, companyName);
        QFETCH(QStringList, headerLines);
        QFETCH(double, printedTotal);
        QFETCH(int, printedCount);
        QFETCH(QString, code);
        QFETCH(QString, counterparty);
        SalesState s = d::yard();
        s.selectedSupplier = supplier;
        OrderSubmissionResult r;
        r.orderNumber = orderNumber;
        r.total = total;
        r.itemCount = itemCount;
        r.authenticationCode = resultCode;
        // A fixed date and time makes it possible to check that the receipt carries the server's
        // timestamp and not the current time.
        r.timestamp = QDateTime(QDate(2025, 3, 10), QTime(14, 30));
        const CouponData data = d::build(s, r, PurchaseReceiptSettings{}, {}, header, givenCode, headerName);
        QCOMPARE(data.companyName, companyName);
        QCOMPARE(data.headerLines, headerLines);
        QCOMPARE(data.total, printedTotal);
        QCOMPARE(data.itemCount, printedCount);
        QCOMPARE(data.authenticationCode, std::optional<QString>(code));
        QCOMPARE(data.counterpartyName, std::optional<QString>(counterparty));
        QCOMPARE(data.counterpartyLabel, std::optional<QString>(QStringLiteral("Fornecedor")));
        QCOMPARE(data.transactionLabel, QStringLiteral("compra"));
        // The number is printed as it came, even when it is 0 and the authentication code had to
        // come from elsewhere.
        QCOMPARE(data.orderNumber, QString::number(orderNumber));
        QCOMPARE(data.timestamp, r.timestamp);
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("Operador")));
        // Compared with what the footer function returns, so rewording the footer does not break
        // this test.
        QCOMPARE(data.footerMessage,
                 std::optional<QString>(buildCouponFooterMessage(QStringLiteral("compra"))));
    }

    void linesAndTare_data() {
        QTest::addColumn<bool>("showTara");
        QTest::newRow("tare shown") << true;
        QTest::newRow("tare hidden") << false;
    }
    // The setting affects the detail text alone: quantity, price and total are expected to be the
    // same in both rows.
    void linesAndTare() {
        namespace d = test_purchase_receipt_detail;
        QFETCH(bool, showTara);
        PurchaseReceiptSettings settings;
        settings.showTaraImpureza = showTara;
        const CouponData data = d::build(d::yard(), OrderSubmissionResult{}, settings, {});
        QCOMPARE(data.lines.size(), 2);
        QCOMPARE(data.lines[0].description, QStringLiteral("Cobre"));
        // The net quantity is printed with the material's own unit, UN; the second line has none
        // and shows KG.
        QCOMPARE(data.lines[0].quantityLabel, QStringLiteral("90,00 UN"));
        QCOMPARE(data.lines[0].unitPriceLabel, d::money(35));
        QCOMPARE(data.lines[0].totalLabel, d::money(3150));
        QCOMPARE(data.lines[1].quantityLabel, QStringLiteral("2,00 KG"));
        // The detail explains the net weight: 100 gross less 10 tare gives the 90 on the line.
        // When hidden it must be absent, not an empty string.
        QCOMPARE(data.lines[0].detail,
                 showTara ? std::optional<QString>(QStringLiteral("Tara: -10,00 UN · bruto 100,00 UN"))
                          : std::optional<QString>());
        // This line has no weight discount, so it gets no detail even when the tare is shown.
        QCOMPARE(data.lines[1].detail, std::optional<QString>());
    }
};

// As the class is declared in this .cpp, the .moc include below is needed for its Q_OBJECT code to
// be built in.
VK_TEST_CLASS(PurchaseReceiptTest)
#include "test_purchase_receipt.moc"
