#include "presentation/widgets/wheel_focus_guard.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

// A long form in a scroll area, the time clock's way: the wheel over a combo or spin box that
// has no focus scrolls the page and leaves the value; once it has the focus it turns the value.
class WheelFocusGuardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QScrollArea> m_area;
    QComboBox* m_combo = nullptr;
    QSpinBox* m_spin = nullptr;
    QWidget* m_first = nullptr;

    // One notch down over the widget's centre, as the window system delivers it.
    static void wheelDown(QWidget* target) {
        QVERIFY(target->window()->windowHandle());
        test::spontaneousWheel(target, -120);
    }

  private Q_SLOTS:
    void initTestCase() { WheelFocusGuard::installOnApplication(); }

    void init() {
        m_area = std::make_unique<QScrollArea>();
        m_area->setWidgetResizable(true);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        m_first = new QSpinBox(form);  // takes the focus first, as a form's first field does
        column->addWidget(m_first);
        column->addSpacing(600);
        m_combo = new QComboBox(form);
        m_combo->addItems({QStringLiteral("Somente facial"), QStringLiteral("Somente senha (teclado)"),
                           QStringLiteral("Facial ou senha")});
        column->addWidget(m_combo);
        m_spin = new QSpinBox(form);
        m_spin->setRange(0, 100);
        m_spin->setValue(10);
        column->addWidget(m_spin);
        column->addSpacing(900);
        m_area->setWidget(form);
        m_area->resize(400, 300);
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        m_first->setFocus(Qt::OtherFocusReason);
        m_area->ensureWidgetVisible(m_combo);
        QVERIFY(m_area->verticalScrollBar()->value() > 0);
    }
    void cleanup() { m_area.reset(); }

    void theWheelOverAnUnfocusedBoxScrollsThePage_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("combo box") << QStringLiteral("combo");
        QTest::newRow("spin box") << QStringLiteral("spin");
    }
    void theWheelOverAnUnfocusedBoxScrollsThePage() {
        QFETCH(QString, box);
        QWidget* target = box == QLatin1String("combo") ? static_cast<QWidget*>(m_combo) : m_spin;
        QScrollBar* bar = m_area->verticalScrollBar();
        const int before = bar->value();
        wheelDown(target);
        QVERIFY2(bar->value() > before, "the page did not scroll");
        QCOMPARE(m_combo->currentIndex(), 0);
        QCOMPARE(m_spin->value(), 10);
        QVERIFY(m_first->hasFocus());
    }

    void aFocusedBoxTakesTheWheel() {
        m_combo->setFocus(Qt::TabFocusReason);
        QVERIFY(m_combo->hasFocus());
        wheelDown(m_combo);
        QCOMPARE(m_combo->currentIndex(), 1);

        m_spin->setFocus(Qt::TabFocusReason);
        wheelDown(m_spin);
        QCOMPARE(m_spin->value(), 9);
    }

    // Outside a scrolling page the boxes keep the platform's wheel.
    void aBoxOutsideAScrollAreaKeepsTheWheel() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Um"), QStringLiteral("Dois")});
        column->addWidget(combo);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        wheelDown(combo);
        QCOMPARE(combo->currentIndex(), 1);
    }
};

VK_TEST_CLASS(WheelFocusGuardTest)
#include "test_wheel_focus_guard.moc"
