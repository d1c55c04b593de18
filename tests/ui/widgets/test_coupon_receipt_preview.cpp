/*
 * Qt tests of the receipt preview: first the paper strip widget alone, then the screen with its
 * format and PIX controls, then the two coroutines that open that screen. The strip is rebuilt
 * asynchronously after setInputs(), so the tests wait for its rebuild count before reading lines,
 * QR blocks or papers. QR codes are decoded from the rendered picture and compared with separately
 * built payloads, which covers the drawing as well as the data. The receipt environment and the
 * PIX tenant are set before each test and undone after it.
 */
#include "platform/url_launcher.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/coupon_receipt_preview_widget.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/qr_reader.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/escpos_receipt_fixtures.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/receipt_test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_coupon_receipt_preview_detail {

// The default layout shows the authentication code without its QR, so tests that expect the
// "Pedido" block start from this one.
CouponLayoutSettings qrLayout() {
    return CouponLayoutSettings().copyWith(CouponAuthDisplay::qrAndCode);
}

// The authentication code is fixed here because the expected PIX txid and order link are both
// worked out from 4471.
CouponData receipt() {
    CouponData d = test::escPosPurchase();
    d.authenticationCode = QStringLiteral("4471");
    return d;
}

// The strip's picture, cut to one QR block (with a little white around it), read back.
std::optional<QString> decodeBlock(const QImage& strip, const QRectF& rect) {
    // toAlignedRect() rounds outwards to whole pixels: a block at (10.4, 20.6) sized 100 x 100
    // becomes 101 x 101 at (10, 20), and the margin of 6 makes it 113 x 113. Block rectangles are
    // used directly as image pixels, which holds at a device pixel ratio of 1.
    return test::decodeQr(strip.copy(rect.toAlignedRect().adjusted(-6, -6, 6, 6)));
}

// Counts what would have gone to the desktop.
class CountingLauncher : public UrlLauncher {
  public:
    // Installs itself as the process-wide launcher and uninstalls on destruction, so it must be
    // created before the code under test and outlive it.
    CountingLauncher() { UrlLauncher::setInstance(this); }
    ~CountingLauncher() override { UrlLauncher::setInstance(nullptr); }
    // Reports success without opening anything, so the caller carries on as if the desktop had
    // taken the link.
    bool openUrl(const QUrl&) override {
        ++opened;
        return true;
    }
    int opened = 0;
};

// The openers hand back a task, not the screen, so the tests look for it among the top-level
// windows. It is null until the screen is visible, which is why callers poll.
CouponReceiptPreviewScreen* shownPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<CouponReceiptPreviewScreen*>(w); s && s->isVisible()) return s;
    return nullptr;
}

}  // namespace test_coupon_receipt_preview_detail

// The paper strip as the thermal printer would print it, and the screen around it.
class CouponReceiptPreviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

    // The count is cumulative over the widget's life. After a second setInputs() the caller must
    // ask for 2; asking for 1 would succeed at once on the old content.
    static bool built(CouponReceiptPreviewWidget& w, int count = 1) {
        return test::waitFor([&] { return w.rebuilds() >= count; });
    }

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
        // The tenant is static state shared by the whole process, so cleanup() has to reset it.
        PixTxidCache::setTenantForTests(12);
    }
    void cleanup() {
        // A failed check returns early from a test and can leave a dialog open; it is removed
        // here, before the environment goes. topLevelWidgets() returns its list by value, so
        // deleting a dialog does not change the list being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        PixTxidCache::resetForTests();
        m_env.reset();
    }

    // Lines as the builder gives them; the PIX QR reads back as the receipt's payload and the
    // order QR as its link, both above the footer.
    void stripCarriesTheBuildersLinesAndRealQrCodes_data() {
        QTest::addColumn<CouponFormat>("format");
        QTest::addColumn<int>("columns");
        // The number is the column count for the expected builder run. The widget is told just the
        // format, so equal lines prove that it picks the same count by itself.
        QTest::newRow("80 mm") << CouponFormat::mm80 << 48;
        QTest::newRow("58 mm") << CouponFormat::mm58 << 32;
        QTest::newRow("A4 strip") << CouponFormat::a4 << 64;
    }
    void stripCarriesTheBuildersLinesAndRealQrCodes() {
        using namespace test_coupon_receipt_preview_detail;
        QFETCH(CouponFormat, format);
        QFETCH(int, columns);
        CouponReceiptPreviewWidget w;
        // A widget without inputs counts as loading, not as empty or failed.
        QVERIFY(w.isLoading());
        CouponPreviewInputs in;
        in.data = receipt();
        in.format = format;
        in.layout = qrLayout();
        w.setInputs(in);
        QVERIFY(built(w));
        QVERIFY(!w.error());
        const CouponData& d = in.data;
        // Built here from the same data and layout, so a line that the widget drops, adds or
        // reorders shows as a difference.
        const QList<ThermalTextLine> expected =
            CupomTermicoBuilder(d, resolveCouponDisplayLines(d, qrLayout()), columns,
                                CouponAuthDisplay::qrAndCode, false)
                .build();
        QCOMPARE(w.content()->lines, expected);
        QCOMPARE(w.paperWidth(), couponPreviewPaper(format).width);
        QVERIFY(w.logoRect().isValid());
        const QList<CouponReceiptPreviewWidget::QrBlock> blocks = w.qrBlocks();
        // A failed QCOMPARE leaves the test, so the indexing below cannot run on a shorter list.
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks[0].caption, QStringLiteral("PIX"));
        QCOMPARE(blocks[1].caption, QStringLiteral("Pedido"));
        QCOMPARE(blocks[0].rect.width(),
                 couponPreviewQrSizePx(w.paperWidth(), CouponPreviewQrKind::pix, false));
        const QImage strip = w.grab().toImage();
        test::grabToPng(&w, QStringLiteral("coupon_strip_") + enumName(format));
        // The payload's fields are written out instead of being read from the receipt, so a change
        // to the fixture's PIX data must be repeated here. The txid comes from the receipt's code
        // through the shared resolver.
        const QString pix = buildPixEmvPayload(
            QStringLiteral("123.456.789-09"), QStringLiteral("José da Silva"), std::nullopt,
            QStringLiteral("cpf"), resolvePixEmvTxid(true, QStringLiteral("4471")));
        // An unreadable block decodes to an empty optional, which fails the comparison instead of
        // being dereferenced.
        QCOMPARE(decodeBlock(strip, blocks[0].rect), std::optional<QString>(pix));
        QCOMPARE(decodeBlock(strip, blocks[1].rect), std::optional<QString>(OrderDeepLink::buildAuthQrPayload(
                                                         QStringLiteral("4471"), QStringLiteral("4471"))));
        // Without pixAfterCut there is one paper and no marker, the counterpart of the cut test
        // below.
        QVERIFY(!w.cutMarkerShown());
        QCOMPARE(w.papers().size(), 1);
    }

    void randomKeyRestrictedAndNoQr_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("logo");
        // The captions are those expected after the change: a random key loses the PIX block and
        // keeps the order's, and the restricted receipt loses the logo as well.
        QTest::newRow("random key") << "random" << QStringList{"Pedido"} << true;
        QTest::newRow("restricted") << "restricted" << QStringList{"Pedido"} << false;
        QTest::newRow("no QR codes") << "noQr" << QStringList{} << true;
    }
    void randomKeyRestrictedAndNoQr() {
        using namespace test_coupon_receipt_preview_detail;
        QFETCH(QString, change);
        QFETCH(QStringList, captions);
        QFETCH(bool, logo);
        CouponPreviewInputs in;
        in.data = receipt();
        in.layout = qrLayout();
        if (change == "random") {
            // Key and type change together: the type marks the key as random, and no PIX block is
            // expected for it although a key is present.
            in.data.pixKey = QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
            in.data.pixKeyType = QStringLiteral("aleatoria");
        } else if (change == "restricted") {
            in.data.restrictedPurchase = true;
            in.layout = CouponLayoutSettings();  // code only: the restricted receipt still shows its QR
        } else {
            in.showQrCodes = false;
            // Set on purpose while QR codes are off: a link of its own must not bring a code back.
            in.data.secureRevealQrUrl = QStringLiteral("https://x.example/r/1");
        }
        CouponReceiptPreviewWidget w;
        w.setInputs(in);
        QVERIFY(built(w));
        QStringList shown;
        // Collecting the captions in order lets one comparison check number, order and kind.
        for (const auto& b : w.qrBlocks()) shown << b.caption;
        QCOMPARE(shown, captions);
        QCOMPARE(w.logoRect().isValid(), logo);
        const QImage strip = w.grab().toImage();
        // Reads the whole picture instead of the listed blocks, so a code that is drawn but
        // missing from qrBlocks() is caught too.
        QCOMPARE(test::decodeAllQr(strip).size(), captions.size());
        if (change == "restricted") {
            // Indexing is fine here, as the captions above have already matched one entry.
            // QCOMPARE on doubles allows for rounding.
            QCOMPARE(w.qrBlocks()[0].rect.width(), 181.2);
        }
    }

    // The cut: a marker, then a strip of its own with the PIX texts, QR codes and total; the
    // main strip carries no QR at all.
    void cutMovesThePixToASecondStrip() {
        CouponPreviewInputs in;
        in.data = test_coupon_receipt_preview_detail::receipt();
        // Differs from the order number 4471, so the strip has a legacy code to print on a line of
        // its own next to "Pedido".
        in.data.authenticationCode = QStringLiteral("LEG-9");
        // With the contact cleared, the strip falls back to the sample contact, which is what the
        // "Contato" line below expects.
        in.data.pixContact = QString();
        in.layout = test_coupon_receipt_preview_detail::qrLayout();
        in.pixAfterCut = true;
        CouponReceiptPreviewWidget w;
        w.setInputs(in);
        QVERIFY(built(w));
        QVERIFY(w.cutMarkerShown());
        QCOMPARE(w.papers().size(), 2);
        // This loop would also pass on an empty list; the size check after it is what makes it
        // count.
        for (const auto& b : w.qrBlocks()) QVERIFY(b.onPixStrip);
        QCOMPARE(w.qrBlocks().size(), 2);
        // The order matters, since the whole list is compared. The beneficiary and contact appear
        // in capitals whatever their case in the data.
        QStringList expected{QStringLiteral("----- DADOS PIX -----"),
                             QStringLiteral("Pedido: 4471"),
                             QStringLiteral("Código legado: LEG-9"),
                             QStringLiteral("Beneficiario: ") + in.data.companyName.toUpper(),
                             QStringLiteral("Chave PIX: 00.000.000/0001-00"),
                             QStringLiteral("Contato: ") + couponSamplePixContact().toUpper(),
                             QStringLiteral("Total: R$ 612,50")};
        QCOMPARE(w.pixStripTexts(), expected);
        test::grabToPng(&w, QStringLiteral("coupon_strip_cut"));
        // Without QR codes the PIX strip keeps its texts and total.
        in.showQrCodes = false;
        // The same widget is used again, so this also shows that the earlier QR blocks are removed
        // on a rebuild.
        w.setInputs(in);
        QVERIFY(built(w, 2));
        QVERIFY(w.qrBlocks().isEmpty());
        QCOMPARE(w.pixStripTexts(), expected);
    }

    // The preview screen: toggles couple, leaving the rolls clears both, one format offers no
    // segments, an initial format not offered falls back to the first.
    void screenTogglesAndFormats() {
        CouponReceiptPreviewScreen::Options o;
        o.data = test_coupon_receipt_preview_detail::receipt();
        o.initialFormat = CouponFormat::mm80;
        o.title = QStringLiteral("Pré-visualização do cupom");
        o.showPixTools = true;
        o.layoutOverride = test_coupon_receipt_preview_detail::qrLayout();
        CouponReceiptPreviewScreen screen(o);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.segmentsShown());
        QCOMPARE(screen.samplePixButton()->text(), QStringLiteral("PIX exemplo"));
        // Both flags start off and one click on the cut sets both: a cut needs PIX data to put on
        // the second strip.
        test::click(screen.cutButton());
        QVERIFY(screen.state().cut && screen.state().samplePix);
        QCOMPARE(screen.samplePixButton()->text(), QStringLiteral("Ocultar PIX"));
        QCOMPARE(screen.cutButton()->text(), QStringLiteral("Ocultar corte"));
        QVERIFY(test::waitFor([&] { return screen.thermalView()->cutMarkerShown(); }));
        test::grabToPng(&screen, QStringLiteral("coupon_preview_screen_cut"));
        // Leaving the roll formats drops both flags, not just hides their buttons; the return to
        // 80 mm below finds them still off.
        test::click(screen.segment(CouponFormat::a4));
        QCOMPARE(screen.state(), (CouponPreviewScreenState{CouponFormat::a4, false, false}));
        QVERIFY(screen.samplePixButton()->isHidden());
        // The PDF is prepared asynchronously, so the document may be read only once the view is
        // ready.
        QVERIFY(test::waitFor([&] { return screen.a4View()->isReady(); }));
        QCOMPARE(screen.a4View()->options().maxPageWidth, 720.0);
        QVERIFY(screen.a4View()->pageFormatBox()->isHidden());
        // PDF sizes are in points, 72 to the inch: A4 is 210 mm wide, and 210 / 25.4 * 72 =
        // 595.28. The tolerance of 2 points allows for rounding by the PDF writer.
        const QSizeF page = screen.a4View()->document()->pagePointSize(0);
        QVERIFY2(qAbs(page.width() - 595.28) < 2.0, qPrintable(QString::number(page.width())));
        test::grabToPng(&screen, QStringLiteral("coupon_preview_screen_a4"));
        test::click(screen.segment(CouponFormat::mm80));
        QCOMPARE(screen.state(), (CouponPreviewScreenState{CouponFormat::mm80, false, false}));
        // The coupling runs one way: sample PIX can be on without the cut, while the cut brings
        // sample PIX with it.
        test::click(screen.samplePixButton());
        QVERIFY(screen.state().samplePix && !screen.state().cut);
        test::click(screen.samplePixButton());
        QVERIFY(!screen.state().samplePix);

        CouponReceiptPreviewScreen::Options single = o;
        // The copied options still ask for 80 mm, which is no longer offered, so the screen has to
        // start on 58 mm. With one format there is nothing to switch between.
        single.formats = QList<CouponFormat>{CouponFormat::mm58};
        CouponReceiptPreviewScreen one(single);
        QVERIFY(!one.segmentsShown());
        QCOMPARE(one.state().format, CouponFormat::mm58);
    }

    // openCouponPreview: the three formats 58, 80, A4, first on the one asked, QR codes on.
    void openCouponPreviewShowsTheReceipt() {
        QWidget host;
        host.resize(1366, 768);
        host.show();
        // Set after the co_await, so it turns true when the preview has closed, not when it has
        // opened.
        bool done = false;
        // Host and flag are passed as parameters because a coroutine copies those into its frame,
        // whereas captures would stay in the lambda object.
        auto run = [](QWidget* h, bool* flag) -> QCoro::Task<void> {
            co_await openCouponPreview(h, test_coupon_receipt_preview_detail::receipt(), CouponFormat::mm80,
                                       QStringLiteral("Comprovante - Pedido 4471"),
                                       test_coupon_receipt_preview_detail::qrLayout());
            *flag = true;
        };
        QCoro::Task<void> task = run(&host, &done);
        CouponReceiptPreviewScreen* screen = nullptr;
        // The call above returns at its first suspension, perhaps before the screen is visible,
        // hence the polling.
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<CouponReceiptPreviewScreen*>(w); s && s->isVisible()) screen = s;
            return screen != nullptr;
        }));
        QCOMPARE(screen->formats(),
                 (QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}));
        QCOMPARE(screen->state().format, CouponFormat::mm80);
        QCOMPARE(screen->title(), QStringLiteral("Comprovante - Pedido 4471"));
        // This opener offers no PIX tools, unlike the screen test above, which asks for them
        // through showPixTools.
        QVERIFY(screen->samplePixButton()->isHidden());
        // The PIX and the order code: the second depends on the layout passed in, so the count
        // also shows that the layout arrived.
        QVERIFY(test::waitFor([&] { return screen->thermalView()->qrBlocks().size() == 2; }));
        // Checked while the screen is open: the opener must stay suspended until the user leaves.
        QVERIFY(!done);
        test::click(screen->backButton());
        QVERIFY(test::waitFor([&] { return done; }));
    }

    // The sale's "Visualizar" opens the receipt in the program, on 80 mm, never as a file
    // handed to the desktop.
    void saleReceiptOpensInTheProgram() {
        using namespace test_coupon_receipt_preview_detail;
        // Declared first, so it is installed before the preview opens and is destroyed after the
        // host and the task.
        CountingLauncher launcher;
        QWidget host;
        host.resize(1366, 768);
        host.show();
        CupomResolved prepared;
        prepared.data = receipt();
        prepared.format = CouponFormat::mm80;
        prepared.layout = qrLayout();
        bool done = false;
        // The prepared receipt is taken by value, so the coroutine's frame owns its copy and can
        // move it on after a suspension.
        auto run = [](QWidget* h, CupomResolved p, bool* flag) -> QCoro::Task<void> {
            co_await openSaleReceiptPreview(h, std::move(p), QStringLiteral("Comprovante - Pedido 4471"));
            *flag = true;
        };
        QCoro::Task<void> task = run(&host, prepared, &done);
        CouponReceiptPreviewScreen* screen = nullptr;
        // The assignment inside the condition is intended: it polls and keeps the screen that was
        // found.
        QVERIFY(test::waitFor([&] { return (screen = shownPreview()) != nullptr; }));
        QCOMPARE(screen->state().format, CouponFormat::mm80);
        QCOMPARE(screen->title(), QStringLiteral("Comprovante - Pedido 4471"));
        // The launcher is read only after the receipt has content, so a launch made while it was
        // being built would already be counted.
        QVERIFY(test::waitFor([&] { return screen->thermalView()->content().has_value(); }));
        QCOMPARE(launcher.opened, 0);
        // Going back is what lets the opener finish; waiting for the flag keeps the coroutine from
        // outliving the locals it points to.
        test::click(screen->backButton());
        QVERIFY(test::waitFor([&] { return done; }));
    }
};

VK_TEST_CLASS(CouponReceiptPreviewTest)
#include "test_coupon_receipt_preview.moc"
