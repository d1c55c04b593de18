/*
 * Builds a small window for each row of a table, with one button inside one frame, and asks
 * test::buttonsShortOfTheirBox what it finds there. A row sets the look of frame and button, the
 * side margin between them and whether a title stands above the button. The window is shown before
 * the check runs, and the slot then wants either one fault naming both button and frame, or none.
 */
#include "support/framed_button_checks.h"
#include "support/test_registry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

// buttonsShortOfTheirBox reads both boxes from the window as drawn: the frame behind a button by
// its shape, its sheet's edge or its fill, the button's own box by its fill or its edge.
class FramedButtonChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aButtonJustInsideABoxIsFound_data() {
        QTest::addColumn<QString>("frameSheet");
        QTest::addColumn<bool>("styledPanel");
        QTest::addColumn<QString>("buttonSheet");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<bool>("expected");
        // The three looks give the button a box by fill alone, by edge alone or by neither, so a
        // row tells which of these the check had to go by.
        const QString filled = QStringLiteral(
            "QPushButton { background: #eceef4; border: none; "
            "border-radius: 12px; padding: 4px; }");
        const QString outlined = QStringLiteral(
            "QPushButton { background: transparent; border: 1px solid "
            "#8a8d99; border-radius: 12px; padding: 4px; }");
        const QString clear =
            QStringLiteral("QPushButton { background: transparent; border: none; padding: 4px; }");
        // The id matters: a frame's sheet also reaches its children, and QLabel derives from
        // QFrame, so a bare QFrame rule would draw a border round the title too.
        const QString edged = QStringLiteral("QFrame#dia { border: 1px solid #8a8d99; }");
        const QString card = QStringLiteral("QFrame#dia { background: #eceef4; border-radius: 12px; }");
        QTest::newRow("a filled button in a frame's shape")
            << QString() << true << filled << 10 << false << true;
        QTest::newRow("an outlined button in a sheet's edge")
            << edged << false << outlined << 10 << false << true;
        QTest::newRow("an outlined button on a card's fill")
            << card << false << outlined << 6 << false << true;
        // Two pixels in, but with neither fill nor edge the button has no drawn box that could
        // stop short.
        QTest::newRow("a clear button across a card") << card << false << clear << 2 << false << false;
        // With no side margin the button spans the card's full width, and both have the same fill,
        // so no strip shows beside it.
        QTest::newRow("a filled button as wide as its card")
            << card << false << filled << 0 << false << false;
        QTest::newRow("a button with room around it") << edged << false << filled << 60 << false << false;
        QTest::newRow("a card's action under its title") << edged << false << filled << 10 << true << false;
        QTest::newRow("a button on no box") << QString() << false << filled << 10 << false << false;
    }
    void aButtonJustInsideABoxIsFound() {
        QFETCH(QString, frameSheet);
        QFETCH(bool, styledPanel);
        QFETCH(QString, buttonSheet);
        QFETCH(int, margin);
        QFETCH(bool, withTitle);
        QFETCH(bool, expected);
        QWidget window;
        window.setObjectName(QStringLiteral("janela"));
        window.setAttribute(Qt::WA_StyledBackground, true);
        window.setStyleSheet(QStringLiteral("#janela { background: #fbfbff; }"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        auto* frame = new QFrame(&window);
        frame->setObjectName(QStringLiteral("dia"));
        if (styledPanel) frame->setFrameShape(QFrame::StyledPanel);
        if (!frameSheet.isEmpty()) frame->setStyleSheet(frameSheet);
        auto* inside = new QVBoxLayout(frame);
        // Only the sides follow the row. With a margin of 10, the 420 px window less the column's
        // 20 on either side leaves a frame 380 wide and a button about 360.
        inside->setContentsMargins(margin, 6, margin, 6);
        if (withTitle) inside->addWidget(new QLabel(QStringLiteral("Segunda-feira, escala da manhã"), frame));
        auto* button = new QPushButton(QStringLiteral("Segunda\n08:00 | 12:00-13:00 | 18:00"), frame);
        button->setObjectName(QStringLiteral("cabecalho"));
        button->setStyleSheet(buttonSheet);
        inside->addWidget(button);
        column->addWidget(frame);
        column->addStretch(1);
        window.resize(420, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList faults = test::buttonsShortOfTheirBox(&window);

        // The size is compared first, so first() isn't called on an empty list. The fault quotes
        // just the first line of the button's text, hence "Segunda" without the hours.
        if (expected)
            QVERIFY2(
                faults.size() == 1 &&
                    faults.first().startsWith(QStringLiteral("QPushButton#cabecalho \"Segunda\" stops ")) &&
                    faults.first().contains(QStringLiteral("QFrame#dia drawn behind it")),
                qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(FramedButtonChecksTest)
#include "test_framed_button_checks.moc"
