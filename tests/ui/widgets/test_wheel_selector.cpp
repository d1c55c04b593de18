#include "presentation/widgets/wheel_selector.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace vk;

namespace wheel_selector_test_detail {

// Short labels: every slot takes the 72 px minimum, so one option is 72 px of drag.
const QStringList kShort{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
constexpr double kSlot = 72.0;

void sendWheel(QWidget* w, int angleY, int angleX = 0) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(angleX, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

}  // namespace wheel_selector_test_detail

class WheelSelectorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_host;
    WheelSelector* m_wheel = nullptr;
    QList<int> m_changes;

    void build(const QStringList& items, int selected, int width = 400) {
        m_changes.clear();
        m_host = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(m_host.get());
        row->setContentsMargins(0, 0, 0, 0);
        m_wheel = new WheelSelector(items, selected, [this](int i) { m_changes.append(i); });
        row->addWidget(m_wheel);
        m_host->resize(width, 52);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    // A drag of dx pixels in steps of at most 6 px, 10 ms apart, the pointer still pressed.
    void dragBy(int dx) {
        const QPoint start(m_wheel->width() / 2, m_wheel->height() / 2);
        QTest::mousePress(m_wheel, Qt::LeftButton, Qt::NoModifier, start);
        int moved = 0;
        while (moved != dx) {
            const int step = std::clamp(dx - moved, -6, 6);
            moved += step;
            m_clock->advance(10);
            QTest::mouseMove(m_wheel, start + QPoint(moved, 0));
        }
    }
    void release(int dx) {
        const QPoint start(m_wheel->width() / 2, m_wheel->height() / 2);
        QTest::mouseRelease(m_wheel, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
    }

  private Q_SLOTS:
    void init() { m_clock = std::make_unique<test::FakeClock>(); }
    void cleanup() {
        m_host.reset();
        m_clock.reset();
    }

    void slotsAndSizes() {
        namespace d = wheel_selector_test_detail;
        build({QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")}, 0);
        QCOMPARE(m_wheel->height(), 52);
        QCOMPARE(m_wheel->slotWidths().size(), std::size_t(3));
        for (double w : m_wheel->slotWidths()) QVERIFY(w >= 72.0);
        QVERIFY(m_wheel->slotWidths()[0] > 72.0);  // "Visualizar" is wider than the minimum
        QCOMPARE(m_wheel->totalTrackWidth(),
                 m_wheel->slotWidths()[0] + m_wheel->slotWidths()[1] + m_wheel->slotWidths()[2]);
        QCOMPARE(m_wheel->slotCenter(1), m_wheel->slotWidths()[0] + m_wheel->slotWidths()[1] / 2);
        // At rest the chosen option's box is centred in the drum.
        QCOMPARE(m_wheel->optionRect(0).center().x(), m_wheel->width() / 2.0);
        // With no width from the layout the drum asks for 320 px.
        QCOMPARE(m_wheel->sizeHint(), QSize(320, 52));
        WheelSelector loose(d::kShort, 0, {});
        QCOMPARE(loose.sizeHint().width(), WheelSelector::kDefaultWidth);
        for (double w : loose.slotWidths()) QCOMPARE(w, d::kSlot);
        test::grabToPng(m_host.get(), QStringLiteral("wheel_selector_rest"));
    }

    // The receipt's drum in a dialog 480 px wide cut "Nenhum" at its end while "Visualizar" was
    // chosen: wherever the drum rests, every option it draws is whole inside its ends.
    void everyOptionWholeWhereverItRests_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rest");
        for (const int width : {320, 480, 900})
            for (const int rest : {0, 1, 2})
                QTest::addRow("%d px, resting on %d", width, rest) << width << rest;
    }
    void everyOptionWholeWhereverItRests() {
        QFETCH(int, width);
        QFETCH(int, rest);
        build({QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")}, rest,
              width);
        QCOMPARE(m_wheel->width(), width);
        int drawn = 0;
        for (int i = 0; i < 3; ++i) {
            const QRectF text = m_wheel->optionTextRect(i);
            if (text.isEmpty()) continue;
            ++drawn;
            QVERIFY2(text.left() >= 8 - 0.01 && text.right() <= width - 8 + 0.01,
                     qPrintable(QStringLiteral("option %1 drawn from %2 to %3")
                                    .arg(i)
                                    .arg(text.left())
                                    .arg(text.right())));
        }
        QCOMPARE(drawn, 3);
        // The chosen option stays in the middle, and a drum wide enough keeps the slots' spacing.
        QCOMPARE(m_wheel->optionRect(rest).center().x(), width / 2.0);
        if (width == 900) {
            QCOMPARE(m_wheel->squeeze(), 1.0);
            QCOMPARE(m_wheel->optionRect(1).center().x() - m_wheel->optionRect(0).center().x(),
                     m_wheel->slotCenter(1) - m_wheel->slotCenter(0));
        } else if (width == 480 && rest == 0) {
            test::grabToPng(m_host.get(), QStringLiteral("wheel_selector_480_first"));
        }
    }

    void durations_data() {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("ms");
        QTest::newRow("0.49") << 0.49 << 150;
        QTest::newRow("1.05") << 1.05 << 150;
        QTest::newRow("1.06") << 1.06 << 250;
        QTest::newRow("2.05") << 2.05 << 250;
        QTest::newRow("2.35") << 2.35 << 278;
        QTest::newRow("4") << 4.0 << 410;
        QTest::newRow("9") << 9.0 << 420;
        QTest::newRow("negative") << -2.35 << 278;
    }
    void durations() {
        QFETCH(double, distance);
        QFETCH(int, ms);
        QCOMPARE(WheelSelector::durationForDistance(distance), ms);
    }

    void flingProjectionTravelsAboutPoint39PerOptionPerSecond() {
        const double travelled = WheelSelector::flingProjection(0.0, 10.0);
        const double expected = 10.0 * (std::pow(0.12, 0.848) - 1.0) / std::log(0.12);
        QVERIFY(std::abs(travelled - expected) < 1e-9);
        QVERIFY(std::abs(travelled - 3.936) < 0.01);
        QCOMPARE(WheelSelector::flingProjection(1.5, 0.0), 1.5);
    }

    // A drag (slow release, or a release at a given speed) ends on an option after the
    // duration its distance gives, and the owner hears of it once when the option changed.
    void settles_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dragPx");
        QTest::addColumn<double>("releaseVx");  // NaN: the pointer stops, then is released
        QTest::addColumn<double>("releasePosition");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("ms");
        const double slow = std::nan("");
        QTest::newRow("slow at 1.49") << 1 << -35 << slow << 1.0 + 35 / 72.0 << 1 << 150;
        QTest::newRow("slow at 1.51") << 1 << -37 << slow << 1.0 + 37 / 72.0 << 2 << 150;
        QTest::newRow("beyond the last springs back") << 2 << -90 << slow << 2.35 << 2 << 150;
        QTest::newRow("before the first springs back") << 0 << 60 << slow << -0.35 << 0 << 150;
        QTest::newRow("119 px/s snaps") << 1 << -22 << -119.0 << 1.0 + 22 / 72.0 << 1 << 150;
        QTest::newRow("121 px/s flings") << 1 << -22 << -121.0 << 1.0 + 22 / 72.0 << 2 << 150;
        QTest::newRow("fling from the overshoot to the third") << 0 << 60 << -432.0 << -0.35 << 2 << 278;
    }
    void settles() {
        namespace d = wheel_selector_test_detail;
        QFETCH(int, start);
        QFETCH(int, dragPx);
        QFETCH(double, releaseVx);
        QFETCH(double, releasePosition);
        QFETCH(int, option);
        QFETCH(int, ms);
        build(d::kShort, start);
        dragBy(dragPx);
        QVERIFY(m_wheel->isDragging());
        QVERIFY(std::abs(m_wheel->position() - releasePosition) < 1e-9);
        if (std::isnan(releaseVx)) {
            m_clock->advance(60);
            release(dragPx);
        } else {
            m_wheel->handleDragEnd(releaseVx);
            release(dragPx);  // the drag already ended: the release is no tap
        }
        QVERIFY(!m_wheel->isDragging());
        QVERIFY(m_wheel->isMoving());
        QCOMPARE(*m_wheel->moveTarget(), option);
        QCOMPARE(*m_wheel->moveDurationMs(), ms);
        m_clock->advance(ms - 1);
        QVERIFY(m_wheel->isMoving());
        QVERIFY(m_changes.isEmpty());
        m_clock->advance(1);
        QVERIFY(!m_wheel->isMoving());
        QCOMPARE(m_wheel->position(), double(option));
        QCOMPARE(m_wheel->lastReportedIndex(), option);
        QCOMPARE(m_changes, option == start ? QList<int>() : QList<int>{option});
        // The settle flash lasts 90 ms.
        QCOMPARE(m_wheel->pulse(), 1.0);
        m_clock->advance(WheelSelector::kPulseMs);
        QCOMPARE(m_wheel->pulse(), 0.0);
    }

    // The speed the drum reads off real pointer movement decides between snap and fling.
    // The lens takes the size of the centred option's slot, and the texts their styles, over
    // 120 ms after the option changes.
    void lensAndStylesFollowOver120ms() {
        build({QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")}, 0);
        const double first = m_wheel->slotWidths()[0] + 8;
        const double second = m_wheel->slotWidths()[1] + 8;
        QCOMPARE(m_wheel->lensSize(), QSizeF(first, 44));
        QCOMPARE(m_wheel->selectedStyle(0), 1.0);
        QCOMPARE(m_wheel->selectedStyle(1), 0.0);
        m_wheel->handleTapOnIndex(1);
        m_clock->advance(150);
        // Settled: the flash makes the lens 6 px wider and 4 px taller, easing there.
        const QSizeF settling = m_wheel->lensSize();
        QVERIFY(settling.width() < second + 6);
        QCOMPARE(m_wheel->selectedStyle(1) > 0.0, true);
        m_clock->advance(WheelSelector::kPulseMs - 1);
        QVERIFY(m_wheel->lensSize().height() > 44);
        m_clock->advance(1 + WheelSelector::kLookMs);
        QCOMPARE(m_wheel->lensSize(), QSizeF(second, 44));
        QCOMPARE(m_wheel->selectedStyle(1), 1.0);
        QCOMPARE(m_wheel->selectedStyle(0), 0.0);
    }

    void releaseSpeedFromThePointer_data() {
        QTest::addColumn<int>("pxPer100ms");
        QTest::addColumn<int>("option");
        QTest::newRow("110 px/s") << 11 << 1;
        QTest::newRow("300 px/s") << 30 << 2;
    }
    void releaseSpeedFromThePointer() {
        namespace d = wheel_selector_test_detail;
        QFETCH(int, pxPer100ms);
        QFETCH(int, option);
        build(d::kShort, 1);
        const QPoint start(m_wheel->width() / 2, 26);
        QTest::mousePress(m_wheel, Qt::LeftButton, Qt::NoModifier, start);
        m_clock->advance(100);
        QTest::mouseMove(m_wheel, start + QPoint(-pxPer100ms, 0));
        m_clock->advance(100);
        QTest::mouseMove(m_wheel, start + QPoint(-2 * pxPer100ms, 0));
        QTest::mouseRelease(m_wheel, Qt::LeftButton, Qt::NoModifier, start + QPoint(-2 * pxPer100ms, 0));
        QVERIFY(m_wheel->isMoving());
        QCOMPARE(*m_wheel->moveTarget(), option);
        m_clock->advance(500);
        QCOMPARE(m_wheel->position(), double(option));
    }

    void tapsAndWheel() {
        namespace d = wheel_selector_test_detail;
        build(d::kShort, 0);
        // Tapping the centred option at rest does nothing.
        QTest::mouseClick(m_wheel, Qt::LeftButton, Qt::NoModifier, QPoint(m_wheel->width() / 2, 26));
        QVERIFY(!m_wheel->isMoving());
        // Tapping the option to the right brings it to the centre.
        const QPoint right = m_wheel->optionRect(1).center().toPoint();
        QTest::mouseClick(m_wheel, Qt::LeftButton, Qt::NoModifier, right);
        QVERIFY(m_wheel->isMoving());
        m_clock->advance(20);
        // Tapping the option still centred while the move runs goes back to it.
        m_wheel->handleTapOnIndex(0);
        QCOMPARE(*m_wheel->moveTarget(), 0);
        m_clock->advance(400);
        QCOMPARE(m_wheel->position(), 0.0);
        QVERIFY(m_changes.isEmpty());

        // One notch towards the user moves one option, the other way back.
        d::sendWheel(m_wheel, -120);
        QCOMPARE(*m_wheel->moveTarget(), 1);
        m_clock->advance(200);
        d::sendWheel(m_wheel, -120);
        m_clock->advance(200);
        QCOMPARE(m_wheel->position(), 2.0);
        QCOMPARE(m_changes, (QList<int>{1, 2}));
        // At the last option scrolling on does nothing; a tiny delta is ignored.
        d::sendWheel(m_wheel, -120);
        QVERIFY(!m_wheel->isMoving());
        d::sendWheel(m_wheel, 0, 0);
        QVERIFY(!m_wheel->isMoving());
        d::sendWheel(m_wheel, 120);
        QCOMPARE(*m_wheel->moveTarget(), 1);
        m_clock->advance(200);
        QCOMPARE(m_changes, (QList<int>{1, 2, 1}));
        test::grabToPng(m_host.get(), QStringLiteral("wheel_selector_moved"));
    }

    // The drum is a keyboard control: Tab reaches it, the arrows step it (from where a running
    // move is going), Enter settles it at once and goes on to the dialog.
    void keys() {
        namespace d = wheel_selector_test_detail;
        build(d::kShort, 0);
        QVERIFY(m_wheel->focusPolicy() & Qt::TabFocus);
        m_wheel->setFocus(Qt::TabFocusReason);
        QVERIFY(m_wheel->hasFocus());
        QTest::keyClick(m_wheel, Qt::Key_Left);
        QVERIFY(!m_wheel->isMoving());
        QTest::keyClick(m_wheel, Qt::Key_Right);
        QTest::keyClick(m_wheel, Qt::Key_Right);
        QCOMPARE(*m_wheel->moveTarget(), 2);
        m_clock->advance(400);
        QCOMPARE(m_changes, QList<int>{2});
        QTest::keyClick(m_wheel, Qt::Key_Right);
        QVERIFY(!m_wheel->isMoving());
        QTest::keyClick(m_wheel, Qt::Key_Home);
        QCOMPARE(*m_wheel->moveTarget(), 0);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(m_wheel, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!m_wheel->isMoving());
        QCOMPARE(m_changes, (QList<int>{2, 0}));
        test::grabToPng(m_host.get(), QStringLiteral("wheel_selector_focused"));
    }

    // A screen reader hears the drum as a choice box under its name, its value the option at
    // rest, and hears the value change when the arrows settle it on another.
    void aScreenReaderHearsAChoiceBoxAndItsValue() {
        namespace d = wheel_selector_test_detail;
        build(d::kShort, 1);
        m_wheel->setAccessibleName(QStringLiteral("Comprovante"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_wheel);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Comprovante"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("B"));
        m_wheel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_wheel, Qt::Key_Right);
        m_clock->advance(400);
        QCOMPARE(m_changes, QList<int>{2});
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("C"));
    }

    void hoverFollowsThePointerAfterTheEvent() {
        namespace d = wheel_selector_test_detail;
        build(d::kShort, 0);
        const QPointF inside(10, 10);
        QEnterEvent enter(inside, inside, m_wheel->mapToGlobal(inside));
        QApplication::sendEvent(m_wheel, &enter);
        QVERIFY(!m_wheel->isHovering());  // applied after the current event
        QCoreApplication::processEvents();
        QVERIFY(m_wheel->isHovering());
        QCOMPARE(m_wheel->cursor().shape(), Qt::OpenHandCursor);
        dragBy(-20);
        QCOMPARE(m_wheel->cursor().shape(), Qt::ClosedHandCursor);
        m_clock->advance(60);
        release(-20);
        QCOMPARE(m_wheel->cursor().shape(), Qt::OpenHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_wheel, &leave);
        QCoreApplication::processEvents();
        QVERIFY(!m_wheel->isHovering());
    }

    void ownerMovesTheDrum() {
        namespace d = wheel_selector_test_detail;
        build(d::kShort, 0);
        m_wheel->setSelectedIndex(2);
        QCOMPARE(*m_wheel->moveDurationMs(), 250);
        m_clock->advance(250);
        QCOMPARE(m_wheel->position(), 2.0);
        // The owner's move also ends with the callback for the new option.
        QCOMPARE(m_changes, QList<int>{2});
        // Not while the user drags.
        dragBy(10);
        m_wheel->setSelectedIndex(0);
        QVERIFY(!m_wheel->isMoving());
        QVERIFY(m_wheel->isDragging());
        m_clock->advance(60);
        release(10);
        m_clock->advance(200);
        QCOMPARE(m_wheel->position(), 2.0);

        // Disabled: no drag, no scroll.
        m_wheel->setEnabled(false);
        d::sendWheel(m_wheel, 120);
        QVERIFY(!m_wheel->isMoving());
        dragBy(-40);
        QVERIFY(!m_wheel->isDragging());
        release(-40);
        QCOMPARE(m_wheel->position(), 2.0);
    }
};

VK_TEST_CLASS(WheelSelectorTest)
#include "test_wheel_selector.moc"
