#include "presentation/widgets/clipped_scroll_bar.h"
#include "support/test_registry.h"

#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace vk;

namespace clipped_scroll_bar_test_detail {

constexpr int kWidth = 860;

void setUp(QScrollBar* bar, int value) {
    bar->setRange(0, 6000);
    bar->setPageStep(kWidth);
    bar->setValue(value);
}

// Where the slider of a bar set up as above sits.
QRect sliderRect(QScrollBar* bar) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

QImage picture(QWidget* widget) {
    return widget->grab().toImage();
}

// The pointer moved, pressed or let go at a point of the bar, through the window as the
// platform delivers it (so the bars see it enter and leave them).
void moveTo(QWidget* bar, const QPoint& at) {
    QTest::mouseMove(bar->window()->windowHandle(), bar->mapTo(bar->window(), at));
}
void press(QWidget* bar, const QPoint& at) {
    QTest::mousePress(bar->window()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(bar->window(), at));
}
void release(QWidget* bar, const QPoint& at) {
    QTest::mouseRelease(bar->window()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(bar->window(), at));
}

}  // namespace clipped_scroll_bar_test_detail

class ClippedScrollBarTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The clipped bar paints what QScrollBar paints, pixel for pixel, at rest, under the pointer
    // (on its slider or its track), while its slider is held and after it is let go, in both looks.
    void paintsAsQScrollBar_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("start, light") << 0 << false;
        QTest::newRow("middle, light") << 3000 << false;
        QTest::newRow("end, light") << 6000 << false;
        QTest::newRow("start, dark") << 0 << true;
        QTest::newRow("middle, dark") << 3000 << true;
    }
    void paintsAsQScrollBar() {
        namespace d = clipped_scroll_bar_test_detail;
        QFETCH(int, value);
        QFETCH(bool, dark);
        QWidget window;
        if (dark) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(0x12, 0x14, 0x18));
            palette.setColor(QPalette::Button, QColor(0x24, 0x27, 0x2E));
            palette.setColor(QPalette::WindowText, QColor(0xE8, 0xEA, 0xED));
            window.setPalette(palette);
        }
        auto* plain = new QScrollBar(Qt::Horizontal, &window);
        auto* clipped = new ClippedScrollBar(Qt::Horizontal, &window);
        const int h = plain->sizeHint().height();
        plain->setGeometry(0, 0, d::kWidth, h);
        clipped->setGeometry(0, h + 10, d::kWidth, h);
        d::setUp(plain, value);
        d::setUp(clipped, value);
        window.resize(d::kWidth, 2 * h + 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The pointer in the gap between the bars, on neither.
        QTest::mouseMove(window.windowHandle(), QPoint(d::kWidth / 2, h + 5));
        QTRY_VERIFY(!plain->underMouse() && !clipped->underMouse());
        const QImage atRest = d::picture(plain);
        QCOMPARE(d::picture(clipped), atRest);

        const QPoint onSlider = d::sliderRect(plain).center();
        QVERIFY(d::sliderRect(clipped).contains(onSlider));
        const QPoint onTrack(value > 3000 ? 200 : d::kWidth - 200, h / 2);
        QVERIFY(!d::sliderRect(plain).contains(onTrack));
        for (const QPoint& at : {onSlider, onTrack}) {
            d::moveTo(plain, at);
            QTRY_VERIFY(plain->underMouse());
            const QImage hovered = d::picture(plain);
            d::moveTo(clipped, at);
            QTRY_VERIFY(clipped->underMouse());
            QCOMPARE(d::picture(clipped), hovered);
        }
        // The slider under the pointer is drawn lit: the comparison above saw the hover look.
        d::moveTo(plain, onSlider);
        QTRY_VERIFY(plain->underMouse());
        QVERIFY(d::picture(plain) != atRest);

        d::press(plain, onSlider);
        const QImage held = d::picture(plain);
        d::release(plain, onSlider);
        const QImage letGo = d::picture(plain);
        d::moveTo(clipped, onSlider);
        QTRY_VERIFY(clipped->underMouse());
        d::press(clipped, onSlider);
        QCOMPARE(d::picture(clipped), held);
        d::release(clipped, onSlider);
        QCOMPARE(d::picture(clipped), letGo);
        QCOMPARE(clipped->value(), plain->value());
    }
};

VK_TEST_CLASS(ClippedScrollBarTest)
#include "test_clipped_scroll_bar.moc"
