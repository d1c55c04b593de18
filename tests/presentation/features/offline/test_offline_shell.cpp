/*
 * Checks the offline shell and its parts (purchase form, summary, order list, order details) with
 * Qt Test, against an offline database file in a temporary home. A fixture fills that database,
 * replaces each dialog the shell would open with a scripted answer and records where it navigates.
 * Tests of the whole shell go through build() and then section(), which waits for loading to end,
 * while tests of the orders tab or the details screen queue rows in the store and build that
 * widget alone. Much of the work is asynchronous, so a test acts, lets the event loop run until a
 * condition holds, and then compares widgets, controller state and stored rows.
 */
#include "core/json/json_object.h"
#include "core/ui/theme_apply.h"
#include "offline/offline_access_launcher.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/utils/offline_orders_view_data.h"
#include "presentation/features/offline/view/offline_order_details_screen.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_purchase_screen_parts.h"
#include "presentation/features/offline/widgets/offline_shell_header.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <qcoro/qcorosignal.h>

using namespace vk;
using vk::test::await;

// Holds the permission snapshot back until the test lets it go.
class OfflineShellGate : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    // Emitted by the test itself. A signal is not remembered, so it has to come after the shell
    // has started waiting for it.
    void opened();
};

namespace offline_shell_test {

// Builds a catalog row with the unit fixed to KG; a test that needs another unit has to set it on
// the result.
OfflineMaterialRow shellMaterial(qint64 id, const QString& code, const QString& name, double price) {
    OfflineMaterialRow m;
    m.materialId = id;
    m.code = code;
    m.name = name;
    m.unit = QStringLiteral("KG");
    m.purchasePrice = price;
    return m;
}

// By default the supplier has no price table and can be selected; the fixture overrides both for
// the fallback supplier, id 99.
OfflineSupplierRow shellSupplier(qint64 id, const QString& name, std::optional<QString> table = std::nullopt,
                                 bool selectable = true) {
    OfflineSupplierRow s;
    s.id = id;
    s.name = name;
    s.priceTable = table;
    s.isSelectable = selectable;
    return s;
}

// Suspends until the gate signal arrives, then either finishes or throws. The exception travels
// through the task to whoever awaits it, which is how a failed snapshot is simulated. Only a
// pointer is held, so the gate must outlive the wait.
QCoro::Task<void> waitGate(OfflineShellGate* gate, bool fail) {
    co_await qCoro(gate, &OfflineShellGate::opened);
    if (fail) throw std::runtime_error("snapshot");
}
// Finishes without suspending, so a scripted dialog has its answer ready as soon as it is asked.
QCoro::Task<bool> shellAnswer(bool yes) {
    co_return yes;
}
// Confirms the finalize dialog and leaves every other field of the result at its default.
QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> finalizeYes() {
    OfflineFinalizePurchaseDialogResult r;
    r.confirmed = true;
    co_return r;
}
// Takes the supplier by value, so the coroutine owns its copy and later changes to the fixture's
// nextSupplier do not reach a pick already under way. An empty optional stands for no supplier
// picked.
QCoro::Task<std::optional<OfflineSupplierRow>> pickThis(std::optional<OfflineSupplierRow> s) {
    co_return s;
}
QCoro::Task<void> shellNothing() {
    co_return;
}

// Owns everything a shell needs for one test. Member order matters: home comes before store, whose
// file path is taken from it, and shell comes last, so it is destroyed before the objects it
// points to.
struct ShellFixture {
    test::TempHome home;
    InMemorySecureStorage secure;
    OfflineDatabase store{home.file(QStringLiteral("offline.db"))};
    // Routes the shell asked to navigate to, oldest first.
    QStringList gone;
    // Titles of the code prompts, one per prompt, so a test can tell both that a code was asked
    // for and why.
    QStringList codes;
    bool codeAnswer = true;
    // What the supplier picker returns next; set it before clicking the button that opens the
    // picker.
    std::optional<OfflineSupplierRow> nextSupplier;
    OfflineShellGate gate;
    // When true, permissions wait for the gate. Both flags are read when the shell calls
    // applyPermissions or later, so set them before build().
    bool gated = false;
    bool gateFails = false;
    std::unique_ptr<OfflineShellScreen> shell;

    // The global secure storage is pointed at the in-memory one before the store is filled or a
    // shell exists. The catalog holds two materials and three suppliers, of which id 99 cannot be
    // selected.
    ShellFixture() {
        SecureStorage::setInstance(&secure);
        OfflineAccessLauncher::resetForTests();
        await(store.replaceCatalog(
            {shellMaterial(1, QStringLiteral("COB"), QStringLiteral("Cobre"), 30),
             shellMaterial(2, QStringLiteral("ALU"), QStringLiteral("Alumínio"), 8)},
            {shellSupplier(7, QStringLiteral("Silva"), QStringLiteral("Padrão")),
             shellSupplier(8, QStringLiteral("Souza"), QStringLiteral("Sucata A")),
             shellSupplier(99, QStringLiteral("Não identificado"), std::nullopt, false)}));
        // Gives the two price tables the suppliers refer to. Padrão is empty, while Sucata A has
        // the entry 40 under key 1, the id of Cobre.
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"),
                            QStringLiteral("{\"Padrão\": {}, \"Sucata A\": {\"1\": 40}}")));
    }
    // The shell goes first, because it holds a pointer to store and callbacks that capture this
    // fixture. The global secure storage is cleared last; left as it was, it would point at a
    // destroyed member once the fixture is gone.
    ~ShellFixture() {
        shell.reset();
        OfflineAccessLauncher::resetForTests();
        SecureStorage::setInstance(nullptr);
    }

    // Creates and shows a shell wired to this fixture. It returns without waiting for loading, so
    // a test can look at the progress state; use section() to get past it. The callbacks capture
    // this, so the fixture must stay in place for as long as the shell lives.
    OfflineShellScreen& build() {
        OfflineShellScreen::Services s;
        s.store = &store;
        s.navigate = [this](const QString& to) { gone << to; };
        s.applyPermissions = [this]() -> QCoro::Task<void> {
            // Without the gate the permissions count as applied at once.
            if (!gated) return shellNothing();
            return waitGate(&gate, gateFails);
        };
        s.confirmCode = [this](QString title, QString, QString) {
            codes << title;
            return shellAnswer(codeAnswer);
        };
        s.adjustPurchaseUi = [this](OfflinePurchaseSectionController::Ui& ui) {
            ui.finalizeDialog = [](OfflineFinalizeDialogRequest) { return finalizeYes(); };
            // Answers no only to the label Imprimir and yes to every other one, so finalizing a
            // purchase goes through but that one offer is declined.
            ui.confirmItem = [](QString label, QString, QString) {
                return shellAnswer(label != QStringLiteral("Imprimir"));
            };
            ui.confirmCancel = [] { return shellAnswer(true); };
            ui.pickSupplier = [this](QList<OfflineSupplierRow>) { return pickThis(nextSupplier); };
        };
        shell = std::make_unique<OfflineShellScreen>(std::move(s));
        shell->resize(1366, 768);
        shell->show();
        return *shell;
    }
    // Runs the event loop until the purchase section exists and no longer shows its loading state.
    // If the wait times out, the caller gets what the last look found, which may be null or a
    // section still loading.
    OfflinePurchaseSection* section() {
        OfflinePurchaseSection* s = nullptr;
        test::waitFor([&] {
            s = shell->purchaseSection();
            return s && !s->isLoadingShown();
        });
        return s;
    }
    // Stores an order and moves it to the wanted status. The default item is 2 at 30, total 60,
    // matching the 60 given to insertOrder; that 60 stays the same when a test passes other items.
    // The returned row is read before the status change, so use it for its uuid and not for its
    // status.
    OfflineOrderRow queue(OfflineOrderSyncStatus status, bool restricted = false,
                          const QString& items = QStringLiteral(
                              "[{\"material\":\"Cobre\",\"quantity\":2,\"unitPrice\":30,\"total\":60,"
                              "\"material_id\":1}]")) {
        // The payload is put together as text, so items must be a valid JSON array. A restricted
        // order ends up as {"items":[...],"modo_restrito":true}.
        QString payload = QStringLiteral("{\"items\":") + items;
        if (restricted) payload += QStringLiteral(",\"modo_restrito\":true");
        payload += QLatin1Char('}');
        const QString label =
            await(store.insertOrder(JsonObject::parse(payload.toUtf8()), 7, QStringLiteral("Silva"), 60))
                .label;
        OfflineOrderRow r;
        // Inserting yields only a label here, but a status change needs the uuid, so the row is
        // looked up again by its label.
        for (const OfflineOrderRow& row : await(store.listOrders()))
            if (row.displayLabel() == label) r = row;
        // Only a failed order carries an error text and only a synced one an online id (501); the
        // other statuses pass neither. A pending order needs no update, as insertion already
        // leaves it so.
        if (status != OfflineOrderSyncStatus::pending)
            await(store.updateOrderStatus(
                r.uuid, status,
                status == OfflineOrderSyncStatus::failed
                    ? std::optional<QString>(QStringLiteral("Material inexistente"))
                    : std::nullopt,
                status == OfflineOrderSyncStatus::synced ? std::optional<qint64>(501) : std::nullopt));
        return r;
    }
};

// Cards count only when actually on screen: isVisible() is false while a parent is hidden, so the
// tab has to be shown first. Cards that are hidden but not yet deleted are left out.
QList<QWidget*> visibleCards(QWidget* root) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("offlineOrderCard")))
        if (w->isVisible()) out << w;
    return out;
}

// Lists the tooltips in child order, and that order matters to callers, which compare the whole
// list. Hidden buttons are included, unlike in toolNamed.
QStringList toolTipsOf(QWidget* card) {
    QStringList out;
    for (QToolButton* b : card->findChildren<QToolButton*>())
        if (!b->toolTip().isEmpty()) out << b->toolTip();
    return out;
}

// Returns the first visible button with exactly this tooltip, or null. Rows rebuilt a moment ago
// may not be visible yet, so poll it after a change.
QToolButton* toolNamed(QWidget* root, const QString& tip) {
    for (QToolButton* b : root->findChildren<QToolButton*>())
        if (b->toolTip() == tip && b->isVisible()) return b;
    return nullptr;
}

}  // namespace offline_shell_test

using namespace offline_shell_test;

// Each test function, and each data row, gets a new fake clock and a reset scanner guard, so
// simulated typing speed does not depend on the machine.
class OfflineShellTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    // Qt calls this before every test and every data row. The guard is one instance for the whole
    // process, so what an earlier test left in it is dropped first, and it is attached only once
    // the new clock exists.
    void init() {
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        ScannerEnterGuard::instance().ensureAttached();
    }
    // Undoes init() in reverse: the guard is reset while the clock is still alive.
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        m_clock.reset();
    }

    void progressUntilThePermissions_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("applied") << false;
        QTest::newRow("failed") << true;
    }
    // A snapshot that fails must open the shell just as one that succeeds; a user offline would
    // otherwise be stuck at the progress bar. Both rows therefore expect the same end state.
    void progressUntilThePermissions() {
        QFETCH(bool, fails);
        ShellFixture f;
        f.gated = true;
        f.gateFails = fails;
        OfflineShellScreen& shell = f.build();
        QVERIFY(!shell.isReady());
        QVERIFY(shell.findChild<QProgressBar*>(QStringLiteral("offlineShellLoading"))->isVisible());
        // No purchase section exists until the permissions are settled, so callers must expect
        // null before isReady().
        QVERIFY(!shell.purchaseSection());
        Q_EMIT f.gate.opened();
        QVERIFY(test::waitFor([&] { return shell.isReady(); }));
        QVERIFY(!shell.findChild<QProgressBar*>(QStringLiteral("offlineShellLoading"))->isVisible());
        QVERIFY(shell.purchaseSection());
    }

    // Follows one purchase by keyboard from form to store, then to the order list and back into
    // editing.
    void keyboardPurchaseQueuedEditedAndLeft() {
        ShellFixture f;
        OfflineShellScreen& shell = f.build();
        // The focus checks below read QApplication::focusWidget(), so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        OfflinePurchaseSection* section = f.section();
        QVERIFY(section);
        QVERIFY(test::findByText<QLabel>(&shell, QStringLiteral("OFFLINE")));
        QVERIFY(shell.headerTabs()->button(0)->isSelected());
        OfflinePurchaseForm* form = section->form();
        QPushButton* finalize = section->toolbar()->button(QStringLiteral("Finalizar compra"));
        QVERIFY(!finalize->isEnabled());

        form->materialField()->setFocus();
        // Enter in the empty form does nothing without lines.
        test::enterAfterPause(form->materialField(), *m_clock);
        QCOMPARE(section->controller().state().lines.size(), 0);
        // Lower case cob has to find the material with code COB; Enter then moves focus on to the
        // quantity.
        test::typeAtPace(form->materialField(), QStringLiteral("cob"), *m_clock);
        test::enterAfterPause(form->materialField(), *m_clock);
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == form->quantityField(); }));
        // The quantity is typed with a decimal comma: 2,5 is read as two and a half and shown
        // below as 2,50 KG.
        test::typeAtPace(form->quantityField(), QStringLiteral("2,5"), *m_clock);
        test::enterAfterPause(form->quantityField(), *m_clock);
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == form->unitPriceField(); }));
        // No price is typed. Enter alone accepts what the field holds and adds the line, so the
        // keyboard path is material, quantity, Enter.
        test::enterAfterPause(form->unitPriceField(), *m_clock);
        QVERIFY(test::waitFor([&] { return section->controller().state().lines.size() == 1; }));
        QVERIFY(finalize->isEnabled());
        QCOMPARE(section->lines()->rowCount(), 1);
        QCOMPARE(section->summary()->data().lineCount, 1);
        QVERIFY(test::findByText<QLabel>(section, QStringLiteral("Peso Total: 2,50 KG")));
        test::grabToPng(&shell, QStringLiteral("offline_shell_compra"));

        // Enter in the empty material field finalizes.
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == form->materialField(); }));
        test::enterAfterPause(form->materialField(), *m_clock);
        // The lines are emptied once finalizing is through, so waiting for that comes before
        // reading the store.
        QVERIFY(test::waitFor([&] { return section->controller().state().lines.isEmpty(); }));
        const QList<OfflineOrderRow> rows = await(f.store.listOrders());
        QCOMPARE(rows.size(), 1);
        // No supplier was picked, so the order is stored under the name of the unselectable one in
        // the catalog.
        QCOMPARE(rows[0].supplierName, QStringLiteral("Não identificado"));

        // Pedidos shows it as waiting.
        QTest::mouseClick(shell.headerTabs()->button(1), Qt::LeftButton);
        QCOMPARE(shell.tabController()->currentIndex(), 1);
        OfflineOrdersTab* orders = shell.ordersTab();
        QVERIFY(orders);
        QVERIFY(test::waitFor([&] { return visibleCards(orders).size() == 1; }));
        QVERIFY(test::findByText<QLabel>(orders, QStringLiteral("Aguardando envio ou correcao")));
        QVERIFY(test::findByText<QLabel>(orders, QStringLiteral("Aguardando envio")));
        QVERIFY(test::findByText<QLabel>(orders, QStringLiteral("OFF-1 · Não identificado")));
        test::grabToPng(&shell, QStringLiteral("offline_shell_pedidos"));

        // Taken back into Compra after the typed code.
        QTest::mouseClick(toolNamed(orders, QStringLiteral("Editar pedido")), Qt::LeftButton);
        // codeAnswer is true by default, so the code prompt passes. Editing then switches back to
        // the first tab with the single line restored and the order keeping its label OFF-1.
        QVERIFY(test::waitFor([&] { return section->controller().state().editingOrderUuid.has_value(); }));
        QCOMPARE(f.codes, QStringList{QStringLiteral("Editar pedido offline")});
        QCOMPARE(shell.tabController()->currentIndex(), 0);
        QCOMPARE(section->controller().state().lines.size(), 1);
        QCOMPARE(section->summary()->data().orderLabel, QStringLiteral("OFF-1"));

        // The order is still open for editing here, and leaving must nevertheless end at the login
        // route.
        QTest::mouseClick(test::findByText<QPushButton>(&shell, QStringLiteral("Sair")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !f.gone.isEmpty(); }));
        QCOMPARE(f.gone, QStringList{QStringLiteral("/login")});
    }

    // The counter goes 0, 1, 1, 2: it rises only when the tab is entered from another one, not
    // when the current tab is clicked again.
    void pedidosReloadsOncePerVisit() {
        ShellFixture f;
        OfflineShellScreen& shell = f.build();
        QVERIFY(f.section());
        QCOMPARE(shell.ordersReloads(), 0);
        QTest::mouseClick(shell.headerTabs()->button(1), Qt::LeftButton);
        QCOMPARE(shell.ordersReloads(), 1);  // built now: its own first load
        QTest::mouseClick(shell.headerTabs()->button(1), Qt::LeftButton);
        QCOMPARE(shell.ordersReloads(), 1);  // already there
        QTest::mouseClick(shell.headerTabs()->button(0), Qt::LeftButton);
        QTest::mouseClick(shell.headerTabs()->button(1), Qt::LeftButton);
        QCOMPARE(shell.ordersReloads(), 2);
        // A new shell starts on Compra.
        f.shell.reset();
        // The old shell is already gone at this point. Otherwise build() would construct the new
        // one while the old still lived, since the assignment frees the old one last.
        OfflineShellScreen& again = f.build();
        QVERIFY(f.section());
        QCOMPARE(again.tabController()->currentIndex(), 0);
        QVERIFY(again.headerTabs()->button(0)->isSelected());
    }

    // Wide, the title reads whole; on a narrow window it ends in "…" and never overlaps the tabs.
    void theTitleElidesOnANarrowWindow() {
        ShellFixture f;
        OfflineShellScreen& shell = f.build();
        QVERIFY(f.section());
        auto* title = shell.findChild<QLabel*>(QStringLiteral("offlineShellTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Varkendal — Modo offline"));
        shell.resize(760, 600);
        // The text is shortened only after the resize has gone through layout, hence a retrying
        // check here and after widening again.
        QTRY_VERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width());
        // The tooltip keeps the full title, so nothing is lost by shortening the label.
        QCOMPARE(title->toolTip(), QStringLiteral("Varkendal — Modo offline"));
        test::grabToPng(&shell, QStringLiteral("offline_shell_narrow"));
        shell.resize(1366, 768);
        QTRY_COMPARE(title->text(), QStringLiteral("Varkendal — Modo offline"));
    }

    // Pins the boundary on both sides: 979 is compact, 980 is not. The checks follow each resize
    // directly, before the shell's layout could give the section another width.
    void summaryCompactsBelow980() {
        ShellFixture f;
        f.build();
        OfflinePurchaseSection* section = f.section();
        section->resize(979, 700);
        QVERIFY(section->summary()->data().compact);
        section->resize(980, 700);
        QVERIFY(!section->summary()->data().compact);
    }

    // Padrão is the table left unnamed in the summary; any other table a supplier uses has to be
    // visible to the user.
    void tableNameOnlyForOtherTables() {
        ShellFixture f;
        f.build();
        OfflinePurchaseSection* section = f.section();
        QLabel* table = section->summary()->findChild<QLabel*>(QStringLiteral("offlineSummaryTable"));
        f.nextSupplier = section->controller().state().suppliers.at(1);  // Souza, "Sucata A"
        QCOMPARE(f.nextSupplier->name, QStringLiteral("Souza"));
        QTest::mouseClick(section->toolbar()->button(QStringLiteral("Selecionar fornecedor")),
                          Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return table->isVisible(); }));
        QCOMPARE(table->text(), QStringLiteral("Tabela: Sucata A"));
        QVERIFY(section->toolbar()->button(QStringLiteral("Limpar Fornecedor"))->isEnabled());
        f.nextSupplier = section->controller().state().suppliers.at(0);  // Silva, "Padrão"
        QTest::mouseClick(section->toolbar()->button(QStringLiteral("Selecionar fornecedor")),
                          Qt::LeftButton);
        // Waiting for the new supplier text proves the second pick has been applied; only then
        // does a hidden table label mean anything.
        QVERIFY(test::waitFor(
            [&] { return section->summary()->data().supplierText == QStringLiteral("Silva"); }));
        QVERIFY(!table->isVisible());
    }

    void valuesEyeAndFinalizeWhileSaving() {
        ShellFixture f;
        f.build();
        OfflinePurchaseSection* section = f.section();
        OfflinePurchaseSectionController& c = section->controller();
        // Quantity 10 at price 3 makes 30, shown as R$ 30,00. The price passed in counts here, not
        // a catalog price, which would give 300 or 80.
        c.handleSubmit(c.state().materials.at(1), 10, 3, std::nullopt);
        QLabel* total = section->summary()->findChild<QLabel*>(QStringLiteral("offlineSummaryTotal"));
        QCOMPARE(total->text(), QStringLiteral("R$ 30,00"));
        QTest::mouseClick(section->summary()->eyeButton(), Qt::LeftButton);
        QCOMPARE(total->text(), QStringLiteral("....."));
        QPushButton* finalize = section->toolbar()->button(QStringLiteral("Finalizar compra"));
        QVERIFY(finalize->isEnabled());
        // A purchase being saved must not be finalized a second time, so the button is disabled
        // even though there is a line.
        c.setSaving(true);
        QVERIFY(!finalize->isEnabled());
        c.setSaving(false);
        // The edited line gets the solid frame.
        QVERIFY(!section->findChild<QFrame*>(QStringLiteral("offlineLineEditing")));
        // The rebuilt rows show once the layout has placed them.
        QToolButton* edit = nullptr;
        QVERIFY(
            test::waitFor([&] { return (edit = toolNamed(section->lines(), QStringLiteral("Editar"))); }));
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            QFrame* edited = section->findChild<QFrame*>(QStringLiteral("offlineLineEditing"));
            return edited && edited->isVisible();
        }));
    }

    // Restricted mode is stored before build(), because the section takes it on while loading.
    // Some widgets are then merely hidden, while others are not created at all, so the checks
    // differ.
    void restrictedHidesEveryValue() {
        ShellFixture f;
        await(OfflineRestrictedSettingsStore::save(true, QStringLiteral("cupom123"),
                                                   QStringLiteral("cupom123")));
        f.build();
        OfflinePurchaseSection* section = f.section();
        OfflinePurchaseSectionController& c = section->controller();
        QVERIFY(c.state().restricted);
        c.handleSubmit(c.state().materials.at(1), 10, 3, std::nullopt);
        QVERIFY(!section->summary()->eyeButton()->isVisible());
        QVERIFY(test::findByText<QLabel>(section, QStringLiteral("Valores ocultos"))->isVisible());
        QVERIFY(test::findByText<QLabel>(section, QStringLiteral("Ver no QR do cupom"))->isVisible());
        QVERIFY(!section->summary()->findChild<QLabel*>(QStringLiteral("offlineSummaryTotal"))->isVisible());
        QVERIFY(!section->lines()->findChild<QLabel*>(QStringLiteral("offlineLineTotal")));
        // The price field is null in restricted mode, so code that uses the form has to check it
        // first.
        QVERIFY(!section->form()->unitPriceField());
        test::grabToPng(f.shell.get(), QStringLiteral("offline_shell_restricted"));
    }

    // Pending and failed orders can still be edited or deleted; syncing, dismissed and synced ones
    // offer details only. The order of the actions is part of the expectation, as the lists are
    // compared whole.
    void ordersGroupedWithTheirActions_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("actions");
        const QStringList all{QStringLiteral("Ver detalhes"), QStringLiteral("Editar pedido"),
                              QStringLiteral("Excluir pedido")};
        const QStringList details{QStringLiteral("Ver detalhes")};
        QTest::newRow("pending") << int(OfflineOrderSyncStatus::pending) << "Aguardando envio ou correcao"
                                 << all;
        QTest::newRow("failed") << int(OfflineOrderSyncStatus::failed) << "Aguardando envio ou correcao"
                                << all;
        QTest::newRow("syncing") << int(OfflineOrderSyncStatus::syncing) << "Aguardando envio ou correcao"
                                 << details;
        QTest::newRow("dismissed") << int(OfflineOrderSyncStatus::dismissed) << "Aguardando envio ou correcao"
                                   << details;
        QTest::newRow("synced") << int(OfflineOrderSyncStatus::synced) << "Concluidos (gravados online)"
                                << details;
    }
    void ordersGroupedWithTheirActions() {
        QFETCH(int, status);
        QFETCH(QString, heading);
        QFETCH(QStringList, actions);
        ShellFixture f;
        f.queue(OfflineOrderSyncStatus(status));
        // Only the store is supplied, so the list and its buttons must work out with every other
        // service left at its default.
        OfflineOrdersTab tab(OfflineOrdersTab::Services{&f.store});
        tab.resize(1000, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 1; }));
        QVERIFY(test::findByText<QLabel>(&tab, heading));
        QCOMPARE(toolTipsOf(visibleCards(&tab).first()), actions);
        const bool failed = OfflineOrderSyncStatus(status) == OfflineOrderSyncStatus::failed;
        // The error label is looked up whether visible or not, so for any status but failed it
        // must not exist at all.
        QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("offlineOrderError")) != nullptr, failed);
        QVERIFY(test::findByText<QLabel>(&tab, offlineOrderStatusLabel(OfflineOrderSyncStatus(status))));
    }

    // Singular and plural wording are checked on the function itself, then the count on a tab: of
    // three orders two are synced, so the banner must say 2, not 3.
    void completedBannerNumbers() {
        QVERIFY(offlineCompletedBannerText(1).startsWith(
            QStringLiteral("1 pedido concluido foi gravado no banco online. Pedidos concluidos")));
        QVERIFY(
            offlineCompletedBannerText(2).startsWith(QStringLiteral("2 pedidos concluidos foram gravados")));
        ShellFixture f;
        f.queue(OfflineOrderSyncStatus::synced);
        f.queue(OfflineOrderSyncStatus::synced);
        f.queue(OfflineOrderSyncStatus::pending, true);
        OfflineOrdersTab tab(OfflineOrdersTab::Services{&f.store});
        applyThemeTo(tab, OfflineTheme::theme());  // as in the shell
        tab.resize(1366, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 3; }));
        QVERIFY(test::findByText<QLabel>(&tab, offlineCompletedBannerText(2)));
        // The restricted purchase shows no total; the two completed ones do.
        QCOMPARE(tab.findChildren<QLabel*>(QStringLiteral("offlineOrderTotal")).size(), 2);
        test::grabToPng(&tab, QStringLiteral("offline_orders_tab"));
    }

    // A long queue builds its cards a batch at a time, the next batch as the end scrolls into view.
    void longQueueGrowsAsItScrolls() {
        ShellFixture f;
        // With batches of 40, 90 orders appear as 40, then 80, then 90, the last batch being a
        // short one of 10.
        for (int i = 0; i < 90; ++i) f.queue(OfflineOrderSyncStatus::pending);
        OfflineOrdersTab tab(OfflineOrdersTab::Services{&f.store});
        tab.resize(1366, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 40; }));
        auto* bar = tab.findChild<QScrollArea*>(QStringLiteral("offlineOrdersScroll"))->verticalScrollBar();
        // Scrolled to the end once the list has its new height.
        const auto scrollToTheEnd = [&] {
            return test::waitFor([&] {
                // After a batch is added the range grows only once the layout has run. Until then
                // the bar already stands at its maximum, setting it again would change nothing,
                // and no further batch would be asked for.
                if (bar->maximum() <= bar->value()) return false;
                bar->setValue(bar->maximum());
                return true;
            });
        };
        QVERIFY(scrollToTheEnd());
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 80; }));
        QVERIFY(scrollToTheEnd());
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 90; }));
        // In store order, one heading above them.
        QCOMPARE(tab.findChildren<QLabel*>(QStringLiteral("offlineOrdersHeading")).size(), 1);
        QCOMPARE(visibleCards(&tab).first()->property("orderUuid").toString(),
                 tab.controller().state().rows.first().uuid);
    }

    // The first item has its quantity as text and the second has neither price nor total, so
    // parsing has to cope with both. The weights add up as 2.5 + 1 = 3.5.
    void restrictedDetailsWithoutPrices() {
        ShellFixture f;
        f.queue(OfflineOrderSyncStatus::pending, true,
                QStringLiteral("[{\"material\":\"Cobre\",\"quantity\":\"2.5\",\"unitPrice\":30,\"total\":0},"
                               "{\"material\":\"Outro\",\"quantity\":1}]"));
        const OfflineOrderRow row = await(f.store.listOrders()).at(0);
        OfflineOrderDetailsScreen details(row, {}, {}, &f.store);
        details.resize(1000, 700);
        details.show();
        QVERIFY(test::waitFor([&] { return !details.isLoading(); }));
        // R$ 60,00 is the total queue() stores with the order whatever its items are, so it is the
        // text that would appear if the total were not withheld.
        QVERIFY(!test::findByText<QLabel>(&details, QStringLiteral("Total: R$ 60,00")));
        QVERIFY(details.findChildren<QLabel*>(QStringLiteral("offlineDetailsItemTotal")).isEmpty());
        QVERIFY(test::findByText<QLabel>(&details, QStringLiteral("2,50 KG")));
        QVERIFY(test::findByText<QLabel>(&details, QStringLiteral("1,00 KG")));
        QVERIFY(test::findByText<QLabel>(&details, QStringLiteral("Itens: 2 | Peso total: 3,50 kg")));
        QVERIFY(!toolNamed(&details, QStringLiteral("Editar pedido")));
        test::grabToPng(&details, QStringLiteral("offline_order_details"));
        // An item whose total is 0 counts quantity times price.
        QCOMPARE(offlineOrderItems(row.payloadJson).at(0).lineTotal(), 75.0);
    }

    // Covers three attempts in turn: code refused, code accepted, and code accepted for an order
    // that has begun syncing. The captured locals are declared before the tab, so they outlive its
    // callbacks.
    void deleteBehindTheCode() {
        ShellFixture f;
        f.queue(OfflineOrderSyncStatus::pending);
        f.queue(OfflineOrderSyncStatus::pending);
        QStringList codes;
        bool answer = false;
        OfflineOrdersTab::Services s{&f.store};
        s.confirmCode = [&](QString title, QString, QString) {
            codes << title;
            return shellAnswer(answer);
        };
        int changed = 0;
        s.onOrdersChanged = [&] { ++changed; };
        OfflineOrdersTab tab(std::move(s));
        tab.resize(1000, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 2; }));
        // Not confirmed: nothing changes.
        await(tab.controller().deleteOrder(tab.controller().state().rows.at(0)));
        QCOMPARE(await(f.store.listOrders()).size(), 2);
        answer = true;
        await(tab.controller().deleteOrder(tab.controller().state().rows.at(0)));
        QCOMPARE(await(f.store.listOrders()).size(), 1);
        QCOMPARE(changed, 1);
        QVERIFY(test::waitFor([&] { return visibleCards(&tab).size() == 1; }));
        // It started sending meanwhile: the store refuses.
        const OfflineOrderRow listed = tab.controller().state().rows.at(0);
        // Changes the store without telling the tab, so the copy in listed still has the old
        // status. The refusal therefore has to come from the stored status, not from the row
        // passed in.
        await(f.store.updateOrderStatus(listed.uuid, OfflineOrderSyncStatus::syncing, std::nullopt));
        await(tab.controller().deleteOrder(listed));
        QCOMPARE(await(f.store.listOrders()).size(), 1);
        // Each of the three attempts asked for the code, including the one the store then turned
        // down.
        QCOMPARE(codes.size(), 3);
        QCOMPARE(codes.first(), QStringLiteral("Excluir pedido offline"));
    }
};

// Both Q_OBJECT classes are defined in this source file, so the generated moc file has to be
// included after them; without it their meta-objects and the gate's signal would be undefined at
// link time.
VK_TEST_CLASS(OfflineShellTest)
#include "test_offline_shell.moc"
