/*
 * Drives the PDF preview screen through real windows in its three uses: a ready document, a built
 * document with a fixed format, and a receipt made from purchase data. Generated PDFs supply the
 * pages, and a pixel check tells when they have been drawn. Loading, rendering and storing
 * preferences finish later than the call that starts them, so the tests wait on a condition before
 * reading those results. Each test and data row gets its own receipt environment, which keeps a
 * stored choice from reaching the next one.
 */
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_preview_helpers.h"
#include "utils/escpos_receipt_fixtures.h"
#include "utils/receipt_test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace pdf_preview_screen_test_detail {

// A document of many A4 pages, each with enough drawing that rendering it takes a while.
QByteArray manyPagePdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // A4 at 150 dpi is about 1240 by 1754 units, so the lines below, which reach 1100 across and
    // 160 + 119 * 12 = 1588 down, stay on the page.
    writer.setResolution(150);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with its first page open; a call for page 0 would put a blank page in
        // front.
        if (page > 0) writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Página %1").arg(page + 1));
        for (int row = 0; row < 120; ++row)
            painter.drawLine(QPointF(50, 150 + row * 12), QPointF(1100, 160 + row * 12));
    }
    // Ending the painter completes the PDF in the buffer. Left to the destructor, that would
    // happen after the return value is formed, and the bytes could lack the file's end.
    painter.end();
    return bytes;
}

// The pages view shows ink: some pixel darker than its grey backdrop (the renders landed).
bool pageDrawn(vk::PdfPreviewView* view) {
    // Grabs the viewport alone, so dark text on the toolbar cannot pass for page ink.
    const QImage shot = view->pagesView()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Reads one pixel in four. The ruled lines slope slightly and so cross several pixel rows,
    // which keeps them from falling wholly between the sampled ones.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (qGray(shot.pixel(x, y)) < 100) return true;
    return false;
}

// Wraps ready bytes in the task type that the build callback returns. The parameter is taken by
// value so that the coroutine frame holds its own copy.
QCoro::Task<QByteArray> ticket(QByteArray bytes) {
    co_return bytes;
}

}  // namespace pdf_preview_screen_test_detail

class PdfPreviewScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

    // Asks whether the control itself is hidden, not whether it is on screen: isVisible() would
    // also be false because of a hidden ancestor. A null pointer counts as not visible.
    static bool visible(QWidget* w) { return w && !w->isHidden(); }

  private Q_SLOTS:
    void init() {
        // QtTest runs init and cleanup around each data row as well, so the rows of
        // controlsPerMode do not share an environment.
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() { m_env.reset(); }

    // Which controls each mode offers.
    void controlsPerMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<bool>("formatMenu");
        QTest::addColumn<bool>("templateMenu");
        QTest::addColumn<bool>("pageChoice");
        QTest::newRow("document") << "document" << true << false << false << false;
        QTest::newRow("fixed 80 mm") << "fixed" << false << false << false << true;
        QTest::newRow("receipt, menus off") << "receiptOff" << false << false << false << false;
        QTest::newRow("receipt, menus on") << "receiptOn" << false << true << true << true;
    }
    void controlsPerMode() {
        QFETCH(QString, mode);
        QFETCH(bool, zoom);
        QFETCH(bool, formatMenu);
        QFETCH(bool, templateMenu);
        QFETCH(bool, pageChoice);
        const QByteArray pdf = pdf_preview_screen_test_detail::manyPagePdf(2);
        PdfPreviewScreen::Options o;
        o.title = QStringLiteral("Relatório de carga");
        // A plain lambda that calls a coroutine, not a coroutine itself: captures live in the
        // lambda object and could be gone when a suspended body resumes, whereas arguments are
        // kept in the frame.
        if (mode == "document" || mode == "fixed")
            o.build = [pdf](PdfPageFormat) { return pdf_preview_screen_test_detail::ticket(pdf); };
        if (mode == "fixed") o.initialFormat = CouponFormat::mm80;
        if (mode.startsWith("receipt")) {
            o.data = test::escPosPurchase();
            o.initialFormat = CouponFormat::mm80;
            // Comparison binds tighter than assignment, so both flags receive the same result:
            // true for receiptOn, false for receiptOff.
            o.showFormatSelector = o.showTemplateSelector = mode == "receiptOn";
        }
        PdfPreviewScreen screen(o);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(test::waitFor([&] { return screen.view()->isReady(); }));
        QCOMPARE(visible(screen.zoomOutButton()), zoom);
        QCOMPARE(visible(screen.zoomInButton()), zoom);
        QCOMPARE(visible(screen.zoomResetButton()), zoom);
        QCOMPARE(visible(screen.hintBand()), zoom);
        QCOMPARE(visible(screen.formatMenuButton()), formatMenu);
        QCOMPARE(visible(screen.templateMenuButton()), templateMenu);
        QCOMPARE(visible(screen.view()->pageFormatBox()), pageChoice);
        QCOMPARE(visible(screen.view()->orientationButton()), pageChoice);
        QVERIFY(visible(screen.view()->printButton()));
        QVERIFY(visible(screen.view()->shareButton()));
        QVERIFY(visible(screen.closeButton()));
        // Being ready does not mean the pages are painted, so the ink is awaited separately.
        QVERIFY(test::waitFor([&] { return pdf_preview_screen_test_detail::pageDrawn(screen.view()); }));
        QCOMPARE(screen.closeIcon()->toolTip(), QStringLiteral("Fechar visualização"));
        if (mode != "document") {
            QCOMPARE(screen.view()->options().maxPageWidth, 420.0);
            // Checked for receiptOff too, where the box is hidden but must still hold the one roll
            // format.
            QCOMPARE(screen.view()->pageFormatBox()->count(), 1);
            QCOMPARE(screen.view()->pageFormatBox()->itemText(0), QStringLiteral("Bobina 80 mm"));
            QVERIFY(screen.view()->shownPageWidth() <= 420.0);
        }
        test::grabToPng(&screen, QStringLiteral("pdf_preview_") + mode);
    }

    // Zoom steps of 0.12 within 0.55..4.0; each button is off at its limit; the page width
    // and resolution follow the window and the zoom.
    void zoomLimitsAndSteps() {
        PdfPreviewScreen screen(pdf_preview_screen_test_detail::manyPagePdf(1), QStringLiteral("Extrato"));
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.mode(), PdfPreviewScreen::Mode::document);
        QVERIFY(!screen.zoomResetButton()->isEnabled());
        // The page width scales with the zoom: about 446.9 at 1.0 gives 245.8 at 0.55 and 1787.5
        // at 4.0.
        QVERIFY(qAbs(*screen.view()->options().pageWidth - 446.9) < 0.05);
        QCOMPARE(*screen.view()->options().dpi, 200.0);
        // Three steps lead to 0.64; the fourth would give 0.52 and is held at 0.55.
        for (int i = 0; i < 4; ++i) test::click(screen.zoomOutButton());
        QCOMPARE(screen.zoom(), 0.55);
        QVERIFY(!screen.zoomOutButton()->isEnabled());
        QVERIFY(qAbs(*screen.view()->options().pageWidth - 245.8) < 0.05);
        // The resolution does not simply scale: 200 * 0.55 would be 110 and 200 * 4 would be 800,
        // but 160 and 480 are expected at the two limits.
        QCOMPARE(*screen.view()->options().dpi, 160.0);
        test::click(screen.zoomResetButton());
        QCOMPARE(screen.zoom(), 1.0);
        // From 1.0 to 4.0 takes 3.0 / 0.12 = 25 steps. The bound of 30 ends the loop even if the
        // button never goes off.
        for (int i = 0; i < 30 && screen.zoomInButton()->isEnabled(); ++i) test::click(screen.zoomInButton());
        QCOMPARE(screen.zoom(), 4.0);
        QVERIFY(!screen.zoomInButton()->isEnabled());
        QCOMPARE(*screen.view()->options().dpi, 480.0);
        QVERIFY(test::waitFor([&] { return screen.view()->isReady(); }));
        QVERIFY(qAbs(screen.view()->shownPageWidth() - 1787.5) < 0.1);
    }

    // A format or template chosen in receipt mode becomes the default of later receipts.
    void receiptChoicesAreStored() {
        PdfPreviewScreen::Options o;
        o.data = test::escPosPurchase();
        o.showFormatSelector = o.showTemplateSelector = true;
        o.title = QStringLiteral("Cupom");
        PdfPreviewScreen screen(o);
        // No initial format: the stored default (A4 on a fresh machine).
        QCOMPARE(screen.format(), std::optional<CouponFormat>(CouponFormat::a4));
        screen.chooseFormat(CouponFormat::mm58);
        QCOMPARE(screen.format(), std::optional<CouponFormat>(CouponFormat::mm58));
        // The choice shows in the screen at once, but the preference is stored asynchronously and
        // has to be awaited.
        QVERIFY(test::waitFor([] { return CouponPreferences::cachedFormat() == CouponFormat::mm58; }));
        // Templates are kept per format, so this one is filed under the 58 mm format chosen just
        // before.
        screen.chooseTemplate(CouponTemplateVariant::tabular);
        QVERIFY(test::waitFor([] {
            return CouponPreferences::cachedTemplateFor(CouponFormat::mm58) == CouponTemplateVariant::tabular;
        }));
        QVERIFY(test::waitFor([&] { return screen.view()->isReady(); }));
        const QSizeF page = screen.document()->pagePointSize(0);
        // A PDF point is 1/72 inch, so 58 mm is about 164.4 points. An A4 page, about 595 wide,
        // would show that the document was not rebuilt.
        QVERIFY2(qAbs(page.width() - 58 * kPdfPointsPerMm) < 2.0, qPrintable(QString::number(page.width())));
        // A later start reads what was stored.
        m_env->restart();
        // Uses the awaited getters, not the cached values polled above.
        QCOMPARE(test::await(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm58);
        QCOMPARE(test::await(CouponPreferences::getTemplateForFormat(CouponFormat::mm58)),
                 CouponTemplateVariant::tabular);
    }

    // The view's render threads read the document: closing while pages are still being
    // rendered must never let them read a document already gone (the sanitizers watch).
    void closingWithRendersPendingIsSafe() {
        const QByteArray pdf = pdf_preview_screen_test_detail::manyPagePdf(40);
        // The remainder by 4 gives 0 to 3 event passes before closing, three rounds of each, so
        // the deletion meets the renders at different stages.
        for (int round = 0; round < 12; ++round) {
            auto* screen = new PdfPreviewScreen(pdf, QStringLiteral("Relatório"));
            screen->resize(900, 700);
            screen->show();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QCOMPARE(screen->pageCount(), 40);
            // Paint once so the view asks its renderer for the visible pages, then close at
            // once, with those renders in flight.
            for (int i = 0; i < round % 4; ++i) QCoreApplication::processEvents();
            // repaint() paints within the call; update() would only queue a paint that the
            // deletion then discards.
            screen->repaint();
            // Deleted directly, since deleteLater() would wait for the event loop and give the
            // renders time to finish.
            delete screen;
        }
    }
};

VK_TEST_CLASS(PdfPreviewScreenTest)
#include "test_pdf_preview_screen.moc"
