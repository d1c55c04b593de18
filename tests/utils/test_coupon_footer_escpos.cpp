/*
 * Feeds footer text to the ESC/POS footer writer, gathers the bytes in one buffer and parses them
 * back, so the checks read lines, alignment, bold and raster pictures as a printer would receive
 * them. Other tests call the helpers beneath it directly: picture metrics, the star bitmap, the
 * Google Maps picture and the text wrapping. The asset root that supplies the icons is
 * process-wide state: two tests point it at an empty directory, and it is reset after every test.
 */
#include "core/product_identity.h"
#include "support/async.h"
#include "support/escpos_reader.h"
#include "support/test_registry.h"
#include "utils/coupon_footer_escpos.h"
#include "utils/coupon_text_wrap.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vk;
using namespace vk::coupon_footer_escpos;

namespace test_coupon_footer_escpos_detail {

// Both writers append to the same buffer, so raster bytes and text lines keep the order in which
// the footer block emitted them. The lambdas hold the local buffer by reference, so the block must
// be awaited to its end before the bytes are parsed.
test::EscPosDocument footerOf(const QString& text, CouponFormat format, int width) {
    QByteArray out;
    EscPosByteWriter bytes = [&out](const QByteArray& b) { out += b; };
    EscPosTextWriter lines = [&out](const QString& t, const EscPosTextStyle& s) {
        out += coupon_escpos::textLineBytes(t, s);
    };
    test::await(appendCouponFooterEscPosBlock(text, format, width, bytes, lines));
    return test::readEscPos(out);
}

}  // namespace test_coupon_footer_escpos_detail

class CouponFooterEscPosTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The temporary directories that tests use as asset root are gone once those tests return.
    // Without this reset, later tests would look for their icons in a deleted directory.
    void cleanup() { setAssetRootForTests(QString()); }

    void plainFooterIsCentredLinesOnly() {
        const test::EscPosDocument doc = test_coupon_footer_escpos_detail::footerOf(
            QStringLiteral(" Obrigado pela preferencia!\nVolte sempre "), CouponFormat::mm80, 48);
        // The blanks around the text are trimmed, and the line break in the input gives two
        // printed lines.
        QCOMPARE(doc.texts(), (QStringList{"Obrigado pela preferencia!", "Volte sempre"}));
        for (const test::EscPosLine& line : doc.lines()) {
            QCOMPARE(line.align, 1);
            QVERIFY(!line.bold);
        }
        QVERIFY(doc.rasters().isEmpty());
        // A footer of blanks emits no element at all, not even an empty line, so a blank setting
        // costs no paper.
        QVERIFY(test_coupon_footer_escpos_detail::footerOf(QStringLiteral("  "), CouponFormat::mm80, 48)
                    .elements.isEmpty());
    }

    void signatureThenGoogleMapsMessageWithPicture() {
        const QString text =
            product::couponSignature() + QStringLiteral("\n\n") +
            CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("Ferro Velho Boa Vista"));
        const test::EscPosDocument doc =
            test_coupon_footer_escpos_detail::footerOf(text, CouponFormat::mm80, 48);
        const QStringList texts = doc.texts();
        // The signature text itself spans several lines with an empty one inside it. The dashed
        // rule fills the 48 columns and parts the signature from the company's message.
        const QStringList expected{
            product::signatureLine(),
            QString(),
            product::webAddress(),
            QStringLiteral("Tecnologia a servi\u00e7o da reciclagem."),
            QString(48, '-'),
            QString(),
            CouponFooterTemplates::googleMapsMarker() + QStringLiteral(" Ferro Velho Boa Vista"),
            QString()};
        // Compares just the first eight texts, because the line feed printed after the picture
        // adds a further entry behind them.
        QCOMPARE(texts.mid(0, expected.size()), expected);
        const QList<test::EscPosLine> lines = doc.lines();
        QVERIFY(lines[2].bold);
        QVERIFY(!lines[0].bold);
        QCOMPARE(lines[4].align, 1);
        // The star line is a picture, never text.
        QCOMPARE(doc.indexOfText(QStringLiteral("*")), -1);
        const QList<test::EscPosRaster> rasters = doc.rasters();
        QCOMPARE(rasters.size(), 1);
        // The raster spans the whole 576-dot paper and is sent left aligned (0, where centred text
        // has 1). The centring therefore lies in the image itself, not in a printer command.
        QCOMPARE(rasters[0].widthDots(), 576);
        QCOMPARE(rasters[0].align, 0);
        QVERIFY(doc.elements.last().kind == test::EscPosElement::Kind::line);  // the LF after the picture
    }

    // The rule separates a signature from what follows, so a message without a signature must
    // print none. The 58 mm paper has 32 columns and 384 dots here.
    void googleMapsMessageAloneHasNoRule() {
        const test::EscPosDocument doc = test_coupon_footer_escpos_detail::footerOf(
            CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("Boa Vista")), CouponFormat::mm58,
            32);
        QCOMPARE(doc.indexOfText(QString(32, '-')), -1);
        QVERIFY(doc.indexOfText(CouponFooterTemplates::googleMapsMarker()) >= 0);
        QCOMPARE(doc.rasters().size(), 1);
        QCOMPARE(doc.rasters()[0].widthDots(), 384);
    }

    void pictureSizesPerPaper() {
        const FooterPictureMetrics wide = footerPictureMetrics(CouponFormat::mm80);
        // The widths are shares of the paper: 0.55 * 576 = 316.8 gives 317, and 0.92 * 576 =
        // 529.92 gives 530. On 384 dots the same shares give 211 and 353.
        QCOMPARE(wide.instagramWidth, 317);
        QCOMPARE(wide.googleRowWidth, 530);
        QCOMPARE(wide.starSize, 66);
        QCOMPARE(wide.starGap, 7);
        QCOMPARE(wide.starIconGap, 9);
        // Five stars and the four gaps between them: 5 * 66 + 4 * 7 = 358, and on narrow paper 5 *
        // 48 + 4 * 5 = 260.
        QCOMPARE(wide.starRowWidth, 358);
        const FooterPictureMetrics narrow = footerPictureMetrics(CouponFormat::mm58);
        QCOMPARE(narrow.instagramWidth, 211);
        QCOMPARE(narrow.googleRowWidth, 353);
        QCOMPARE(narrow.starSize, 48);
        QCOMPARE(narrow.starGap, 5);
        QCOMPARE(narrow.starIconGap, 6);
        QCOMPARE(narrow.starRowWidth, 260);
        QCOMPARE(footerPictureMetrics(CouponFormat::a4).googleRowWidth, 530);

        // The gap comes first and the star size second. Swapped, the row would be 5 * 7 + 4 * 66 =
        // 299 dots wide.
        QCOMPARE(buildFiveStarsRow(7, 66).size(), QSize(358, 66));
        QCOMPARE(buildFiveStarsRow(5, 48).size(), QSize(260, 48));
        // The finished picture is stars, gap and icon about 92 percent of the paper.
        const QImage wideMap = test::await(buildGoogleMapsPicture(CouponFormat::mm80));
        QVERIFY2(std::abs(wideMap.width() - 530) <= 2, qPrintable(QString::number(wideMap.width())));
        const QImage narrowMap = test::await(buildGoogleMapsPicture(CouponFormat::mm58));
        QVERIFY2(std::abs(narrowMap.width() - 353) <= 2, qPrintable(QString::number(narrowMap.width())));
        QCOMPARE(centerOnPaper(narrowMap, CouponFormat::mm58).width(), 384);
    }

    void starShape() {
        const QImage star = buildStarBitmap(66);
        QCOMPARE(star.size(), QSize(66, 66));
        // Samples single pixels instead of comparing a whole image: dark inside the star, pure
        // white outside it. The pixel at (33, 60) lies in the notch, which a filled pentagon would
        // blacken.
        QVERIFY(qGray(star.pixel(33, 33)) < 128);  // the centre
        QVERIFY(qGray(star.pixel(33, 5)) < 128);   // the top tip
        QCOMPARE(qGray(star.pixel(2, 2)), 255);    // a corner
        QCOMPARE(qGray(star.pixel(33, 60)), 255);  // between the two lower tips
        // Centre (10, 10), outer radius 5, inner radius 2. Five tips and five notches make ten
        // points, starting at the top tip, which is y = 5 because y grows downwards.
        const QList<QPointF> points = starVertices(10, 10, 5, 2);
        QCOMPARE(points.size(), 10);
        QVERIFY(std::abs(points[0].x() - 10) < 1e-9 && std::abs(points[0].y() - 5) < 1e-9);
        QVERIFY(pointInPolygon(points, 10, 10));
        QVERIFY(!pointInPolygon(points, 0, 0));
    }

    void missingMapIconLeavesTheStarsAlone() {
        QTemporaryDir empty;
        setAssetRootForTests(empty.path());
        const QImage stars = test::await(buildGoogleMapsPicture(CouponFormat::mm80));
        // Scale 530 / (358 + 9 + 36): the icon counted as half its height.
        QCOMPARE(stars.width(), static_cast<int>(std::lround(358 * 530.0 / (358 + 9 + 36))));
        const test::EscPosDocument doc = test_coupon_footer_escpos_detail::footerOf(
            CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("X")), CouponFormat::mm80, 48);
        QCOMPARE(doc.rasters().size(), 1);
        QCOMPARE(doc.rasters()[0].widthDots(), 576);
    }

    void instagramPictureAndItsAbsence() {
        const QString text = CouponFooterTemplates::buildInstagramMessage(QStringLiteral("@ferrovelho"));
        const test::EscPosDocument doc =
            test_coupon_footer_escpos_detail::footerOf(text, CouponFormat::mm80, 48);
        QCOMPARE(doc.texts().value(0),
                 CouponFooterTemplates::instagramMarker() + QStringLiteral(" @ferrovelho"));
        QCOMPARE(doc.rasters().size(), 1);
        QCOMPARE(doc.rasters()[0].widthDots(), 576);

        // The first rendering has to come before the asset root changes. Unlike the Google Maps
        // picture, which still has its drawn stars, this one has nothing left to print without its
        // file.
        QTemporaryDir empty;
        setAssetRootForTests(empty.path());
        const test::EscPosDocument without =
            test_coupon_footer_escpos_detail::footerOf(text, CouponFormat::mm80, 48);
        QVERIFY(without.rasters().isEmpty());
        QCOMPARE(without.texts().last(), QString());  // the empty line before the picture stays
    }

    void wrapping() {
        // Blank text gives an empty list, not a list with one empty line. A width of 0 turns
        // wrapping off and leaves just the trimming.
        QCOMPARE(wrapCouponTextLines(QStringLiteral("   "), 10), QStringList());
        QCOMPARE(wrapCouponTextLines(QStringLiteral(" a b c "), 0), QStringList{"a b c"});
        // "um dois" is exactly 7 characters and still fits, so the limit is inclusive. The double
        // blank at the break does not reach the next line.
        QCOMPARE(wrapCouponTextLines(QStringLiteral("um dois  tres"), 7), (QStringList{"um dois", "tres"}));
        // A word longer than the line is cut hard: 10 characters at width 4 become pieces of 4, 4
        // and 2.
        QCOMPARE(wrapCouponTextLines(QStringLiteral("abcdefghij"), 4), (QStringList{"abcd", "efgh", "ij"}));
        // A width of 0 still gives one dash, so the rule is not an empty line.
        QCOMPARE(dashedLine(0), QStringLiteral("-"));
        QCOMPARE(dashedLine(3), QStringLiteral("---"));
    }
};

VK_TEST_CLASS(CouponFooterEscPosTest)
#include "test_coupon_footer_escpos.moc"
