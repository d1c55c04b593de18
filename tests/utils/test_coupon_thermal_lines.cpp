/*
 * Checks the text lines a receipt prints on 32- and 48-column rolls, and the height, page size and
 * job name worked out for it. Most line tests adjust one purchase fixture, pass it through
 * buildLines() and compare the plain strings, using the same index to look up the style of a line.
 * Expected padding is computed from the column count, so the same expectations serve both widths.
 * The height tests work in millimetres, and the page test converts them to PDF points. Each test
 * function, and each data row, gets a fresh environment from init().
 */
#include "escpos_receipt_fixtures.h"
#include "receipt_test_env.h"
#include "support/test_registry.h"
#include "utils/coupon_pdf.h"

#include <QTest>

#include <memory>

namespace test_coupon_thermal_lines_detail {

// The tax number is given as bare digits so that both printed forms can be checked: masked as
// ***.456.789-** in the restricted modes and written out as 123.456.789-09 in the full receipt.
vk::CouponData purchase() {
    vk::CouponData d = vk::test::escPosPurchase();
    d.pixCpfCnpj = QStringLiteral("12345678909");
    return d;
}

// Keeps one string per line in the same order, so an index found in the strings is also valid in
// the list that holds the emphasis and size flags.
QStringList texts(const QList<vk::ThermalTextLine>& lines) {
    QStringList out;
    for (const vk::ThermalTextLine& l : lines) out << l.text;
    return out;
}

// Item lines are resolved with default layout settings, so only the data, the column count, the
// code display and the header flag vary between tests.
QList<vk::ThermalTextLine> buildLines(const vk::CouponData& d, int columns,
                                      vk::CouponAuthDisplay auth = vk::CouponAuthDisplay::codeOnly,
                                      bool includeHeader = true) {
    return vk::CupomTermicoBuilder(d, resolveCouponDisplayLines(d, vk::CouponLayoutSettings()), columns, auth,
                                   includeHeader)
        .build();
}

// Pads on the left only, and the division rounds down: 13 characters on 32 columns get (32 - 13) /
// 2 = 9 blanks. The text must not be wider than the roll.
QString centred(const QString& text, int columns) {
    return QString((columns - text.size()) / 2, QLatin1Char(' ')) + text;
}

}  // namespace test_coupon_thermal_lines_detail

class CouponThermalLinesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<vk::test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() { m_env.reset(); }

    // The restricted and QR-only modes, line by line, at both roll widths.
    void restrictedModes_data() {
        using namespace test_coupon_thermal_lines_detail;
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("expected");
        for (const int w : {32, 48}) {
            const QString dash(w, QLatin1Char('-'));
            const QString dots(w, QLatin1Char('.'));
            // The beneficiary block is the same in the three modes, so it is built once per width.
            // Only the middle digits of the tax number show.
            const QStringList beneficiary{centred(QStringLiteral("----- BENEFICIARIO -----"), w),
                                          centred(QStringLiteral("JOSÉ DA SILVA"), w),
                                          centred(QStringLiteral("CPF: ***.456.789-**"), w)};
            QTest::addRow("qr-only %d", w)
                << "qrOnly" << w
                << (QStringList{"Pedido: 4471", "05/03/2026 14:30", ""} + beneficiary + QStringList{""});
            QTest::addRow("essentials %d", w)
                << "essentials" << w
                << (QStringList{"Pedido: 4471", "Data/Hora: 05/03/2026 14:30", "Usuario: Carla", ""} +
                    beneficiary + QStringList{""});
            const QString left = QStringLiteral("Peso total: 35,00 KG");
            const QString right = QStringLiteral("Itens: 2");
            // The gap takes whatever the two texts leave: 20 and 8 characters give 4 blanks on 32
            // columns and 20 on 48. The weight is the sum of the items, 10,00 + 25,00.
            const QString totals = left + QString(w - left.size() - right.size(), QLatin1Char(' ')) + right;
            QTest::addRow("weights %d", w)
                << "weights" << w
                << (QStringList{"PESOS", "Pedido: 4471", dash, "Cobre misto", "10,00 KG", dots,
                                "Alumínio latinha", "25,00 KG", dots, dash, totals, ""} +
                    beneficiary + QStringList{""});
        }
    }
    void restrictedModes() {
        using namespace test_coupon_thermal_lines_detail;
        QFETCH(QString, mode);
        QFETCH(int, columns);
        QFETCH(QStringList, expected);
        vk::CouponData d = purchase();
        // The mode name becomes three flags. "weights" is the restricted purchase without the
        // essentials flag, and QR-only is set without marking the purchase as restricted.
        d.printAuthQrOnly = mode == QLatin1String("qrOnly");
        d.restrictedPurchase = mode != QLatin1String("qrOnly");
        d.restrictedPrintEssentials = mode == QLatin1String("essentials");
        const QList<vk::ThermalTextLine> lines = buildLines(d, columns);
        QCOMPARE(texts(lines), expected);
        QVERIFY(lines.first().emphasis);
        // No payment data at all in these modes.
        for (const QString& t : texts(lines)) {
            QVERIFY2(!t.contains(QStringLiteral("PIX")) && !t.contains(QStringLiteral("Chave")),
                     qPrintable(t));
            // The same purchase prints prices and a PIX block in fullReceipt(), so their absence
            // here is due to the mode and not to missing data.
            QVERIFY(!t.contains(QStringLiteral("R$")));
        }
    }

    void fullReceipt_data() {
        QTest::addColumn<int>("columns");
        QTest::newRow("58 mm") << 32;
        QTest::newRow("80 mm") << 48;
    }
    void fullReceipt() {
        using namespace test_coupon_thermal_lines_detail;
        QFETCH(int, columns);
        const int w = columns;
        vk::CouponData d = purchase();
        // With the code shown, this value fills the second "Pedido:" line, which is separate from
        // the order number at the top.
        d.authenticationCode = QStringLiteral("AB12");
        const QList<vk::ThermalTextLine> lines = buildLines(d, w, vk::CouponAuthDisplay::qrAndCode);
        const QStringList t = texts(lines);
        const QString dash(w, QLatin1Char('-'));
        QCOMPARE(t.mid(0, 4),
                 (QStringList{"Ferro Velho Boa Vista", "CNPJ: 12.345.678/0001-95", "Londrina - PR", dash}));
        QVERIFY(lines[0].emphasis);
        // The client's name wraps within the roll's columns.
        const QStringList client = w == 32 ? QStringList{"Cliente: José da Silva", "Fornecedor de Sucata"}
                                           : QStringList{"Cliente: José da Silva Fornecedor de Sucata"};
        // Index of the first item: four header lines, two order lines, the client lines, then
        // date, code and dashes. One client line gives 10. On 32 columns "Cliente: José da Silva"
        // has 22 characters and " Fornecedor" would make 33, so the name takes two lines and the
        // index is 11.
        const int at = 10 + static_cast<int>(client.size()) - 1;
        const QStringList head = QStringList{"Pedido: 4471", "Operação: Compra"} + client +
                                 QStringList{"Data/Hora: 05/03/2026 14:30", "Pedido: AB12", dash};
        QCOMPARE(t.mid(4, head.size()), head);
        // Item: description, then quantity x unit price against the total at the right edge.
        QCOMPARE(t[at], QStringLiteral("Cobre misto"));
        QVERIFY(lines[at].emphasis);
        const QString left = QStringLiteral("10,00 KG x R$ 45,00");
        const QString right = QStringLiteral("R$ 450,00");
        // The texts take 19 and 9 characters, which leaves 4 blanks on the narrow roll and 20 on
        // the wide one, so the amount ends at the right edge.
        QCOMPARE(t[at + 1], left + QString(w - left.size() - right.size(), QLatin1Char(' ')) + right);
        QCOMPARE(t[at + 2], QString(w, QLatin1Char('.')));
        // "Total: R$ 612,50" has 16 characters, so w - 16 blanks push it to the right edge.
        // indexOf() gives -1 when the line is missing or padded differently, which the next check
        // catches.
        const int total = t.indexOf(QString(w - 16, QLatin1Char(' ')) + QStringLiteral("Total: R$ 612,50"));
        QVERIFY(total > 0);
        QVERIFY(lines[total].large && lines[total].emphasis);
        QCOMPARE(t[total + 1], QStringLiteral("Operador: Carla"));
        const int pix = t.indexOf(centred(QStringLiteral("----- PIX -----"), w));
        // The payment block has to come after the total; the four lines following its title are
        // then compared in order.
        QVERIFY(pix > total);
        QCOMPARE(t.mid(pix + 1, 4), (QStringList{"Beneficiario: JOSÉ DA SILVA", "Chave: 123.456.789-09",
                                                 "CPF/CNPJ: 123.456.789-09", "Contato: (43) 99999-8888"}));
        QCOMPARE(t.last(), centred(QStringLiteral("Obrigado pela preferencia!"), w));
        for (const QString& line : t) {
            // The PIX key line is left out of the width check, so this test sets no limit for it.
            // The other lines must fit the roll.
            if (line.startsWith(QStringLiteral("Chave"))) continue;
            QVERIFY2(line.size() <= w, qPrintable(line));
        }
    }

    // Names too long for the roll: wrapped within the columns, one unbroken word cut inside it,
    // and after three lines cut with "…".
    void longNamesStayOnThePaper_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // The label counts towards the width: "Cliente: Maria Aparecida dos" has 28 characters,
        // and " Santos" would bring it to 35.
        QTest::newRow("58 mm, words") << 32 << "Maria Aparecida dos Santos Oliveira"
                                      << QStringList{"Cliente: Maria Aparecida dos", "Santos Oliveira"};
        // A word wider than the roll moves below the label and is cut at the edge: 40 characters
        // become 32 and 8.
        QTest::newRow("58 mm, one word")
            << 32 << QString(40, QLatin1Char('X'))
            << QStringList{"Cliente:", QString(32, QLatin1Char('X')), QString(8, QLatin1Char('X'))};
        // The label line counts as one of the three. The last line keeps 47 characters and the
        // ellipsis fills column 48, so 95 of the 200 letters are printed.
        QTest::newRow("80 mm, past three lines")
            << 48 << QString(200, QLatin1Char('Y'))
            << QStringList{"Cliente:", QString(48, QLatin1Char('Y')),
                           QString(47, QLatin1Char('Y')) + QChar(0x2026)};
    }
    void longNamesStayOnThePaper() {
        using namespace test_coupon_thermal_lines_detail;
        QFETCH(int, columns);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        vk::CouponData d = purchase();
        d.counterpartyName = name;
        // The operator gets the same long name, so the width check at the end covers that line
        // too.
        d.operatorName = name;
        const QStringList t = texts(buildLines(d, columns, vk::CouponAuthDisplay::qrAndCode));
        const int client = t.indexOf(expected.first());
        QVERIFY(client > 0);
        QCOMPARE(t.mid(client, expected.size()), expected);
        // The date directly after the expected lines proves that the name does not spill into a
        // further line.
        QCOMPARE(t[client + expected.size()], QStringLiteral("Data/Hora: 05/03/2026 14:30"));
        for (const QString& line : t)
            if (!line.startsWith(QStringLiteral("Chave"))) QVERIFY2(line.size() <= columns, qPrintable(line));
    }

    // No client, no code shown, a paid order: the paid block instead of the PIX lines.
    void fullReceiptEdges() {
        using namespace test_coupon_thermal_lines_detail;
        vk::CouponData d = purchase();
        d.counterpartyName.reset();
        d.transactionLabel = QStringLiteral("pedido");
        d.authenticationCode = QStringLiteral("AB12");
        d.alreadyPaid = true;
        d.footerMessage.reset();
        // Without the header the receipt opens with the order number. Lines with nothing to show
        // keep their label and lose the trailing blank: the operation for the label "pedido", the
        // missing client, and the code, which is set to AB12 but hidden by the none mode.
        const QStringList t = texts(buildLines(d, 32, vk::CouponAuthDisplay::none, false));
        QCOMPARE(
            t.mid(0, 5),
            (QStringList{"Pedido: 4471", "Operação:", "Cliente:", "Data/Hora: 05/03/2026 14:30", "Pedido:"}));
        QVERIFY(t.contains(QStringLiteral("STATUS: PAGO")));
        QVERIFY(!t.contains(centred(QStringLiteral("----- PIX -----"), 32)));
        QVERIFY(!t.last().contains(QStringLiteral("Obrigado")));
    }

    // The cases go from enough room to none on 32 columns; the right text has priority over the
    // left.
    void composeItemValueLine_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("expected");
        const QString l18(18, QLatin1Char('a'));
        const QString l30(30, QLatin1Char('b'));
        const QString r8(8, QLatin1Char('r'));
        const QString r31(31, QLatin1Char('s'));
        const QString r40(40, QLatin1Char('t'));
        // 18 + 8 characters leave 6 blanks. The sums are turned into QString explicitly so that
        // the streamed type matches the column.
        QTest::newRow("room") << l18 << r8 << QString(l18 + QString(6, QLatin1Char(' ')) + r8);
        // The left text gives way: 32 - 8 - 1 = 23 characters of it stay, so one blank still
        // separates the two.
        QTest::newRow("left cut") << l30 << r8 << QString(l30.left(23) + QLatin1Char(' ') + r8);
        // With 31 characters on the right no room is left for a cut left text, so "xy " stays and
        // the joined 34 characters are cut to 32, costing the right text its last two.
        QTest::newRow("right w-1") << QStringLiteral("xy") << r31
                                   << QString(QStringLiteral("xy ") + r31).left(32);
        // A right text wider than the roll drops the left one altogether and keeps its own first
        // 32 characters.
        QTest::newRow("right too long") << QStringLiteral("xy") << r40 << r40.left(32);
    }
    void composeItemValueLine() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, expected);
        const vk::CupomTermicoBuilder b(vk::CouponData(), {}, 32, vk::CouponAuthDisplay::codeOnly, false);
        QCOMPARE(b.composeItemValueLine(left, right), expected);
    }

    void centredFooterPiece() {
        vk::CouponData d;
        d.footerMessage = QStringLiteral("abcde");
        const QStringList t = test_coupon_thermal_lines_detail::texts(
            vk::CupomTermicoBuilder(d, {}, 32, vk::CouponAuthDisplay::codeOnly, false).build());
        // An odd remainder rounds down: (32 - 5) / 2 = 13 blanks in front, and no padding after
        // the text.
        QCOMPARE(t.last(), QString(13, QLatin1Char(' ')) + QStringLiteral("abcde"));
    }

    // Expected heights are written as sums to show what each setting adds to the empty 206: the
    // code adds 14, giving 220, and QR with code adds 57 + 14, giving 277. The restricted row adds
    // the same 57 even though its display mode is none, giving 263.
    void heightEstimate_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty standard") << "standard"
                                        << "codeOnly" << false << false << 206.0;
        QTest::newRow("compact") << "compact"
                                 << "codeOnly" << false << false << 173.0;
        QTest::newRow("tabular") << "tabular"
                                 << "codeOnly" << false << false << 202.0;
        QTest::newRow("qr and code") << "standard"
                                     << "qrAndCode" << true << false << 206.0 + 57 + 14;
        QTest::newRow("code only") << "standard"
                                   << "codeOnly" << true << false << 206.0 + 14;
        QTest::newRow("none restricted") << "standard"
                                         << "none" << true << true << 206.0 + 57;
    }
    void heightEstimate() {
        QFETCH(QString, variant);
        QFETCH(QString, auth);
        QFETCH(bool, withCode);
        QFETCH(bool, restricted);
        QFETCH(double, expected);
        vk::CouponData d;
        // The order number alone is enough to count as having a code; authenticationCode stays
        // unset.
        if (withCode) d.orderNumber = QStringLiteral("12");
        d.restrictedPurchase = restricted;
        vk::CouponLayoutSettings s;
        // Fixed here so that the expected sums do not depend on the default QR size.
        s.qrCodeSizeMm = 45;
        s.authDisplay = auth == QLatin1String("qrAndCode") ? vk::CouponAuthDisplay::qrAndCode
                        : auth == QLatin1String("none")    ? vk::CouponAuthDisplay::none
                                                           : vk::CouponAuthDisplay::codeOnly;
        // The variant name is dereferenced without a check, so a row must use an exact name such
        // as "compact".
        QCOMPARE(vk::estimateThermalHeight(d, *vk::couponTemplateVariantFromName(variant), s), expected);
    }

    void visualLineCount() {
        vk::CouponData d = test_coupon_thermal_lines_detail::purchase();
        d.lines[0].detailLines = {QStringLiteral("Tara: -1,00 KG"), QStringLiteral("  ")};
        // Two items and one detail line with text give 3; the detail made only of blanks is not
        // counted.
        QCOMPARE(vk::estimateCouponVisualLineCount(d, vk::CouponLayoutSettings()), 3);
        d.alreadyPaid = true;
        QCOMPARE(vk::estimateCouponVisualLineCount(d, vk::CouponLayoutSettings()),
                 3 + static_cast<int>(vk::buildCouponPaidStatusLines(d).size()) + 2);
    }

    void pageFormats() {
        constexpr double k = vk::kPdfPointsPerMm;
        const vk::PdfPageFormat a4 = vk::couponPageFormat(vk::CouponFormat::a4);
        // A4 is 210 by 297 mm; at 72 points per inch of 25.4 mm the width is 595.28 points. The
        // margin below is 20 mm, or 56.69 points.
        QCOMPARE(a4.width, 595.275590551181);
        QCOMPARE(a4.height, 841.8897637795275);
        for (const double margin : {a4.marginLeft, a4.marginTop, a4.marginRight, a4.marginBottom})
            QCOMPARE(margin, 56.69291338582677);
        QCOMPARE(vk::couponPageFormat(vk::CouponFormat::mm80).width, 80 * k);
        QCOMPARE(vk::couponPageFormat(vk::CouponFormat::mm80).height, 320 * k);
        QCOMPARE(vk::couponPageFormat(vk::CouponFormat::mm58).height, 280 * k);
        const vk::CouponData d;
        // Without data a 58 mm roll has the fixed height of 280 mm checked above. With data the
        // height comes from the estimate, and an empty coupon gives the 206 mm of the "empty
        // standard" row.
        const vk::PdfPageFormat roll =
            vk::couponPageFormatForData(vk::CouponFormat::mm58, vk::CouponTemplateVariant::standard, d, {});
        QCOMPARE(roll.width, 58 * k);
        QCOMPARE(roll.height, 206 * k);
        QCOMPARE(roll.marginLeft, 0.0);
    }

    // Label and order number are cleaned by different rules. The label goes to lower case and each
    // blank becomes a dash, so " venda " gives "-venda-". The order number loses blanks, slashes
    // and dots but keeps dashes and capitals: "A-7/../x" becomes "A-7x". If nothing is left of it,
    // "pedido" takes its place.
    void jobName_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << "Compra de Sucata"
                                     << "12 34"
                                     << "mm80"
                                     << "cupom-compra-de-sucata-1234-mm80";
        QTest::newRow("only symbols") << "venda"
                                      << "#/*"
                                      << "a4"
                                      << "cupom-venda-pedido-a4";
        QTest::newRow("blanks kept as dashes") << " venda "
                                               << "A-7/../x"
                                               << "mm58"
                                               << "cupom--venda--A-7x-mm58";
    }
    void jobName() {
        QFETCH(QString, label);
        QFETCH(QString, order);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        vk::CouponData d;
        d.transactionLabel = label;
        d.orderNumber = order;
        // The format name is looked up and dereferenced without a check, so the rows must use the
        // exact lower-case names.
        QCOMPARE(vk::buildJobName(d, *vk::couponFormatFromName(format)), expected);
    }
};

VK_TEST_CLASS(CouponThermalLinesTest)
#include "test_coupon_thermal_lines.moc"
