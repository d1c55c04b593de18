#include "presentation/widgets/elided_cell_tips.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

namespace elided_cell_tips_test_detail {

const QString kLongName = QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba");
const QString kShortName = QStringLiteral("Ana");
const QString kValue = QStringLiteral("R$ 1.080.898,97");

// What the pointer shows over the cell: the tip's text, empty when none shows.
QString tipOver(QTableWidget* table, int row, int column) {
    // The tip of the cell before is put away at once (hideText lets it linger a moment).
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel")) top->hide();
    const QPoint at = table->visualRect(table->model()->index(row, column)).center();
    QHelpEvent ask(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(table->viewport(), &ask);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace elided_cell_tips_test_detail

class ElidedCellTipsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A table of a name and two values: the values take the width they need, the name the rest;
    // a cut name shows whole on the pointer, a whole one shows no tip, and the cut check passes.
    void valuesTakeTheirWidthAndCutNamesTipWhole() {
        namespace d = elided_cell_tips_test_detail;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* table = new QTableWidget(2, 3, &window);
        table->setHorizontalHeaderLabels(
            {QStringLiteral("Nome"), QStringLiteral("Total"), QStringLiteral("Pedidos")});
        table->setItem(0, 0, new QTableWidgetItem(d::kLongName));
        table->setItem(0, 1, new QTableWidgetItem(d::kValue));
        table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("1.204")));
        table->setItem(1, 0, new QTableWidgetItem(d::kShortName));
        table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("R$ 9,90")));
        table->setItem(1, 2, new QTableWidgetItem(QStringLiteral("1")));
        // The way tables of this kind were laid out before: shares of the width.
        table->setColumnWidth(1, 40);
        fitValueColumns(table, 0);
        column->addWidget(table);
        window.resize(360, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QAbstractItemView* view = table;
        QTRY_VERIFY(table->columnWidth(1) >= view->sizeHintForColumn(1));
        QVERIFY(table->columnWidth(2) >= view->sizeHintForColumn(2));
        QVERIFY(table->columnWidth(0) < view->sizeHintForColumn(0));
        QCOMPARE(d::tipOver(table, 0, 0), d::kLongName);
        QCOMPARE(d::tipOver(table, 1, 0), QString());
        QCOMPARE(d::tipOver(table, 0, 1), QString());
        const QStringList faults = test::cutLabels(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The model's own tooltip is the one that shows.
        table->item(0, 0)->setToolTip(QStringLiteral("Cliente desde 2019"));
        QCOMPARE(d::tipOver(table, 0, 0), QStringLiteral("Cliente desde 2019"));
    }
};

VK_TEST_CLASS(ElidedCellTipsTest)
#include "test_elided_cell_tips.moc"
