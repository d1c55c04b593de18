/*
 * Puts one frameless scroll area inside a tinted window and asks test::scrollBodiesOfAnotherColour
 * whether its body differs from that tint. A data row's flags choose what paints the body and
 * whether the area is marked; the test slot applies them, shows the window and checks the fault
 * list. The application palette is shared state: it is swapped while a row runs and put back by a
 * scope guard, even when a QVERIFY returns early.
 */
#include "support/scroll_fill_checks.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

// scrollBodiesOfAnotherColour compares the colour a frameless scroll area's body shows with the
// colour around it, however the body came by it (the content's own fill, the view's), and lets an
// area marked as filled on purpose be.
class ScrollFillChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void bodiesOfAnotherColourAreFound_data() {
        QTest::addColumn<bool>("contentFills");
        QTest::addColumn<bool>("viewFills");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("expected");
        QTest::newRow("the content fills itself with the window's colour") << true << false << false << true;
        QTest::newRow("the view fills itself") << false << true << false << true;
        QTest::newRow("a body as clear as the card around it") << false << false << false << false;
        QTest::newRow("a body filled on purpose") << true << false << true << false;
    }
    void bodiesOfAnotherColourAreFound() {
        QFETCH(bool, contentFills);
        QFETCH(bool, viewFills);
        QFETCH(bool, marked);
        QFETCH(bool, expected);
        QWidget window;
        window.setObjectName(QStringLiteral("cartao"));
        window.setAttribute(Qt::WA_StyledBackground, true);
        // The id selector keeps the fill on the window itself; a bare declaration would cascade to
        // the scroll area and its content as well.
        window.setStyleSheet(QStringLiteral("#cartao { background: #1c1f3f; }"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        auto* area = new QScrollArea;
        area->setObjectName(QStringLiteral("formScroll"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(new QLabel(QStringLiteral("Material")));
        area->setWidget(content);
        // The window's colour, as the program's look gives it to every widget.
        QPalette dark = QApplication::palette();
        // Window and Base get the same colour, so the expected #101116 (0x10, 0x11, 0x16) holds
        // whichever of the two roles paints the fill.
        dark.setColor(QPalette::Window, QColor(0x10, 0x11, 0x16));
        dark.setColor(QPalette::Base, QColor(0x10, 0x11, 0x16));
        const QPalette before = QApplication::palette();
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        content->setPalette(dark);
        area->setPalette(dark);
        area->viewport()->setPalette(dark);
        // Has to come after setWidget, which turns the content's autoFillBackground on: set
        // earlier, the rows with contentFills false would still show a filled body.
        content->setAutoFillBackground(contentFills);
        area->viewport()->setAutoFillBackground(viewFills);
        // The marked row fills its content too, so this property is all that sets it apart from
        // the first row, which expects a fault.
        if (marked) area->setProperty("vkOwnFill", true);
        layout->addWidget(area);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList faults = test::scrollBodiesOfAnotherColour(&window);

        if (expected)
            QVERIFY2(faults.size() == 1 && faults.first().startsWith(QStringLiteral(
                                               "QScrollArea#formScroll: its body is #101116 inside "
                                               "#1c1f3f around it")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(ScrollFillChecksTest)
#include "test_scroll_fill_checks.moc"
