/*
 * Checks the coupon preview helpers without opening a window: pure sizing and zoom arithmetic,
 * footer detection, PIX sample data, screen state changes, and the content composed for one
 * receipt. The composition tests share a path: a fixture receipt is wrapped in preview inputs,
 * passed with a layout and an optional stored logo to composeCouponPreview, and the resulting
 * lines, QR texts and flags are compared with expectations. Around every test run, init and
 * cleanup set up and tear down the receipt environment and the tenant that PixTxidCache holds
 * outside the test object.
 */
#include "core/product_identity.h"
#include "escpos_receipt_fixtures.h"
#include "receipt_test_env.h"
#include "support/test_registry.h"
#include "utils/coupon_preview_helpers.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QTest>

#include <memory>

using namespace vk;

#include "support/test_metatypes.h"

namespace test_coupon_preview_helpers_detail {

// Both flags are false on every line, so the footer cases differ by text and order alone.
QList<ThermalTextLine> linesOf(const QStringList& texts) {
    QList<ThermalTextLine> out;
    for (const QString& t : texts) out.append(ThermalTextLine{t, false, false});
    return out;
}

// The default of mm80 matters to callers: it is why composeMatchesTheBuilder hands the builder 48
// columns. Inputs not set here keep their own defaults, and tests change them on the returned
// object.
CouponPreviewInputs inputsFor(const CouponData& data, CouponFormat format = CouponFormat::mm80) {
    CouponPreviewInputs in;
    in.data = data;
    in.format = format;
    return in;
}

// copyWith returns a changed copy, so the layout differs from the default one only in its
// authentication display.
CouponLayoutSettings qrLayout() {
    return CouponLayoutSettings().copyWith(CouponAuthDisplay::qrAndCode);
}

}  // namespace test_coupon_preview_helpers_detail

// What the on-screen receipt holds and how the previews size and zoom.
class CouponPreviewHelpersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the environment of the row before it.
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
        PixTxidCache::setTenantForTests(12);
    }
    // Undoes init in reverse order. The tenant is not owned by m_env, so destroying the
    // environment alone would not be a reason to expect it gone.
    void cleanup() {
        PixTxidCache::resetForTests();
        m_env.reset();
    }

    // The expected sizes follow the paper width. At 58 mm the PIX code is 226 × 0.55 = 124.3, at
    // 80 mm 302 × 0.48 = 144.96, while A4 expects a flat 160, less than 420 × 0.48 = 201.6. The
    // order code is 0.72 of the PIX size, as in 124.3 × 0.72 = 89.496. In compact mode it grows
    // past the PIX code: 226 × 0.65 = 146.9 and 302 × 0.6 = 181.2.
    void qrSizes_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("pix");
        QTest::addColumn<double>("order");
        QTest::addColumn<double>("compactOrder");
        QTest::newRow("58 mm") << 226.0 << 124.3 << 89.496 << 146.9;
        QTest::newRow("80 mm") << 302.0 << 144.96 << 104.3712 << 181.2;
        QTest::newRow("A4") << 420.0 << 160.0 << 115.2 << 200.0;
    }
    void qrSizes() {
        QFETCH(double, width);
        QFETCH(double, pix);
        QFETCH(double, order);
        QFETCH(double, compactOrder);
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::pix, false), pix);
        // Compact mode leaves the PIX code alone; only the order and secure data codes change
        // size, and those two stay equal in both modes.
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::pix, true), pix);
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::order, false), order);
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::secureData, false), order);
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::order, true), compactOrder);
        QCOMPARE(couponPreviewQrSizePx(width, CouponPreviewQrKind::secureData, true), compactOrder);
    }

    // The font makes a full row of characters fill the paper: width less 20, divided by columns ×
    // 0.6. For 80 mm that is (302 - 20) / (48 × 0.6) = 282 / 28.8, about 9.79.
    void paperPerFormat_data() {
        QTest::addColumn<CouponFormat>("format");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("font");
        QTest::newRow("58") << CouponFormat::mm58 << 226.0 << 32 << 206.0 / 19.2;
        QTest::newRow("80") << CouponFormat::mm80 << 302.0 << 48 << 282.0 / 28.8;
        QTest::newRow("A4") << CouponFormat::a4 << 420.0 << 64 << 400.0 / 38.4;
    }
    void paperPerFormat() {
        QFETCH(CouponFormat, format);
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, font);
        const CouponPreviewPaper paper = couponPreviewPaper(format);
        QCOMPARE(paper.width, width);
        QCOMPARE(paper.columns, columns);
        QCOMPARE(paper.baseFontSize(), font);
    }

    // The index is where the footer block starts, counting the blank and dash-only lines directly
    // above it. Without a footer it equals the number of lines, so an empty list gives 0.
    void footerIndex_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("index");
        // Read from the product identity so that the rows follow the address the program really
        // uses.
        const QString web = product::webAddress();
        QTest::newRow("no footer") << QStringList{"Pedido: 1", "Total"} << 2;
        QTest::newRow("signature") << QStringList{"Pedido: 1", "Emitido via Varkendal Desktop.", web} << 1;
        QTest::newRow("web line first") << QStringList{"Pedido: 1", "Total", web} << 2;
        // The signature is at index 5, and walking back over the blank, dashed and space-only
        // lines at 4, 3 and 2 gives 2. Its leading spaces do not hide it.
        QTest::newRow("separators before")
            << QStringList{"Pedido: 1", "Total", "", "------", "  ", "   Emitido via Varkendal Desktop."}
            << 2;
        // Only the blank line at index 2 joins the footer; the dashes at index 1 surround text, so
        // that line is content. The odd capitals show that the match ignores case.
        QTest::newRow("mixed dash line stays")
            << QStringList{"Pedido: 1", "-- x --", "", "emitido VIA teste"} << 2;
        QTest::newRow("footer at the top") << QStringList{"", "----", "Emitido via"} << 0;
        QTest::newRow("empty") << QStringList{} << 0;
    }
    void footerIndex() {
        QFETCH(QStringList, lines);
        QFETCH(int, index);
        QCOMPARE(couponPreviewFooterIndex(test_coupon_preview_helpers_detail::linesOf(lines)), index);
    }

    // Sample data takes the beneficiary from the company name, and a name of only spaces counts as
    // missing and gets the fixed fallback.
    void samplePixReplacesAndWithoutPixClears() {
        CouponData d = test::escPosPurchase();
        d.bankName = QStringLiteral("Banco X");
        d.bankAccount = QStringLiteral("123");
        const CouponData sample = couponWithSamplePix(d);
        QCOMPARE(sample.pixBeneficiaryName, std::optional<QString>(d.companyName));
        QCOMPARE(sample.pixKey, std::optional<QString>(QStringLiteral("00.000.000/0001-00")));
        QCOMPARE(sample.pixKeyType, std::optional<QString>(QStringLiteral("CNPJ")));
        QCOMPARE(sample.pixCpfCnpj, std::optional<QString>(QStringLiteral("00.000.000/0001-00")));
        QCOMPARE(sample.pixContact, std::optional<QString>(couponSamplePixContact()));
        d.companyName = QStringLiteral("  ");
        QCOMPARE(couponWithSamplePix(d).pixBeneficiaryName,
                 std::optional<QString>(QStringLiteral("VARKENic Metais")));
        // Cleared fields hold an empty string, not an empty optional. The distinction is checked
        // here, since std::nullopt would not compare equal to an optional containing QString().
        const CouponData bare = couponWithoutPixFields(sample);
        for (const std::optional<QString>& field :
             {bare.pixBeneficiaryName, bare.pixKey, bare.pixKeyType, bare.pixCpfCnpj, bare.pixContact,
              bare.bankName, bare.bankAgency, bare.bankAccount, bare.bankAccountType})
            QCOMPARE(field, std::optional<QString>(QString()));
        QCOMPARE(bare.total, d.total);
    }

    // The lines are the builder's; the QR texts are the receipt's PIX payload and order link.
    void composeMatchesTheBuilder() {
        using namespace test_coupon_preview_helpers_detail;
        CouponData d = test::escPosPurchase();
        d.authenticationCode = QStringLiteral("4471");
        d.pixIncludeAmountInQr = true;
        // No stored logo is passed, so logoShown can only come from the receipt's own logo.
        const CouponPreviewContent c = composeCouponPreview(inputsFor(d), qrLayout(), std::nullopt);
        QVERIFY(c.logoShown);
        const QList<CouponLine> display = resolveCouponDisplayLines(d, qrLayout());
        QCOMPARE(c.lines, CupomTermicoBuilder(d, display, 48, CouponAuthDisplay::qrAndCode, false).build());
        QVERIFY(c.orderQrShown);
        // The authentication code fills both arguments of the link payload.
        QCOMPARE(c.orderQrText,
                 OrderDeepLink::buildAuthQrPayload(QStringLiteral("4471"), QStringLiteral("4471")));
        // QVERIFY leaves the test function on failure, so the dereference below is not reached
        // with an empty optional.
        QVERIFY(c.pixQrText);
        QCOMPARE(*c.pixQrText,
                 buildPixEmvPayload(QStringLiteral("123.456.789-09"), QStringLiteral("José da Silva"), 612.5,
                                    QStringLiteral("cpf"), resolvePixEmvTxid(true, QStringLiteral("4471"))));
        QVERIFY(!c.pixStrip);
        QVERIFY(!c.secureUrl);
    }

    // Each row names one change to a full receipt, and qrRules translates the name into edits of
    // the inputs or the layout. The empty name changes nothing and serves as the baseline.
    void qrRules_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("pixQr");
        QTest::addColumn<bool>("orderQr");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("compact");
        QTest::newRow("full receipt") << "" << true << true << true << false;
        QTest::newRow("random key") << "random" << false << true << true << false;
        QTest::newRow("bank account") << "bank" << false << true << true << false;
        // This row uses the same code-only layout as the next one but still expects an order QR: a
        // restricted purchase overrides the layout, drops the PIX code and logo, and turns compact
        // on.
        QTest::newRow("restricted, code only") << "restricted" << false << true << false << true;
        QTest::newRow("code only layout") << "codeOnly" << true << false << true << false;
        QTest::newRow("no QR codes") << "noQr" << false << false << true << false;
        // The logo still counts as shown, because composing the content does not depend on the
        // bytes decoding as an image.
        QTest::newRow("logo that is not an image") << "badLogo" << true << true << true << false;
        QTest::newRow("no logo") << "noLogo" << true << true << false << false;
    }
    void qrRules() {
        using namespace test_coupon_preview_helpers_detail;
        QFETCH(QString, change);
        QFETCH(bool, pixQr);
        QFETCH(bool, orderQr);
        QFETCH(bool, logo);
        QFETCH(bool, compact);
        CouponData d = test::escPosPurchase();
        d.authenticationCode = QStringLiteral("AB12");
        CouponLayoutSettings layout = qrLayout();
        // The inputs hold their own copy of the receipt, so the changes below must go to in.data;
        // editing d from here on would have no effect.
        CouponPreviewInputs in = inputsFor(d);
        if (change == "random") {
            in.data.pixKey = QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
            in.data.pixKeyType = QStringLiteral("aleatoria");
        } else if (change == "bank") {
            in.data.pixKeyType = QStringLiteral("conta");
        } else if (change == "restricted") {
            in.data.restrictedPurchase = true;
            layout = CouponLayoutSettings().copyWith(CouponAuthDisplay::codeOnly);
        } else if (change == "codeOnly") {
            layout = CouponLayoutSettings().copyWith(CouponAuthDisplay::codeOnly);
        } else if (change == "noQr") {
            in.showQrCodes = false;
            // A URL is set so that the secureUrl check at the end shows it being suppressed, not
            // merely absent.
            in.data.secureRevealQrUrl = QStringLiteral("https://x.example/r/1");
        } else if (change == "badLogo") {
            in.data.logoBytes = QByteArray("not an image");
        } else if (change == "noLogo") {
            in.data.companyStyle.showLogo = false;
        }
        const CouponPreviewContent c = composeCouponPreview(in, layout, std::nullopt);
        QCOMPARE(c.pixQrText.has_value(), pixQr);
        QCOMPARE(c.orderQrShown, orderQr);
        QCOMPARE(c.logoShown, logo);
        QCOMPARE(c.compact, compact);
        if (change == "noQr") QVERIFY(!c.secureUrl);
    }

    // With the cut, the PIX goes on its own strip with sample data, the main strip without it.
    void pixAfterCutUsesSampleData() {
        using namespace test_coupon_preview_helpers_detail;
        // The fixture has a real PIX key, so finding the sample key on the strip shows that it was
        // replaced and not just filled in.
        CouponPreviewInputs in = inputsFor(test::escPosPurchase());
        in.pixAfterCut = true;
        const CouponPreviewContent c = composeCouponPreview(in, qrLayout(), std::nullopt);
        QVERIFY(c.pixStrip);
        QCOMPARE(c.pixStrip->pixKey, std::optional<QString>(QStringLiteral("00.000.000/0001-00")));
        QCOMPARE(c.mainData.pixKey, std::optional<QString>(QString()));
        // Looks for the key's label as well as its value, since a leftover label with an empty
        // value would pass the first check.
        for (const ThermalTextLine& line : c.lines) {
            QVERIFY2(!line.text.contains(QLatin1String("00.000.000/0001-00")), qPrintable(line.text));
            QVERIFY2(!line.text.contains(QLatin1String("Chave")), qPrintable(line.text));
        }
        QVERIFY(c.pixQrText);
    }

    // The stored logo is a fallback: it is used when the receipt has no bytes of its own, and
    // ignored otherwise.
    void storedLogoOnlyWithoutOwn() {
        using namespace test_coupon_preview_helpers_detail;
        CouponData d = test::escPosPurchase();
        d.logoBytes.reset();
        QVERIFY(!composeCouponPreview(inputsFor(d), qrLayout(), std::nullopt).logoShown);
        const CouponPreviewContent stored =
            composeCouponPreview(inputsFor(d), qrLayout(), QByteArray("logo"));
        QVERIFY(stored.logoShown);
        QCOMPARE(stored.logoBytes, QByteArray("logo"));
        QCOMPARE(
            composeCouponPreview(inputsFor(test::escPosPurchase()), qrLayout(), QByteArray("logo")).logoBytes,
            *test::escPosPurchase().logoBytes);
    }

    // Steps of 0.12 are clamped to the range 0.55 to 4.0. From 0.64 a full step would give 0.52,
    // so the last value is 0.55 and the loop ends; upward, 3.9 + 0.12 = 4.02 becomes 4.0.
    void zoomSteps() {
        double zoom = 1.0;
        QList<double> down;
        while (pdfPreviewCanZoomOut(zoom)) {
            zoom = pdfPreviewZoomStep(zoom, -kPdfPreviewZoomStep);
            down << zoom;
        }
        QCOMPARE(down, (QList<double>{0.88, 0.76, 0.64, 0.55}));
        QVERIFY(pdfPreviewCanResetZoom(0.55));
        QVERIFY(!pdfPreviewCanResetZoom(1.0));
        double up = 3.9;
        up = pdfPreviewZoomStep(up, kPdfPreviewZoomStep);
        QCOMPARE(up, 4.0);
        QVERIFY(!pdfPreviewCanZoomIn(up));
        QVERIFY(pdfPreviewCanZoomIn(3.99));
    }

    // At zoom 1.0 the page fits the window height less 168: 632 / kA4Ratio, about 446.9. The
    // resolution is 200 × zoom held between 160 and 480, so 0.55 gives 160 instead of 110 and 4.0
    // gives 480 instead of 800.
    void documentPageWidthAndDpi_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("dpi");
        const double fit = (800 - 168) / kA4Ratio;
        QTest::newRow("1.0") << 1.0 << fit << 200.0;
        QTest::newRow("0.55") << 0.55 << fit * 0.55 << 160.0;
        QTest::newRow("4.0") << 4.0 << fit * 4.0 << 480.0;
        QTest::newRow("1.12") << 1.12 << fit * 1.12 << 224.0;
    }
    void documentPageWidthAndDpi() {
        QFETCH(double, zoom);
        QFETCH(double, width);
        QFETCH(double, dpi);
        // The window width of 1000 does not limit the page: at zoom 4.0 the expected width is
        // about 1788.
        QCOMPARE(pdfPreviewDocumentPageWidth(1000, 800, zoom), width);
        QCOMPARE(pdfPreviewDpi(zoom), dpi);
        QVERIFY(qAbs(pdfPreviewDocumentPageWidth(1000, 800, 1.0) - 446.9) < 0.05);
        // A tiny window still shows a page of 220.
        QCOMPARE(pdfPreviewDocumentPageWidth(200, 300, 0.55), 220.0);
    }

    // The cut depends on sample PIX data: turning the cut on turns the sample on, and turning the
    // sample off takes the cut with it. The steps build on one another, so their order matters.
    void screenToggles() {
        CouponPreviewScreenState s;
        s = couponPreviewToggleCut(s);
        QVERIFY(s.cut && s.samplePix);
        s = couponPreviewToggleSamplePix(s);
        QVERIFY(!s.cut && !s.samplePix);
        s = couponPreviewToggleCut(couponPreviewToggleSamplePix(s));
        QVERIFY(s.cut && s.samplePix);
        s = couponPreviewSelectFormat(s, CouponFormat::mm58);
        QVERIFY(s.cut && s.samplePix);
        // A4 clears both options, and going back to a roll format afterwards does not restore
        // them.
        s = couponPreviewSelectFormat(s, CouponFormat::a4);
        QVERIFY(!s.cut && !s.samplePix);
        s = couponPreviewSelectFormat(s, CouponFormat::mm80);
        QCOMPARE(s, (CouponPreviewScreenState{CouponFormat::mm80, false, false}));
    }

    // A preferred format that is not offered gives way to the first one in the list, here mm58, so
    // the order of the default list matters too.
    void initialFormatFallsBack() {
        const QList<CouponFormat> rolls{CouponFormat::mm58, CouponFormat::mm80};
        QCOMPARE(couponPreviewInitialFormat(CouponFormat::mm80, rolls), CouponFormat::mm80);
        QCOMPARE(couponPreviewInitialFormat(CouponFormat::a4, rolls), CouponFormat::mm58);
        QCOMPARE(couponPreviewDefaultFormats(),
                 (QList<CouponFormat>{CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
VK_TEST_CLASS(CouponPreviewHelpersTest)
#include "test_coupon_preview_helpers.moc"
