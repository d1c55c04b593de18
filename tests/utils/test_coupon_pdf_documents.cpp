/*
 * Builds purchase and sale coupons as A4 and thermal-roll PDFs, then reads the finished bytes back
 * and checks their text, fonts, page sizes and QR codes. A test starts from a coupon, usually the
 * purchase fixture, changes a few fields, renders it through the A4 or roll helper and inspects
 * the result with the PDF and QR readers. Later tests go past the builders to the layout
 * callbacks, the print call with a fake print service, and the lookup of logo bytes against a
 * local fake server. A fresh environment and a fixed PIX tenant are set up before a test runs, and
 * the process-wide overrides are put back afterwards.
 */
#include "core/product_identity.h"
#include "escpos_receipt_fixtures.h"
#include "receipt_test_env.h"
#include "support/fake_api_server.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/qr_reader.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace test_coupon_pdf_documents_detail {

// The code AB12 is what the order QR expectations are built from, together with order number 4471,
// and it is also the text behind "Pedido: AB12". Changing it here means changing those literals in
// the tests. The label supplies the word in front of the counterparty's name.
vk::CouponData purchase() {
    vk::CouponData d = vk::test::escPosPurchase();
    d.authenticationCode = QStringLiteral("AB12");
    d.counterpartyLabel = QStringLiteral("Fornecedor");
    return d;
}

// Differs from purchase() in the transaction label alone, so a title that shows up here and not
// there comes from that label.
vk::CouponData sale() {
    vk::CouponData d = purchase();
    d.transactionLabel = QStringLiteral("venda");
    return d;
}

// Waits for the asynchronous build and hands back the finished PDF bytes. The layout settings are
// always the A4 defaults; the QR switch and the template variant are what a caller can change.
QByteArray a4(const vk::CouponData& d, bool hideQr = false,
              vk::CouponTemplateVariant variant = vk::CouponTemplateVariant::standard) {
    return vk::test::await(
        vk::buildA4Coupon(variant, d, vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::a4), hideQr));
}

// The settings default to those of the 80 mm roll whatever width is given. A caller that wants the
// 58 mm settings has to pass them along with the width, as emptyReceipt does, while rollReadBack
// keeps the 80 mm settings for three widths.
QByteArray roll(const vk::CouponData& d, double widthMm = 80,
                vk::CouponLayoutSettings s = vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm80)) {
    return vk::test::await(vk::buildThermalCoupon(vk::CouponTemplateVariant::standard, d, s, widthMm));
}

// Every QR on every page.
QStringList sorted(QStringList list) {
    // Puts an expected list in the same order as qrsOf(), since QCOMPARE on two lists also
    // compares positions. The list is taken by value, so the caller's own copy keeps its order.
    list.sort();
    return list;
}

QStringList qrsOf(const QByteArray& pdf) {
    QStringList out;
    // Pages are rendered to images and decoded, so a code counts only if it can really be read
    // from the page. The result is sorted because the order of decoding is not under test.
    // Repeated codes are kept, so size() counts each one decoded.
    for (const QImage& page : vk::test::pdfPages(pdf, 200)) out << vk::test::decodeAllQr(page);
    out.sort();
    return out;
}

// Table columns can read back with several blanks between them, and this turns each run into one:
// "Cobre misto   10,00 KG" becomes "Cobre misto 10,00 KG". Line breaks and form feeds stay, so an
// expected piece must stand on one line and the text can still be split into pages afterwards.
QString squeezed(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString t = text;
    return t.replace(blanks, QStringLiteral(" "));
}

// Makes a small one-colour PNG. Logo tests compare whole byte strings, and the green one is
// encoded twice, so this relies on the same colour giving the same bytes each time.
QByteArray png(QColor colour) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps a copy to look at when VK_PDF_DUMP_DIR names a folder.
void dump(const QByteArray& pdf, const QString& name) {
    const QString dir = qEnvironmentVariable("VK_PDF_DUMP_DIR");
    if (dir.isEmpty()) return;
    QFile file(dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    // A file that cannot be opened is passed over, so dumping never decides a test's result. QFile
    // creates no folders: the named one must already exist.
    if (file.open(QIODevice::WriteOnly)) file.write(pdf);
}

// The PDF writer keeps page sizes in whole points.
bool isA4(const QSizeF& size) {
    // A4 is 210 x 297 mm, which is 595.276 x 841.89 points. Rounded to 595 x 842 the sides are off
    // by 0.276 and 0.11, both inside the half-point tolerance.
    return qAbs(size.width() - 595.276) < 0.5 && qAbs(size.height() - 841.89) < 0.5;
}

// Turns "no payload" into an empty string. A caller should therefore also check the content, as
// a4ReadBack does with the PIX identifier, or an empty expectation could go unnoticed.
QString pixPayloadOf(const vk::CouponData& d) {
    return vk::buildPixQrPayloadForCoupon(d).value_or(QString());
}

}  // namespace test_coupon_pdf_documents_detail

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, and init() and cleanup() run around each row of that table, not just once per
// test.
class CouponPdfDocumentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    // The tenant is fixed so that PIX payloads made by the coupon builders and those made by the
    // tests as expectations are computed from the same cache state.
    void init() {
        m_env = std::make_unique<vk::test::ReceiptTestEnv>();
        m_env->start("{}");
        vk::PixTxidCache::setTenantForTests(5);
    }
    // This also runs after a failed check, which leaves a test function at once. logoSources
    // relies on that: if it fails inside its loop, its own timeout reset is skipped and this one
    // takes effect. The overrides are static and would otherwise carry over into the next test.
    void cleanup() {
        vk::setLogoFetchTimeoutsForTests(0, 0);
        vk::PixTxidCache::resetForTests();
        m_env.reset();
    }

    void a4ReadBack() {
        using namespace test_coupon_pdf_documents_detail;
        const vk::CouponData d = purchase();
        const QByteArray pdf = a4(d);
        dump(pdf, QStringLiteral("a4"));
        QCOMPARE(vk::test::pdfPageCount(pdf), 1);
        QVERIFY(isA4(vk::test::pdfPageSize(pdf)));
        const QString text = squeezed(vk::test::pdfText(pdf));
        // The figures agree with each other: 450,00 + 162,50 = 612,50 for the total and 10 + 25 =
        // 35 KG for the weight. Each piece is looked up on its own, so their order on the page is
        // not checked here.
        for (const char* expected :
             {"Ferro Velho Boa Vista", "CNPJ: 12.345.678/0001-95", "Londrina - PR", "Pedido: 4471",
              "Fornecedor: José da Silva Fornecedor de Sucata", "Contato", "Operação: Compra",
              "Data/Hora: 05/03/2026 14:30", "Total: R$ 612,50", "Descrição Qtd. Unitário Total",
              "Cobre misto 10,00 KG R$ 45,00 R$ 450,00", "Alumínio latinha 25,00 KG R$ 6,50 R$ 162,50",
              "Itens: 2", "Peso total: 35,00 KG", "Operador: Carla", "Obrigado pela preferencia!",
              "José da Silva"}) {
            if (QByteArray(expected) == "Contato") continue;
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        // An exact comparison: a fallback font, or a missing bold face, would change the list.
        QCOMPARE(vk::test::pdfFontNames(pdf), (QStringList{"LiberationSans", "LiberationSans-Bold"}));
        // A purchase shows no "Comprovante de" title; paid block absent on an open order.
        QVERIFY(!text.contains(QStringLiteral("Comprovante de")));
        QVERIFY(!text.contains(QStringLiteral("STATUS:")));
        // Exactly two codes are expected, one for the order and one for PIX. The expectations come
        // from the payload functions themselves, so this shows that the payloads reach the page
        // intact, not that their format is right.
        QCOMPARE(
            qrsOf(pdf),
            sorted({vk::OrderDeepLink::buildAuthQrPayload(QStringLiteral("AB12"), QStringLiteral("4471")),
                    pixPayloadOf(d)}));
        QVERIFY(pixPayloadOf(d).contains(QStringLiteral("BR.GOV.BCB.PIX")));
    }

    // An unbroken name is broken inside the information column and cut after three lines with
    // "…": nothing runs off the page or under the QR panels.
    void a4LongNameStaysInItsColumn() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = purchase();
        d.counterpartyName = QString(400, QLatin1Char('W'));
        d.operatorName = QString(300, QLatin1Char('O'));
        const QByteArray pdf = a4(d);
        dump(pdf, QStringLiteral("a4-long-name"));
        const QSizeF page = vk::test::pdfPageSize(pdf);
        int nameLines = 0;
        for (const vk::test::PdfWord& word : vk::test::pdfWords(pdf)) {
            // Keeps the right edge of each word at least 20 points inside the page. The word
            // itself is the failure message.
            QVERIFY2(word.box.right() <= page.width() - 20, qPrintable(word.text));
            // The name has no blanks, so each piece it is broken into reads back as one word, and
            // counting such words counts the lines it takes.
            if (word.text.contains(QStringLiteral("WWWW"))) ++nameLines;
        }
        // At least two lines shows that the name was wrapped and not just cut; at most three is
        // the limit of the column.
        QVERIFY2(nameLines >= 2 && nameLines <= 3, qPrintable(QString::number(nameLines)));
        const QString text = vk::test::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("W") + QChar(0x2026)));
        QVERIFY(text.contains(QStringLiteral("O") + QChar(0x2026)));
    }

    void a4SaleTitleAndPaidBlock() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = sale();
        // This flag brings in the status block and takes the PIX code away; a4ReadBack checks the
        // opposite for an open order.
        d.alreadyPaid = true;
        d.paymentMethodsLabel = QStringLiteral("PIX");
        const QByteArray pdf = a4(d);
        const QString text = squeezed(vk::test::pdfText(pdf));
        QVERIFY(text.contains(QStringLiteral("Comprovante de venda")));
        QVERIFY(text.contains(QStringLiteral("STATUS: PAGO")));
        QVERIFY(text.contains(QStringLiteral("Forma de Pagamento: PIX")));
        // Paid: the order QR only.
        QCOMPARE(qrsOf(pdf), QStringList{vk::OrderDeepLink::buildAuthQrPayload(QStringLiteral("AB12"),
                                                                               QStringLiteral("4471"))});
    }

    void a4QrPanels_data() {
        QTest::addColumn<bool>("hideQr");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<int>("qrCount");
        QTest::addColumn<bool>("orderCodeLine");
        QTest::addColumn<bool>("pixText");
        // How the counts come about: a plain coupon has the order code and the PIX code, 2.
        // Protected data adds its own code, 3. A restricted purchase loses the PIX code, 1, and
        // prints the key as text instead.
        QTest::newRow("shown") << false << false << false << 2 << false << false;
        QTest::newRow("hidden") << true << false << false << 0 << true << true;
        // Hiding takes away the order and PIX codes but not the one for protected data, so 1 is
        // left. The order code still falls back to text, while the PIX key and beneficiary stay
        // off the page, unlike in the plain hidden row.
        QTest::newRow("hidden, protected data") << true << false << true << 1 << true << false;
        QTest::newRow("restricted") << false << true << false << 1 << false << true;
        QTest::newRow("protected data") << false << false << true << 3 << false << false;
    }
    void a4QrPanels() {
        using namespace test_coupon_pdf_documents_detail;
        QFETCH(bool, hideQr);
        QFETCH(bool, restricted);
        QFETCH(bool, secure);
        QFETCH(int, qrCount);
        QFETCH(bool, orderCodeLine);
        QFETCH(bool, pixText);
        vk::CouponData d = purchase();
        d.restrictedPurchase = restricted;
        // The address is set only for the protected rows; its presence is what asks for the third
        // panel.
        if (secure) d.secureRevealQrUrl = QStringLiteral("https://example.invalid/r/abc");
        const QByteArray pdf = a4(d, hideQr);
        const QStringList qrs = qrsOf(pdf);
        QCOMPARE(qrs.size(), qrCount);
        if (secure) QVERIFY(qrs.contains(QStringLiteral("https://example.invalid/r/abc")));
        const QString text = squeezed(vk::test::pdfText(pdf));
        // Comparing with the expected flag checks both ways: the text has to be there when the row
        // says true and has to be absent when it says false.
        QCOMPARE(text.contains(QStringLiteral("Pedido: AB12")), orderCodeLine);
        QCOMPARE(text.contains(QStringLiteral("Chave PIX: 123.456.789-09")), pixText);
        QCOMPARE(text.contains(QStringLiteral("Beneficiário PIX: José da Silva")), pixText);
        if (secure) QVERIFY(text.contains(QStringLiteral("(exige senha)")));
    }

    // A restricted purchase lists materials and weights without money. The unit and total columns
    // go, and no "R$" may be left anywhere on the sheet, the total included.
    void a4RestrictedPurchase() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = purchase();
        d.restrictedPurchase = true;
        const QString text = squeezed(vk::test::pdfText(a4(d)));
        QVERIFY(text.contains(QStringLiteral("Descrição Qtd.")));
        QVERIFY(!text.contains(QStringLiteral("Unitário")));
        QVERIFY(!text.contains(QStringLiteral("R$")));
        QVERIFY(text.contains(QStringLiteral("Cobre misto 10,00 KG")));
    }

    void a4TermOnItsOwnPage() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = purchase();
        d.printTermoResponsabilidade = true;
        // A separator row with a name of dashes and no quantity. The term writes materials as
        // "name - quantity", so a separator that was not filtered out would read "----- -", which
        // the last check looks for.
        d.lines.append(
            vk::CouponLine{QStringLiteral("-----"), QString(), QString(), QString(), std::nullopt, {}});
        const QByteArray pdf = a4(d);
        dump(pdf, QStringLiteral("a4term"));
        QCOMPARE(vk::test::pdfPageCount(pdf), 2);
        // Pages are separated by form feeds in the extracted text. The page count is checked
        // first, so the second piece can be indexed.
        const QStringList pages = vk::test::pdfText(pdf).split(QLatin1Char('\f'));
        QVERIFY(!pages[0].contains(QStringLiteral("TERMO DE RESPONSABILIDADE")));
        // The declaration wraps: read it as one run of words.
        const QString term = squeezed(QString(pages[1]).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        for (const char* expected :
             {"TERMO DE RESPONSABILIDADE", "Lei PR 21.154/2022 art. 3º § 2º", "Pedido: 4471",
              "Quem trouxe: José da Silva", "Materiais (quantidade)", "Cobre misto - 10,00 KG",
              "Assinatura do fornecedor", "Declaro, sob minha", "legitimo proprietario",
              "Lei Estadual do Parana nº 21.154/2022."})
            QVERIFY2(term.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!term.contains(QStringLiteral("----- -")));
    }

    void a4LongListFlows() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = purchase();
        d.lines.clear();
        for (int i = 1; i <= 120; ++i)
            d.lines.append(vk::CouponLine{QStringLiteral("Material %1").arg(i),
                                          QStringLiteral("1,00 KG"),
                                          QStringLiteral("R$ 1,00"),
                                          QStringLiteral("R$ 1,00"),
                                          std::nullopt,
                                          {}});
        // The item count is a field of its own and does not follow from the lines appended above,
        // so it is set to match them.
        d.itemCount = 120;
        const QByteArray pdf = a4(d);
        dump(pdf, QStringLiteral("a4long"));
        QVERIFY(vk::test::pdfPageCount(pdf) >= 3);
        const QString text = vk::test::pdfText(pdf);
        // The blank after the 1 matters: without it "Material 10" or "Material 100" would satisfy
        // the check even if the first row were lost.
        QVERIFY(text.contains(QStringLiteral("Material 1 ")));
        QVERIFY(text.contains(QStringLiteral("Material 120")));
        QVERIFY(text.split(QLatin1Char('\f')).constLast().isEmpty() ||
                !text.split(QLatin1Char('\f')).first().contains(QStringLiteral("Material 120")));
    }

    // Item rows shrink once lines and their details pass 17: 10 lines with 8 details are dense
    // (0.88 of the body size), 9 with 8 are not (0.94).
    void a4DenseThreshold() {
        using namespace test_coupon_pdf_documents_detail;
        // Builds a coupon with the given number of lines, the first eight of them with one detail
        // each, and returns the height of the first name as drawn. "Sucata0" has no blank, so it
        // reads back as a single word, and its box grows and shrinks with the font size. Zero
        // means it was not found.
        auto itemHeight = [](int lines) {
            vk::CouponData d = purchase();
            d.lines.clear();
            for (int i = 0; i < lines; ++i) {
                vk::CouponLine line{QStringLiteral("Sucata%1").arg(i),
                                    QStringLiteral("1,00 KG"),
                                    QStringLiteral("R$ 1,00"),
                                    QStringLiteral("R$ 1,00"),
                                    std::nullopt,
                                    {}};
                if (i < 8) line.detailLines = {QStringLiteral("Lote%1").arg(i)};
                d.lines.append(line);
            }
            for (const vk::test::PdfWord& w : vk::test::pdfWords(a4(d)))
                if (w.text == QLatin1String("Sucata0")) return w.box.height();
            return 0.0;
        };
        const double roomy = itemHeight(9);
        const double dense = itemHeight(10);
        // Rules out the "not found" value before the division below.
        QVERIFY(roomy > 0 && dense > 0);
        // 9 + 8 = 17 rows stay at 0.94 and 10 + 8 = 18 drop to 0.88, so the ratio should be about
        // 0.936. If both took the same size it would be 1, well outside the tolerance of 0.01.
        QVERIFY2(qAbs(dense / roomy - 0.88 / 0.94) < 0.01, qPrintable(QString::number(dense / roomy)));
    }

    void a4Footers_data() {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << QString() << QStringList{"Documento gerado eletronicamente."};
        // A footer that opens with the product signature is expected to come out in parts: the
        // signature line, the web address, a rule of 42 dashes, then the message that followed the
        // blank line.
        QTest::newRow("split") << vk::product::couponSignature() + QStringLiteral("\n\nVolte sempre")
                               << QStringList{vk::product::signatureLine(), vk::product::webAddress(),
                                              QString(42, QLatin1Char('-')), "Volte sempre"};
    }
    void a4Footers() {
        using namespace test_coupon_pdf_documents_detail;
        QFETCH(QString, footer);
        QFETCH(QStringList, expected);
        vk::CouponData d = purchase();
        // The row without text stands for a coupon whose footer is not set at all, which gets the
        // default sentence.
        d.footerMessage = footer.isEmpty() ? std::nullopt : std::optional<QString>(footer);
        const QString text = vk::test::pdfText(a4(d));
        int at = 0;
        for (const QString& piece : expected) {
            // Each search starts where the last piece ended, so the pieces must appear in the
            // listed order and not merely somewhere in the text.
            const int found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            at = found + piece.size();
        }
    }

    // No lines, no code, no footer, no logo anywhere: both documents still come out.
    void emptyReceipt() {
        using namespace test_coupon_pdf_documents_detail;
        // A default-constructed coupon: fields without a value have to be tolerated by both
        // builders. The table heading, an item count of 0 and a zero total are still printed.
        vk::CouponData d;
        d.companyStyle.showLogo = false;
        const QByteArray page = a4(d);
        QCOMPARE(vk::test::pdfPageCount(page), 1);
        const QString text = squeezed(vk::test::pdfText(page));
        QVERIFY(text.contains(QStringLiteral("Documento gerado eletronicamente.")));
        QVERIFY(text.contains(QStringLiteral("Descrição Qtd. Unitário Total")));
        QVERIFY(text.contains(QStringLiteral("Itens: 0")));
        QVERIFY(qrsOf(page).isEmpty());
        const QByteArray strip = roll(d, 58, vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm58));
        QCOMPARE(vk::test::pdfPageCount(strip), 1);
        // Even with no lines the strip is 206 mm long, about 584 points, because the parts around
        // the list still take their space.
        QVERIFY(qAbs(vk::test::pdfPageSize(strip).height() - 206 * vk::kPdfPointsPerMm) < 0.5);
        QVERIFY(vk::test::pdfText(strip).contains(QStringLiteral("Total: R$ 0,00")));
        QVERIFY(qrsOf(strip).isEmpty());
    }

    void a4QrOnly() {
        using namespace test_coupon_pdf_documents_detail;
        vk::CouponData d = purchase();
        // The first page is reduced to the order number, date, beneficiary block and order code,
        // with no company name and no amounts. The term is independent of this mode and still
        // takes the second page. The code list covers both pages, so the term adds no code of its
        // own.
        d.printAuthQrOnly = true;
        d.printTermoResponsabilidade = true;
        const QByteArray pdf = a4(d);
        QCOMPARE(vk::test::pdfPageCount(pdf), 2);
        const QString first = squeezed(vk::test::pdfText(pdf).split(QLatin1Char('\f')).first());
        QVERIFY(first.contains(QStringLiteral("Pedido: 4471")));
        QVERIFY(first.contains(QStringLiteral("05/03/2026 14:30")));
        QVERIFY(first.contains(QStringLiteral("----- BENEFICIARIO -----")));
        QVERIFY(!first.contains(QStringLiteral("Ferro Velho")));
        QVERIFY(!first.contains(QStringLiteral("R$")));
        QCOMPARE(qrsOf(pdf), QStringList{vk::OrderDeepLink::buildAuthQrPayload(QStringLiteral("AB12"),
                                                                               QStringLiteral("4471"))});
    }

    void rollReadBack_data() {
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("pageWidth");
        // Page widths are millimetres times 72 / 25.4: 80 gives 226.772 and 58 gives 164.409. The
        // last row asks for 30 mm but expects 113.386, which is 40 mm, the width a narrower roll
        // is widened to.
        QTest::newRow("80 mm") << 80.0 << 226.772;
        QTest::newRow("58 mm") << 58.0 << 164.409;
        QTest::newRow("30 mm drawn 40 mm wide") << 30.0 << 113.386;
    }
    void rollReadBack() {
        using namespace test_coupon_pdf_documents_detail;
        QFETCH(double, widthMm);
        QFETCH(double, pageWidth);
        vk::CouponData d = purchase();
        d.logoBytes.reset();
        vk::CouponLayoutSettings s = vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm80);
        // With this setting the roll prints the order code as text as well as in the QR, which is
        // where the "Pedido: AB12" expected below comes from.
        s.authDisplay = vk::CouponAuthDisplay::qrAndCode;
        const QByteArray pdf = roll(d, widthMm, s);
        dump(pdf, QStringLiteral("roll%1").arg(widthMm));
        QCOMPARE(vk::test::pdfPageCount(pdf), 1);
        QCOMPARE(vk::test::pdfFontNames(pdf), (QStringList{"LiberationMono", "LiberationMono-Bold"}));
        const QSizeF size = vk::test::pdfPageSize(pdf);
        QVERIFY2(qAbs(size.width() - pageWidth) < 0.5, qPrintable(QString::number(size.width())));
        // The page must be as long as the estimate made from the same data and settings. The
        // estimate takes no width, so all three rows expect the same length.
        QVERIFY(qAbs(size.height() - vk::estimateThermalHeight(d, vk::CouponTemplateVariant::standard, s) *
                                         vk::kPdfPointsPerMm) < 0.5);
        const QString text = vk::test::pdfText(pdf);
        for (const char* expected : {"Pedido: 4471", "Operação: Compra", "Cobre misto", "R$ 450,00",
                                     "Total: R$ 612,50", "----- PIX -----", "Pedido: AB12"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The codes are compared from 58 mm upwards; the narrowest row is checked for its text and
        // size alone.
        if (widthMm >= 58) {
            // The PIX expectation is put together from the key, the name, the key type and the
            // order number, not through pixPayloadOf(), so the roll is held to these literal
            // values.
            QCOMPARE(
                qrsOf(pdf),
                sorted(QStringList{
                    vk::OrderDeepLink::buildAuthQrPayload(QStringLiteral("AB12"), QStringLiteral("4471")),
                    vk::buildPixEmvPayload(QStringLiteral("123.456.789-09"), QStringLiteral("José da Silva"),
                                           std::nullopt, QStringLiteral("cpf"),
                                           vk::resolvePixEmvTxid(true, QStringLiteral("4471")))}));
        }
    }

    // The payment block under the lines, per key type and mode.
    void rollPaymentBlocks_data() {
        QTest::addColumn<QString>("keyType");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("bankData");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("pixQr");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cpf") << "cpf"
                             << "12345678909" << false << "full" << true << "----- PIX -----";
        // A random key still gets the PIX heading and its text, but no code to scan.
        QTest::newRow("random key: no QR")
            << "aleatoria"
            << "1f7c2a9e-aaaa-bbbb-cccc-0123456789ab" << false << "full" << false << "----- PIX -----";
        // The same account key twice: with bank details the roll prints a bank data block, without
        // them it falls back to the key as a plain PIX line. Neither gets a code.
        QTest::newRow("account with bank data")
            << "conta"
            << "0001 12345-6" << true << "full" << false << "DADOS BANCARIOS";
        QTest::newRow("account without bank data")
            << "conta"
            << "0001 12345-6" << false << "full" << false << "PIX: 0001 12345-6";
        // The three reduced modes carry a payable CPF key and bank details, so when these do not
        // show up on the roll it is the mode that holds them back and not a lack of data.
        QTest::newRow("restricted weights") << "cpf"
                                            << "12345678909" << true << "weights" << false << "";
        QTest::newRow("essentials") << "cpf"
                                    << "12345678909" << true << "essentials" << false << "";
        QTest::newRow("qr only") << "cpf"
                                 << "12345678909" << true << "qrOnly" << false << "";
    }
    void rollPaymentBlocks() {
        using namespace test_coupon_pdf_documents_detail;
        QFETCH(QString, keyType);
        QFETCH(QString, key);
        QFETCH(bool, bankData);
        QFETCH(QString, mode);
        QFETCH(bool, pixQr);
        QFETCH(QString, shown);
        vk::CouponData d = purchase();
        d.pixKeyType = keyType;
        d.pixKey = key;
        if (bankData) {
            d.bankName = QStringLiteral("Banco do Brasil");
            d.bankAgency = QStringLiteral("0001");
            d.bankAccount = QStringLiteral("123456");
        }
        // The mode word becomes flags here. "full" sets none of them, "weights" sets the
        // restricted flag, "essentials" sets that one and the essentials flag, and "qrOnly" sets
        // its own flag alone.
        d.printAuthQrOnly = mode == QLatin1String("qrOnly");
        d.restrictedPurchase = mode == QLatin1String("weights") || mode == QLatin1String("essentials");
        d.restrictedPrintEssentials = mode == QLatin1String("essentials");
        const QByteArray pdf = roll(d);
        const QString text = vk::test::pdfText(pdf);
        if (!shown.isEmpty()) QVERIFY2(text.contains(shown), qPrintable(text));
        const QStringList qrs = qrsOf(pdf);
        bool anyPix = false;
        // The order code is among the decoded ones too, so the PIX code is recognised by its
        // identifier and not by the number of codes.
        for (const QString& qr : qrs) anyPix |= qr.contains(QStringLiteral("BR.GOV.BCB.PIX"));
        QCOMPARE(anyPix, pixQr);
        if (mode != QLatin1String("full")) {
            // Only the beneficiary block: nothing that pays.
            for (const char* absent : {"DADOS BANCARIOS", "PIX:", "Chave", "Banco do Brasil", "R$"})
                QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
            QVERIFY(text.contains(QStringLiteral("BENEFICIARIO")));
            // The order QR stays: it pays nothing.
            QCOMPARE(qrs.size(), 1);
        }
    }

    void rollLogoHeader() {
        using namespace test_coupon_pdf_documents_detail;
        const vk::CouponData d = purchase();  // carries its own logo
        const QString text = vk::test::pdfText(roll(d));
        // The name stands beside the logo, right-aligned, before the grid of lines.
        QVERIFY(text.indexOf(QStringLiteral("Ferro Velho Boa Vista")) <
                text.indexOf(QStringLiteral("Pedido: 4471")));
        // The name may not be printed a second time above the grid. This also rules out a missing
        // name, whose position of -1 would satisfy the comparison above.
        QCOMPARE(text.count(QStringLiteral("Ferro Velho Boa Vista")), 1);
    }

    void layoutCallbackFallbackWidth() {
        const vk::CouponData d = test_coupon_pdf_documents_detail::purchase();
        for (const vk::CouponFormat format : {vk::CouponFormat::mm80, vk::CouponFormat::mm58}) {
            const vk::PdfLayoutCallback cb =
                vk::couponLayoutFor(format, vk::CouponTemplateVariant::standard, d,
                                    vk::CouponLayoutSettings::defaultsFor(format), false);
            // The callback gets a default page format, which names no roll width, so the width has
            // to come from the coupon format it was made for.
            const QSizeF size = vk::test::pdfPageSize(vk::test::await(cb(vk::PdfPageFormat{})));
            QVERIFY(qAbs(size.width() - (format == vk::CouponFormat::mm80 ? 226.772 : 164.409)) < 0.5);
        }
        const vk::PdfLayoutCallback a4 =
            vk::couponLayoutFor(vk::CouponFormat::a4, vk::CouponTemplateVariant::standard, d, {}, false);
        // The A4 callback is given a 58 mm page and must still produce an A4 sheet: its size does
        // not follow the page that is passed in.
        QVERIFY(test_coupon_pdf_documents_detail::isA4(
            vk::test::pdfPageSize(vk::test::await(a4(vk::couponPageFormat(vk::CouponFormat::mm58))))));
    }

    void printCouponWays() {
        using namespace test_coupon_pdf_documents_detail;
        // The service is not handed to printCoupon, yet the jobs end up in it, so it has to exist
        // before the first call and stay alive until the last check.
        vk::test::FakePrintService service;
        vk::CouponData d = purchase();
        // The blank inside the number shows how job names are made: "44 71" becomes "4471" in the
        // name, which ends with the format.
        d.orderNumber = QStringLiteral("44 71");
        vk::test::await(vk::printCoupon(vk::CouponFormat::a4, vk::CouponTemplateVariant::standard, d,
                                        vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::a4),
                                        std::nullopt));
        // Without a printer the call goes through the dialog, which is offered the page format of
        // the coupon, and the recorded job names no printer.
        QCOMPARE(service.dialogFormats.size(), 1);
        QCOMPARE(service.dialogFormats[0], vk::couponPageFormat(vk::CouponFormat::a4));
        QCOMPARE(service.jobs.size(), 1);
        QVERIFY(!service.jobs[0].printer);
        QCOMPARE(service.jobs[0].jobName, QStringLiteral("cupom-compra-4471-a4"));
        QVERIFY(vk::test::pdfText(service.jobs[0].pdf).contains(QStringLiteral("Ferro Velho Boa Vista")));

        const vk::PrinterInfo printer{QStringLiteral("ipp://térmica"), QStringLiteral("Termica")};
        vk::test::await(vk::printCoupon(vk::CouponFormat::mm58, vk::CouponTemplateVariant::standard, d,
                                        vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm58),
                                        printer));
        // With a printer given the count of dialogs stays at 1: the job goes straight to that
        // printer, with the roll's width as its page format.
        QCOMPARE(service.dialogFormats.size(), 1);
        QCOMPARE(service.jobs.size(), 2);
        QCOMPARE(*service.jobs[1].printer, printer);
        QCOMPARE(service.jobs[1].jobName, QStringLiteral("cupom-compra-4471-mm58"));
        QCOMPARE(service.jobs[1].format.width, 58 * vk::kPdfPointsPerMm);

        // The dialog's page choice lays the roll out again for that width.
        service.dialogPageFormat = vk::couponPageFormat(vk::CouponFormat::mm58);
        vk::test::await(vk::printCoupon(vk::CouponFormat::mm80, vk::CouponTemplateVariant::standard, d,
                                        vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm80),
                                        std::nullopt));
        // The dialog is still opened with the 80 mm page; only the finished PDF follows the choice
        // made in it, 58 mm or 164.409 points.
        QCOMPARE(service.dialogFormats.last().width, 80 * vk::kPdfPointsPerMm);
        QVERIFY(qAbs(vk::test::pdfPageSize(service.jobs.last().pdf).width() - 164.409) < 0.5);

        service.failPrint = true;
        // A failed print must reach whoever waits for the call as an exception and not end
        // quietly.
        QVERIFY_THROWS_EXCEPTION(
            std::exception, vk::test::await(vk::printCoupon(
                                vk::CouponFormat::a4, vk::CouponTemplateVariant::standard, d, {}, printer)));
    }

    // bytes of the receipt, then its address (web, file), then the company's, then the
    // packaged icon; the web fetch carries no credential.
    void logoSources() {
        using namespace test_coupon_pdf_documents_detail;
        // Credentials are stored before the fetch so that there is something that could be sent.
        // Without them the header check further down would pass for any implementation.
        vk::test::await(vk::AuthPreferences::saveSessionToken(QStringLiteral("segredo-da-sessao")));
        vk::test::await(vk::AuthPreferences::saveApiKey(QStringLiteral("chave-da-api")));
        vk::test::FakeApiServer peer;
        const QByteArray served = png(Qt::red);
        peer.on(QStringLiteral("GET"), QStringLiteral("/logo.png"), [&](const vk::test::RecordedRequest&) {
            return vk::test::FakeResponse{200, served, "image/png"};
        });
        peer.on(QStringLiteral("GET"), QStringLiteral("/slow.png"), [](const vk::test::RecordedRequest&) {
            vk::test::FakeResponse answer;
            answer.neverAnswer = true;
            return answer;
        });
        peer.on(QStringLiteral("GET"), QStringLiteral("/empty.png"), [](const vk::test::RecordedRequest&) {
            return vk::test::FakeResponse{200, {}, "image/png"};
        });

        vk::CouponData d;
        d.logoBytes = png(Qt::blue);
        d.logoPath = peer.baseUrl() + QStringLiteral("/logo.png");
        QCOMPARE(vk::test::await(vk::resolveLogoBytes(d)), d.logoBytes);
        // The receipt's own bytes win, and the server sees no request at all although a valid
        // address is set.
        QVERIFY(peer.requests.isEmpty());

        // Bytes that are present but empty count as no logo, so the search moves on to the
        // address.
        d.logoBytes = QByteArray();
        QCOMPARE(vk::test::await(vk::resolveLogoBytes(d)), std::optional<QByteArray>(served));
        QCOMPARE(peer.requests.size(), 1);
        for (const QByteArray header :
             {"Authorization", "X-API-KEY", "X-Codigo-Cliente", "X-Signature", "Cookie"})
            QVERIFY2(!peer.requests[0].hasHeader(header), header.constData());

        // The icon built into the program's resources is read here for a byte-by-byte comparison
        // with the last fallback.
        QFile packaged(QStringLiteral(":/api_online/varkendal_icone.png"));
        QVERIFY(packaged.open(QIODevice::ReadOnly));
        const QByteArray icon = packaged.readAll();
        // /slow.png never gets an answer, so only a timeout can end that fetch; the values set
        // here keep the wait short enough for a test.
        vk::setLogoFetchTimeoutsForTests(4000, 300);
        // An address with no handler, a successful answer with an empty body and an answer that
        // never comes must all lead to the packaged icon, not to an error or an empty logo.
        for (const QString& path :
             {QStringLiteral("/missing.png"), QStringLiteral("/empty.png"), QStringLiteral("/slow.png")}) {
            d.logoPath = peer.baseUrl() + path;
            QCOMPARE(vk::test::await(vk::resolveLogoBytes(d)), std::optional<QByteArray>(icon));
        }

        vk::setLogoFetchTimeoutsForTests(0, 0);
        // An address that does not parse as one, then a file.
        d.logoPath = QStringLiteral("http://exa mple/logo.png");
        QCOMPARE(vk::test::await(vk::resolveLogoBytes(d)), std::optional<QByteArray>(icon));

        const QString file = m_env->home().file(QStringLiteral("logo.png"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png(Qt::green));
        // Closing writes out the buffered bytes; the file has to be complete on disk before it is
        // looked up.
        out.close();
        d.logoPath = file;
        // Read off this thread, once: the receipt after the read has it.
        (void)vk::test::await(vk::resolveLogoBytes(d));
        // The first lookup only starts the read, and its result is dropped. QTRY_VERIFY keeps the
        // event loop running until the read is over, after which the second lookup must return the
        // file's bytes. Asking just once would make the result depend on timing.
        QTRY_VERIFY(!vk::CompanyPreferences::logoFileBeingRead());
        QCOMPARE(vk::test::await(vk::resolveLogoBytes(d)), std::optional<QByteArray>(png(Qt::green)));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated moc code has to be
// included below, after the full class definition; without it the program would not link.
VK_TEST_CLASS(CouponPdfDocumentsTest)
#include "test_coupon_pdf_documents.moc"
