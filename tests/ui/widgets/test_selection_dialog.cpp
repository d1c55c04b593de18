/*
 * Runs the selection dialog against a fake clock and checks its paging, order, search, chips,
 * creation, reload and failure handling. Each test passes a coroutine that yields the list to
 * open() or openRead(), finds the dialog with dialog(), drives it with keys and clicks, and reads
 * the choice from the running task. Time inside the coroutines moves only when the test advances
 * the clock, and settle() then lets the queued work run. The clock, the host window and the
 * running task are shared members, made anew for each test and taken down by cleanup() in a fixed
 * order.
 */
#include "core/async/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace selection_dialog_test_detail {

// Wraps a read that is already decided, good or failed, for the pickers opened through openRead().
QCoro::Task<ReadResult<QList<QString>>> readResult(ReadResult<QList<QString>> read) {
    co_return read;
}

// Finishes without suspending, so the tests that use it can look for the picker straight after
// open(), with no clock step.
QCoro::Task<QList<QString>> ready(QList<QString> items) {
    co_return items;
}

// Sleeps on the fake clock, so the list arrives only once the test has advanced it by ms. The
// items are taken by value because they must survive that pause inside the coroutine.
QCoro::Task<QList<QString>> later(QList<QString> items, qint64 ms) {
    co_await Clock::instance().sleep(ms);
    co_return items;
}

QCoro::Task<QList<QString>> failing() {
    // The pause makes the failure arrive after the picker has begun to wait instead of during the
    // call itself.
    co_await Clock::instance().sleep(10);
    throw std::runtime_error("sem conexão");
}

QList<QString> numbered(int count) {
    QList<QString> out;
    // Padded to four digits, 19 becoming "Cliente 0019", so text order and number order agree for
    // the counts used here, up to 5000.
    for (int i = 0; i < count; ++i) out.append(QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0')));
    return out;
}

QStringList pageLabels(SelectionDialog* dialog) {
    QStringList out;
    const SelectionDialogState& s = dialog->controller().state();
    // pageItems holds indexes into labels, so this gives the labels of the current page alone, in
    // the order shown.
    for (int item : s.pageItems) out.append(s.labels[item]);
    return out;
}

// QTest::keyClick has no way to mark a key as auto-repeated, so the press and release are built by
// hand. sendEvent delivers before it returns, which is why events on the stack are enough.
void sendKey(QWidget* target, Qt::Key key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &release);
}

}  // namespace selection_dialog_test_detail

class SelectionDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // The running picker outlives each test function until cleanup has closed its dialog.
    std::unique_ptr<test::RunningTask<std::optional<QString>>> m_running;
    using Running = test::RunningTask<std::optional<QString>>*;

    // Replaces any earlier task in m_running, which stays the owner. The returned pointer is good
    // until cleanup or the next open, and a test may ignore it without ending the picker.
    Running open(QCoro::Task<QList<QString>> pending, SelectionDialogOptions<QString> options = {}) {
        m_running = test::startTask(showSelectionDialog<QString>(
            m_window.get(), std::move(pending), QStringLiteral("Selecionar cliente"), std::move(options)));
        return m_running.get();
    }
    // The same for a read that can report its own failure, where the dialog is able to tell a
    // failed list from an empty one.
    Running openRead(QCoro::Task<ReadResult<QList<QString>>> pending,
                     SelectionDialogOptions<QString> options = {}) {
        m_running = test::startTask(showSelectionDialog<QString>(
            m_window.get(), std::move(pending), QStringLiteral("Selecionar fornecedor"), std::move(options)));
        return m_running.get();
    }
    // Null while the list is still awaited and again once the picker has closed, so tests check it
    // before use.
    static SelectionDialog* dialog() { return vk::test::openDialog<SelectionDialog>(); }
    static void settle() {
        // Several passes, because handling one event can queue another. It waits for no time to
        // pass; whatever runs on a real timer needs waitFor instead.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

  private Q_SLOTS:
    void init() {
        // The clock comes first so that every sleep started by the test is measured on it.
        m_clock = std::make_unique<test::FakeClock>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // A test may end with its picker still open. Rejecting it lets the task finish with no
        // choice.
        if (SelectionDialog* d = dialog()) d->reject();
        settle();
        // A task still not done may be asleep on the fake clock. The longest sleep in these tests
        // is 300 ms, so 1000 wakes any of them.
        if (m_running && !m_running->done) m_clock->advance(1000);
        settle();
        m_running.reset();
        // A handler set by a test captures that test's locals, so none may stay in place after it.
        setUnhandledErrorHandler({});
        m_window.reset();
        // Objects given to deleteLater() are destroyed here, while the clock still exists, instead
        // of in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
        // The theme belongs to the whole application; without this a dark row would colour the
        // tests after it.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void waitsForTheListThenShowsIt() {
        namespace d = selection_dialog_test_detail;
        Running running = open(d::later({QStringLiteral("Ana"), QStringLiteral("Bruno")}, 300));
        // The picker itself is not built until the list is there; a separate waiting dialog stands
        // in the window meanwhile.
        QVERIFY(!dialog());
        QDialog* loading = m_window->findChild<QDialog*>(QStringLiteral("selectionLoading"));
        QVERIFY(loading && loading->isVisible());
        // The waiting dialog cannot be dismissed.
        QTest::keyClick(loading, Qt::Key_Escape);
        QVERIFY(loading->isVisible());
        // Exactly the delay given to later(), so the list arrives on this step.
        m_clock->advance(300);
        settle();
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        QCOMPARE(d::pageLabels(dlg), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno")}));
        QCOMPARE(QApplication::focusWidget(), dlg->searchField());
        // The first row is highlighted from the start, so Enter has something to choose before any
        // arrow is pressed.
        QCOMPARE(dlg->controller().state().highlighted, 0);
        QCOMPARE(dlg->searchField()->placeholderText(), QStringLiteral("Pesquisar..."));
        QCOMPARE(dlg->orderToggle()->toolTip(), QStringLiteral("Alternar ordem"));
        QCOMPARE(dlg->previousButton()->toolTip(), QStringLiteral("Anterior"));
        QCOMPARE(dlg->nextButton()->toolTip(), QStringLiteral("Próxima"));
        QCOMPARE(dlg->cancelButton()->text(), QStringLiteral("Cancelar"));
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        settle();
        QVERIFY(running->done);
        // There are two levels of optional: the outer one is filled when the task ends, and the
        // inner one stays empty because nothing was chosen.
        QVERIFY(!running->result->has_value());
    }

    void aFailedListShowsEmpty() {
        namespace d = selection_dialog_test_detail;
        Running running = open(d::failing());
        // Matches the pause in failing(); the exception is thrown on this step, and the picker
        // must still open.
        m_clock->advance(10);
        settle();
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        QCOMPARE(dlg->emptyLabel()->text(), QStringLiteral("Nenhum item disponível."));
        QVERIFY(dlg->emptyLabel()->isVisible());
        // No items still count as one page, not zero, and both page buttons are off.
        QCOMPARE(dlg->pageLabel()->text(), QStringLiteral("Página 1 de 1"));
        QVERIFY(!dlg->previousButton()->isEnabled());
        QVERIFY(!dlg->nextButton()->isEnabled());
        // Arrows are taken without effect; Enter chooses nothing.
        QTest::keyClick(dlg->searchField(), Qt::Key_Down);
        // With no rows the highlight is -1, and Down must not turn it into 0, which would point at
        // a row that is not there.
        QCOMPARE(dlg->controller().state().highlighted, -1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        // Blanks with nothing loaded: the no-result text keeps them between the quotes.
        dlg->searchField()->setFocus();
        QTest::keyClicks(dlg->searchField(), QStringLiteral("   "));
        // The text typed is quoted as it stands, while orderAndSearch shows that blanks filter
        // nothing out.
        QCOMPARE(dlg->emptyLabel()->text(), QStringLiteral("Nenhum resultado para \"   \""));
        QTest::keyClick(dlg->searchField(), Qt::Key_Escape);
        settle();
        QVERIFY(running->done);
        QVERIFY(!running->result->has_value());
    }

    void paging_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("highlightBefore");
        QTest::addColumn<int>("nextPresses");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("highlightAfter");
        QTest::addColumn<bool>("previousEnabled");
        QTest::addColumn<bool>("nextEnabled");
        QTest::newRow("101 items, first page")
            << 101 << 0 << 0 << "Página 1 de 3" << 50 << 0 << false << true;
        // Pages hold 50 rows, so 101 items make 50 + 50 + 1. Two steps forward reach a page with
        // one row, where row 30 does not exist, and the highlight falls back to 0.
        QTest::newRow("101 items, last page from row 30")
            << 101 << 30 << 2 << "Página 3 de 3" << 1 << 0 << true << false;
        // Row 40 does not fit the 10 rows of the second page. The highlight goes to the first row,
        // not to the last one available.
        QTest::newRow("60 items, row 40 to a page of 10")
            << 60 << 40 << 1 << "Página 2 de 2" << 10 << 0 << true << false;
        // The second page is full, so row 7 exists there too and the highlight keeps its place.
        QTest::newRow("100 items, row 7 kept")
            << 100 << 7 << 1 << "Página 2 de 2" << 50 << 7 << true << false;
        // 5000 items in pages of 50 make 100 pages, and the second has neighbours on both sides,
        // so both buttons are on.
        QTest::newRow("5000 items") << 5000 << 0 << 1 << "Página 2 de 100" << 50 << 0 << true << true;
        QTest::newRow("50 items, one page") << 50 << 3 << 0 << "Página 1 de 1" << 50 << 3 << false << false;
    }
    void paging() {
        namespace d = selection_dialog_test_detail;
        QFETCH(int, count);
        QFETCH(int, highlightBefore);
        QFETCH(int, nextPresses);
        QFETCH(QString, pageText);
        QFETCH(int, rows);
        QFETCH(int, highlightAfter);
        QFETCH(bool, previousEnabled);
        QFETCH(bool, nextEnabled);
        Running running = open(d::ready(d::numbered(count)));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        // This first Down already moves the highlight from 0 to 1, so the loop below starts at 1:
        // for 30 it adds 29 more presses.
        QTest::keyClick(dlg->searchField(), Qt::Key_Down);
        // The arrows take the focus to the list, which keeps them.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->listView()));
        for (int i = 1; i < highlightBefore; ++i) QTest::keyClick(dlg->listView(), Qt::Key_Down);
        // The row that wants 0 has been moved to 1 by the first Down and steps back once.
        if (highlightBefore == 0) QTest::keyClick(dlg->listView(), Qt::Key_Up);
        QCOMPARE(dlg->controller().state().highlighted, highlightBefore);
        for (int i = 0; i < nextPresses; ++i) QTest::mouseClick(dlg->nextButton(), Qt::LeftButton);
        QCOMPARE(dlg->pageLabel()->text(), pageText);
        QCOMPARE(static_cast<int>(dlg->controller().state().pageItems.size()), rows);
        // The state and the list's own model are compared separately, as a page could change in
        // one and not in the other.
        QCOMPARE(dlg->listView()->model()->rowCount(), rows);
        QCOMPARE(dlg->controller().state().highlighted, highlightAfter);
        QCOMPARE(dlg->previousButton()->isEnabled(), previousEnabled);
        QCOMPARE(dlg->nextButton()->isEnabled(), nextEnabled);
        // Enter takes the highlighted row of the page shown.
        const QString expected = d::pageLabels(dlg)[highlightAfter];
        // The expected label is read before this key, since the picker closes on it and its state
        // can no longer be asked. The key goes to the dialog, not to the list.
        QTest::keyClick(dlg, Qt::Key_Return);
        settle();
        QVERIFY(running->done);
        QCOMPARE(running->result->value_or(QString()), expected);
    }

    void orderAndSearch_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QStringList>("shown");
        // By code unit "A" is 65, "a" is 97 and "b" is 98, which gives Alpha, alpha, beta. An
        // order that ignored case could not tell the first two apart.
        const QStringList abc{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha")};
        QTest::newRow("code-unit order, capitals first")
            << abc << QString() << false << QStringList{"Alpha", "alpha", "beta"};
        QTest::newRow("descending") << abc << QString() << true << QStringList{"beta", "alpha", "Alpha"};
        // The blanks around the query are dropped and case is ignored, so " ALP " finds both
        // spellings of alpha and leaves beta out.
        QTest::newRow("case-insensitive contains")
            << abc << QStringLiteral(" ALP ") << false << QStringList{"Alpha", "alpha"};
        QTest::newRow("blanks match all")
            << abc << QStringLiteral("   ") << false << QStringList{"Alpha", "alpha", "beta"};
        QTest::newRow("accented") << QStringList{QStringLiteral("São João"), QStringLiteral("Sucata Sul")}
                                  << QStringLiteral("são") << false << QStringList{"São João"};
    }
    void orderAndSearch() {
        namespace d = selection_dialog_test_detail;
        QFETCH(QStringList, items);
        QFETCH(QString, query);
        QFETCH(bool, toggle);
        QFETCH(QStringList, shown);
        Running running = open(d::ready(items));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        test::typeText(dlg->searchField(), query);
        if (toggle) QTest::mouseClick(dlg->orderToggle(), Qt::LeftButton);
        QCOMPARE(d::pageLabels(dlg), shown);
        // Neither typing nor turning the order round may leave the picker on a later page.
        QCOMPARE(dlg->controller().state().page, 0);
        // The pointer picks a row as soon as it goes down.
        const QRect row = dlg->listView()->visualRect(dlg->listView()->model()->index(shown.size() - 1, 0));
        // Only a press is sent, with no release, so a picker that waited for a full click would
        // fail here. It goes to the viewport, which is where an item view takes its mouse events.
        QTest::mousePress(dlg->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        settle();
        QVERIFY(running->done);
        QCOMPARE(running->result->value_or(QString()), shown.last());
    }

    void topItems_data() {
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("chips");
        // Against the items " Cobre ", "Ferro" and "Alumínio": "cobre" and "FERRO " match once
        // case and outer blanks are set aside, "Latão" is not in the list and is dropped, and "
        // Cobre" repeats the first match. Two chips remain, and they carry the item's own label,
        // blanks included.
        const QStringList top{QStringLiteral("cobre"), QStringLiteral("FERRO "), QStringLiteral("Latão"),
                              QStringLiteral(" Cobre")};
        QTest::newRow("matched by normalised label, once, caller's order")
            << top << QString() << QStringList{" Cobre ", "Ferro"};
        QTest::newRow("blanks keep the chips")
            << top << QStringLiteral("  ") << QStringList{" Cobre ", "Ferro"};
        // "co" would match the first chip, yet all of them go: the chips are hidden by a query,
        // not filtered by it.
        QTest::newRow("a query hides them") << top << QStringLiteral("co") << QStringList{};
        QTest::newRow("none given") << QStringList{} << QString() << QStringList{};
    }
    void topItems() {
        namespace d = selection_dialog_test_detail;
        QFETCH(QStringList, top);
        QFETCH(QString, query);
        QFETCH(QStringList, chips);
        SelectionDialogOptions<QString> options;
        options.topItems = top;
        Running running =
            open(d::ready({QStringLiteral(" Cobre "), QStringLiteral("Ferro"), QStringLiteral("Alumínio")}),
                 std::move(options));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        test::typeText(dlg->searchField(), query);
        QStringList labels;
        for (CompactUsageChip* chip : dlg->chips()) labels.append(chip->label());
        QCOMPARE(labels, chips);
        QCOMPARE(dlg->topItemsHeading()->isVisible(), !chips.isEmpty());
        // The rows without chips end here with the picker still open; cleanup() closes it.
        if (chips.isEmpty()) return;
        QCOMPARE(dlg->topItemsHeading()->text(), QStringLiteral("Mais selecionados"));
        test::grabToPng(dlg, QStringLiteral("selection_dialog_top_items"));
        // A chip acts on the press alone, as a row of the list does, and answers with the item
        // from the list, "Ferro", not with the caller's "FERRO ".
        QTest::mousePress(dlg->chips()[1], Qt::LeftButton);
        settle();
        QVERIFY(running->done);
        QCOMPARE(running->result->value_or(QString()), QStringLiteral("Ferro"));
    }

    void heldArrowMovesOneStep() {
        namespace d = selection_dialog_test_detail;
        Running running = open(d::ready(d::numbered(20)));
        SelectionDialog* dlg = dialog();
        settle();
        QTest::keyClick(dlg->searchField(), Qt::Key_Down);
        QCOMPARE(dlg->controller().state().highlighted, 1);
        // Two repeats of a held Down must leave the highlight on 1.
        d::sendKey(dlg, Qt::Key_Down, true);
        d::sendKey(dlg, Qt::Key_Down, true);
        QCOMPARE(dlg->controller().state().highlighted, 1);
        // Separate presses still count after the held one: down to 2, then back up to 1.
        QTest::keyClick(dlg, Qt::Key_Down);
        QTest::keyClick(dlg, Qt::Key_Up);
        QCOMPARE(dlg->controller().state().highlighted, 1);
        // Typing now goes nowhere: the field must be clicked first.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(dlg->searchField()->text(), QString());
        // The arrow gave the focus to the list, so the field only takes text again after this
        // click.
        QTest::mouseClick(dlg->searchField(), Qt::LeftButton);
        QTest::keyClicks(dlg->searchField(), QStringLiteral("0019"));
        QCOMPARE(d::pageLabels(dlg), QStringList{QStringLiteral("Cliente 0019")});
        // The filter leaves one row, and the highlight that stood on 1 has to come back to 0 to
        // stay inside it.
        QCOMPARE(dlg->controller().state().highlighted, 0);
        // Enter in the field takes the highlighted row.
        QTest::keyClick(dlg->searchField(), Qt::Key_Return);
        settle();
        QCOMPARE(running->result->value_or(QString()), QStringLiteral("Cliente 0019"));
    }

    void arrowsScrollTheListToTheHighlight() {
        namespace d = selection_dialog_test_detail;
        // Fifty items fill exactly one page, so the highlight can travel without changing page.
        open(d::ready(d::numbered(50)));
        SelectionDialog* dlg = dialog();
        settle();
        QTest::keyClick(dlg->searchField(), Qt::Key_Down);
        // One Down before the loop and eleven in it bring the highlight to row 12.
        for (int i = 0; i < 11; ++i) QTest::keyClick(dlg, Qt::Key_Down);
        QCOMPARE(dlg->controller().state().highlighted, 12);
        // The target puts row 12 at the top, at 12 row heights, unless the end of the list comes
        // first; then the scroll bar's maximum is the limit.
        QCOMPARE(dlg->scrollTarget(),
                 std::min(12 * SelectionDialog::kRowHeight, dlg->listView()->verticalScrollBar()->maximum()));
        // Without this, a list too short to scroll would pass the comparison above with 0 on both
        // sides.
        QVERIFY(dlg->scrollTarget() > 0);
        // The target is set at once but the bar may reach it later, in real time, so this waits
        // instead of advancing the fake clock.
        QVERIFY(test::waitFor(
            [&] { return dlg->listView()->verticalScrollBar()->value() == dlg->scrollTarget(); }));
        test::grabToPng(dlg, QStringLiteral("selection_dialog_scrolled"));
    }

    void createThenSelect() {
        namespace d = selection_dialog_test_detail;
        SelectionDialogOptions<QString> options;
        options.createButtonLabel = QStringLiteral("Cadastrar novo");
        int creates = 0;
        options.onCreateAndSelect = [&creates](QWidget* context) -> QCoro::Task<std::optional<QString>> {
            ++creates;
            (void)context;
            // Keeps the creation pending, so the result is seen to arrive only after the clock
            // moves.
            co_await Clock::instance().sleep(50);
            co_return QStringLiteral("Reciclagem Nova");
        };
        Running running = open(d::ready({QStringLiteral("Ana")}), std::move(options));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg->createButton());
        // Only the end of the text is compared, which leaves room for something in front of the
        // label.
        QVERIFY(dlg->createButton()->text().endsWith(QStringLiteral("Cadastrar novo")));
        QTest::mouseClick(dlg->createButton(), Qt::LeftButton);
        // The callback has already run up to its sleep when the click returns.
        QCOMPARE(creates, 1);
        m_clock->advance(50);
        settle();
        QVERIFY(running->done);
        // The created item is the picker's answer, although it was never in the list and no row
        // was clicked.
        QCOMPARE(running->result->value_or(QString()), QStringLiteral("Reciclagem Nova"));
    }

    // A creation that gives nothing reads the list again, the search emptied; closing the
    // dialog while the reload runs leaves nothing to change.
    void createThenReload() {
        namespace d = selection_dialog_test_detail;
        int reloads = 0;
        SelectionDialogOptions<QString> options;
        options.createButtonLabel = QStringLiteral("Cadastrar novo");
        options.onCreateAndSelect = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            // Empty means nothing was created to select, which is what sends the picker to
            // reloadItems.
            co_return std::nullopt;
        };
        options.reloadItems = [&reloads]() -> QCoro::Task<QList<QString>> {
            ++reloads;
            // The pause holds the reload open long enough to look at the busy state.
            co_await Clock::instance().sleep(100);
            co_return QList<QString>{QStringLiteral("Ana"), QStringLiteral("Zeca Sucatas")};
        };
        Running running = open(d::ready({QStringLiteral("Ana")}), std::move(options));
        SelectionDialog* dlg = dialog();
        settle();
        // Gives the search a text, so that finding it empty after the reload means something.
        QTest::keyClicks(dlg->searchField(), QStringLiteral("an"));
        QTest::mouseClick(dlg->createButton(), Qt::LeftButton);
        settle();
        QCOMPARE(reloads, 1);
        QVERIFY(dlg->showsBusy());
        // The button is off while the reload runs, so a second creation cannot start on top of it.
        QVERIFY(!dlg->createButton()->isEnabled());
        test::grabToPng(dlg, QStringLiteral("selection_dialog_busy"));
        m_clock->advance(100);
        settle();
        QVERIFY(!dlg->showsBusy());
        QVERIFY(dlg->createButton()->isEnabled());
        QCOMPARE(dlg->searchField()->text(), QString());
        QCOMPARE(d::pageLabels(dlg), (QStringList{QStringLiteral("Ana"), QStringLiteral("Zeca Sucatas")}));
        QCOMPARE(dlg->controller().state().highlighted, 0);

        // Again, but the dialog is cancelled before the list comes back.
        QTest::mouseClick(dlg->createButton(), Qt::LeftButton);
        settle();
        QCOMPARE(reloads, 2);
        // Cancelling must work while the picker is busy: the task ends now, without waiting for
        // the reload.
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        settle();
        QVERIFY(running->done);
        QVERIFY(!running->result->has_value());
        // Wakes the second reload after the picker has been answered. Its list comes back to a
        // closed dialog and must be dropped quietly.
        m_clock->advance(100);
        settle();
    }

    void trailingViewReloadsTheRows() {
        namespace d = selection_dialog_test_detail;
        QList<QString> server{QStringLiteral("Ana"), QStringLiteral("Bruno")};
        SelectionDialogOptions<QString> options;
        // The list is captured by reference, so each reload returns what server holds at that
        // moment.
        options.reloadItems = [&server]() -> QCoro::Task<QList<QString>> { co_return server; };
        options.itemTrailingBuilder = [](QWidget*, const QString& item,
                                         std::function<void()> reload) -> QWidget* {
            // Made without a parent and handed over by the return. Naming it after its item lets
            // the test find the button of one given row.
            auto* b = new QPushButton(QStringLiteral("Excluir"));
            b->setObjectName(QStringLiteral("trail_") + item);
            // The reload function is copied into the handler, because the builder's parameter is
            // gone when the click comes.
            QObject::connect(b, &QPushButton::clicked, b, [reload] { reload(); });
            return b;
        };
        Running running = open(d::ready(server), std::move(options));
        SelectionDialog* dlg = dialog();
        settle();
        // Both names contain an "n", so the query hides neither row, and Ana can only vanish
        // through the reload.
        QTest::keyClicks(dlg->searchField(), QStringLiteral("n"));
        // Stands for a deletion on the server; the picker does not know of it until the row's
        // button asks for a reload.
        server.removeFirst();
        auto* trail = dlg->findChild<QPushButton*>(QStringLiteral("trail_Ana"));
        QVERIFY(trail && trail->isVisible());
        QTest::mouseClick(trail, Qt::LeftButton);
        settle();
        // The rows are read again; the query stays.
        QCOMPARE(dlg->searchField()->text(), QStringLiteral("n"));
        QCOMPARE(d::pageLabels(dlg), QStringList{QStringLiteral("Bruno")});
        QVERIFY(dlg->isVisible());
        QVERIFY(!running->done);
    }

    // The search field holds the keys as the picker shows; a row's button the keys reach before
    // the picker's first turn keeps them, no later turn takes them back to the field.
    void aRowsButtonKeepsTheFocusItIsGiven() {
        namespace d = selection_dialog_test_detail;
        SelectionDialogOptions<QString> options;
        options.itemTrailingBuilder = [](QWidget*, const QString& item, std::function<void()>) -> QWidget* {
            auto* b = new QPushButton(QStringLiteral("Ações"));
            b->setObjectName(QStringLiteral("trail_") + item);
            return b;
        };
        Running running =
            open(d::ready({QStringLiteral("Ana"), QStringLiteral("Bruno")}), std::move(options));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        // Asks the dialog for its own focus widget. QApplication::focusWidget() would depend on
        // the window being active, which is only awaited further down.
        QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(dlg->searchField()));
        auto* trail = dlg->findChild<QPushButton*>(QStringLiteral("trail_Bruno"));
        QVERIFY(trail);
        // Has to come before settle(): the point is that the picker's first turn of the event loop
        // finds the focus already on the button.
        trail->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(trail));
        QVERIFY(!running->done);
    }

    // A list that could not be read opens on the failed face with its sentence, never on "Nenhum
    // item disponível."; "Tentar novamente" reads it again, a second failure keeps the face, and
    // once the server answers the rows show.
    void aListThatCouldNotBeReadSaysSo() {
        namespace d = selection_dialog_test_detail;
        const QString failed = QStringLiteral("Não foi possível consultar os fornecedores. Tente novamente.");
        int reloads = 0;
        bool back = false;
        SelectionDialogOptions<QString> options;
        // The test's locals are captured by reference, so turning back to true later changes what
        // the next reload answers.
        options.reloadItemsResult = [&]() -> QCoro::Task<ReadResult<QList<QString>>> {
            ++reloads;
            if (!back) co_return ReadResult<QList<QString>>::failed(failed);
            co_return QList<QString>{QStringLiteral("Ana"), QStringLiteral("Zeca Sucatas")};
        };
        Running running =
            openRead(d::readResult(ReadResult<QList<QString>>::failed(failed)), std::move(options));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        QCOMPARE(dlg->loadView()->face(), LoadStateView::Face::failed);
        QCOMPARE(dlg->loadView()->failureText(), failed);
        // The failed face replaces the empty text; showing both would tell the user that there are
        // no suppliers.
        QVERIFY(!dlg->emptyLabel()->isVisible());
        QPushButton* retry = dlg->loadView()->retryButton();
        QVERIFY(retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
        test::grabToPng(dlg, QStringLiteral("selection_dialog_failed"));

        QTest::mouseClick(retry, Qt::LeftButton);
        // Waits for both conditions: the count alone rises as soon as the reload starts, before
        // its answer has been shown.
        QVERIFY(test::waitFor([&] { return reloads == 1 && !dlg->showsBusy(); }));
        QCOMPARE(dlg->loadView()->face(), LoadStateView::Face::failed);

        back = true;
        QTest::mouseClick(dlg->loadView()->retryButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return dlg->loadView()->face() == LoadStateView::Face::content; }));
        QCOMPARE(d::pageLabels(dlg), (QStringList{QStringLiteral("Ana"), QStringLiteral("Zeca Sucatas")}));
        // A reload that works only fills the list. The picker goes on waiting for a choice.
        QVERIFY(!running->done);
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        settle();
        QVERIFY(running->done);
    }

    // An answered empty list is the empty face of the list itself.
    void anAnsweredEmptyListIsEmpty() {
        // The plain list converts to a successful ReadResult, so the picker is told that the read
        // worked and found nothing.
        Running running = openRead(selection_dialog_test_detail::readResult(QList<QString>{}));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        // The content face, not the failed one, so no retry is offered for an answer that was
        // simply empty.
        QCOMPARE(dlg->loadView()->face(), LoadStateView::Face::content);
        QVERIFY(dlg->emptyLabel()->isVisible());
        QCOMPARE(dlg->emptyLabel()->text(), QStringLiteral("Nenhum item disponível."));
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        settle();
        QVERIFY(running->done);
    }

    // A reload that fails leaves the rows as they were and reaches the global error handling.
    void aFailedReloadKeepsTheRows() {
        namespace d = selection_dialog_test_detail;
        QStringList reported;
        // Collects what reaches the global handler. It writes to a local of this test, so it is
        // taken out again before the test ends.
        setUnhandledErrorHandler([&reported](std::exception_ptr e) { reported.append(describeError(e)); });
        SelectionDialogOptions<QString> options;
        options.reloadItems = []() -> QCoro::Task<QList<QString>> {
            co_await Clock::instance().sleep(10);
            // Thrown after the pause, so the picker is already busy when the reload fails.
            throw std::runtime_error("servidor fora do ar");
        };
        options.itemTrailingBuilder = [](QWidget*, const QString& item,
                                         std::function<void()> reload) -> QWidget* {
            auto* b = new QPushButton(QStringLiteral("Atualizar"));
            b->setObjectName(QStringLiteral("trail_") + item);
            QObject::connect(b, &QPushButton::clicked, b, [reload] { reload(); });
            return b;
        };
        Running running =
            open(d::ready({QStringLiteral("Ana"), QStringLiteral("Bruno")}), std::move(options));
        SelectionDialog* dlg = dialog();
        settle();
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("trail_Bruno")), Qt::LeftButton);
        // Checked without settle(): the click itself must turn the busy state on.
        QVERIFY(dlg->showsBusy());
        m_clock->advance(10);
        settle();
        // A failure has to end the busy state as a success does, or the picker would stay blocked.
        QVERIFY(!dlg->showsBusy());
        QCOMPARE(d::pageLabels(dlg), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno")}));
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported[0].contains(QStringLiteral("servidor fora do ar")));
        setUnhandledErrorHandler({});
        QVERIFY(!running->done);
    }

    // A label cut short at the row's width shows whole on the pointer; a label that shows whole
    // has no tip. At 150 % and 200 % of a 1366 px screen, in both looks.
    void aLongLabelShowsWholeOnThePointer_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        // 1366 x 768 divided by 1.5 is about 911 x 512, and divided by 2 it is 683 x 384. With the
        // two looks this makes four rows, named like "911_dark".
        for (const QSize window : {QSize(911, 512), QSize(683, 384)})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", window.width(), dark ? "dark" : "light") << window << dark;
    }
    void aLongLabelShowsWholeOnThePointer() {
        namespace d = selection_dialog_test_detail;
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // Resized before open(), because the picker takes its size from the host window.
        m_window->resize(window);
        const QString label = QStringLiteral(
            "MARIA DA CONCEIÇÃO SOUZA ALBUQUERQUE · E-mail: maria.conceicao.albuquerque@reciclagem.com.br");
        open(d::ready({label, QStringLiteral("Ana")}));
        SelectionDialog* dlg = dialog();
        QVERIFY(dlg);
        settle();
        test::grabToPng(
            dlg,
            QStringLiteral("selection_dialog_long_%1_%2").arg(window.width()).arg(dark ? "dark" : "light"));
        const QStringList faults = test::cutLabels(dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QListView* list = dlg->listView();
        // The rows stand in alphabetical order.
        const auto tipAt = [list](const QString& text) {
            QModelIndex row;
            // Searches the model for the label instead of assuming a row number, so the lookup
            // holds whatever the order.
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString() == text) row = list->model()->index(r, 0);
            const QPoint at = list->visualRect(row).center();
            // A tip request made by hand, so the test need not rest the pointer and wait. It
            // carries both the viewport position, which finds the row, and the global one, where
            // the tip appears.
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &help);
            const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
            // Put away at once: a hidden tip lingers for a moment, still visible to the next ask.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel")) top->hide();
            return shown;
        };
        QCOMPARE(tipAt(label), label);
        // "Ana" fits its row, so asking for a tip there must show none.
        QCOMPARE(tipAt(QStringLiteral("Ana")), QString());
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        namespace d = selection_dialog_test_detail;
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        SelectionDialogOptions<QString> options;
        options.topItems = {QStringLiteral("Ferro Velho Conceição"), QStringLiteral("Sucatas São José")};
        options.createButtonLabel = QStringLiteral("Cadastrar novo");
        options.onCreateAndSelect = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        // 120 numbered items plus the two top ones give more than one page, so the picture
        // includes working page controls.
        QList<QString> items = d::numbered(120);
        items << QStringLiteral("Ferro Velho Conceição") << QStringLiteral("Sucatas São José");
        open(d::ready(items), std::move(options));
        SelectionDialog* dlg = dialog();
        settle();
        // The host is the 1366 x 768 window made in init(), so the size on screen must agree with
        // the static rule.
        QCOMPARE(dlg->size(), SelectionDialog::sizeForHost(QSize(1366, 768)));
        QVERIFY(dlg->width() <= 820 && dlg->height() <= 720);
        QTest::keyClick(dlg->searchField(), Qt::Key_Down);
        QTest::keyClick(dlg, Qt::Key_Down);
        // The tint moves to the new row in 200 ms.
        QVERIFY(dlg->highlightFading());
        // The fade runs in real time, so it is awaited here; the picture would otherwise catch the
        // tint half way.
        QVERIFY(test::waitFor([dlg] { return !dlg->highlightFading(); }));
        settle();
        test::grabToPng(
            dlg, dark ? QStringLiteral("selection_dialog_dark") : QStringLiteral("selection_dialog_light"));
        // The rule is static, so other hosts are tried without opening a picker. A narrow host of
        // 400 leaves 24 pixels of width free, 1920 x 1080 stops at the 820 x 720 limit, and the
        // low 800 x 500 host keeps 56 pixels of height free.
        QCOMPARE(SelectionDialog::sizeForHost(QSize(400, 700)), QSize(376, 602));
        QCOMPARE(SelectionDialog::sizeForHost(QSize(1920, 1080)), QSize(820, 720));
        QCOMPARE(SelectionDialog::sizeForHost(QSize(800, 500)), QSize(560, 444));
    }
};

VK_TEST_CLASS(SelectionDialogTest)
#include "test_selection_dialog.moc"
