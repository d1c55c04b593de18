/*
 * Checks what cutLabels reports for item views whose text is cut short. One test runs a table of
 * cases: each row holds a function that alters a two-column table before it is shown, and the text
 * expected in the single fault, or an empty string when none is expected. The other test puts a
 * list through the same call, first cut at its edge and then wrapped. Both show a real window and
 * wait for its exposure before reading it.
 */
#include "support/screen_checks.h"
#include "support/test_registry.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

using namespace vk::test;

namespace item_view_cuts_test_detail {

// The cases treat these two kinds of text differently: a cut amount is refused even when its
// tooltip repeats it, while a cut name passes if its tooltip holds the whole name.
const QString kValue = QStringLiteral("R$ 1.080,89");
const QString kName = QStringLiteral("Cooperativa dos Catadores Unidos do Vale");
const QString kLongHeader = QStringLiteral("Total a receber do cliente no mês corrente, com descontos");

// A table that answers the help event over a cell itself, as a view that tips its elided cells does.
class TippingTable : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

  protected:
    // The event's pos() is in viewport coordinates, which itemAt() takes, while showText() needs
    // the global position. Returning true ends the handling; a point with no item falls through to
    // the base class.
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (QTableWidgetItem* cell = itemAt(help->pos())) {
                QToolTip::showText(help->globalPos(), cell->text(), viewport());
                return true;
            }
        }
        return QTableWidget::viewportEvent(event);
    }
};

// A window holding one table of two columns, "Cliente" (a name) and "Total" (a value), one row.
struct Fixture {
    // Parent of the table and its layout, so destroying the fixture frees both, and the table
    // frees its items.
    QWidget window;
    QTableWidget* table = nullptr;
    explicit Fixture(bool tipsItself = false) {
        auto* column = new QVBoxLayout(&window);
        table = tipsItself ? new TippingTable(1, 2, &window) : new QTableWidget(1, 2, &window);
        table->setObjectName(QStringLiteral("tabela"));
        table->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Total")});
        table->setItem(0, 0, new QTableWidgetItem(kName));
        table->setItem(0, 1, new QTableWidgetItem(kValue));
        // Interactive sections keep the widths set in code, and without the stretch the last
        // column is not widened to fill the window. A case can then narrow column 1 to 40 and have
        // it stay 40.
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->horizontalHeader()->setStretchLastSection(false);
        // 600 + 200 = 800 pixels fit the 900-pixel window, so an unaltered table shows both
        // columns whole.
        table->setColumnWidth(0, 600);
        table->setColumnWidth(1, 200);
        column->addWidget(table);
        window.resize(900, 300);
    }
};

}  // namespace item_view_cuts_test_detail

// Qt Test fills the table from the _data slot, then runs the slot of the same name once per row.
// Each run builds its own Fixture, so one case's changes don't reach the next.
class ItemViewCutsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each way a table shows its cells and headers, and whether the check refuses it.
    void readsTheCellsAndHeadersInView_data() {
        namespace d = item_view_cuts_test_detail;
        using Change = std::function<void(QTableWidget*)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("tipsItself");
        QTest::addColumn<QString>("refused");
        QTest::newRow("room for all") << Change([](QTableWidget*) {}) << false << QString();
        QTest::newRow("value column too narrow")
            << Change([](QTableWidget* t) { t->setColumnWidth(1, 40); }) << false << d::kValue;
        QTest::newRow("value column sized to its contents") << Change([](QTableWidget* t) {
            t->setColumnWidth(1, 40);
            // This mode replaces the width of 40 just set with one computed from the contents.
            t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        }) << false << QString();
        QTest::newRow("value with its tooltip is still cut") << Change([](QTableWidget* t) {
            t->setColumnWidth(1, 40);
            t->item(0, 1)->setToolTip(d::kValue);
        }) << false << d::kValue;
        QTest::newRow("name elided without a tooltip")
            << Change([](QTableWidget* t) { t->setColumnWidth(0, 80); }) << false << d::kName;
        QTest::newRow("name elided with its whole name as tooltip") << Change([](QTableWidget* t) {
            t->setColumnWidth(0, 80);
            t->item(0, 0)->setToolTip(d::kName);
        }) << false << QString();
        QTest::newRow("name elided with a tooltip that is not the name") << Change([](QTableWidget* t) {
            t->setColumnWidth(0, 80);
            t->item(0, 0)->setToolTip(QStringLiteral("Cooperativa"));
        }) << false << d::kName;
        // Digits inside a name do not make it a value: "filial 11" is still excused by a full
        // tooltip.
        QTest::newRow("name with a number elided with its whole name as tooltip")
            << Change([](QTableWidget* t) {
                   t->item(0, 0)->setText(d::kName + QStringLiteral(" — filial 11"));
                   // Copied after setText(), so the tooltip matches the lengthened name.
                   t->item(0, 0)->setToolTip(t->item(0, 0)->text());
                   t->setColumnWidth(0, 80);
               })
            << false << QString();
        // Words around an amount do not make it a name, so the tooltip is no excuse here.
        QTest::newRow("value with a unit elided with its tooltip is still cut")
            << Change([](QTableWidget* t) {
                   t->item(0, 1)->setText(QStringLiteral("Total: R$ 475.308,60"));
                   t->item(0, 1)->setToolTip(t->item(0, 1)->text());
                   t->setColumnWidth(1, 60);
               })
            << false << QStringLiteral("Total: R$ 475.308,60");
        // The item has no tooltip of its own; the case passes through the reply TippingTable gives
        // to the help event.
        QTest::newRow("name elided, the view tips the cell itself")
            << Change([](QTableWidget* t) { t->setColumnWidth(0, 80); }) << true << QString();
        QTest::newRow("wrapped name in a row too low") << Change([](QTableWidget* t) {
            t->setWordWrap(true);
            t->setColumnWidth(0, 80);
            t->setRowHeight(0, 20);
        }) << false << d::kName;
        QTest::newRow("wrapped name in a row as tall as its lines") << Change([](QTableWidget* t) {
            t->setWordWrap(true);
            t->setColumnWidth(0, 120);
            // Row height now follows the wrapped lines, where the case above fixes it at 20.
            t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        }) << false << QString();
        QTest::newRow("header cut") << Change([](QTableWidget* t) {
            t->setHorizontalHeaderItem(1, new QTableWidgetItem(d::kLongHeader));
        }) << false << d::kLongHeader;
        QTest::newRow("header cut with a tooltip is still cut") << Change([](QTableWidget* t) {
            auto* section = new QTableWidgetItem(d::kLongHeader);
            section->setToolTip(section->text());
            t->setHorizontalHeaderItem(1, section);
        }) << false << d::kLongHeader;
        QTest::newRow("header cut beside the sort arrow") << Change([](QTableWidget* t) {
            // A short cell fits the narrowed column, leaving the header as the only possible
            // fault.
            t->item(0, 1)->setText(QStringLiteral("1"));
            t->setSortingEnabled(true);
            t->sortByColumn(1, Qt::AscendingOrder);
            const QFontMetrics metrics(t->horizontalHeader()->font());
            // The section is 14 pixels wider than the bare word, but the sort arrow and the
            // margins must share that room.
            t->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("Total")) + 14);
            t->setColumnWidth(0, 600);
        }) << false << QStringLiteral("Total");
        QTest::newRow("rows scrolled out of view are not read") << Change([](QTableWidget* t) {
            t->item(0, 1)->setText(QStringLiteral("1"));
            t->setColumnWidth(1, 80);
            t->setRowCount(200);
            // Row 199 is the last of 200, far below a 300-pixel window. Its amount would be cut at
            // a width of 80, so the case passes only if the row is left unread. The next case
            // differs just by scrolling to it.
            t->setItem(199, 1, new QTableWidgetItem(QStringLiteral("R$ 475.308.600.000,60")));
        }) << false << QString();
        QTest::newRow("the same row scrolled to is read") << Change([](QTableWidget* t) {
            t->item(0, 1)->setText(QStringLiteral("1"));
            t->setColumnWidth(1, 80);
            t->setRowCount(200);
            t->setItem(199, 1, new QTableWidgetItem(QStringLiteral("R$ 475.308.600.000,60")));
            t->scrollToBottom();
        }) << false << QStringLiteral("R$ 475.308.600.000,60");
        QTest::newRow("columns past the edge of a table that cannot scroll sideways")
            << Change([](QTableWidget* t) {
                   t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                   // Column 0 alone outgrows the 900-pixel window. Column 1 starts beyond the edge
                   // and must not add a second fault.
                   t->setColumnWidth(0, 1200);
               })
            << false << d::kName;
        QTest::newRow("a hidden table is not read") << Change([](QTableWidget* t) {
            t->setColumnWidth(1, 40);
            // An explicit hide outlasts the later show() of the parent window.
            t->hide();
        }) << false << QString();
    }
    void readsTheCellsAndHeadersInView() {
        namespace d = item_view_cuts_test_detail;
        QFETCH(std::function<void(QTableWidget*)>, change);
        QFETCH(bool, tipsItself);
        QFETCH(QString, refused);
        d::Fixture fixture(tipsItself);
        // Applied before show(), so the first layout already has the change.
        change(fixture.table);
        fixture.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        const QStringList faults = cutLabels(&fixture.window);
        // Cases that expect no fault end in this branch; the checks below run for refused ones.
        if (refused.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        // The fault must quote the text from its start. The longest one here, the 57-character
        // header, is under the limit of 60 and so is compared whole.
        QVERIFY2(faults.first().contains(QStringLiteral("\"") + refused.left(60)),
                 qPrintable(faults.first()));
        QVERIFY2(faults.first().contains(QStringLiteral("QTableWidget#tabela")), qPrintable(faults.first()));
        // The tip the check asked for is gone with the check: no window of its own is left.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A list that cannot scroll sideways cuts its rows at its edge; once its rows wrap, their
    // lines fit in rows as tall as they ask. The check reads the list as it reads a table, and
    // the filter by text holds.
    void readsAListsRows() {
        namespace d = item_view_cuts_test_detail;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("lista"));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->addItem(d::kName + QStringLiteral(" — ") + d::kName);
        list->addItem(QStringLiteral("Peso 12.480 kg"));
        column->addWidget(list);
        // At 100 pixels both rows are too wide, hence two faults; filtering by "12.480" leaves the
        // one for the second row.
        window.resize(100, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList faults = cutLabels(&window);
        QCOMPARE(faults.size(), 2);
        QCOMPARE(cutLabels(&window, QStringLiteral("12.480")).size(), 1);
        list->setWordWrap(true);
        // Adjust lays the items out again on a resize; the default mode would keep the layout made
        // for the narrow window.
        list->setResizeMode(QListView::Adjust);
        window.resize(300, 300);
        // The new layout may arrive later through the event loop, so the check is repeated until
        // it finds nothing. The assignment keeps the latest faults for the failure message.
        QTRY_VERIFY2((faults = cutLabels(&window)).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(ItemViewCutsTest)
#include "test_item_view_cuts.moc"
