/*
 * Tests doubleFocusFrames on controls built one at a time under a chosen style sheet, then on the
 * house look's own tab bar, button and check box in light and dark. The controls are placed in a
 * window that is shown, exposed and made active before the check runs, since a widget has the
 * focus only inside an active window. The first test also parks the focus on a separate field,
 * which lets it confirm afterwards that the check put the focus back.
 */
#include "support/app_look.h"
#include "support/focus_frame_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_focus_frame_checks_detail {

// A control that paints itself: with the focus, a ring of its own when asked, and the style's
// focus frame as many times as asked, each a little further in.
class PaintedControl : public QWidget {
  public:
    // A plain QWidget takes no focus and has no size hint, so both must be set here for the
    // control to be focusable and visible.
    PaintedControl(bool ownRing, int frames) : m_ownRing(ownRing), m_frames(frames) {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(120, 40);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Without the focus only the white ground is painted, so whatever else appears is a sign
        // of the focus.
        if (!hasFocus()) return;
        if (m_ownRing) {
            painter.setPen(QPen(Qt::black, 2));
            // The rectangle is drawn in by 1 because a pen 2 wide is centred on its line; this
            // keeps the ring inside the widget. It covers the outer 2 pixels, clear of the first
            // frame, which starts at 4.
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
        for (int i = 0; i < m_frames; ++i) {
            QStyleOptionFocusRect frame;
            // initFrom also sets the option's rect to the whole widget, so the inset rect has to
            // be assigned after it.
            frame.initFrom(this);
            // In a control of 120 by 40, the first frame is inset by 4 and measures 112 by 32; the
            // second is inset by 8 and measures 104 by 24, so the two never overlap.
            frame.rect = rect().adjusted(4 + 4 * i, 4 + 4 * i, -4 - 4 * i, -4 - 4 * i);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }

  private:
    bool m_ownRing;
    int m_frames;
};

}  // namespace test_focus_frame_checks_detail

// doubleFocusFrames sees the style's own focus frame however a control's painting asks for it (a
// button's or a check box's label, a tab bar's tab, a widget's own paintEvent) and refuses it
// beside a ring the control draws itself, or a second one; a frame that is the control's only sign
// of the focus passes.
class FocusFrameChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void secondFramesAreFound_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");  // a part of the fault, empty for none
        // Border and padding add up to 7px in both states, 1 + 6 without the focus and 2 + 5 with
        // it, so gaining the ring does not move the contents.
        const QString ring = QStringLiteral(
            "QPushButton, QCheckBox { border: 1px solid #888888; padding: 6px; background: white; }"
            "QPushButton:focus, QCheckBox:focus { border: 2px solid black; padding: 5px; }");
        // Keeps the tab's size steady in the same way: 0 + 8 becomes 2 + 6 vertically, and 0 + 16
        // becomes 2 + 14 horizontally.
        const QString tabRing = QStringLiteral(
            "QTabBar::tab { border: none; padding: 8px 16px; }"
            "QTabBar::tab:focus { border: 2px solid black; padding: 6px 14px; }");
        // Added to a ring sheet, this takes away the style's frame and leaves the ring, so each
        // "alone" row differs from the row before it by this rule only.
        const QString noOutline = QStringLiteral("* { outline: none; }");
        const QString beside =
            QStringLiteral("the style's focus frame is drawn beside the control's own ring");
        QTest::newRow("a button's ring and the style's frame")
            << "button" << ring << QStringLiteral("QPushButton#salvar \"Salvar\": ") + beside;
        QTest::newRow("a button's ring alone") << "button" << ring + noOutline << QString();
        QTest::newRow("a check box's ring and the style's frame")
            << "check" << ring << QStringLiteral("QCheckBox#lembrar \"Lembrar\": ") + beside;
        QTest::newRow("a check box's ring alone") << "check" << ring + noOutline << QString();
        // The fault is expected to name "Caixa" because the first tab added to a QTabBar becomes
        // its current one.
        QTest::newRow("a tab's ring and the style's frame")
            << "tabs" << tabRing << QStringLiteral("QTabBar#abas \"Caixa\": ") + beside;
        QTest::newRow("a tab's ring alone") << "tabs" << tabRing + noOutline << QString();
        // PaintedControl has no Q_OBJECT, so its class name reads as QWidget in the fault.
        QTest::newRow("a painted ring and the style's frame")
            << "painted ring" << QString() << QStringLiteral("QWidget#desenhado: ") + beside;
        QTest::newRow("the style's frame alone") << "painted frame" << QString() << QString();
        QTest::newRow("two of the style's frames")
            << "painted two frames" << QString() << QStringLiteral("QWidget#desenhado: 2 focus frames");
        // The ring sheet's selectors name only buttons and check boxes, so it leaves this line
        // edit as it was.
        QTest::newRow("a field") << "field" << ring << QString();
    }
    void secondFramesAreFound() {
        namespace d = test_focus_frame_checks_detail;
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        first->setObjectName(QStringLiteral("primeiro"));
        layout->addWidget(first);
        QWidget* control = nullptr;
        if (kind == QLatin1String("button")) {
            control = new QPushButton(QStringLiteral("Salvar"));
            control->setObjectName(QStringLiteral("salvar"));
        } else if (kind == QLatin1String("check")) {
            control = new QCheckBox(QStringLiteral("Lembrar"));
            control->setObjectName(QStringLiteral("lembrar"));
        } else if (kind == QLatin1String("tabs")) {
            auto* tabs = new QTabBar;
            tabs->addTab(QStringLiteral("Caixa"));
            tabs->addTab(QStringLiteral("Movimentações"));
            tabs->setObjectName(QStringLiteral("abas"));
            control = tabs;
        } else if (kind == QLatin1String("field")) {
            control = new QLineEdit(QStringLiteral("12,5"));
            control->setObjectName(QStringLiteral("peso"));
        } else {
            // Reached by the three painted kinds: "painted ring" gives a ring and one frame,
            // "painted frame" one frame alone, and "painted two frames" two frames with no ring.
            control = new d::PaintedControl(kind == QLatin1String("painted ring"),
                                            kind == QLatin1String("painted two frames") ? 2 : 1);
            control->setObjectName(QStringLiteral("desenhado"));
        }
        control->setStyleSheet(sheet);
        layout->addWidget(control);
        window.resize(320, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Gives the focus a known holder before the check moves it about; the last comparison
        // relies on this.
        first->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(first->hasFocus());

        const QStringList faults = test::doubleFocusFrames(&window);

        if (expected.isEmpty())
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.size() == 1 && faults.first().startsWith(expected),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        // The check gives the focus back where it found it.
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // The house look draws one ring on a focused tab bar's current tab, button or check box, and
    // no frame of the style's inside it, in either look.
    void houseControlsDrawOneRing_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void houseControlsDrawOneRing() {
        QFETCH(QString, look);
        test::ScopedAppLook restore;
        test::applyLook(look);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tabs = new QTabBar;
        tabs->setExpanding(true);
        tabs->setDrawBase(true);
        tabs->addTab(QStringLiteral("Caixa"));
        tabs->addTab(QStringLiteral("Movimentações"));
        layout->addWidget(tabs);
        auto* button = new QPushButton(QStringLiteral("Abrir Caixa"));
        // Set before the window is shown, because a style sheet rule that selects on a dynamic
        // property is not applied again by itself when the property changes later.
        button->setProperty("vkButton", QStringLiteral("filled"));
        layout->addWidget(button);
        layout->addWidget(new QCheckBox(QStringLiteral("Lembrar usuário")));
        window.resize(420, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // No control is given the focus here first, since the check moves it to the controls
        // itself.
        const QStringList faults = test::doubleFocusFrames(&window);

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(FocusFrameChecksTest)
#include "test_focus_frame_checks.moc"
