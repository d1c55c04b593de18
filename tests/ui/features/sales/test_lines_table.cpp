/*
 * Drives a LinesTable widget with Qt Test and checks what it shows, what a screen reader gets and
 * what the mouse and keys set off. Most tests feed it from rows(), whose callbacks write words
 * such as "remove 1" into m_calls, then act on the widget and compare that list. Qt Test runs init
 * before and cleanup after every test function and every data row, so each run has its own table,
 * call list and fake clock. Edit and remove pass through a confirmation dialog before the
 * callback; moves and the weight discount do not. Some checks skip the widget and ask LineRow
 * directly for a row's actions or texts.
 */
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace vk;

namespace test_lines_table_detail {

// Rows as a tab builds them: move actions except at the ends, every action recorded.
std::vector<LineRowData> rows(int count, QStringList* calls, bool withMoves = true) {
    std::vector<LineRowData> out;
    for (int i = 0; i < count; ++i) {
        LineRowData r;
        r.material = QStringLiteral("Cobre misto %1").arg(i + 1);
        r.quantityText = QStringLiteral("12,50 KG");
        r.unitPriceText = QStringLiteral("R$ 3,20");
        r.totalText = QStringLiteral("R$ 40,00");
        // The key follows the position, so two calls with different counts give the same keys to
        // the rows they share: rows(39) is rows(40) without "sale-39".
        r.rowKey = QStringLiteral("sale-%1").arg(i);
        // Captured by value in each callback below, since the loop variable is gone by the time a
        // callback runs. The list itself is held by pointer and must outlive the rows.
        const QString n = QString::number(i);
        r.onRemove = [calls, n] { *calls << QStringLiteral("remove ") + n; };
        r.onEdit = [calls, n] { *calls << QStringLiteral("edit ") + n; };
        r.onTara = [calls, n] { *calls << QStringLiteral("tara ") + n; };
        // For count 3, row 0 gets no up callback, row 2 no down callback and row 1 gets both. A
        // row from rows(1) has neither.
        if (withMoves && i > 0) r.onMoveUp = [calls, n] { *calls << QStringLiteral("up ") + n; };
        if (withMoves && i + 1 < count) r.onMoveDown = [calls, n] { *calls << QStringLiteral("down ") + n; };
        out.push_back(std::move(r));
    }
    return out;
}

// False means either that the action is offered but disabled or that the row does not have it at
// all; shown() tells the two apart.
bool enabled(const LineRowData& row, LineAction action, bool singleLine = false) {
    for (const LineActionButton& b : LineRow::actionsFor(row, singleLine))
        if (b.action == action) return b.enabled;
    return false;
}

// Looks only for the action's presence, so a disabled one counts as shown.
bool shown(const LineRowData& row, LineAction action, bool singleLine = false) {
    for (const LineActionButton& b : LineRow::actionsFor(row, singleLine))
        if (b.action == action) return true;
    return false;
}

}  // namespace test_lines_table_detail

using test_lines_table_detail::enabled;
using test_lines_table_detail::rows;
using test_lines_table_detail::shown;

class LinesTableTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<LinesTable> m_table;
    // Row callbacks hold a pointer to this member, so it is emptied in place between tests, and
    // cleanup destroys the table while the list is still alive.
    QStringList m_calls;

    // QVERIFY ends in a bare return on failure, so the helpers that use it have to return void.
    // The action must have a rectangle even when it is disabled, because the test of the arrows
    // clicks a disabled one.
    void clickAction(int row, LineAction action) {
        const QRect rect = m_table->actionRect(row, action);
        QVERIFY(!rect.isEmpty());
        m_table->listView()->scrollTo(m_table->listView()->model()->index(row, 0));
        // Scrolling may have moved the row inside the viewport, so the rectangle is asked for
        // again; the centre of the first one could now lie on another row.
        const QRect visible = m_table->actionRect(row, action);
        QTest::mouseClick(m_table->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, visible.center());
        // Lets work queued by the click run before the caller looks at the result.
        QCoreApplication::processEvents();
    }

    // The focus comes to the list as from Tab and the arrows walk down to the row.
    void focusRow(int row) {
        // Keyboard focus needs an active window, so hasFocus() below could not hold before the
        // window system has activated this one.
        m_table->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_table.get()));
        QListView* list = m_table->listView();
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(list->hasFocus());
        QVERIFY(list->currentIndex().isValid());  // the first row, or the one left before
        while (list->currentIndex().row() > row) QTest::keyClick(list, Qt::Key_Up);
        while (list->currentIndex().row() < row) QTest::keyClick(list, Qt::Key_Down);
        // A row past the end stops here at the latest, as the walk must land exactly on the row
        // asked for.
        QCOMPARE(list->currentIndex().row(), row);
    }

    // Presses the row's action: a click on its icon, or the focused row's key.
    void press(int row, LineAction action, bool byKey) {
        if (!byKey) {
            clickAction(row, action);
            return;
        }
        focusRow(row);
        // Anything other than edit is sent as Delete, so by key this helper serves just edit and
        // remove. The other actions go through clickAction or their own keys.
        QTest::keyClick(m_table->listView(), action == LineAction::edit ? Qt::Key_Return : Qt::Key_Delete);
        QCoreApplication::processEvents();
    }

  private Q_SLOTS:
    void init() {
        // Created before the table and released after it, so the table spends its whole life on
        // fake time and its slide moves when a test calls advance().
        m_clock = std::make_unique<test::FakeClock>();
        m_calls.clear();
        m_table = std::make_unique<LinesTable>();
        m_table->resize(900, 400);
        m_table->setEmptyMessage(QStringLiteral("Nenhum item de venda cadastrado."));
        m_table->show();
        // Rectangles, scroll ranges and clicks depend on a laid out window, so no test starts
        // before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
    }
    void cleanup() {
        // A test that stops halfway can leave its question open, and the next openDialog() might
        // then find that one. Closing with Rejected gives the same result as a cancel.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<VarkenDialog*>(w)) dialog->done(QDialog::Rejected);
        m_table.reset();
        // Objects handed to deleteLater() wait for a DeferredDelete event, which processEvents()
        // does not reliably deliver here; sending it by hand destroys them before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void noLinesShowsOnlyTheMessage() {
        m_table->setRows({});
        QVERIFY(!m_table->showsList());
        QVERIFY(test::findByText<QLabel>(m_table.get(), QStringLiteral("Nenhum item de venda cadastrado."))
                    ->isVisible());
        // Going from none to one row checks that the table switches back from the message to the
        // list.
        m_table->setRows(rows(1, &m_calls));
        QVERIFY(m_table->showsList());
        QVERIFY(m_table->listView()->isVisible());
    }

    void arrowsAreDisabledAtTheEnds() {
        const auto three = rows(3, &m_calls);
        QVERIFY(!enabled(three[0], LineAction::moveUp));
        QVERIFY(enabled(three[0], LineAction::moveDown));
        QVERIFY(enabled(three[1], LineAction::moveUp) && enabled(three[1], LineAction::moveDown));
        QVERIFY(enabled(three[2], LineAction::moveUp));
        QVERIFY(!enabled(three[2], LineAction::moveDown));
        const auto single = rows(1, &m_calls);
        // A lone row keeps both arrows in view but greyed, which enabled() alone could not show.
        QVERIFY(shown(single[0], LineAction::moveUp) && !enabled(single[0], LineAction::moveUp));
        QVERIFY(shown(single[0], LineAction::moveDown) && !enabled(single[0], LineAction::moveDown));
        // With withMoves false no row has a move callback, so even the inner arrows, down on row 0
        // and up on row 1, are off.
        const auto partner = rows(2, &m_calls, false);
        QVERIFY(!enabled(partner[0], LineAction::moveDown) && !enabled(partner[1], LineAction::moveUp));

        // A click on a disabled arrow does nothing; an enabled one acts at once.
        m_table->setRows(three);
        clickAction(0, LineAction::moveUp);
        QVERIFY(m_calls.isEmpty());
        clickAction(0, LineAction::moveDown);
        clickAction(2, LineAction::moveUp);
        clickAction(1, LineAction::tara);
        // The disabled click left nothing, so the three later ones stand alone and in the order
        // they were made.
        QCOMPARE(m_calls, (QStringList{"down 0", "up 2", "tara 1"}));
        QVERIFY(!test::openDialog<VarkenDialog>());  // the weight discount asks nothing
    }

    void actionsInOrderWithTheirTooltips() {
        // Row 1 of 2 has an up callback and no down callback, yet both arrows appear in the
        // expected tooltips, since a missing move only disables its arrow.
        auto row = rows(2, &m_calls)[1];
        row.hasPhotos = true;
        row.onViewPhotos = [this] { m_calls << QStringLiteral("photos"); };
        QStringList tips;
        for (const LineActionButton& b : LineRow::actionsFor(row, false)) tips << b.toolTip;
        QCOMPARE(tips, (QStringList{"Ver fotos da pesagem", "Editar item", "Tara (descontar peso)",
                                    "Mover para cima", "Mover para baixo", "Excluir item"}));
        row.hasPhotos = false;  // photos gone: the eye goes at the next redraw
        // Edit and Tara vanish when their callback is null, unlike the arrows. The photo callback
        // is still set, so hasPhotos alone took the eye away.
        row.onEdit = nullptr;
        row.onTara = nullptr;
        tips.clear();
        for (const LineActionButton& b : LineRow::actionsFor(row, false)) tips << b.toolTip;
        QCOMPARE(tips, (QStringList{"Mover para cima", "Mover para baixo", "Excluir item"}));

        // In single-line mode the list is fixed to photos, edit and remove: Tara and the arrows
        // drop out although the row has a Tara callback, and the photo entry stays in first place,
        // switched off when there are no photos.
        QStringList single;
        for (const LineActionButton& b : LineRow::actionsFor(rows(1, &m_calls)[0], true))
            single << b.toolTip + (b.enabled ? QString() : QStringLiteral(" (off)"));
        QCOMPARE(single, (QStringList{"Ver imagens do item (off)", "Editar item", "Excluir item"}));
        // Without photos the photo place stays empty; with them the icon is drawn.
        LineActionButton photos = LineRow::actionsFor(rows(1, &m_calls)[0], true).front();
        QVERIFY(LineRow::isEmptySlot(photos));
        // Switching the flag on by hand, with the row itself unchanged, shows that the empty place
        // depends on the button's enabled state.
        photos.enabled = true;
        QVERIFY(!LineRow::isEmptySlot(photos));

        // The tooltip shows over the icon.
        m_table->setRows(rows(2, &m_calls));
        const QRect tara = m_table->actionRect(0, LineAction::tara);
        QWidget* viewport = m_table->listView()->viewport();
        // Sending the event directly avoids the hover delay. It takes the position twice, in
        // viewport and in screen coordinates, and both must name the same point.
        QHelpEvent help(QEvent::ToolTip, tara.center(), viewport->mapToGlobal(tara.center()));
        QApplication::sendEvent(viewport, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Tara (descontar peso)"));
        // The tooltip text is global to the application, so it is cleared lest a later check read
        // this one.
        QToolTip::hideText();
    }

    void rowTexts() {
        auto row = rows(1, &m_calls)[0];
        // The three texts are the quantity with its price, the profit and the total. Without a
        // profit the middle one is empty, caption included.
        QCOMPARE(LineRow::textsFor(row, false),
                 (LineRowTexts{"12,50 KG  X  R$ 3,20", QString(), "Total: R$ 40,00"}));
        row.profitText = QStringLiteral("R$ 8,00");
        QCOMPARE(LineRow::textsFor(row, false),
                 (LineRowTexts{"12,50 KG  X  R$ 3,20", "Lucro: R$ 8,00", "Total: R$ 40,00"}));
        // Restricted purchase: the quantity alone.
        row.hideMoney = true;
        // profitText is still filled in from the step above, so this also proves that hideMoney
        // blanks the profit and not just price and total.
        QCOMPARE(LineRow::textsFor(row, false), (LineRowTexts{"12,50 KG", QString(), QString()}));
        row.hideMoney = false;
        // The single-line form leaves the money out of these texts even when it is not hidden.
        QCOMPARE(LineRow::textsFor(row, true), (LineRowTexts{"12,50 KG", QString(), QString()}));
    }

    // Two actions times two ways of pressing give four runs. The action travels as an int and is
    // cast back to LineAction in the test.
    void editAndDeleteAskFirst_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("byKey");
        for (const bool byKey : {false, true}) {
            const QByteArray how = byKey ? " by key" : " by click";
            QTest::newRow(QByteArray("edit" + how).constData()) << int(LineAction::edit) << "Confirmar edicao"
                                                                << "Deseja editar este item?"
                                                                << "Editar" << false << "edit 1" << byKey;
            QTest::newRow(QByteArray("delete" + how).constData())
                << int(LineAction::remove) << "Confirmar exclusao"
                << "Deseja excluir este item?"
                << "Excluir" << true << "remove 1" << byKey;
        }
    }
    // Goes through the question twice on the middle row: a cancel must leave m_calls empty, then a
    // second press with a confirm must record exactly one call, "edit 1" or "remove 1".
    void editAndDeleteAskFirst() {
        QFETCH(int, action);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QFETCH(bool, destructive);
        QFETCH(QString, call);
        QFETCH(bool, byKey);
        m_table->setRows(rows(3, &m_calls));

        press(1, LineAction(action), byKey);
        // QPointer turns null when the dialog is deleted, so the wait after the cancel accepts a
        // dialog that is hidden as well as one already destroyed.
        QPointer<VarkenDialog> dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), title);
        QCOMPARE(dialog->messageLabel()->text(), message);
        QCOMPARE(dialog->options().type, destructive ? VarkenDialogType::danger : VarkenDialogType::confirm);
        QVERIFY(dialog->actionButton(QStringLiteral("Cancelar")));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !dialog || !dialog->isVisible(); }));
        QCoreApplication::processEvents();
        QVERIFY(m_calls.isEmpty());  // cancelled: the line stays

        press(1, LineAction(action), byKey);
        dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->actionButton(confirm), Qt::LeftButton);
        // The callback may run some time after the click, so the test waits for the first entry
        // before comparing the whole list.
        QVERIFY(test::waitFor([&] { return !m_calls.isEmpty(); }));
        QCOMPARE(m_calls, QStringList{call});
    }

    // Ctrl+arrows move the focused line and the focus goes with it; an arrow the row does not
    // offer does nothing.
    void ctrlArrowsMoveTheLineAndTheFocusFollows() {
        QStringList names{QStringLiteral("Cobre"), QStringLiteral("Latão"), QStringLiteral("Alumínio")};
        // Declared before it is assigned because the lambda hands itself to the move callbacks by
        // reference, and each of them calls it again.
        std::function<void()> rebuild;
        rebuild = [&] {
            std::vector<LineRowData> out;
            for (int i = 0; i < names.size(); ++i) {
                LineRowData r;
                r.material = names[i];
                r.quantityText = QStringLiteral("1,00 KG");
                // The key is the name, not the position, so it travels with the line: after a move
                // "Cobre" has the same key in a different row.
                r.rowKey = names[i];
                r.onRemove = [] {};
                // The swap comes first, then the rebuild, which calls setRows from inside the
                // callback of a row being replaced. The index is captured by value, the names and
                // rebuild by reference.
                if (i > 0) r.onMoveUp = [&, i] { names.swapItemsAt(i, i - 1), rebuild(); };
                if (i + 1 < names.size()) r.onMoveDown = [&, i] { names.swapItemsAt(i, i + 1), rebuild(); };
                out.push_back(std::move(r));
            }
            m_table->setRows(std::move(out));
        };
        rebuild();
        focusRow(0);
        QListView* list = m_table->listView();
        QCOMPARE(list->currentIndex().row(), 0);  // the focus from Tab starts on the first row
        // Row 0 has no up callback, so the order must stay as it was.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(names.first(), QStringLiteral("Cobre"));
        // From Cobre, Latão, Alumínio the first press gives Latão, Cobre, Alumínio and the second
        // Latão, Alumínio, Cobre. The current row goes 0, 1, 2 with Cobre, although every move
        // replaces all the rows.
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(test::waitFor([&] { return names.at(1) == QStringLiteral("Cobre"); }));
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(test::waitFor([&] { return names.last() == QStringLiteral("Cobre"); }));
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(names, (QStringList{"Latão", "Alumínio", "Cobre"}));
        QVERIFY(list->hasFocus());
        test::grabToPng(m_table.get(), QStringLiteral("lines_table_focused_row"));
    }

    // Shift+F10 and the menu key list every action of the focused row by name, the ones it does
    // not offer greyed; the keys walk the menu and Enter runs the chosen one.
    void theMenuKeyListsTheRowsActions_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void theMenuKeyListsTheRowsActions() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        m_table->setRows(rows(3, &m_calls));
        focusRow(0);
        QTest::keyClick(m_table->listView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Held in a QPointer because the menu may be deleted once an entry has been chosen; the
        // last check accepts a null or a hidden menu.
        QPointer<QMenu> menu = m_table->actionMenu();
        QVERIFY(menu);
        QVERIFY(test::waitFor([&] { return menu->isVisible(); }));
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        // QMenu shows what follows the tab as the shortcut column. Tara has no key of its own, and
        // the up entry is off because the focus is on the first row.
        QCOMPARE(entries, (QStringList{"Editar item\tEnter", "Tara (descontar peso)",
                                       "Mover para cima\tCtrl+Seta para cima (off)",
                                       "Mover para baixo\tCtrl+Seta para baixo", "Excluir item\tDelete"}));
        // Presses Down until Tara is active, with a limit of one press per entry so that the loop
        // ends even if it is never reached. No fixed count is assumed, since that depends on which
        // entry is active at the start.
        for (int i = 0; i < 5 && !(menu->activeAction() && menu->activeAction()->text().startsWith("Tara"));
             ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Tara (descontar peso)"));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return !m_calls.isEmpty(); }));
        QCOMPARE(m_calls, QStringList{"tara 0"});
        QVERIFY(!menu || !menu->isVisible());
    }

    // A screen reader reads each row's texts and the keys of what it can do.
    void rowsHaveNamesAScreenReaderReads() {
        auto list = rows(2, &m_calls);
        list[1].isBeingEdited = true;
        list[1].profitText = QStringLiteral("R$ 8,00");
        m_table->setRows(list);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(m_table->listView());
        QVERIFY(view);
        QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Itens"));
        QVERIFY(view->text(QAccessible::Description).contains(QStringLiteral("Shift+F10")));
        QVERIFY(view->tableInterface());
        QAccessibleInterface* first = view->tableInterface()->cellAt(0, 0);
        QAccessibleInterface* second = view->tableInterface()->cellAt(1, 0);
        QVERIFY(first && second);
        // Being edited and profit are spoken only when the row has them: the second row adds "Em
        // edição" after the material and the profit before the total.
        QCOMPARE(first->text(QAccessible::Name),
                 QStringLiteral("Cobre misto 1, 12,50 KG x R$ 3,20, Total: R$ 40,00"));
        QCOMPARE(
            second->text(QAccessible::Name),
            QStringLiteral("Cobre misto 2, Em edição, 12,50 KG x R$ 3,20, Lucro: R$ 8,00, Total: R$ 40,00"));
        // Unlike the menu, the description leaves out what the row cannot do, so the first row has
        // no "Mover para cima" while the second one does.
        QCOMPARE(
            first->text(QAccessible::Description),
            QStringLiteral("Ações: Editar item (Enter); Tara (descontar peso); Mover para baixo (Ctrl+Seta "
                           "para baixo); Excluir item (Delete). Shift+F10 abre o menu de ações."));
        QVERIFY(second->text(QAccessible::Description).contains(QStringLiteral("Mover para cima")));
        // Money hidden: the reader says only what the row shows (read from the rows' model, which
        // the cells read; headless, no reader is running to be told of the rebuild).
        list[0].hideMoney = true;
        m_table->setRows(list);
        const QAbstractItemModel* model = m_table->listView()->model();
        QCOMPARE(model->data(model->index(0, 0), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Cobre misto 1, 12,50 KG"));
    }

    // Destroys the table while its delete question is open. Whether the dialog goes with it or
    // stays, a confirm must not reach the row's callback any more.
    void questionAfterTheTableIsGoneDoesNothing() {
        m_table->setRows(rows(2, &m_calls));
        clickAction(0, LineAction::remove);
        QPointer<VarkenDialog> dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        m_table.reset();
        if (dialog) QTest::mouseClick(dialog->actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_calls.isEmpty());
    }

    void scrollsToTheEndOnlyWhenRowsWereAdded() {
        QScrollBar* bar = m_table->listView()->verticalScrollBar();
        // Growing from no rows to two counts as adding, but two rows fit in the window, so the bar
        // has nowhere to go.
        m_table->setRows(rows(2, &m_calls));
        m_clock->advance(400);
        QCOMPARE(bar->value(), 0);  // nothing to scroll

        m_table->setRows(rows(40, &m_calls));
        // The slide must be under way after 100 of clock time and finished after 400 in all, so a
        // change to its length has to respect both points.
        m_clock->advance(100);  // mid-slide
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
        m_clock->advance(300);
        QCOMPARE(bar->value(), bar->maximum());

        // Back to the top by hand, so that any unwanted scroll in the next two steps would show as
        // a value other than 0.
        bar->setValue(0);
        m_table->setRows(rows(40, &m_calls));  // a line edited
        m_clock->advance(400);
        QCOMPARE(bar->value(), 0);
        m_table->setRows(rows(39, &m_calls));  // a line removed
        m_clock->advance(400);
        QCOMPARE(bar->value(), 0);
        // From 39 to 41 rows the count grows again, and the list slides to its end from the top.
        m_table->setRows(rows(41, &m_calls));
        m_clock->advance(400);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // On a narrow cart the figures go under the quantity, on lines as wide as the card, so a
    // large total shows whole and the row grows to hold it; a cart narrower than the total
    // itself asks for the width it lacks, and the check of cut texts reads that as a cut.
    void aLargeTotalShowsWholeOnANarrowCart() {
        auto list = rows(1, &m_calls);
        list[0].quantityText = QStringLiteral("12.480,50 KG");
        list[0].unitPriceText = QStringLiteral("R$ 38,08");
        list[0].totalText = QStringLiteral("R$ 475.308,60");
        list[0].profitCaption = QStringLiteral("Lucro: ");
        list[0].profitText = QStringLiteral("R$ 12.345,67");
        m_table->setRows(list);
        m_clock->advance(400);
        QListView* view = m_table->listView();
        const QModelIndex first = view->model()->index(0, 0);
        // Height at the starting width of 900, kept to prove later that the row grows when the
        // table shrinks.
        const int wideHeight = view->sizeHintForIndex(first).height();
        // An empty result means that no text is cut; otherwise the entries are joined into the
        // failure message, one per line.
        QStringList faults = test::cutLabels(m_table.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        m_table->resize(260, 400);
        // Resizing and the new layout can take several turns of the event loop, so these checks
        // retry instead of reading once.
        QTRY_COMPARE(m_table->width(), 260);
        QTRY_VERIFY(view->sizeHintForIndex(first).height() > wideHeight);
        // The row asks for exactly the visible width, so all the extra room it needs is taken in
        // height.
        QCOMPARE(view->sizeHintForIndex(first).width(), view->viewport()->width());
        test::grabToPng(m_table.get(), QStringLiteral("lines_table_narrow"));
        // The material's name, cut short there, shows whole on the pointer.
        QWidget* viewport = view->viewport();
        // A point 24 right and 20 down from the row's corner has to fall on the material's name;
        // if the card's margins change, this offset must follow.
        const QPoint title = view->visualRect(first).topLeft() + QPoint(24, 20);
        QHelpEvent help(QEvent::ToolTip, title, viewport->mapToGlobal(title));
        QApplication::sendEvent(viewport, &help);
        QTRY_COMPARE(QToolTip::text(), list[0].material);
        QToolTip::hideText();
        faults = test::cutLabels(m_table.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        list[0].totalText = QStringLiteral("R$ 1.475.308.600.000,60");
        m_table->setRows(list);
        m_table->resize(160, 400);
        QTRY_COMPARE(m_table->width(), 160);
        // Here the total cannot fit even on a line of its own, so the hint exceeds the viewport,
        // and the check of cut texts must report it.
        QTRY_VERIFY(view->sizeHintForIndex(first).width() > view->viewport()->width());
        QTRY_VERIFY(!test::cutLabels(m_table.get()).isEmpty());
    }

    void looks_data() {
        QTest::addColumn<bool>("singleLine");
        QTest::newRow("two-line") << false;
        QTest::newRow("single-line") << true;
    }
    void looks() {
        QFETCH(bool, singleLine);
        auto list = rows(4, &m_calls);
        // Each of the four rows shows one state: a name too long for its line, a row being edited
        // with a profit, hidden money, and photos with their callback.
        list[0].material = QStringLiteral(
            "Alumínio perfil com pintura eletrostática e acessórios de fixação embutidos "
            "que não cabem numa linha só de jeito nenhum");
        list[1].isBeingEdited = true;
        list[1].profitText = QStringLiteral("R$ 8,00");
        list[2].hideMoney = true;
        list[3].hasPhotos = true;
        list[3].onViewPhotos = [] {};
        m_table->resize(1366, 460);
        m_table->setSingleLineRows(singleLine);
        m_table->setRows(list);
        // Lets the slide for the added rows finish, so the picture shows the table at rest.
        m_clock->advance(400);
        test::grabToPng(m_table.get(),
                        singleLine ? QStringLiteral("lines_table_single") : QStringLiteral("lines_table"));
        QVERIFY(m_table->showsList());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included at the end, after the
// full class definition it needs.
VK_TEST_CLASS(LinesTableTest)
#include "test_lines_table.moc"
