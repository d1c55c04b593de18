#include "presentation/widgets/bottom_sheet.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace bottom_sheet_test_detail {

// Presses on the sheet's top strip and moves the pointer by dy in one step.
void dragStrip(BottomSheet* sheet, int dy) {
    QWidget* surface = sheet->sheet();
    const QPoint from(surface->width() / 2, 10);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to = from + QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace bottom_sheet_test_detail

class BottomSheetTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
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
        QCOMPARE(sheet->sheet()->height(), int(800 * 0.92));
        QCOMPARE(sheet->sheet()->geometry().bottom(), window.height() - 1);
        QCOMPARE(window.focusWidget(), field);
        window.resize(700, 600);
        QCOMPARE(sheet->sheet()->height(), int(600 * 0.92));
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
        QCOMPARE(sheet->heightFraction(), 0.92 - 0.25);
        // Up never goes past the opening height.
        d::dragStrip(sheet, -400);
        QCOMPARE(sheet->heightFraction(), 0.92);
        // Below the least height it closes.
        d::dragStrip(sheet, 400);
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
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return sheet.isNull(); }));
        sheet = BottomSheet::open(&window, new QWidget, {0.5, 0.3, 16, {}, QStringLiteral("s")});
        QTest::mouseClick(sheet, Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));
        QVERIFY(test::waitFor([&] { return sheet.isNull(); }));
        QVERIFY(!BottomSheet::openOver(&window));
    }
};

VK_TEST_CLASS(BottomSheetTest)
#include "test_bottom_sheet.moc"
