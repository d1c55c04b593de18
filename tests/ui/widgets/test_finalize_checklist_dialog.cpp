/*
 * Drives two dialogs through their coroutines: the checklist, where each item is held for two
 * seconds before it can be marked, and the consult list, which only shows the items. A test starts
 * the task, looks up the dialog it opened, clicks or types, then waits for the task to be done and
 * reads its result. Time comes from a fake clock that the tests advance by hand, so a hold passes
 * without real waiting. The progress that the checklist reports gathers in m_reports, where the
 * tests read the newest one.
 */
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "support/app_look.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace test_finalize_checklist_dialog_detail {

// Null when no checklist is open, which the empty list test counts on.
FinalizeChecklistDialog* shownChecklist() {
    return vk::test::openDialog<FinalizeChecklistDialog>();
}

// The consult list is looked up by the general dialog type; null means that none was opened.
VarkenDialog* shownVarken() {
    return vk::test::openDialog<VarkenDialog>();
}

// Handling one event can post another, so a single pass may leave work behind; five passes keep it
// bounded and wait for nothing.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Titles count from 1, keys and fingerprints from 0: entries(2) gives "1. Cobre" with l0 and fp0,
// then "2. Cobre" with l1 and fp1. The progress maps in the tests are written against these keys.
QList<FinalizeChecklistEntry> entries(int n) {
    QList<FinalizeChecklistEntry> out;
    for (int i = 0; i < n; ++i)
        out.append({QString::number(i + 1) + QStringLiteral(". Cobre"),
                    QStringLiteral("Quantidade: 10,00 KG"), QStringLiteral("l") + QString::number(i),
                    QStringLiteral("fp") + QString::number(i)});
    return out;
}

// A click on the card of that position, where it is drawn now.
void clickCard(FinalizeChecklistDialog* dialog, int position) {
    // Asked anew for each click, because marking an item turns the wheel and moves the cards.
    const QRect rect = dialog->wheel()->cardRect(position);
    QVERIFY2(!rect.isEmpty(), "card not in view");
    QTest::mouseClick(dialog->wheel(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
}

// Takes its list and texts by value, so that they live in the coroutine's frame while the dialog
// is open; references to the callers' temporaries would dangle after the first suspension. It
// returns true only to give the task a bool result to hold.
QCoro::Task<bool> consult(QWidget* context, QList<FinalizeChecklistEntry> items, QString chip,
                          QString total) {
    co_await showOrderItemsConsultDialog(context, std::move(items), std::move(chip), std::move(total));
    co_return true;
}

}  // namespace test_finalize_checklist_dialog_detail

// The conference checklist on the fake clock, driven by clicks on its cards and buttons.
class FinalizeChecklistDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // Oldest first, emptied before each test. last() needs at least one report, so it is read only
    // after a step that sends one.
    QList<FinalizeChecklistProgress> m_reports;

    // Starts the checklist with n items and lets its window appear before returning. The caller
    // keeps the returned task to the end of the test, as it holds done and the result. With the
    // defaults nothing is remembered from before and "Conferir novamente" is allowed.
    std::unique_ptr<test::RunningTask<bool>> open(int n, FinalizeChecklistProgress initial = {},
                                                  bool recheck = true) {
        auto running = test::startTask(showFinalizeChecklistDialog(
            m_window.get(), QStringLiteral("Finalizar"), QStringLiteral("Marque todos os itens."),
            test_finalize_checklist_dialog_detail::entries(n), QStringLiteral("Compra"), recheck, initial,
            [this](FinalizeChecklistProgress p) { m_reports.append(p); }));
        test_finalize_checklist_dialog_detail::settle();
        return running;
    }

  private Q_SLOTS:
    void init() {
        // The clock comes before the window and the dialogs, so the timers they start run on it.
        m_clock = std::make_unique<test::FakeClock>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_reports.clear();
    }
    void cleanup() {
        m_window.reset();
        // Frees what was handed to deleteLater while the clock still stands, so that no dialog of
        // this test is left for the next one to find.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void emptyListAnswersTrueAtOnce() {
        auto running = test::startTask(showFinalizeChecklistDialog(
            m_window.get(), QStringLiteral("Finalizar"), QString(), {}, QStringLiteral("Compra")));
        // Checked with no event processed in between: the coroutine must finish without ever
        // suspending. The result is compared as an optional, so a missing answer does not pass for
        // true.
        QVERIFY(running->done);
        QCOMPARE(running->result, std::optional<bool>(true));
        QVERIFY(!test_finalize_checklist_dialog_detail::shownChecklist());
    }

    // "2", then "1" a second later, then "Marcar"; a click during the hold changes nothing;
    // marking moves to the next; only the last marked item can be unmarked, after which its
    // hold starts over; the confirm button waits for every item.
    void holdMarkAndUnmark() {
        namespace d = test_finalize_checklist_dialog_detail;
        auto running = open(3);
        FinalizeChecklistDialog* dialog = d::shownChecklist();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Checklist de conferência - Compra"));
        ChecklistWheel* wheel = dialog->wheel();
        QCOMPARE(wheel->selected(), 0);
        QCOMPARE(wheel->rightSide(0), QStringLiteral("2"));
        QCOMPARE(wheel->secondLine(0), QStringLiteral("Quantidade: 10,00 KG · aguarde liberação do botão"));
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("0 de 3 itens conferidos"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // Hidden while nothing is marked; the first mark below brings it out.
        QVERIFY(!dialog->recheckButton()->isVisible());
        d::clickCard(dialog, 0);
        QVERIFY(!dialog->model().isChecked(0));
        m_clock->advance(1000);
        QCOMPARE(wheel->rightSide(0), QStringLiteral("1"));
        test::grabToPng(dialog, QStringLiteral("checklist_hold"));
        m_clock->advance(1000);
        QCOMPARE(wheel->rightSide(0), QStringLiteral("Marcar"));
        QCOMPARE(wheel->secondLine(0), QStringLiteral("Quantidade: 10,00 KG"));
        d::clickCard(dialog, 0);
        QVERIFY(dialog->model().isChecked(0));
        QCOMPARE(wheel->selected(), 1);
        // The report maps each marked item's key to its fingerprint. Comparing the whole map also
        // shows that no unmarked item is in it.
        QCOMPARE(m_reports.last(), (FinalizeChecklistProgress{{"l0", "fp0"}}));
        QCOMPARE(wheel->secondLine(0), QStringLiteral("Quantidade: 10,00 KG · toque para reconferir"));
        QVERIFY(dialog->recheckButton()->isVisible());

        // The hold of the second card began when the wheel turned to it, so it needs its own two
        // seconds; those spent on the first do not count.
        m_clock->advance(2000);
        d::clickCard(dialog, 1);
        QVERIFY(dialog->model().isChecked(1));
        // The first one now only reads "Conferido" and ignores clicks.
        QCOMPARE(wheel->secondLine(0), QStringLiteral("Conferido"));
        // Goes to the model directly, past the wheel, so it is the model itself that refuses to
        // unmark an earlier item, not just the card that ignores the click.
        dialog->model().toggle(0);
        QVERIFY(dialog->model().isChecked(0));
        // The second one goes back and needs its hold again.
        dialog->model().toggle(1);
        QVERIFY(!dialog->model().isChecked(1));
        QCOMPARE(wheel->selected(), 1);
        QCOMPARE(wheel->rightSide(1), QStringLiteral("2"));
        // The hold has just started over at "2", so the model refuses this toggle as well; the
        // same call two seconds later marks the item.
        dialog->model().toggle(1);
        QVERIFY(!dialog->model().isChecked(1));
        m_clock->advance(2000);
        dialog->model().toggle(1);
        // This wait is for the third card, which the wheel faces once the second is marked again.
        m_clock->advance(2000);
        d::clickCard(dialog, 2);
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("3 de 3 itens conferidos"));
        // The bar counts items, not percent.
        QCOMPARE(dialog->progressBar()->value(), 3);
        QVERIFY(dialog->confirmButton()->isEnabled());
        // With everything marked, the last item can still be taken back.
        QCOMPARE(wheel->secondLine(2), QStringLiteral("Quantidade: 10,00 KG · toque para reconferir"));
        test::grabToPng(dialog, QStringLiteral("checklist_done"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result, std::optional<bool>(true));
        // Confirming leaves the reported marks in place; the newest report still holds all three.
        QCOMPARE(m_reports.last().size(), 3);
    }

    // With the keys alone, in both looks: the focus starts on the card to mark, Space during the
    // hold changes nothing, Space and Enter mark once it is over, and then Tab walks the wheel
    // and the buttons in reading order, each with its ring, to the confirm that Enter presses.
    void walkedWithTheKeysAlone_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void walkedWithTheKeysAlone() {
        namespace d = test_finalize_checklist_dialog_detail;
        QFETCH(bool, dark);
        // Declared before the look changes and alive to the end of the scope, so it is also
        // destroyed when a failed check returns early.
        test::ScopedAppLook keepLook;
        test::applyLook(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        auto running = open(2);
        FinalizeChecklistDialog* dialog = d::shownChecklist();
        QVERIFY(dialog);
        // Qt gives no focus widget while none of the application's windows is active, so the focus
        // checks below need this one active.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        ChecklistWheel* wheel = dialog->wheel();
        QCOMPARE(QApplication::focusWidget(), wheel);
        QTest::keyClick(wheel, Qt::Key_Space);
        QVERIFY(!dialog->model().isChecked(0));
        m_clock->advance(2000);
        QTest::keyClick(wheel, Qt::Key_Space);
        QVERIFY(dialog->model().isChecked(0));
        QCOMPARE(wheel->selected(), 1);
        m_clock->advance(2000);
        // This marks the last item and so enables the confirm button. The same Enter must not
        // press that button too, hence the check that the task is still running.
        QTest::keyClick(wheel, Qt::Key_Return);
        QVERIFY(dialog->model().isChecked(1));
        QVERIFY(dialog->confirmButton()->isEnabled());
        QVERIFY(!running->done);
        test::grabToPng(dialog, QStringLiteral("checklist_keys_") + (dark ? "dark" : "light"));

        // Walked only now, with both items marked: Tab skips hidden and disabled widgets, and
        // before that "Conferir novamente" is hidden and the confirm disabled.
        const QStringList faults = test::tabChainFaults(dialog, {}, wheel);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Round the chain and back on the wheel: "Cancelar", "Conferir novamente", the confirm.
        QCOMPARE(QApplication::focusWidget(), wheel);
        for (QPushButton* next : {dialog->cancelButton(), dialog->recheckButton(), dialog->confirmButton()}) {
            // The key goes to whichever widget has the focus, so each step starts from where the
            // last one really landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(dialog->confirmButton(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result, std::optional<bool>(true));
    }

    // Remembered marks come back only with their fingerprint; the wheel faces the first
    // unchecked item; "Conferir novamente" reports an empty map.
    void resumeAndRecheck() {
        namespace d = test_finalize_checklist_dialog_detail;
        // Item l1 is remembered as "changed" while its entry says fp1, so its mark is dropped; l0
        // and l2 match and come back. The fourth item has no remembered mark at all.
        const FinalizeChecklistProgress initial{{"l0", "fp0"}, {"l1", "changed"}, {"l2", "fp2"}};
        auto running = open(4, initial);
        FinalizeChecklistDialog* dialog = d::shownChecklist();
        QVERIFY(dialog);
        QVERIFY(dialog->model().isChecked(0));
        QVERIFY(!dialog->model().isChecked(1));
        QVERIFY(dialog->model().isChecked(2));
        QCOMPARE(dialog->wheel()->selected(), 1);
        QVERIFY(dialog->resumedLabel()->isVisible());
        // Counts the marks that came back, two, not the three that were remembered.
        QCOMPARE(dialog->resumedLabel()->text(),
                 QStringLiteral("Progresso retomado: 2 item(ns) já conferido(s)."));
        // After the second, the resumed third is skipped.
        m_clock->advance(2000);
        d::clickCard(dialog, 1);
        QCOMPARE(dialog->model().nextRequired(), std::optional<int>(3));
        QCOMPARE(dialog->wheel()->selected(), 3);

        QTest::mouseClick(dialog->recheckButton(), Qt::LeftButton);
        d::settle();
        // The empty map is how the caller learns that the remembered marks are gone.
        QCOMPARE(m_reports.last(), FinalizeChecklistProgress());
        QCOMPARE(dialog->model().checkedCount(), 0);
        QCOMPARE(dialog->wheel()->selected(), 0);
        QVERIFY(!dialog->resumedLabel()->isVisible());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result, std::optional<bool>(false));
        // Cancelling after the restart does not bring the old marks back into the reports.
        QCOMPARE(m_reports.last(), FinalizeChecklistProgress());
    }

    // With every item resumed there is no unchecked one to face, and the wheel stands on the last,
    // position 1 of two. Passing false for recheck keeps "Conferir novamente" hidden even though
    // there are marks, which would otherwise show it.
    void allResumedEnablesTheConfirmAtOnce() {
        namespace d = test_finalize_checklist_dialog_detail;
        auto running = open(2, {{"l0", "fp0"}, {"l1", "fp1"}}, false);
        FinalizeChecklistDialog* dialog = d::shownChecklist();
        QVERIFY(dialog);
        QVERIFY(dialog->confirmButton()->isEnabled());
        QCOMPARE(dialog->wheel()->selected(), 1);
        QVERIFY(!dialog->recheckButton()->isVisible());
        // Closing the window is refused; Escape does what "Cancelar" does.
        dialog->close();
        d::settle();
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return running->done; }));
    }

    // Closing during a hold leaves its tick with nothing to touch.
    void closedDuringAHold() {
        namespace d = test_finalize_checklist_dialog_detail;
        auto running = open(2);
        FinalizeChecklistDialog* dialog = d::shownChecklist();
        QVERIFY(dialog);
        // Proves that a hold is really running; without a pending timer the rest would pass and
        // show nothing.
        QVERIFY(m_clock->pendingTimers() > 0);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The dialog has to be destroyed before the clock moves, or a late tick would still find
        // it alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Longer than the two seconds of a hold, so a tick left behind would come due here.
        m_clock->advance(5000);
        QCOMPARE(running->result, std::optional<bool>(false));
    }

    // Three cases in turn: no items gives a message on the window and no dialog, a total gets its
    // own label, and a blank total leaves that label out.
    void itemsConsultDialog() {
        namespace d = test_finalize_checklist_dialog_detail;
        auto empty = test::startTask(
            d::consult(m_window.get(), {}, QStringLiteral("Pedido 7"), QStringLiteral("R$ 1,00")));
        QVERIFY(empty->done);
        SnackBar* bar = SnackBar::current(m_window.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Nenhum item para conferir."));
        QVERIFY(!d::shownVarken());

        auto running = test::startTask(d::consult(m_window.get(), d::entries(2), QStringLiteral("Pedido 7"),
                                                  QStringLiteral("R$ 300,00")));
        d::settle();
        VarkenDialog* dialog = d::shownVarken();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Conferir itens"));
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("Pedido 7"));
        auto* total = dialog->findChild<QLabel*>(QStringLiteral("consultTotal"));
        QVERIFY(total);
        QCOMPARE(total->text(), QStringLiteral("Total: R$ 300,00"));
        test::grabToPng(dialog, QStringLiteral("checklist_consult"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Fechar")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return running->done; }));

        // A total of one space counts as blank: the label is not created at all, rather than shown
        // with no amount.
        auto blank = test::startTask(
            d::consult(m_window.get(), d::entries(1), QStringLiteral("Pedido"), QStringLiteral(" ")));
        d::settle();
        // Looked up again, since the earlier pointer belongs to the dialog that was closed above.
        dialog = d::shownVarken();
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("consultTotal")));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Fechar")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return blank->done; }));
    }
};

VK_TEST_CLASS(FinalizeChecklistDialogTest)
#include "test_finalize_checklist_dialog.moc"
