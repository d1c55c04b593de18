/*
 * Runs one data-driven test over a choice box: each row gives a look or an application sheet, a
 * sheet for the box itself, and whether a line down its drop-down should be reported. The test
 * styles the application first, then builds a small window holding the box, waits until it is
 * exposed and hands it to linesDownDropDowns. The application's style is shared state, so a scope
 * object is set up before it is touched. Rows that expect a fault demand exactly one, naming the
 * box.
 */
#include "support/app_look.h"
#include "support/drop_down_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

// linesDownDropDowns reads a choice box's drop-down as it is drawn: Qt's old raised button at the
// end of a box a sheet fills (as the program's sheet drew it before it drew the drop-down itself),
// an edge a sheet draws there, and the program's own look in both themes with a filled field.
class DropDownChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void linesDownADropDownAreFound_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("appSheet");
        QTest::addColumn<QString>("ownSheet");
        QTest::addColumn<bool>("expected");
        const QString filled = QStringLiteral(
            "QComboBox { background: #dde1f5; color: #1b1b21; border: 1px solid "
            "#c4c6d0; border-radius: 8px; padding: 6px 10px; min-height: 22px; }");
        const QString filledDark = QStringLiteral(
            "QComboBox { background: #2b2f4a; color: #e4e1e9; border: 1px "
            "solid #46495e; border-radius: 8px; padding: 6px 10px; }");
        // The application's rule for fields as it was, with no drop-down of its own.
        const QString oldInputs = QStringLiteral(
            "QComboBox { background-color: transparent; border: 1px solid "
            "#74777f; border-radius: 4px; padding: 8px 12px; }");
        // The box's own sheet wins over the application's where both set a property, so here the
        // fill #dde1f5 replaces the transparent background and the 8px radius replaces 4px.
        // Neither sheet has a rule for the drop-down.
        QTest::newRow("a filled box under a sheet that draws no drop-down")
            << QString() << oldInputs << filled << true;
        QTest::newRow("a dark filled box under a sheet that draws no drop-down")
            << QString() << oldInputs << filledDark << true;
        // The order inside the rule matters: border: none clears all four sides and the later
        // border-left puts one back, leaving a single 1px edge.
        QTest::newRow("an edge drawn down the drop-down's left")
            << QString() << QString()
            << filled + QStringLiteral(
                            "QComboBox::drop-down { width: 20px; border: none; "
                            "border-left: 1px solid #44474f; }")
            << true;
        QTest::newRow("an outset drop-down") << QString() << QString()
                                             << filled + QStringLiteral(
                                                             "QComboBox::drop-down { width: 20px; "
                                                             "border: 2px outset #9094a0; }")
                                             << true;
        // Uses the same application sheet as the first two rows but no fill, so the fill alone
        // decides between a fault and none.
        QTest::newRow("a clear box under a sheet that draws no drop-down")
            << QString() << oldInputs << QString() << false;
        // The block's colour differs from the field's, yet that change of colour must not count as
        // a line.
        QTest::newRow("a drop-down filled as one block")
            << QString() << QString()
            << filled + QStringLiteral(
                            "QComboBox::drop-down { width: 24px; border: none; "
                            "background: #3f5aa8; border-top-right-radius: 8px; "
                            "border-bottom-right-radius: 8px; }")
            << false;
        QTest::newRow("the light look, a filled box")
            << QStringLiteral("light") << QString() << filled << false;
        QTest::newRow("the dark look, a filled box")
            << QStringLiteral("dark") << QString() << filledDark << false;
        QTest::newRow("the dark look, a plain box")
            << QStringLiteral("dark") << QString() << QString() << false;
    }
    void linesDownADropDownAreFound() {
        QFETCH(QString, look);
        QFETCH(QString, appSheet);
        QFETCH(QString, ownSheet);
        QFETCH(bool, expected);
        // Declared ahead of the window, so it is destroyed after it, also when a failed QVERIFY
        // returns early.
        test::ScopedAppLook restoreLook;
        // A row's appSheet is used only when it names no look; an empty one clears the
        // application's sheet.
        if (!look.isEmpty())
            test::applyLook(look);
        else
            qApp->setStyleSheet(appSheet);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* status = new QComboBox(&window);
        status->setObjectName(QStringLiteral("status"));
        status->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
        status->setStyleSheet(ownSheet);
        layout->addWidget(status);
        layout->addStretch(1);
        window.resize(320, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList faults = test::linesDownDropDowns(&window);

        // Exactly one fault is required, so reporting the same box twice fails as well. Only the
        // start of the text is compared, and the full list becomes the failure message.
        if (expected)
            QVERIFY2(faults.size() == 1 && faults.first().startsWith(QStringLiteral(
                                               "QComboBox#status: a line runs down its drop-down")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(DropDownChecksTest)
#include "test_drop_down_checks.moc"
