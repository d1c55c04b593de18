/*
 * Drives the batch weight dialog through its real widgets and checks what its controller holds and
 * what its task finally returns. Each test opens the dialog with open(), which keeps the running
 * task in m_running, then types and clicks, calling settle() where queued work must finish before
 * the next check. Typing runs on a fake clock, since the gap between keys is what separates a
 * person from a scanner. init() and cleanup() rebuild and tear down the shared state around each
 * test, and cleanup() depends on its order: dialog, task, window, clock, home.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/controller/batch_insert_controller.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/running_task.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace vk;

class BatchInsertDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Handed to the typing helpers, which advance it between keys, so no test waits in real time
    // for a typing pause.
    std::unique_ptr<test::FakeClock> m_clock;
    // Parent given to the dialog, so it has to outlive the running task; cleanup() therefore
    // resets m_running first.
    std::unique_ptr<QWidget> m_window;
    using Running = std::unique_ptr<test::RunningTask<std::optional<QList<BatchInsertLine>>>>;
    // The inner optional is the dialog's answer: a list of lines after finishing, empty after
    // cancelling. It can be read once done is true.
    Running m_running;

    // Starts the task without waiting for its end, because the dialog stays open while the test
    // works on it. A later call would replace the task held in m_running.
    BatchInsertDialog* open(double price, bool locked) {
        m_running = test::startTask(showBatchInsertDialog(
            m_window.get(), QStringLiteral("Latinha de alumínio"), QStringLiteral("kg"), price, locked));
        settle();
        return test::openDialog<BatchInsertDialog>();
    }
    // Several passes are made because handling one event can post another. The number is fixed, so
    // this cannot hang, but it does not wait for timers or for anything slower than the event
    // queue.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // A person types: keys well apart, then Enter.
    void typeWeight(QLineEdit* field, const QString& text) {
        test::typeAtPace(field, text, *m_clock);
        // The pause before Enter matters as much as the pace of the digits: the burst test below
        // sends Enter with no pause, and there nothing is added.
        test::enterAfterPause(field, *m_clock);
        settle();
    }
    // Reads the controller's lines rather than the table's cells. The order is kept, so the
    // comparisons also check where an entry stands.
    static QList<double> quantities(BatchInsertDialog* d) {
        QList<double> out;
        for (const BatchInsertLine& l : d->controller().state().lines) out.append(l.quantity);
        return out;
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        // The guard is a single shared instance, so whatever an earlier test left in it is dropped
        // before ensureAttached() connects it again.
        ScannerEnterGuard::instance().resetForTests();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        ScannerEnterGuard::instance().ensureAttached();
    }
    // Also has to cope with a test that stopped at a failed check and left its dialog open. Such a
    // dialog is ended through its cancel button, because close() is refused, and settle() then
    // lets the task finish before it is destroyed.
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<BatchInsertDialog*>(w); d && d->isVisible())
                d->cancelButton()->click();
        settle();
        m_running.reset();
        m_window.reset();
        // processEvents() called outside an event loop does not run deferred deletes, so they are
        // sent explicitly while the clock and the home still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
        // The theme belongs to the whole application, and the dark row of lockedPrice() changes
        // it, so the light one is put back for the next test.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    // One list is followed through all its changes: {12.5, 8, 1234}, then {12.5, 9, 1234}, {9,
    // 1234}, {9} and finally {9, 2}. Each block starts from what the block before it left.
    void collectCorrectRemoveAndFinish() {
        BatchInsertDialog* d = open(3.2, false);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Inserir itens em lote"));
        QCOMPARE(d->width(), 620);
        QCOMPARE(d->unitPriceField()->text(), QStringLiteral("3,20"));
        QCOMPARE(QApplication::focusWidget(), d->quantityField());
        QVERIFY(!d->finishButton()->isEnabled());
        QVERIFY(d->emptyLabel()->isVisible());
        QCOMPARE(d->emptyLabel()->text(), QStringLiteral("Nenhum item adicionado ainda."));
        QCOMPARE(d->addButton()->text(), QStringLiteral("+  Adicionar"));

        // An empty quantity: the message, nothing added.
        QTest::mouseClick(d->addButton(), Qt::LeftButton);
        QCOMPARE(d->errorLabel()->text(), QStringLiteral("Informe uma quantidade maior que zero."));
        QVERIFY(d->errorLabel()->isVisible());
        typeWeight(d->quantityField(), QStringLiteral("12,5"));
        QVERIFY(!d->errorLabel()->isVisible());
        typeWeight(d->quantityField(), QStringLiteral("8"));
        // In the quantity field a point before three digits separates thousands, so "1.234"
        // becomes 1234, while the comma in "12,5" is the decimal mark.
        typeWeight(d->quantityField(), QStringLiteral("1.234"));
        QCOMPARE(quantities(d), (QList<double>{12.5, 8, 1234}));
        QCOMPARE(d->quantityField()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), d->quantityField());
        QVERIFY(d->finishButton()->isEnabled());
        QVERIFY(d->entriesView()->isVisible());

        // A scanner's burst ending in Enter adds nothing.
        m_clock->advance(1000);
        test::typeAtPace(d->quantityField(), QStringLiteral("7891234"), *m_clock, 8);
        QTest::keyClick(d->quantityField(), Qt::Key_Return);
        settle();
        QCOMPARE(quantities(d).size(), 3);
        m_clock->advance(1000);
        // The burst's digits are still in the field. Field and controller text are both emptied,
        // so the next steps do not depend on one following the other.
        d->quantityField()->clear();
        d->controller().setQuantityText(QString());

        // Correct the second entry in place.
        QTest::mouseClick(d->editButton(1), Qt::LeftButton);
        QCOMPARE(d->quantityField()->text(), QStringLiteral("8,00"));
        QCOMPARE(d->addButton()->text(), QStringLiteral("✓  Atualizar"));
        QCOMPARE(QApplication::focusWidget(), d->quantityField());
        test::grabToPng(d, QStringLiteral("batch_insert_correcting"));
        // The entry was loaded as "8,00"; selecting it makes the typed 9 replace that text instead
        // of joining it.
        d->quantityField()->selectAll();
        typeWeight(d->quantityField(), QStringLiteral("9"));
        QCOMPARE(quantities(d), (QList<double>{12.5, 9, 1234}));
        QCOMPARE(d->addButton()->text(), QStringLiteral("+  Adicionar"));

        // Correcting the third while the first goes: the same entry stays under correction.
        QTest::mouseClick(d->editButton(2), Qt::LeftButton);
        // Removing row 0 moves the entry under correction from index 2 to 1, and editingIndex has
        // to move with it. Left at 2, it would point past the end of the two remaining lines.
        QTest::mouseClick(d->removeButton(0), Qt::LeftButton);
        QCOMPARE(quantities(d), (QList<double>{9, 1234}));
        QCOMPARE(d->controller().state().editingIndex, std::optional<int>(1));
        QCOMPARE(d->quantityField()->text(), QStringLiteral("1234,00"));
        // Removing the one under correction ends it and empties the field.
        QTest::mouseClick(d->removeButton(1), Qt::LeftButton);
        QVERIFY(!d->controller().state().editingIndex);
        QCOMPARE(d->quantityField()->text(), QString());

        // A new price for the next weights.
        d->unitPriceField()->selectAll();
        // Here the point is a decimal mark: "4.10" gives 4.1. The price is stored per line, so the
        // 9 entered earlier keeps 3.2 and the new 2 gets 4.1.
        test::typeText(d->unitPriceField(), QStringLiteral("4.10"));
        typeWeight(d->quantityField(), QStringLiteral("2"));
        QTest::mouseClick(d->finishButton(), Qt::LeftButton);
        settle();
        QVERIFY(m_running->done);
        QCOMPARE(*m_running->result,
                 (std::optional<QList<BatchInsertLine>>(QList<BatchInsertLine>{{9, 3.2}, {2, 4.1}})));
    }

    // The rows' edit and remove icons are the mouse's; the keys reach the same two actions from
    // the row: Tab to the list, the arrows, the menu key or Shift+F10.
    void rowActionsFromTheKeys() {
        BatchInsertDialog* d = open(3.2, false);
        QVERIFY(d);
        // Tab and the focus checks need the active window, so the test waits for activation before
        // sending keys.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        typeWeight(d->quantityField(), QStringLiteral("12,5"));
        typeWeight(d->quantityField(), QStringLiteral("8"));
        typeWeight(d->quantityField(), QStringLiteral("1.234"));
        QCOMPARE(quantities(d), (QList<double>{12.5, 8, 1234}));
        QVERIFY(test::unreachableRowButtons(d).isEmpty());
        QTest::keyClick(d->quantityField(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->entriesView()));
        QCOMPARE(d->entriesView()->currentIndex().row(), 0);
        QTest::keyClick(d->entriesView(), Qt::Key_Down);
        QCOMPARE(d->entriesView()->currentIndex().row(), 1);
        test::grabToPng(d, QStringLiteral("batch_insert_row_by_keys"));
        QTest::keyClick(d->entriesView(), Qt::Key_Menu);
        QTRY_VERIFY(d->rowMenu() && d->rowMenu()->isVisible());
        QStringList entries;
        for (const QAction* a : d->rowMenu()->actions()) entries << a->text();
        QCOMPARE(entries, (QStringList{QStringLiteral("Editar item"), QStringLiteral("Remover item")}));
        // With no entry chosen yet, Up wraps to the last one, "Remover item". It acts on row 1,
        // the 8, which leaves {12.5, 1234}.
        QTest::keyClick(d->rowMenu(), Qt::Key_Up);
        QTest::keyClick(d->rowMenu(), Qt::Key_Return);
        QTRY_COMPARE(quantities(d), (QList<double>{12.5, 1234}));
        // The keys stay on the list, on the row that took the removed one's place.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->entriesView()));
        QCOMPARE(d->entriesView()->currentIndex().row(), 1);
        QTest::keyClick(d->entriesView(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(d->rowMenu() && d->rowMenu()->isVisible());
        // Down from an untouched menu chooses the first entry, "Editar item". Row 1 now holds
        // 1234, so that value is loaded into the field.
        QTest::keyClick(d->rowMenu(), Qt::Key_Down);
        QTest::keyClick(d->rowMenu(), Qt::Key_Return);
        QTRY_COMPARE(d->controller().state().editingIndex, std::optional<int>(1));
        QCOMPARE(d->quantityField()->text(), QStringLiteral("1234,00"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->quantityField()));
    }

    void cancelDiscardsEverything() {
        BatchInsertDialog* d = open(3.2, false);
        typeWeight(d->quantityField(), QStringLiteral("5"));
        typeWeight(d->quantityField(), QStringLiteral("6"));
        // Closing the window is refused; Escape does what "Cancelar" does.
        d->close();
        QVERIFY(d->isVisible());
        QTest::keyClick(d->quantityField(), Qt::Key_Escape);
        settle();
        QVERIFY(m_running->done);
        // The first dereference reaches the finished task's answer, and that answer must itself be
        // empty. An empty list would mean something else: finished with no lines.
        QVERIFY(!m_running->result->has_value());
    }

    void unlockedPriceEmptied() {
        BatchInsertDialog* d = open(3.2, false);
        d->unitPriceField()->selectAll();
        QTest::keyClick(d->unitPriceField(), Qt::Key_Backspace);
        typeWeight(d->quantityField(), QStringLiteral("5"));
        QCOMPARE(d->errorLabel()->text(), QStringLiteral("Informe um valor unitario maior que zero."));
        // A refused entry leaves the quantity in place, so only the missing price has to be typed
        // again.
        QCOMPARE(d->quantityField()->text(), QStringLiteral("5"));
        // Typing removes the message.
        QTest::keyClick(d->quantityField(), '0');
        QVERIFY(!d->errorLabel()->isVisible());
    }

    void lockedPrice_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("dark");
        QTest::newRow("table price, light") << 4.5 << false;
        QTest::newRow("table price, dark") << 4.5 << true;
        QTest::newRow("table price zero") << 0.0 << false;
    }
    void lockedPrice() {
        QFETCH(double, price);
        QFETCH(bool, dark);
        // Applied before the dialog opens, so it is built under the theme being tested.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        BatchInsertDialog* d = open(price, true);
        QCOMPARE(d->windowTitle(), QStringLiteral("Inserir pesos em lote"));
        QVERIFY(!d->unitPriceField()->isEnabled());
        QVERIFY(test::findByText<QLabel>(d, QStringLiteral("Valor unitario (tabela)")));
        QVERIFY(test::findByText<QLabel>(d, QStringLiteral("Travado pela tabela do fornecedor")));
        typeWeight(d->quantityField(), QStringLiteral("10"));
        // A zero table price cannot be corrected by the user because the field is locked, so no
        // entry is possible and the rest does not apply. Returning here also keeps this row from
        // overwriting the light screenshot.
        if (price <= 0) {
            QCOMPARE(d->errorLabel()->text(), QStringLiteral("Preço da tabela inválido para este material."));
            return;
        }
        typeWeight(d->quantityField(), QStringLiteral("20,5"));
        QCOMPARE(d->controller().state().lines, (QList<BatchInsertLine>{{10, 4.5}, {20.5, 4.5}}));
        // Adds 30 to 34, which makes seven rows with the two above, to see that a longer list
        // stays within 260 and the dialog within the window's 768.
        for (int i = 0; i < 5; ++i) typeWeight(d->quantityField(), QString::number(30 + i));
        settle();
        test::grabToPng(d, dark ? QStringLiteral("batch_insert_locked_dark")
                                : QStringLiteral("batch_insert_locked_light"));
        QVERIFY(d->entriesView()->height() <= 260);
        QVERIFY(d->height() <= 768);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated .moc has to be included at the
// end, after the declaration.
VK_TEST_CLASS(BatchInsertDialogTest)
#include "test_batch_insert_dialog.moc"
