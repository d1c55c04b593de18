/*
 * Checks the free functions behind the coupon printer settings: reading the port text, switching
 * the QR code, storing the term, fitting the logo and building the sample receipt. Most tests are
 * tables, where a method ending in _data adds the rows and the method of the same name runs once
 * for each of them. The functions are called directly with plain values, and pictures are built in
 * memory as PNG bytes, so no printer, store or file on disk takes part.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/settings/utils/coupon_printer_settings_rules.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <limits>

using namespace vk;
using namespace vk::coupon_settings;

// QTest can only carry the enum in a table column, and QFETCH read it back, once it is known as a
// meta-type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vk::CouponAuthDisplay)

namespace coupon_rules_test_detail {

// QBuffer writes straight into out, so the bytes are complete when save returns and need no flush.
QByteArray png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A picture in one colour; with alpha when asked.
QByteArray picture(int w, int h, QColor colour) {
    // The format keeps alpha, so a transparent fill is still transparent after the PNG is encoded
    // and read again.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return png(image);
}

// QColor's comparison includes alpha, so a white pixel that is not opaque does not pass.
bool isWhite(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::white);
}

}  // namespace coupon_rules_test_detail

class CouponPrinterSettingsRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Text that does not give a number from 1 to 65535 ends up as 9100: 70000 is above the range,
    // 0 and -5 are below it. Blanks around a good number are dropped, and both ends of the range
    // are kept as typed.
    void thePortFallsBackToTheRawPrintingPort_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("letters") << "abc" << 9100;
        QTest::newRow("zero") << "0" << 9100;
        QTest::newRow("too high") << "70000" << 9100;
        QTest::newRow("empty") << "" << 9100;
        QTest::newRow("negative") << "-5" << 9100;
        QTest::newRow("blanks around") << "  9101 " << 9101;
        QTest::newRow("highest") << "65535" << 65535;
        QTest::newRow("lowest") << "1" << 1;
    }
    void thePortFallsBackToTheRawPrintingPort() {
        QFETCH(QString, typed);
        QFETCH(int, port);
        QCOMPARE(normalizeEscPosPort(typed), port);
    }

    // The switch changes only the QR half of the setting. Off turns qrAndCode into codeOnly and
    // qrOnly into none; on does the reverse, so whether the code prints is never altered.
    void theQrSwitchKeepsWhetherTheCodePrints_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<CouponAuthDisplay>("before");
        QTest::addColumn<CouponAuthDisplay>("after");
        QTest::newRow("off from both")
            << false << CouponAuthDisplay::qrAndCode << CouponAuthDisplay::codeOnly;
        QTest::newRow("off from qr only") << false << CouponAuthDisplay::qrOnly << CouponAuthDisplay::none;
        QTest::newRow("on from code only")
            << true << CouponAuthDisplay::codeOnly << CouponAuthDisplay::qrAndCode;
        QTest::newRow("on from none") << true << CouponAuthDisplay::none << CouponAuthDisplay::qrOnly;
        // Switching on what is already on must not add the code as a side effect.
        QTest::newRow("on stays on") << true << CouponAuthDisplay::qrOnly << CouponAuthDisplay::qrOnly;
    }
    void theQrSwitchKeepsWhetherTheCodePrints() {
        QFETCH(bool, on);
        QFETCH(CouponAuthDisplay, before);
        QFETCH(CouponAuthDisplay, after);
        QCOMPARE(authDisplayForQrSwitch(on, before), after);
    }

    // The typed text is trimmed before it is compared, so the default with blanks in front and a
    // newline behind still gives an empty string. Any other text is kept in its trimmed form, and
    // an empty field stays empty.
    void theDefaultTermIsStoredAsEmpty() {
        const QString def = QStringLiteral("Declaro que o material é de origem lícita.");
        QCOMPARE(termoTextToStore(QStringLiteral("  ") + def + QStringLiteral("\n"), def), QString());
        QCOMPARE(termoTextToStore(QStringLiteral(" Outro texto "), def), QStringLiteral("Outro texto"));
        QCOMPARE(termoTextToStore(QString(), def), QString());
    }

    // The longer side is scaled to 144 and the other follows. For 300 x 150 the factor is 0.48,
    // which gives 144 x 72 and a margin of (144 - 72) / 2 = 36 above and below. The 50 x 50 row
    // shows that small pictures are enlarged too.
    void theLogoFitsTheBoxCentredOnWhite_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QRect>("part");
        QTest::newRow("wide") << 300 << 150 << QRect(0, 36, 144, 72);
        QTest::newRow("tall") << 150 << 300 << QRect(36, 0, 72, 144);
        QTest::newRow("square") << 50 << 50 << QRect(0, 0, 144, 144);
    }
    void theLogoFitsTheBoxCentredOnWhite() {
        namespace d = coupon_rules_test_detail;
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QRect, part);
        const QByteArray out = normalizeLogoForEscPosBox(d::picture(w, h, QColor(20, 40, 160)));
        // The hex escape stops at P, which is no hex digit, so the prefix is the byte 0x89
        // followed by the letters PNG, as a PNG file begins.
        QVERIFY(out.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(out);
        QCOMPARE(image.size(), QSize(144, 144));
        QVERIFY(!image.hasAlphaChannel());
        // Inside the picture's part: its colour; just outside it: white.
        QCOMPARE(image.pixelColor(part.center()), QColor(20, 40, 160));
        // QRect's corners are inclusive: for the wide row bottomRight is (143, 107), still the
        // last pixel of the picture, so its exact edges are tested.
        QCOMPARE(image.pixelColor(part.topLeft()), QColor(20, 40, 160));
        QCOMPARE(image.pixelColor(part.bottomRight()), QColor(20, 40, 160));
        // A side is only checked where there is a margin; 143 is the last index of a 144-pixel
        // side. The wide row looks at rows 35 and 108, the tall row at column 35.
        if (part.top() > 0) QVERIFY(d::isWhite(image, part.center().x(), part.top() - 1));
        if (part.bottom() < 143) QVERIFY(d::isWhite(image, part.center().x(), part.bottom() + 1));
        if (part.left() > 0) QVERIFY(d::isWhite(image, part.left() - 1, part.center().y()));
    }

    void transparencyTurnsWhiteAndOtherFilesPassUnchanged() {
        namespace d = coupon_rules_test_detail;
        // The picture is black with zero alpha. Merely dropping the alpha would leave black, so
        // white here proves it was laid over a white ground.
        const QImage clear =
            QImage::fromData(normalizeLogoForEscPosBox(d::picture(10, 10, QColor(0, 0, 0, 0))));
        QVERIFY(d::isWhite(clear, 72, 72));
        // Bytes that do not decode as an image come back exactly as given, and so does empty
        // input.
        const QByteArray text("%PDF-1.4 not a picture");
        QCOMPARE(normalizeLogoForEscPosBox(text), text);
        QCOMPARE(normalizeLogoForEscPosBox(QByteArray()), QByteArray());
    }

    // Weight and total depend on grouped alone; tara only adds details. It gives one to each of
    // the 5 traditional lines, but to just 4 of the 9 grouped ones.
    void theSampleReceiptListsItsMaterials_data() {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("tara");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("details");
        QTest::newRow("traditional") << false << false << 5 << 895.8 << "R$ 2.286,60" << 0;
        QTest::newRow("traditional with tara") << false << true << 5 << 895.8 << "R$ 2.286,60" << 5;
        QTest::newRow("grouped") << true << false << 9 << 960.8 << "R$ 2.839,10" << 0;
        QTest::newRow("grouped with tara") << true << true << 9 << 960.8 << "R$ 2.839,10" << 4;
    }
    void theSampleReceiptListsItsMaterials() {
        QFETCH(bool, grouped);
        QFETCH(bool, tara);
        QFETCH(int, lines);
        QFETCH(double, weight);
        QFETCH(QString, total);
        QFETCH(int, details);
        SampleCouponInputs in;
        in.itemDisplayMode =
            grouped ? CouponItemDisplayMode::groupedByMaterial : CouponItemDisplayMode::traditional;
        in.showTaraOnPurchase = tara;
        in.footerText = QStringLiteral("Volte sempre!");
        const CouponData data = buildSampleCoupon(in);
        QCOMPARE(data.lines.size(), lines);
        // The count stays 5 in both modes even though the grouped receipt has 9 lines, so it must
        // not be taken from lines.size().
        QCOMPARE(data.itemCount, 5);
        // The weight may be the result of adding doubles, so it is compared with a relative
        // tolerance; that works because the expected value is not zero.
        QVERIFY(qFuzzyCompare(*data.totalWeightKg, weight));
        QCOMPARE(fmt::money(data.total), total);
        int withDetail = 0;
        for (const CouponLine& line : data.lines) withDetail += line.detail ? 1 : 0;
        QCOMPARE(withDetail, details);
        if (grouped) QCOMPARE(data.lines.first().description, QStringLiteral("ALUMINIO"));
        QCOMPARE(data.lines.first().quantityLabel,
                 grouped ? QStringLiteral("15,00 KG") : QStringLiteral("450,00 KG"));
        // The figures have to agree with the quantity above: 500,00 gross less 50,00 tara is the
        // 450,00 KG of the line.
        if (tara && !grouped)
            QCOMPARE(*data.lines.first().detail, QString::fromUtf8("Tara: -50,00 KG · bruto 500,00 KG"));
        // Only the end is compared, which leaves room for other text ahead of the operator's
        // footer.
        QVERIFY(data.footerMessage->endsWith(QStringLiteral("Volte sempre!")));
        QCOMPARE(data.companyName, QStringLiteral("Varkendal Desktop"));
        QCOMPARE(*data.counterpartyName, QString::fromUtf8("Não identificado"));
    }

    // The second argument is the number of decimals, filled up with zeros: 12.5 with 3 gives
    // 12,500. Infinity and NaN print as zero with that same number of decimals.
    void theSampleQuantityFollowsTheDesksDecimals() {
        QCOMPARE(formatSampleQty(450, 2), QStringLiteral("450,00"));
        QCOMPARE(formatSampleQty(12.5, 3), QStringLiteral("12,500"));
        QCOMPARE(formatSampleQty(std::numeric_limits<double>::infinity(), 3), QStringLiteral("0,000"));
        QCOMPARE(formatSampleQty(std::numeric_limits<double>::quiet_NaN(), 2), QStringLiteral("0,00"));
    }
};

VK_TEST_CLASS(CouponPrinterSettingsRulesTest)
#include "test_coupon_printer_settings_rules.moc"
