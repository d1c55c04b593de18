/*
 * Runs checkedButtonsThatLookUnchecked over a small window holding one row of buttons, built
 * differently for each data row. The row's kind decides the button class, the sheet, the grouping
 * and which button is checked; the test then compares the reported faults with the expectation.
 * Last, it checks that the buttons and their group are unchanged, since the checker has to draw
 * them in both states to compare them.
 */
#include "support/app_look.h"
#include "support/checked_look_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using namespace vk;

// checkedButtonsThatLookUnchecked draws each choice of a row both ways, whatever marks the chosen
// one (a sheet, the look's chips, the style's own sunken tool button), finds a row of one parent or
// of one group, and leaves the buttons as it found them.
class CheckedLookChecksTest : public QObject {
    Q_OBJECT

  private:
    // Each value is one way to build the row. It travels through the data table as an int and is
    // cast back in the test.
    enum class Row {
        plainChips,
        houseChips,
        ownSheet,
        toolButtons,
        loneHeader,
        groupApart,
        radios,
        noneChosen,
        arrowHeaders,
        markedByHand
    };

  private Q_SLOTS:
    void aChoiceDrawnAlikeBothWaysIsFound_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("expected");
        QTest::newRow("checkable buttons under a sheet with no chosen look")
            << static_cast<int>(Row::plainChips) << true;
        QTest::newRow("the look's chips") << static_cast<int>(Row::houseChips) << false;
        QTest::newRow("a sheet of their own marks the chosen one")
            << static_cast<int>(Row::ownSheet) << false;
        QTest::newRow("the style's tool buttons") << static_cast<int>(Row::toolButtons) << false;
        QTest::newRow("a lone checkable header") << static_cast<int>(Row::loneHeader) << false;
        QTest::newRow("one group, each in a frame of its own, no chosen look")
            << static_cast<int>(Row::groupApart) << true;
        QTest::newRow("radio buttons") << static_cast<int>(Row::radios) << false;
        QTest::newRow("headers none of which is open") << static_cast<int>(Row::noneChosen) << false;
        QTest::newRow("tool buttons with an arrow (headers)") << static_cast<int>(Row::arrowHeaders) << false;
        QTest::newRow("the chosen one filled by hand as it is chosen")
            << static_cast<int>(Row::markedByHand) << false;
    }
    void aChoiceDrawnAlikeBothWaysIsFound() {
        QFETCH(int, row);
        QFETCH(bool, expected);
        const auto kind = static_cast<Row>(row);
        // Created before the window and before the application's sheet changes, so it is destroyed
        // last, after the window is gone.
        test::ScopedAppLook restoreLook;
        if (kind == Row::houseChips)
            test::applyLook(QStringLiteral("light"));
        else
            qApp->setStyleSheet(
                QStringLiteral("QPushButton { background: #eceef4; border: none; "
                               "border-radius: 8px; padding: 4px 12px; }"));
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* group = new QButtonGroup(&window);
        QList<QAbstractButton*> buttons;
        const QStringList names{QStringLiteral("Todos"), QStringLiteral("Hoje"), QStringLiteral("Mês")};
        for (const QString& name : names) {
            // A single button has no other choice beside it, so it must not be reported even
            // though the sheet draws it alike both ways.
            if (kind == Row::loneHeader && !buttons.isEmpty()) break;
            QAbstractButton* b = nullptr;
            QWidget* parent = &window;
            // Each button gets a parent of its own, so only the button group still ties the three
            // together.
            if (kind == Row::groupApart) {
                auto* frame = new QFrame(&window);
                (new QHBoxLayout(frame))->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(frame);
                parent = frame;
            }
            if (kind == Row::toolButtons || kind == Row::arrowHeaders) {
                auto* tool = new QToolButton(parent);
                tool->setText(name);
                // Without auto-raise the style always draws the button's frame, so a checked one
                // can be told by its sunken look.
                tool->setAutoRaise(false);
                if (kind == Row::arrowHeaders) {
                    // The default style shows only the icon, so the text beside the arrow has to
                    // be asked for.
                    tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                    tool->setArrowType(Qt::RightArrow);
                }
                b = tool;
            } else if (kind == Row::radios) {
                b = new QRadioButton(name, parent);
            } else {
                b = new QPushButton(name, parent);
            }
            // The number is the count of buttons already made: chip0, chip1, chip2. The expected
            // message names chip1, which is "Hoje".
            b->setObjectName(QStringLiteral("chip") + QString::number(buttons.size()));
            b->setCheckable(true);
            // Set before the window is shown, because a style sheet reads such a property when the
            // widget is polished.
            if (kind == Row::houseChips) b->setProperty("vkChip", true);
            if (kind == Row::ownSheet)
                b->setStyleSheet(
                    QStringLiteral("QPushButton:checked { background: #3f5aa8; color: white; }"));
            if (kind == Row::groupApart)
                parent->layout()->addWidget(b);
            else
                layout->addWidget(b);
            group->addButton(b);
            buttons.append(b);
        }
        // Leaves the tool buttons to the plain style, whose sunken look is what this case is
        // about.
        if (kind == Row::toolButtons) qApp->setStyleSheet(QString());
        // A button group is exclusive by default. Headers open and close independently, so these
        // two kinds switch that off.
        if (kind == Row::noneChosen || kind == Row::arrowHeaders) group->setExclusive(false);
        // Checks the middle button, or the only one for the lone header. In the exclusive rows the
        // others stay unchecked.
        if (kind != Row::noneChosen) buttons.at(buttons.size() > 1 ? 1 : 0)->setChecked(true);
        // This sheet has no :checked rule, so the button looks the same in both states; the green
        // that sets it apart from its neighbours must be enough to keep it from being reported.
        if (kind == Row::markedByHand)
            buttons.at(1)->setStyleSheet(
                QStringLiteral("QPushButton { background: #2e7d32; color: white; }"));
        window.resize(360, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Attached after the setup has checked its button, so it counts only what the checker
        // causes.
        QSignalSpy toggled(group, &QButtonGroup::buttonToggled);

        const QStringList faults = test::checkedButtonsThatLookUnchecked(&window);

        // Both faulty kinds give one fault per button, three in all, not one per row; the text of
        // the middle one is checked in detail.
        if (expected)
            QVERIFY2(faults.size() == 3 &&
                         faults.join(QLatin1Char('\n'))
                             .contains(QStringLiteral("QPushButton#chip1 \"Hoje\": drawn the same "
                                                      "chosen and not chosen, one of 3 choices")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Everything as it was: the choice, the group's rule, and no signal sent.
        QCOMPARE(buttons.at(buttons.size() > 1 ? 1 : 0)->isChecked(), kind != Row::noneChosen);
        // Exclusivity is a likely thing for a checker to lift, since an exclusive group does not
        // let its checked button simply be unchecked.
        QCOMPARE(group->exclusive(), kind != Row::noneChosen && kind != Row::arrowHeaders);
        QCOMPARE(toggled.count(), 0);
    }
};

VK_TEST_CLASS(CheckedLookChecksTest)
#include "test_checked_look_checks.moc"
