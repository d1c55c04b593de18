/*
 * Opens bottom sheets over a plain window and closes them by drag, Escape, backdrop or button, and
 * tries the handle that asks for a sheet. Heights are shares of the window, so a drag of some
 * pixels is checked as that many pixels over the window's height. A closed sheet is deleted later,
 * through the event loop; the tests therefore hold it in a QPointer and wait for that to become
 * null.
 */
#include "presentation/widgets/bottom_sheet.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace vk;

namespace bottom_sheet_test_detail {

// Presses on the sheet's top strip and moves the pointer by dy in one step.
void dragStrip(BottomSheet* sheet, int dy) {
    // Points are relative to the moving surface and not to the window, so y 10 is in the top strip
    // wherever the sheet stands.
    QWidget* surface = sheet->sheet();
    const QPoint from(surface->width() / 2, 10);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to = from + QPoint(0, dy);
    // Built by hand so that the event carries the left button as held, along with the global
    // position that matches the point before the sheet moves.
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    // The release goes to the same surface even when the drag closes the sheet, so the sheet has
    // to outlive the drag.
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace bottom_sheet_test_detail

class BottomSheetTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A press on the content (not the surface) is mapped up into the sheet and can start a drag.
    void aPressOnTheContentMovesTheSheet() {
        QWidget window;
        window.resize(700, 800);
        window.show();
        auto* content = new QWidget;
        content->setMinimumHeight(100);
        // Empty options open the sheet at its default share, which dragsDownToItsLeastThenCloses
        // shows to be 0.92.
        QPointer<BottomSheet> sheet = BottomSheet::open(&window, content, {});
        QVERIFY(sheet);
        const double before = sheet->heightFraction();
        const QPoint from(40, 6);
        QTest::mousePress(content, Qt::LeftButton, Qt::NoModifier, from);
        // Sent to the content in its own coordinates. The 80 pixels are a tenth of the window, a
        // drag short enough to lower the sheet without closing it.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(0, 80), content->mapToGlobal(from + QPoint(0, 80)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(content, &move);
        QTest::mouseRelease(content, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 80));
        QVERIFY(sheet);
        QVERIFY(sheet->heightFraction() < before);
    }

    void theHandleOpensOnATapOrAnUpwardDrag() {
        BottomSheetHandle handle(QStringLiteral("Ver fornecedores"));
        handle.resize(400, BottomSheetHandle::kHeight);
        handle.show();
        int opened = 0;
        connect(&handle, &BottomSheetHandle::activated, this, [&opened] { ++opened; });
        QTest::mouseClick(&handle, Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(opened, 1);
        QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(200, 30));
        QTest::mouseMove(&handle, QPoint(200, 25));  // 5 px: not yet
        QTest::mouseMove(&handle, QPoint(200, 21));  // 4 px more: steps do not add up
        QCOMPARE(opened, 1);
        // The step that opens lies above 5 pixels and at most at 7. The two moves before add up to
        // 9 and still open nothing, so the distance is taken from the last position and not from
        // the press.
        QTest::mouseMove(&handle, QPoint(200, 14));  // 7 px in one step
        QCOMPARE(opened, 2);
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(200, 14));
        // The release that ends an opening drag must not count as a tap too, or one gesture would
        // open twice.
        QCOMPARE(opened, 2);
        QVERIFY(!handle.showsPill());
        handle.setPillText(QStringLiteral("2 fornecedores"));
        QVERIFY(handle.showsPill());
        QTest::keyClick(&handle, Qt::Key_Return);
        QCOMPARE(opened, 3);
    }

    void theTitledSheetClosesFromItsButton() {
        QWidget window;
        window.resize(700, 800);
        window.show();
        QPointer<BottomSheet> sheet =
            showBottomSheet(&window, QStringLiteral("Fornecedores"), new QWidget, 1.0, 0.5);
        QVERIFY(sheet);
        // The share 1.0 makes the sheet as high as the window, 800 pixels.
        QCOMPARE(sheet->sheet()->height(), 800);
        auto* close = sheet->findChild<QAbstractButton*>(QStringLiteral("bottomSheetClose"));
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("Fechar"));
        QTest::mouseClick(close, Qt::LeftButton);
        // The close takes effect through the event loop, so the sheet may still exist right after
        // the click.
        QVERIFY(test::waitFor([&sheet] { return sheet.isNull(); }));
    }

    void opensAtItsShareAndFollowsTheWindow() {
        QWidget window;
        window.resize(700, 800);
        window.show();
        auto* field = new QLineEdit;
        auto* sheet =
            BottomSheet::open(&window, field, {0.92, 0.45, 16, QColor(Qt::white), QStringLiteral("s")});
        QVERIFY(sheet);
        QCOMPARE(BottomSheet::openOver(&window), sheet);
        QCOMPARE(sheet->geometry(), window.rect());
        // The share is cut to whole pixels: 736 of 800 here, and 552 of 600 after the resize
        // below.
        QCOMPARE(sheet->sheet()->height(), int(800 * 0.92));
        // QRect::bottom() is the last row inside the rectangle, hence the 1 taken off: row 799 in
        // a window 800 high.
        QCOMPARE(sheet->sheet()->geometry().bottom(), window.height() - 1);
        QCOMPARE(window.focusWidget(), field);
        window.resize(700, 600);
        QCOMPARE(sheet->sheet()->height(), int(600 * 0.92));
    }

    // A short window (a large scale) gives the sheet what its content needs rather than its
    // share of the height, but never more than the window has.
    void aShortWindowShowsTheWholeContent_data() {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("sheetHeight");
        // The three rows give 272 (the share is more than the 150 needed), 150 (the share of 368
        // would be just 125) and 368 (the content wants 500, the window has less).
        QTest::newRow("room for its share") << 800 << 150 << int(800 * 0.34);
        QTest::newRow("its share would cut it") << 368 << 150 << 150;
        QTest::newRow("more than the window") << 368 << 500 << 368;
    }
    void aShortWindowShowsTheWholeContent() {
        QFETCH(int, windowHeight);
        QFETCH(int, contentHeight);
        QFETCH(int, sheetHeight);
        QWidget window;
        window.resize(683, windowHeight);
        window.show();
        auto* content = new QWidget;
        content->setMinimumHeight(contentHeight);
        BottomSheet::Options options;
        options.initialFraction = 0.34;
        options.minFraction = 0.2;
        QPointer<BottomSheet> sheet = BottomSheet::open(&window, content, options);
        QVERIFY(sheet);
        QCOMPARE(sheet->sheet()->height(), sheetHeight);
        QCOMPARE(sheet->sheet()->geometry().bottom(), window.height() - 1);
        QVERIFY(content->height() >= std::min(contentHeight, windowHeight));
        // Content that grows once the sheet is open (an answer came) takes the height it needs.
        content->setMinimumHeight(contentHeight + 60);
        // The new height arrives through the event loop. With 60 more, the first row's 210 still
        // fits in 272, the second row's sheet must grow from 150 to 210, and the third stays at
        // 368.
        QVERIFY(test::waitFor(
            [&] { return sheet->sheet()->height() >= std::min(contentHeight + 60, windowHeight); }));
        QCOMPARE(sheet->sheet()->geometry().bottom(), window.height() - 1);
    }

    void dragsDownToItsLeastThenCloses() {
        namespace d = bottom_sheet_test_detail;
        QWidget window;
        window.resize(700, 800);
        window.show();
        QPointer<BottomSheet> sheet = BottomSheet::open(&window, new QWidget, {});
        int dismissed = 0;
        connect(sheet, &BottomSheet::dismissed, this, [&dismissed] { ++dismissed; });
        // Down by a quarter of the window: still open, lower.
        d::dragStrip(sheet, 200);
        QVERIFY(sheet);
        // 200 of 800 pixels is 0.25, so the sheet now stands at 0.67.
        QCOMPARE(sheet->heightFraction(), 0.92 - 0.25);
        // Up never goes past the opening height.
        d::dragStrip(sheet, -400);
        // 400 pixels up would give 0.67 + 0.5 = 1.17, which is held at the opening share.
        QCOMPARE(sheet->heightFraction(), 0.92);
        // Below the least height it closes.
        d::dragStrip(sheet, 400);
        // 0.92 - 0.5 = 0.42 is under the least share. The signal comes during the drag itself,
        // before the sheet is deleted, so it is counted without waiting.
        QCOMPARE(dismissed, 1);
        QVERIFY(test::waitFor([&] { return sheet.isNull(); }));
    }

    void escapeAndTheBackdropClose() {
        QWidget window;
        window.resize(700, 800);
        window.show();
        auto* field = new QLineEdit;
        QPointer<BottomSheet> sheet =
            BottomSheet::open(&window, field, {0.5, 0.3, 16, {}, QStringLiteral("s")});
        // The key goes to the field inside the sheet, so it has to travel up from there to close
        // it.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return sheet.isNull(); }));
        sheet = BottomSheet::open(&window, new QWidget, {0.5, 0.3, 16, {}, QStringLiteral("s")});
        // The sheet covers the lower half of the window, from y 400 down, so a click at y 100
        // lands on the backdrop above it.
        QTest::mouseClick(sheet, Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));
        QVERIFY(test::waitFor([&] { return sheet.isNull(); }));
        // Once the sheet is gone the window has none registered, and openOver gives null.
        QVERIFY(!BottomSheet::openOver(&window));
    }
};

VK_TEST_CLASS(BottomSheetTest)
#include "test_bottom_sheet.moc"
