/*
 * Checks the ESC/POS bytes of a coupon by parsing them back into a list of elements (texts,
 * rasters, QR codes, cuts) and asserting on their order and content. Most tests take the shared
 * purchase fixture, change a few fields or a stored preference, encode it and search the result.
 * Preferences are not passed to the encoder, so a test has to store them before it encodes. One
 * test follows the bytes through a TCP sink and a CUPS queue, and another measures the drawn
 * picture of raw streams. The tenant number 5 set before each test appears in the expected
 * payloads.
 */
#include "escpos_receipt_fixtures.h"
#include "platform/raw_spooler.h"
#include "receipt_test_env.h"
#include "support/cups_fixture.h"
#include "support/escpos_reader.h"
#include "support/printer_sink.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_escpos_io.h"
#include "utils/coupon_footer_templates.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QImage>
#include <QTest>

#include <memory>

using namespace vk;

namespace test_coupon_escpos_receipt_detail {

// The builder is asynchronous, so await has to finish before the bytes can be parsed. Tests that
// look at layout go through this parsed form, which also collects stream errors in problems.
test::EscPosDocument encode(const CouponData& data, CouponFormat format = CouponFormat::mm80) {
    return test::readEscPos(test::await(buildEscPosCouponBytes(data, format)));
}

// Starts from the format's defaults, so it replaces the stored layout of that format instead of
// merging with it. Awaiting the write matters: an encode that follows has to see the new setting.
void showAuthQr(CouponFormat format) {
    test::await(CouponPreferences::setLayoutSettings(
        format, CouponLayoutSettings::defaultsFor(format).copyWith(CouponAuthDisplay::qrAndCode)));
}

// Both pixKey and pixBeneficiaryName are dereferenced, so the coupon must have them set. The last
// argument joins the tenant prefix to the order number, VK5P4471 for order 4471. As the payload
// comes from buildPixEmvPayload itself, a comparison shows that the QR carries this payload, not
// that the builder formats it correctly.
QString expectedPix(const CouponData& d) {
    return buildPixEmvPayload(d.pixKey->trimmed(), d.pixBeneficiaryName->trimmed(), std::nullopt,
                              d.pixKeyType, QStringLiteral("VK5P") + d.orderNumber);
}

// The order number is passed for both arguments. With tenant 5 and order 4471 the result is
// VK5P4471, which orderQrPrintsOnceBesideThePixQr pins as a literal.
QString authText(const CouponData& d) {
    return OrderDeepLink::buildAuthQrPayload(d.orderNumber, d.orderNumber);
}

}  // namespace test_coupon_escpos_receipt_detail

// Qt Test finds the private slots by name: init and cleanup run around each test function and each
// data row, and a slot ending in _data supplies the rows for its namesake. m_env is rebuilt every
// time, because the first test expects the default layout while others store a different one.
class CouponEscPosReceiptTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
        // The cache is reached through static calls, so the tenant is global state and not part of
        // m_env. Another number here would break the literal VK5P4471 and the prefix in
        // expectedPix.
        PixTxidCache::setTenantForTests(5);
    }
    // Qt Test calls this after a failed check too, so the global tenant does not leak into the
    // next test.
    void cleanup() {
        PixTxidCache::resetForTests();
        m_env.reset();
    }

    void standardPurchaseSectionsInOrder() {
        using namespace test_coupon_escpos_receipt_detail;
        const CouponData data = test::escPosPurchase();
        const test::EscPosDocument doc = encode(data);
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join("; ")));
        QCOMPARE(doc.elements[0].kind, test::EscPosElement::Kind::init);
        QCOMPARE(doc.elements[1].kind, test::EscPosElement::Kind::codeTable);
        QCOMPARE(doc.elements[1].value, 16);
        // The company header picture comes first, paper wide.
        QCOMPARE(doc.elements[2].kind, test::EscPosElement::Kind::raster);
        QCOMPARE(doc.elements[2].raster.widthDots(), 576);

        const int order = doc.indexOfText(QStringLiteral("Pedido: 4471"));
        const int item = doc.indexOfText(QStringLiteral("Cobre misto"));
        const int weight = doc.indexOfText(QStringLiteral("Peso total: 35,00 KG"));
        const int total = doc.indexOfText(QStringLiteral("Total: R$ 612,50"));
        const int pix = doc.indexOfText(QStringLiteral("----- PIX -----"));
        const int footer = doc.indexOfText(QStringLiteral("Obrigado pela preferencia!"));
        // A text that is not found gives -1. Requiring order > 2 rules that out for the first one
        // and places it after init, code table and header picture; the strict chain then rules it
        // out for the others, since each index must exceed the one before.
        QVERIFY(order > 2 && order < item && item < weight && weight < total && total < pix && pix < footer);
        QVERIFY(doc.endsWithCut());
        QCOMPARE(doc.cuts(), 1);

        const QStringList texts = doc.texts();
        QVERIFY(texts.contains(QStringLiteral("Operação: Compra")));
        // The list's contains compares whole strings, so the trailing space counts. The name is
        // cut to 25 characters here, and the 25th is the space after Fornecedor.
        QVERIFY(texts.contains(QStringLiteral("Cliente: José da Silva Fornecedor ")));
        QVERIFY(texts.contains(QStringLiteral("Data/Hora: 05/03/2026 14:30")));
        // Quantity and price take 19 characters and the amount 9, so 20 spaces push the amount to
        // the right edge of the 48 columns.
        QVERIFY(texts.contains(QStringLiteral("10,00 KG x R$ 45,00                    R$ 450,00")));
        QVERIFY(texts.contains(QStringLiteral("Operador: Carla")));
        QVERIFY(texts.contains(QStringLiteral("Beneficiario: JOSÉ DA SILVA")));
        QVERIFY(texts.contains(QStringLiteral("Chave: 123.456.789-09")));
        QVERIFY(texts.contains(QStringLiteral("Contato: (43) 99999-8888")));
        QVERIFY(texts.contains(QString(48, '-')));
        QVERIFY(texts.contains(QString(48, '.')));

        const test::EscPosLine totalLine = doc.elements[total].line;
        QVERIFY(totalLine.bold && totalLine.doubleHeight && totalLine.doubleWidth && totalLine.doubleStrike);
        QCOMPARE(totalLine.text.size(), 48);
        QVERIFY(doc.elements[order].line.bold);
        QVERIFY(doc.elements[item].line.bold);

        // The PIX QR is the printer's own, at module 5; the default layout shows no order QR.
        const QList<test::EscPosQr> qrs = doc.qrs();
        QCOMPARE(qrs.size(), 1);
        QCOMPARE(qrs[0].moduleSize, 5);
        QCOMPARE(qrs[0].text(), expectedPix(data));

        // For a look at the pictures: the rasters as PNG files when a folder is given.
        const QString shots = qEnvironmentVariable("VK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            // This second encode runs on a copy and asserts nothing, so the test result does not
            // depend on it. The folder must already exist, because QImage::save does not create
            // one.
            CouponData withPictures = data;
            withPictures.footerMessage =
                CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("Boa Vista"));
            withPictures.secureRevealQrUrl =
                QStringLiteral("https://www.varkendal.com.br/cupom/revelar?t=abc");
            const QList<test::EscPosRaster> rasters = encode(withPictures).rasters();
            for (int i = 0; i < rasters.size(); ++i)
                rasters[i].image().save(shots + QStringLiteral("/escpos_raster_%1.png").arg(i));
        }
    }

    void receiptReachesNetworkPrinterAndCupsQueue() {
        using namespace test_coupon_escpos_receipt_detail;
        const CouponData data = test::escPosPurchase();
        test::PrinterSink sink;
        test::await(printCouponEscPos(data, CouponFormat::mm80, QStringLiteral("127.0.0.1"), sink.port()));
        // Until the sender closes the connection more bytes may still arrive, so reading the sink
        // earlier could give a partial receipt.
        QVERIFY(sink.waitForClosedBySender(1));
        const test::EscPosDocument doc = test::readEscPos(sink.received());
        QVERIFY(doc.problems.isEmpty());
        QVERIFY(doc.texts().contains(QStringLiteral("Pedido: 4471")));
        QCOMPARE(doc.qrs().value(0).text(), expectedPix(data));
        QVERIFY(doc.endsWithCut());

        const QByteArray bytes = test::await(buildEscPosCouponBytes(data, CouponFormat::mm80));
        // Encoding the same coupon a second time has to give identical bytes. Anything that varies
        // between runs, such as the current time, would break this comparison and the one for the
        // CUPS queue.
        QCOMPARE(sink.received(), bytes);
        test::PrinterSink usb;
        test::CupsFixture cups(usb.port());
        QString reason;
        // Without a working CUPS the test is reported as skipped, but the network half above has
        // already been checked by then.
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        CupsRawSpooler spooler(cups.server());
        // The global instance points at a local object, so it must be cleared before this function
        // returns. A failing QVERIFY returns at once and an exception would leave as well; that is
        // why the outcome is kept in sent and checked only after the reset.
        RawSpooler::setInstance(&spooler);
        bool sent = true;
        try {
            test::await(printCouponEscPosWindowsRaw(data, CouponFormat::mm80, cups.queue()));
        } catch (...) {
            sent = false;
        }
        RawSpooler::setInstance(nullptr);
        QVERIFY(sent);
        // The queue delivers in its own time after the print call, so the test waits for the full
        // byte count. On failure the last 2000 characters of the CUPS log are shown.
        QVERIFY2(usb.waitForReceived(bytes.size()), qPrintable(cups.errorLog().right(2000)));
        // Waiting for the close as well lets the final comparison catch surplus bytes, which the
        // count alone would miss.
        QVERIFY(usb.waitForClosedBySender(1));
        QCOMPARE(usb.received(), bytes);
    }

    void widthsAndOrderInformationPerFormat_data() {
        QTest::addColumn<CouponFormat>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("client");
        // Each row gives the columns of the paper and the exact date and client texts. The name
        // keeps 25 characters on 80 mm, 12 on 58 mm and 31 on A4. On 58 mm both expected texts are
        // 21 characters long, and the date stands without its time.
        QTest::newRow("80 mm") << CouponFormat::mm80 << 48 << "Data/Hora: 05/03/2026 14:30"
                               << "Cliente: José da Silva Fornecedor ";
        QTest::newRow("58 mm") << CouponFormat::mm58 << 32 << "Data/Hora: 05/03/2026"
                               << "Cliente: José da Silv";
        QTest::newRow("A4") << CouponFormat::a4 << 64 << "Data/Hora: 05/03/2026 14:30"
                            << "Cliente: José da Silva Fornecedor de Suc";
    }
    void widthsAndOrderInformationPerFormat() {
        QFETCH(CouponFormat, format);
        QFETCH(int, width);
        QFETCH(QString, date);
        QFETCH(QString, client);
        const test::EscPosDocument doc =
            test_coupon_escpos_receipt_detail::encode(test::escPosPurchase(), format);
        const QStringList texts = doc.texts();
        QVERIFY(texts.contains(QString(width, '-')));
        // Whole strings are compared, so a longer rule would not satisfy the check above; this one
        // makes sure none of width + 1 is printed either.
        QVERIFY(!texts.contains(QString(width + 1, '-')));
        QVERIFY2(texts.contains(date), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(client), qPrintable(texts.join('|')));
        QCOMPARE(doc.elements[doc.indexOfText(QStringLiteral("Total: R$"))].line.text.size(), width);
    }

    // With the key type conta, bank details replace the PIX block and no QR is printed. Missing
    // fields keep their line and show NAO INFORMADO, and the bank name is printed in capitals.
    void bankAccountPrintsNaoInformado() {
        CouponData data = test::escPosPurchase();
        data.pixKey = QStringLiteral("conta");
        data.pixKeyType = QStringLiteral("conta");
        data.bankName = QStringLiteral("Banco do Brasil");
        data.bankAccount = QStringLiteral("123456");
        data.pixContact.reset();
        const test::EscPosDocument doc = test_coupon_escpos_receipt_detail::encode(data);
        const QStringList texts = doc.texts();
        QVERIFY(texts.contains(QStringLiteral("----- DADOS BANCARIOS -----")));
        QVERIFY(texts.contains(QStringLiteral("Banco: BANCO DO BRASIL")));
        QVERIFY(texts.contains(QStringLiteral("Agencia: NAO INFORMADO")));
        // The last digit is set apart by a hyphen: 123456 becomes 12345-6.
        QVERIFY(texts.contains(QStringLiteral("Conta: 12345-6")));
        QVERIFY(texts.contains(QStringLiteral("CPF/CNPJ: NAO INFORMADO")));
        QVERIFY(texts.contains(QStringLiteral("Contato: NAO INFORMADO")));
        QVERIFY(doc.qrs().isEmpty());
    }

    void randomKeyPrintsItsLinesButNoPixQr() {
        using namespace test_coupon_escpos_receipt_detail;
        // The order QR is switched on so that exactly one code is expected. Its text and module
        // size 4, against 5 for PIX, then prove which of the two was left out.
        showAuthQr(CouponFormat::mm80);
        CouponData data = test::escPosPurchase();
        data.pixKey = QStringLiteral("7d9f0e1a-2b3c-4d5e-8f90-a1b2c3d4e5f6");
        data.pixKeyType = QStringLiteral("aleatoria");
        const test::EscPosDocument doc = encode(data);
        QVERIFY(doc.texts().contains(QStringLiteral("Chave: 7D9F0E1A-2B3C-4D5E-8F90-A1B2C3D4E5F6")));
        // No payable code for a random key; the order's own QR still follows.
        const QList<test::EscPosQr> qrs = doc.qrs();
        QCOMPARE(qrs.size(), 1);
        QCOMPARE(qrs[0].text(), authText(data));
        QCOMPARE(qrs[0].moduleSize, 4);
    }

    // Here only the type says conta while the key is still the fixture's document number and no
    // bank data is set. The receipt then falls back to a single Opcao line, without beneficiary or
    // QR, unlike bankAccountPrintsNaoInformado.
    void accountTypedKeyWithoutBankDataShowsTheOption() {
        CouponData data = test::escPosPurchase();
        data.pixKeyType = QStringLiteral("conta");
        const test::EscPosDocument doc = test_coupon_escpos_receipt_detail::encode(data);
        QVERIFY(doc.texts().contains(QStringLiteral("Opcao: 123.456.789-09")));
        QCOMPARE(doc.indexOfText(QStringLiteral("Beneficiario:")), -1);
        QVERIFY(doc.qrs().isEmpty());
    }

    void paidReceiptHasOnlyTheOrderQr() {
        using namespace test_coupon_escpos_receipt_detail;
        showAuthQr(CouponFormat::mm80);
        CouponData data = test::escPosPurchase();
        data.alreadyPaid = true;
        const test::EscPosDocument doc = encode(data);
        QCOMPARE(doc.indexOfText(QStringLiteral("----- PIX -----")), -1);
        const int status = doc.indexOfText(QStringLiteral("STATUS: PAGO"));
        QVERIFY(status > 0);
        QVERIFY(doc.elements[status].line.bold && doc.elements[status].line.doubleHeight);
        const QList<test::EscPosQr> qrs = doc.qrs();
        QCOMPARE(qrs.size(), 1);
        QCOMPARE(qrs[0].text(), authText(data));
        QCOMPARE(qrs[0].moduleSize, 4);
        // The search starts at the status line, so a Pedido text printed earlier cannot satisfy
        // this check.
        QVERIFY(doc.indexOfText(QStringLiteral("Pedido"), status) > status);
    }

    void orderQrPrintsOnceBesideThePixQr() {
        using namespace test_coupon_escpos_receipt_detail;
        showAuthQr(CouponFormat::mm80);
        const CouponData data = test::escPosPurchase();
        const QList<test::EscPosQr> qrs = encode(data).qrs();
        QCOMPARE(qrs.size(), 2);
        QCOMPARE(qrs[0].text(), expectedPix(data));
        QCOMPARE(qrs[1].text(), authText(data));
        // The other expectations call the same payload builder, so this literal is what fixes its
        // format: tenant 5 between VK and P, then order 4471.
        QCOMPARE(authText(data), QStringLiteral("VK5P4471"));
    }

    void pixAfterTheFooterCutOnThermalOnly() {
        using namespace test_coupon_escpos_receipt_detail;
        test::await(CouponPreferences::setEscPosPixAfterFooterCut(true));
        const CouponData data = test::escPosPurchase();
        const test::EscPosDocument doc = encode(data);
        // One cut separates the receipt from the PIX slip and the other ends the slip.
        QCOMPARE(doc.cuts(), 2);
        const int footer = doc.indexOfText(QStringLiteral("Obrigado pela preferencia!"));
        const int firstCut = doc.indexOfCut();
        QVERIFY(footer < firstCut);
        // The slip has its own heading, DADOS PIX, so the usual one must be gone altogether, not
        // merely moved behind the cut.
        QCOMPARE(doc.indexOfText(QStringLiteral("----- PIX -----")), -1);
        const int pix = doc.indexOfText(QStringLiteral("----- DADOS PIX -----"));
        QVERIFY(pix > firstCut);
        QVERIFY(doc.indexOfText(QStringLiteral("Chave PIX: 123.456.789-09"), pix) > pix);
        // The total is printed on both parts. Starting at the slip's heading keeps the receipt's
        // own total from matching.
        QVERIFY(doc.indexOfText(QStringLiteral("Total: R$ 612,50"), pix) > pix);
        QCOMPARE(doc.qrs().value(0).text(), expectedPix(data));

        // The preference is still on, yet A4 keeps the PIX block inside the receipt under its
        // usual heading, with a single cut.
        const test::EscPosDocument a4 = encode(data, CouponFormat::a4);
        QCOMPARE(a4.cuts(), 1);
        QVERIFY(a4.indexOfText(QStringLiteral("----- PIX -----")) > 0);
    }

    void termAfterACutOrARule() {
        CouponData data = test::escPosPurchase();
        data.printTermoResponsabilidade = true;
        data.escPosCutBeforeTermo = true;
        test::EscPosDocument doc = test_coupon_escpos_receipt_detail::encode(data);
        int term = doc.indexOfText(QStringLiteral("TERMO DE RESPONSABILIDADE"));
        QVERIFY(term > 0);
        QCOMPARE(doc.cuts(), 2);
        // The cut has to be the element directly before the heading, so nothing of the receipt may
        // land on the term's piece of paper.
        QCOMPARE(doc.elements[term - 1].kind, test::EscPosElement::Kind::cut);
        QVERIFY(doc.indexOfText(QStringLiteral("Cobre misto - 10,00 KG"), term) > term);
        QVERIFY(doc.indexOfText(QStringLiteral("Assinatura do fornecedor"), term) > term);
        QVERIFY(doc.texts().contains(QString(48, '_')));

        data.escPosCutBeforeTermo = false;
        doc = test_coupon_escpos_receipt_detail::encode(data);
        term = doc.indexOfText(QStringLiteral("TERMO DE RESPONSABILIDADE"));
        QCOMPARE(doc.cuts(), 1);
        QCOMPARE(doc.elements[term - 1].line.text, QString(48, '-'));

        // The flag asking for the term is still set; the label venda alone suppresses it.
        data.transactionLabel = QStringLiteral("venda");
        QCOMPARE(test_coupon_escpos_receipt_detail::encode(data).indexOfText(QStringLiteral("TERMO")), -1);
    }

    void restrictedKinds() {
        using namespace test_coupon_escpos_receipt_detail;
        CouponData data = test::escPosPurchase();
        data.printAuthQrOnly = true;
        test::EscPosDocument doc = encode(data);
        QCOMPARE(doc.texts().value(0), QStringLiteral("Pedido: 4471"));
        QVERIFY(doc.rasters().isEmpty());
        QCOMPARE(doc.qrs().size(), 1);
        QCOMPARE(doc.qrs()[0].moduleSize, 6);
        QVERIFY(doc.texts().contains(QStringLiteral("----- BENEFICIARIO -----")));

        // The same coupon is reused, so the earlier flag has to be cleared for the restricted
        // purchase to be tested on its own.
        data.printAuthQrOnly = false;
        data.restrictedPurchase = true;
        doc = encode(data);
        QVERIFY(doc.texts().contains(QStringLiteral("PESOS")));
        QVERIFY(doc.texts().contains(QStringLiteral("10,00 KG")));
        // No R$ may appear anywhere: this kind lists weights without prices or totals.
        QCOMPARE(doc.indexOfText(QStringLiteral("R$")), -1);
        QCOMPARE(doc.qrs().size(), 1);
        QCOMPARE(doc.qrs()[0].moduleSize, 6);
        QVERIFY(doc.indexOfText(QStringLiteral("Obrigado")) > 0);

        // This flag works on top of restrictedPurchase, which stays true. The footer disappears,
        // and the operator is printed as Usuario instead of the Operador of a standard receipt.
        data.restrictedPrintEssentials = true;
        doc = encode(data);
        QVERIFY(doc.texts().contains(QStringLiteral("Usuario: Carla")));
        QCOMPARE(doc.indexOfText(QStringLiteral("Obrigado")), -1);
        QCOMPARE(doc.qrs().size(), 1);

        CouponData table = test::escPosPurchase();
        // The label alone selects the price table, so a fresh fixture is used without the flags
        // set above. The heading is printed in capitals without the cedilla.
        table.transactionLabel = QStringLiteral("Tabela de preços");
        doc = encode(table);
        QCOMPARE(doc.texts().value(0), QStringLiteral("TABELA DE PRECOS"));
        QVERIFY(doc.texts().contains(QStringLiteral("Cobre misto                             R$ 45,00")));
        QVERIFY(doc.rasters().isEmpty());
        QVERIFY(doc.qrs().isEmpty());
    }

    void productIconWhenThereIsNoLogoAnywhere() {
        // The logo is turned off in the stored company style, in the coupon's own style and by
        // dropping its bytes, so that none of these can supply a picture.
        test::await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}.copyWith({.showLogo = false})));
        CouponData data = test::escPosPurchase();
        data.logoBytes.reset();
        data.companyStyle.showLogo = false;
        const test::EscPosDocument doc = test_coupon_escpos_receipt_detail::encode(data);
        QCOMPARE(doc.elements[2].kind, test::EscPosElement::Kind::raster);
        // Rows are packed eight dots to a byte, so 18 bytes are 144 dots and the icon is a square
        // of 144 by 144.
        QCOMPARE(doc.elements[2].raster.bytesPerRow, 18);
        QCOMPARE(doc.elements[2].raster.rows, 144);
        const int brand = doc.indexOfText(QStringLiteral("Ferro Velho Boa Vista"));
        QVERIFY(brand > 2 && doc.elements[brand].line.bold);
        QVERIFY(doc.elements[brand].line.text.startsWith(QString(6, ' ')));
    }

    // The drawing of a stream has an end: feeds and pictures past some four metres of paper are
    // not drawn, nor anything after them, whatever the stream asks for.
    void theDrawnPaperHasAnEnd_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("height");
        QByteArray feeds;
        // Each command feeds 255 lines. Three lines give 90 dots, so a line is 30 and one command
        // asks for 7650; the fifth already passes the end of the paper. The height stops at 32760,
        // which is 1092 whole lines, as one more would exceed 32768.
        for (int i = 0; i < 86; ++i) feeds += QByteArray("\x1b\x64\xff", 3);
        // The explicit length is needed because the header contains zero bytes, where a plain C
        // string would end. It announces a picture one byte wide and 65535 rows high, and the data
        // below supplies all of these rows, so the height of 32768 comes from the paper limit and
        // not from missing data.
        QByteArray tall("\x1d\x76\x30\x00\x01\x00\xff\xff", 8);
        tall += QByteArray(65535, '\xff');
        QTest::newRow("three feed lines") << QByteArray("\x1b\x64\x03", 3) << 90;
        QTest::newRow("feeds past the end") << feeds << 32760;
        QTest::newRow("text after the end is not read") << feeds + "ABC\n" << 32760;
        QTest::newRow("a picture taller than the paper") << tall << 32768;
    }
    void theDrawnPaperHasAnEnd() {
        QFETCH(QByteArray, stream);
        QFETCH(int, height);
        const QImage dots = coupon_escpos::renderEscPosDots(stream, CouponFormat::mm80);
        QCOMPARE(dots.height(), height);
    }

    void badTextNeverBreaksTheStream() {
        CouponData data = test::escPosPurchase();
        // The description carries real printer commands, a cut (GS V) and a drawer pulse (ESC p),
        // next to an emoji and a run of 80 letters that exceeds the 48 columns. QStringLiteral
        // keeps the embedded zero, so the text after it is part of the input too.
        data.lines[0].description =
            QStringLiteral("Cobre\x1d\x56\x42\x01 \U0001F600 \x1b\x70\x00\x19 ") + QString(80, 'Z');
        data.counterpartyName = QStringLiteral("Ana\tMaria\u0085");
        data.footerMessage = QStringLiteral("\x1b@ fim");
        test::EscPosDocument doc = test_coupon_escpos_receipt_detail::encode(data);
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join("; ")));
        // If the cut inside the description reached the printer as a command, there would be two.
        QCOMPARE(doc.cuts(), 1);
        // The tab becomes one space, and the control character at the end leaves no trace in the
        // line.
        QVERIFY(doc.texts().contains(QStringLiteral("Cliente: Ana Maria")));
        for (const QString& text : doc.texts()) QVERIFY(text.size() <= 48);

        // A default coupon has no lines, key or name set by the test. It must still give a
        // well-formed stream that ends in a cut, with the client label printed without a value.
        CouponData empty;
        doc = test_coupon_escpos_receipt_detail::encode(empty);
        QVERIFY(doc.problems.isEmpty());
        QVERIFY(doc.endsWithCut());
        QVERIFY(doc.texts().contains(QStringLiteral("Cliente:")));
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp needs its
// generated code in the same translation unit.
VK_TEST_CLASS(CouponEscPosReceiptTest)
#include "test_coupon_escpos_receipt.moc"
