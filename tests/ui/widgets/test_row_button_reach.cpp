/*
 * Plants small lists whose rows carry a button and checks what test::unreachableRowButtons reports
 * about reaching that button by keyboard. RowKeys picks how the planted table answers keys,
 * RowKeysFilter acts it out as an event filter, and PlantedTable puts the table, its buttons and
 * the filter together. The check sends real keys to the list, so the tests also verify that it
 * leaves no menu open, moves neither the current row nor the focus, and does not click more than
 * once. The window must be shown, and active where focus is compared, before the check runs.
 */
#include "support/keyboard_checks.h"
#include "support/test_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

using namespace vk;

namespace row_button_reach_test_detail {

// What the row's keys do in a planted list.
enum class RowKeys {
    nothing,
    menuWithEntry,   // the menu key opens a menu holding the button's words (shown with popup)
    menuByExec,      // the same menu, run with exec()
    menuOtherWords,  // a menu whose entries name something else
    shiftF10Menu,    // only Shift+F10 opens the menu
    enterClicks,     // Enter on the row clicks the button
};

// Catches the planted list's keys as a screen's event filter does.
class RowKeysFilter : public QObject {
  public:
    // The view is the parent and so owns the filter. The button list stays with the PlantedTable
    // and is only pointed to, so it must outlive any key sent to the table.
    RowKeysFilter(QAbstractItemView* view, const QList<QToolButton*>* buttons, RowKeys keys)
        : QObject(view), m_view(view), m_buttons(buttons), m_keys(keys) {}

    // Returning true uses the key up; false lets the table handle it as usual. Keys sent to a
    // cell's button are not seen here, since the filter acts for the table alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey = key->key() == Qt::Key_Menu;
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        switch (m_keys) {
            case RowKeys::nothing:
                return false;
            case RowKeys::menuWithEntry:
            case RowKeys::menuByExec:
            case RowKeys::menuOtherWords:
                // Shift+F10 does nothing in the three menu modes, just as the menu key does
                // nothing in shiftF10Menu, so each row of the test proves one key by itself.
                if (!menuKey) return false;
                openMenu();
                return true;
            case RowKeys::shiftF10Menu:
                if (!shiftF10) return false;
                openMenu();
                return true;
            case RowKeys::enterClicks:
                if (!enter) return false;
                // Buttons were appended in row order, so the row number is the index. A row must
                // be current: without one the row is -1, outside the list.
                m_buttons->at(m_view->currentIndex().row())->click();
                return true;
        }
        return false;
    }

  private:
    void openMenu() {
        auto* menu = new QMenu(m_view);
        // Each key press makes a new menu, which deletes itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Editar item"));
        menu->addSeparator();
        // The mnemonic sign and the shortcut after the tab are part of the action's text, so the
        // check has to see past both to match the button's "Remover item".
        menu->addAction(m_keys == RowKeys::menuOtherWords ? QStringLiteral("Excluir")
                                                          : QStringLiteral("&Remover item\tDel"));
        const QPoint at =
            m_view->viewport()->mapToGlobal(m_view->visualRect(m_view->currentIndex()).center());
        // exec() runs its own event loop and returns only once the menu is closed, so the key
        // press is still being delivered while the menu is up. popup() returns at once.
        if (m_keys == RowKeys::menuByExec)
            menu->exec(at);
        else
            menu->popup(at);
    }

    QAbstractItemView* m_view;
    const QList<QToolButton*>* m_buttons;
    RowKeys m_keys;
};

// A table of three rows, each with an icon button "Remover item" in its second column.
struct PlantedTable {
    // The root owns the widgets. The click handler keeps this and the filter keeps the address of
    // buttons, so a PlantedTable has to stay where it was built and must not be moved.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QTableView* table = nullptr;
    QStandardItemModel* model = nullptr;
    QList<QToolButton*> buttons;
    int clicks = 0;

    PlantedTable(RowKeys keys, Qt::FocusPolicy buttonFocus, Qt::FocusPolicy tableFocus) {
        auto* column = new QVBoxLayout(root.get());
        table = new QTableView(root.get());
        table->setFocusPolicy(tableFocus);
        model = new QStandardItemModel(3, 2, table);
        for (int row = 0; row < 3; ++row)
            model->setData(model->index(row, 0), QStringLiteral("Material %1").arg(row + 1));
        table->setModel(model);
        column->addWidget(table);
        for (int row = 0; row < 3; ++row) {
            // Made without a parent; setIndexWidget below hands it to the table. That call needs
            // an index of the model the table already shows, so setModel comes first.
            auto* cell = new QWidget;
            auto* icons = new QHBoxLayout(cell);
            icons->setContentsMargins(0, 0, 0, 0);
            auto* remove = new QToolButton(cell);
            // The button has no text, so its tip and accessible name are what it can be named by.
            remove->setToolTip(QStringLiteral("Remover item"));
            remove->setAccessibleName(QStringLiteral("Remover item"));
            remove->setFocusPolicy(buttonFocus);
            QObject::connect(remove, &QToolButton::clicked, root.get(), [this] { ++clicks; });
            icons->addWidget(remove);
            table->setIndexWidget(model->index(row, 1), cell);
            buttons << remove;
        }
        table->installEventFilter(new RowKeysFilter(table, &buttons, keys));
        root->resize(500, 300);
    }
};

}  // namespace row_button_reach_test_detail

using namespace vk;
using namespace row_button_reach_test_detail;

// Placed at global scope with the full name, ahead of the test that carries RowKeys through a data
// column.
Q_DECLARE_METATYPE(row_button_reach_test_detail::RowKeys)

class RowButtonReachTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() {
        // A menu left open by a failed row would take the keys of the next one.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    void aRowButtonNeedsAKey_data() {
        QTest::addColumn<RowKeys>("keys");
        // Focus policies travel as plain ints and are cast back when the table is planted.
        QTest::addColumn<int>("buttonFocus");
        QTest::addColumn<int>("tableFocus");
        QTest::addColumn<QString>("fault");
        const QString unreached = QStringLiteral(
            "QTableView: the row's \"Remover item\" is reached by no key (no Tab stop, not in the row's "
            "menu, not Enter's or Space's)");
        QTest::newRow("nenhuma tecla")
            << RowKeys::nothing << int(Qt::NoFocus) << int(Qt::StrongFocus) << unreached;
        QTest::newRow("menu de outras palavras")
            << RowKeys::menuOtherWords << int(Qt::NoFocus) << int(Qt::StrongFocus) << unreached;
        // The menu has the right entry, but a list that Tab cannot reach never receives the menu
        // key, so the fault names the list as the cause.
        QTest::newRow("lista fora do Tab")
            << RowKeys::menuWithEntry << int(Qt::NoFocus) << int(Qt::NoFocus)
            << QStringLiteral(
                   "QTableView: the row's \"Remover item\" is reached by no key (the list is "
                   "no Tab stop)");
        QTest::newRow("menu da linha")
            << RowKeys::menuWithEntry << int(Qt::NoFocus) << int(Qt::StrongFocus) << QString();
        QTest::newRow("menu por exec")
            << RowKeys::menuByExec << int(Qt::NoFocus) << int(Qt::StrongFocus) << QString();
        QTest::newRow("Shift+F10") << RowKeys::shiftF10Menu << int(Qt::NoFocus) << int(Qt::StrongFocus)
                                   << QString();
        QTest::newRow("Enter na linha")
            << RowKeys::enterClicks << int(Qt::NoFocus) << int(Qt::StrongFocus) << QString();
        // No row key helps here; the button's own place in the Tab order is enough.
        QTest::newRow("parada do Tab")
            << RowKeys::nothing << int(Qt::StrongFocus) << int(Qt::StrongFocus) << QString();
    }
    // One fault per list and button name, however many rows carry it; the list's current row and
    // the focus are as they were.
    void aRowButtonNeedsAKey() {
        QFETCH(RowKeys, keys);
        QFETCH(int, buttonFocus);
        QFETCH(int, tableFocus);
        QFETCH(QString, fault);
        PlantedTable planted(keys, Qt::FocusPolicy(buttonFocus), Qt::FocusPolicy(tableFocus));
        planted.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(planted.root.get()));
        planted.root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(planted.root.get()));
        planted.table->setFocus();
        // The last row is made current, not the first, so a check that left the list on row 0
        // would show up below.
        planted.table->setCurrentIndex(planted.model->index(2, 0));
        const QStringList faults = test::unreachableRowButtons(planted.root.get());
        // All three rows have the same unreached button, yet a single fault is expected.
        QCOMPARE(faults, fault.isEmpty() ? QStringList{} : QStringList{fault});
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(planted.table->currentIndex(), planted.model->index(2, 0));
        if (tableFocus != int(Qt::NoFocus)) QCOMPARE(QApplication::focusWidget(), planted.table);
    }

    // A button a row's key clicks during the check is clicked, not the question it would open
    // left waiting; a hidden list is not judged.
    void enterIsTriedOnce() {
        PlantedTable planted(RowKeys::enterClicks, Qt::NoFocus, Qt::StrongFocus);
        planted.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(planted.root.get()));
        QVERIFY(test::unreachableRowButtons(planted.root.get()).isEmpty());
        // Counts the clicks of all three buttons together, so Enter may be tried on one row only,
        // not once for each.
        QCOMPARE(planted.clicks, 1);
        planted.table->hide();
        planted.clicks = 0;
        QVERIFY(test::unreachableRowButtons(planted.root.get()).isEmpty());
        QCOMPARE(planted.clicks, 0);
    }

    // A list widget's row widgets are judged as a table's index widgets.
    void aListWidgetsRowWidget() {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* list = new QListWidget(&root);
        column->addWidget(list);
        auto* item = new QListWidgetItem(QStringLiteral("Cobre"), list);
        auto* open = new QToolButton;
        // Named by its text this time, without a tip or accessible name, and the fault must quote
        // that text.
        open->setText(QStringLiteral("Abrir"));
        open->setFocusPolicy(Qt::NoFocus);
        list->setItemWidget(item, open);
        root.resize(400, 240);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(test::unreachableRowButtons(&root),
                 QStringList{QStringLiteral("QListWidget: the row's \"Abrir\" is reached by no key (no Tab "
                                            "stop, not in the row's menu, not Enter's or Space's)")});
        // The same button in the same list: giving it a Tab stop is all that changes, and the
        // fault goes away.
        open->setFocusPolicy(Qt::TabFocus);
        QVERIFY(test::unreachableRowButtons(&root).isEmpty());
    }
};

VK_TEST_CLASS(RowButtonReachTest)
#include "test_row_button_reach.moc"
