/*
 * Drives the sliding label with a fake clock, so that positions in the slide can be checked
 * without waiting for real time. A change of text or width is followed by a queued overflow check,
 * so the tests call settle() before they read the new state. Grabbed pictures show whether the
 * text moved on screen, and animationValue() and scrollOffset() tell how far.
 */
#include "presentation/widgets/auto_scroll_text.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>

namespace auto_scroll_text_test_detail {

QImage picture(QWidget* widget) {
    return widget->grab().toImage();
}

// Lets the queued overflow check run (it follows every change, as after a frame).
void settle() {
    // Two passes, so that work queued while the first one runs is handled as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace auto_scroll_text_test_detail

class AutoScrollTextTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aFittingTextStandsStillAndALongOneSlides() {
        namespace d = auto_scroll_text_test_detail;
        // Declared before the text, so it is in place when the text is built and is destroyed
        // after it.
        vk::test::FakeClock clock;
        vk::AutoScrollText text(QStringLiteral("Cobre"));
        text.resize(160, 24);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        d::settle();
        QVERIFY(!text.isOverflowing());
        const QImage still = d::picture(&text);
        clock.advance(500);
        QCOMPARE(d::picture(&text), still);
        QCOMPARE(text.scrollOffset(), 0);

        // Grown beyond the width: the slide starts after the next check.
        text.setText(QStringLiteral("Sucata de alumínio misto com ferro e plástico — São José dos Campos"));
        // Still false right after setText, because the check that would notice the longer text has
        // not run yet.
        QVERIFY(!text.isOverflowing());
        d::settle();
        QVERIFY(text.isOverflowing());
        const int extent = text.maxScrollExtent();
        QVERIFY(extent > 0);
        const QImage first = d::picture(&text);
        clock.advance(vk::AutoScrollText::kSlideMs / 2);
        QVERIFY(text.animationValue() > 0.45 && text.animationValue() < 0.55);
        // Half the time gives about half the distance, with a tenth of it and one pixel to spare:
        // an extent of 200 accepts offsets from 79 to 121.
        QVERIFY(std::abs(text.scrollOffset() - extent / 2) <= extent / 10 + 1);
        QVERIFY(d::picture(&text) != first);

        // A full turn later it has snapped back and started again: constant speed, no reverse.
        clock.advance(vk::AutoScrollText::kSlideMs / 2 + 2 * vk::AutoScrollText::kTickMs);
        // In all, one slide and two ticks have passed, so the value has wrapped to just above 0. A
        // slide that ran back would still be near 1 here.
        QVERIFY(text.animationValue() < 0.1);
        QVERIFY(text.scrollOffset() < extent / 5 + 1);

        // Shrunk again: it stops at its start and stays there.
        text.setText(QStringLiteral("Latão"));
        d::settle();
        QVERIFY(!text.isOverflowing());
        QCOMPARE(text.scrollOffset(), 0);
        const QImage stopped = d::picture(&text);
        clock.advance(700);
        QCOMPARE(d::picture(&text), stopped);
    }

    void wideningTheBoxStopsTheSlide() {
        namespace d = auto_scroll_text_test_detail;
        vk::test::FakeClock clock;
        vk::AutoScrollText text(QStringLiteral("Cliente: Reciclagem Irmãos Conceição Ltda."), std::nullopt,
                                true);
        text.resize(80, 24);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        d::settle();
        QVERIFY(text.isOverflowing());
        QVERIFY(text.selectable());
        // The hint is the width the text asks for, so 20 pixels more leaves nothing to slide.
        text.resize(text.sizeHint().width() + 20, 24);
        d::settle();
        QVERIFY(!text.isOverflowing());
        QCOMPARE(text.scrollOffset(), 0);
    }

    void aBlankTextNeverSlides() {
        namespace d = auto_scroll_text_test_detail;
        vk::test::FakeClock clock;
        // Braces are needed: with round brackets the line would declare a function.
        vk::AutoScrollText text{QString()};
        text.resize(10, 20);
        text.show();
        d::settle();
        QVERIFY(!text.isOverflowing());
        QCOMPARE(text.maxScrollExtent(), 0);
    }
};

VK_TEST_CLASS(AutoScrollTextTest)
#include "test_auto_scroll_text.moc"
