/*
 * Runs the purchase tab as an operator would, from typed entry keys to the finalize checklist,
 * against canned server answers and a fake clock. init() fills the harness and loads the
 * catalogue, then a test sets up what it needs and calls build(), which creates the tab around the
 * harness's sales controller. Actions go in through the widgets or straight into that controller,
 * and results are read back from the shared sales state, the rows, the summary and the snack bar.
 * Preferences, permissions and the theme are process-wide, so cleanup() restores them after the
 * widgets are gone.
 */
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/quick_client_register_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/purchase_tab_driver.h"
#include "utils/counterparty_usage_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_purchase_section_detail {

// Cobre and Alumínio have tables; Latão has no price anywhere.
const QByteArray kCatalogue =
    R"([{"id":10,"code":"COB","name":"Cobre","unit":"kg","price":30,"salePrice":35,"status":"ativo"},)"
    R"({"id":11,"code":"ALU","name":"Alumínio","price":6,"salePrice":7.5},)"
    R"({"id":13,"code":"LAT","name":"Latão","unit":"pc","price":0,"salePrice":0}])";

using vk::test::openDialog;

// Handling one event often posts another, such as a repaint or the next step of a task, so a
// single pass may not be enough. Eight passes bound the wait; work that takes real time needs
// waitFor() instead.
void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// Clicks a button of the open dialog by its visible label. False means that no dialog is open or
// that it lacks that button, so wrapping the call in QVERIFY also checks which dialog is showing.
// It settles before returning, which lets calls be chained through dialogs that open one another.
bool answer(const QString& label) {
    VarkenDialog* dialog = openDialog<VarkenDialog>();
    if (!dialog || !dialog->actionButton(label)) return false;
    QTest::mouseClick(dialog->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

using vk::test::snackText;

}  // namespace test_purchase_section_detail

// The "Compra" tab offscreen over a fake company server: real keys in the entry form, real
// clicks on the buttons, the rows' icons and the dialogs.
class PurchaseSectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Recreated for every test and dereferenced by the typing helpers, so they can be used only
    // between init() and cleanup().
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its layout. It is valid from build() until the window is reset,
    // and a second build() points it at a new tab.
    PurchaseSection* m_tab = nullptr;
    // Read through the hasPendingPhotos callback at the time the tab asks, so a test can add a
    // line's id after the tab exists.
    QSet<QString> m_withPhotos;
    int m_finalizeCalls = 0;
    // Keeps the checklist task alive after the finalize callback has returned, and holds its
    // answer for the test to read.
    std::unique_ptr<test::RunningTask<bool>> m_checklist;
    // Constructed while m_tab and m_clock are still null, so it has to work on these members
    // themselves, not on copies of their values. It is declared after them because members are
    // initialised in declaration order.
    test::PurchaseTabDriver m_driver{m_tab, m_clock};

    // Called by the tests rather than by init(), so that permissions, preferences and server
    // answers can be put in place before the tab first reads them. Restricted mode, for example,
    // is set by a login made before this call.
    void build() {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        PurchaseSection::Services services;
        services.sales = m_h->controller.get();
        services.currentUser = [] { return test::signedInOperator(); };
        services.hasPendingPhotos = [this](const QString& id) { return m_withPhotos.contains(id); };
        // Stands in for the page around the tab: it counts the request and starts the checklist
        // without waiting, since the test has to click in it. A later request replaces the earlier
        // task, so a result must be read before finalizing again.
        services.finalize = [this](PurchaseSection& tab) {
            ++m_finalizeCalls;
            m_checklist = test::startTask(tab.runPurchaseFinalizeChecklist());
        };
        m_tab = new PurchaseSection(std::move(services));
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        // An active window is needed, not just a visible one: QApplication::focusWidget() reports
        // nothing while no window of the application has the focus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // init() resets the guard, so it is attached again for the tab built here.
        ScannerEnterGuard::instance().ensureAttached();
        // These preferences load in the background. Waiting here keeps a late load from changing
        // the summary in the middle of a test.
        QVERIFY(test::waitFor([this] { return UiVisibilityPreferences::isLoaded(); }));
        test_purchase_section_detail::settle();
    }

    // Typing is given the fake clock, so the time between keys comes from the test and not from
    // the speed of the machine.
    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }
    void enter(QWidget* target) { test::enterAfterPause(target, *m_clock); }
    void typeLine(const QString& code, const QString& quantity, const QString& price) {
        m_driver.typeLine(code, quantity, price);
    }
    // The row's icons are reached by rectangle, not as widgets of their own. The click goes to the
    // viewport because that is the widget which receives a list view's mouse events. An empty
    // rectangle means the action is not offered on that row.
    void clickRowAction(int row, LineAction action) {
        LinesTable* table = m_tab->linesTable();
        const QRect rect = table->actionRect(row, action);
        QVERIFY2(!rect.isEmpty(), "action not shown");
        QTest::mouseClick(table->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        test_purchase_section_detail::settle();
    }
    void pickSupplier(const QString& name) { m_driver.pickSupplier(name); }

    // A reference to the live state, so each call shows the lines as they are now. Copy an id out
    // before an action that adds, moves or removes lines, as an element reference may no longer be
    // valid after it.
    const QList<PurchaseLine>& lines() const { return m_h->state().purchases; }

    // Anything other than "dark" gives the light theme. The change covers the whole application,
    // and cleanup() undoes it.
    void look(const QString& which) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        test_purchase_section_detail::settle();
    }

  private Q_SLOTS:
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk();
        // Server answers are registered before loadInitialData() below, which reads the catalogue
        // that the typed codes are matched against.
        m_h->fx.server.onJson("GET", "/api/materials", 200, test_purchase_section_detail::kCatalogue);
        m_h->fx.server.onJson("GET", "/api/price-tables/resolve", 200,
                              R"({"purchasePrice":0,"basePrice":0})");
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"}])");
        // The list mixes an object and a bare string on purpose: both forms have to end up as
        // supplier names.
        m_h->fx.server.onJson("GET", "/api/suppliers", 200, R"([{"name":"Ferro Velho Silva"},"Zeca"])");
        m_h->fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        // The supplier used by most scenarios names a price table, while the wildcard above
        // answers with an empty object.
        m_h->fx.server.onJson("GET", "/api/clients/Ferro Velho Silva", 200,
                              R"({"id":1,"nome":"Ferro Velho Silva","tabela_precos":"Especial"})");
        // These stores outlive a test object, so they are emptied before anything is loaded;
        // otherwise a setting left by an earlier test could decide this one.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        UiVisibilityPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        PermissionService::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        await(SalesMobileSpecialPreferences::ensureLoaded());
        await(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
        // Awaited, so each test body starts with the materials already in the state.
        await(m_h->controller->loadInitialData());
        m_withPhotos.clear();
        m_finalizeCalls = 0;
        m_checklist.reset();
    }
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        // Dialogs are rejected while the tab and the controller still exist, so that a task
        // waiting for an answer can finish against live objects. A dialog with a parent is still a
        // window, which is why it appears among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        test_purchase_section_detail::settle();
        m_checklist.reset();
        m_window.reset();
        // The processEvents() calls in settle() may leave deferred deletions waiting, so they are
        // sent explicitly once the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        m_clock.reset();
        // Released after the window, because the tab was given a plain pointer to the controller
        // that the harness owns.
        m_h.reset();
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        PermissionService::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        UiVisibilityPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // The day on the tab: a supplier picked, lines typed, a tare twice, an edit, a move, the
    // summary following; then the checklist of a purchase that needs it, cancelled and resumed.
    void dayOnTheTab_data() {
        // The same day runs once per theme; the value is also the suffix of the image names, so
        // the two runs do not overwrite each other's pictures.
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void dayOnTheTab() {
        namespace d = test_purchase_section_detail;
        QFETCH(QString, which);
        // Set before build(), since the checklist is off unless a test switches it on.
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
        build();
        look(which);
        // The empty tab: a message in place of the list, no way to finalize, and the cursor
        // already in the material field so that typing can begin at once.
        QCOMPARE(m_tab->linesTable()->emptyMessage(), QStringLiteral("Nenhum item de compra cadastrado."));
        QVERIFY(!m_tab->linesTable()->showsList());
        QVERIFY(!m_tab->finalizeButton()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), m_tab->form()->materialField());
        test::grabToPng(m_window.get(), QStringLiteral("compra_tab_vazia_") + which);

        pickSupplier(QStringLiteral("Ferro Velho Silva"));
        QCOMPARE(m_h->state().selectedSupplier, std::optional<QString>("Ferro Velho Silva"));
        QCOMPARE(m_tab->summaryPanel()->fields().counterpartyText, QStringLiteral("Ferro Velho Silva"));
        // Picking a supplier can leave work running in the controller. The lines are typed after
        // it has ended, so a late answer cannot interfere with them.
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));

        typeLine(QStringLiteral("COB"), QStringLiteral("100"), QStringLiteral("32"));
        typeLine(QStringLiteral("ALU"), QStringLiteral("20"), QStringLiteral("6"));
        // The typed codes became catalogue materials: COB gives the name Cobre, the id 10 and the
        // sale price 35, none of which was typed.
        QCOMPARE(lines().size(), 2);
        QCOMPARE(lines()[0].material, QStringLiteral("Cobre"));
        QCOMPARE(lines()[0].materialId, std::optional<qint64>(10));
        QCOMPARE(lines()[0].saleUnitPrice, 35.0);
        QVERIFY(m_tab->finalizeButton()->isEnabled());
        QCOMPARE(m_tab->linesTable()->rows()[0].quantityText, QStringLiteral("100,00 KG"));
        QCOMPARE(m_tab->linesTable()->rows()[0].rowKey, std::optional<QString>("purchase-" + lines()[0].id));
        // The summary follows the two lines: 100 + 20 = 120 of weight, and 100 x 32 + 20 x 6 =
        // 3.320,00 in money.
        QCOMPARE(m_tab->summaryPanel()->fields().itemCount, 2);
        QCOMPARE(m_tab->summaryPanel()->fields().totalWeight, 120.0);
        QCOMPARE(m_tab->summaryPanel()->fields().totalText, QStringLiteral("R$ 3.320,00"));
        QCOMPARE(m_tab->summaryPanel()->fields().orderText, QStringLiteral("42"));

        // A tare of 10, then one of 5: the deductions add up, the gross weight stays.
        const QString cobre = lines()[0].id;
        // Each pass goes through two dialogs: the icon opens a first one, whose "Tara" button
        // leads to the one holding the amount field.
        for (const char* amount : {"10", "5"}) {
            clickRowAction(0, LineAction::tara);
            QVERIFY(d::answer(QStringLiteral("Tara")));
            auto* field =
                d::openDialog<VarkenDialog>()->findChild<QLineEdit*>(QStringLiteral("descontoPesoValor"));
            QVERIFY(field);
            test::typeText(field, QString::fromLatin1(amount));
            QVERIFY(d::answer(QStringLiteral("Aplicar")));
        }
        // 100 - 10 - 5 leaves 85, with the deductions summed to 15 and the gross weight still 100.
        // The snack bar names the latest tare alone, and the total weight becomes 85 + 20 = 105.
        QCOMPARE(lines()[0].quantity, 85.0);
        QCOMPARE(lines()[0].pesoBruto, std::optional<double>(100.0));
        QCOMPARE(lines()[0].descontoPeso, std::optional<double>(15.0));
        QCOMPARE(d::snackText(m_window.get()), QStringLiteral("Tara de 5,00 KG aplicada."));
        QCOMPARE(m_tab->summaryPanel()->fields().totalWeight, 105.0);
        // A tare not below the quantity changes nothing.
        clickRowAction(0, LineAction::tara);
        QVERIFY(d::answer(QStringLiteral("Tara")));
        // 85 is exactly what is left on the line. It tests the boundary: a tare equal to the
        // quantity would leave nothing and is refused like a larger one.
        test::typeText(
            d::openDialog<VarkenDialog>()->findChild<QLineEdit*>(QStringLiteral("descontoPesoValor")),
            QStringLiteral("85"));
        QVERIFY(d::answer(QStringLiteral("Aplicar")));
        QCOMPARE(lines()[0].quantity, 85.0);
        QCOMPARE(d::snackText(m_window.get()),
                 QStringLiteral("Tara maior ou igual à quantidade. Operação cancelada."));

        // The edit: the row is highlighted, the form holds the line, the save keeps the tare.
        clickRowAction(1, LineAction::edit);
        QVERIFY(d::answer(QStringLiteral("Editar")));
        QCOMPARE(m_tab->controller().state().highlightedLineId, std::optional<QString>(lines()[1].id));
        QVERIFY(m_tab->linesTable()->rows()[1].isBeingEdited);
        QCOMPARE(m_tab->form()->materialField()->text(), QStringLiteral("Alumínio"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_tab_editando_") + which);
        // The old quantity is selected first so that the typed 25 replaces it instead of being
        // added to its digits.
        QLineEdit* quantity = m_tab->form()->quantityField();
        quantity->setFocus();
        quantity->selectAll();
        typeAt(quantity, QStringLiteral("25"));
        enter(quantity);
        // The first Enter leaves the quantity and the second, in the price field, saves the line.
        // A second of fake time keeps the two apart.
        m_clock->advance(1000);
        enter(m_tab->form()->unitPriceField());
        d::settle();
        // The save changes the line in place: there are still two lines, the highlight is gone,
        // and a photo capture was requested under the line's own id.
        QCOMPARE(lines().size(), 2);
        QCOMPARE(lines()[1].quantity, 25.0);
        QVERIFY(!m_tab->controller().state().highlightedLineId);
        QVERIFY(m_h->photos->captured.contains(lines()[1].id));

        // Moves: the first has no "up", the last no "down".
        QVERIFY(m_tab->linesTable()->actionRect(0, LineAction::moveUp).isEmpty() ||
                !m_tab->linesTable()->rows()[0].onMoveUp);
        // A missing callback is what marks a move as unavailable, so the last row must not carry
        // one.
        QVERIFY(!m_tab->linesTable()->rows()[1].onMoveDown);
        clickRowAction(0, LineAction::moveDown);
        // The id travels with the line, so this proves a move and not a rewrite of the two rows.
        QCOMPARE(lines()[1].id, cobre);
        QCOMPARE(m_tab->linesTable()->rows()[1].material, QStringLiteral("Cobre"));

        // A second Cobre at the same price stays a line of its own and is not merged into the
        // first, which gives four lines together with Latão.
        typeLine(QStringLiteral("COB"), QStringLiteral("3"), QStringLiteral("32"));
        typeLine(QStringLiteral("LAT"), QStringLiteral("4"), QStringLiteral("1"));
        QCOMPARE(lines().size(), 4);
        // Units are shown in capitals, and this one comes from the catalogue, where Latão has
        // "pc".
        QCOMPARE(m_tab->linesTable()->rows()[3].quantityText, QStringLiteral("4,00 PC"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_tab_linhas_") + which);

        // Four lines with a supplier need the checklist. Two marked, then cancelled.
        QVERIFY(m_tab->requiresPurchaseFinalizeChecklist());
        QTest::mouseClick(m_tab->finalizeButton(), Qt::LeftButton);
        d::settle();
        QCOMPARE(m_finalizeCalls, 1);
        FinalizeChecklistDialog* checklist = d::openDialog<FinalizeChecklistDialog>();
        QVERIFY(checklist);
        // Entries follow the current order of the lines, numbered from 1. Alumínio is first
        // because Cobre was moved down above.
        QCOMPARE(checklist->model().entries()[0].title, QStringLiteral("1. Alumínio"));
        QCOMPARE(checklist->model().entries()[0].subtitle,
                 QStringLiteral("Quantidade: 25,00 KG · Valor unitário: R$ 6,00"));
        for (int i = 0; i < 2; ++i) {
            // Fake time passes before each card is clicked, so the clicks are not taken at one
            // instant. The card's rectangle is asked for again in each pass, as marking a card may
            // move the wheel.
            m_clock->advance(2000);
            const QRect card = checklist->wheel()->cardRect(i);
            QTest::mouseClick(checklist->wheel(), Qt::LeftButton, Qt::NoModifier, card.center());
            d::settle();
        }
        test::grabToPng(checklist, QStringLiteral("compra_checklist_") + which);
        QTest::mouseClick(checklist->cancelButton(), Qt::LeftButton);
        // Cancelling ends the task with false, but the two marks stay in the tab's controller.
        // They outlive the dialog and are what the next one starts from.
        QVERIFY(test::waitFor([&] { return m_checklist && m_checklist->done; }));
        QCOMPARE(m_checklist->result, std::optional<bool>(false));
        QCOMPARE(m_tab->controller().state().checklistProgress.size(), 2);

        // Again: the two come back, the rest is marked and the purchase passes.
        QTest::mouseClick(m_tab->finalizeButton(), Qt::LeftButton);
        d::settle();
        checklist = d::openDialog<FinalizeChecklistDialog>();
        QVERIFY(checklist);
        QCOMPARE(checklist->model().checkedCount(), 2);
        QCOMPARE(checklist->resumedLabel()->text(),
                 QStringLiteral("Progresso retomado: 2 item(ns) já conferido(s)."));
        // Indexes start at 0, so with cards 0 and 1 already marked the wheel opens on 2, the first
        // one still to be checked.
        QCOMPARE(checklist->wheel()->selected(), 2);
        for (int i = 2; i < 4; ++i) {
            m_clock->advance(2000);
            QTest::mouseClick(checklist->wheel(), Qt::LeftButton, Qt::NoModifier,
                              checklist->wheel()->cardRect(i).center());
            d::settle();
        }
        QVERIFY(checklist->confirmButton()->isEnabled());
        QTest::mouseClick(checklist->confirmButton(), Qt::LeftButton);
        // The second click on finalize replaced m_checklist, so this waits for the new task and
        // not for the cancelled one. Passing the checklist removes no lines here, because the
        // test's finalize callback does nothing more than run it.
        QVERIFY(test::waitFor([&] { return m_checklist->done; }));
        QCOMPARE(m_checklist->result, std::optional<bool>(true));
        // Removing a line leaves the rest: three lines with a supplier need no checklist.
        clickRowAction(3, LineAction::remove);
        QVERIFY(d::answer(QStringLiteral("Excluir")));
        QCOMPARE(lines().size(), 3);
        QVERIFY(!m_tab->requiresPurchaseFinalizeChecklist());
    }

    // "Atualizar preços" when lines exist: keep, update (only lines the table prices above 0),
    // or closed (the supplier stays as it was).
    void supplierChangeQuestion_data() {
        // An empty reply stands for closing the dialog without choosing, and the empty optional
        // beside it for no supplier selected. Updating moves Cobre from 30 to 32, while Latão
        // stays at 2 because no table has a price for it.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<std::optional<QString>>("supplier");
        QTest::addColumn<double>("cobre");
        QTest::addColumn<double>("latao");
        QTest::newRow("keep") << "Manter preços atuais" << std::optional<QString>("Ferro Velho Silva") << 30.0
                              << 2.0;
        QTest::newRow("update") << "Atualizar preços" << std::optional<QString>("Ferro Velho Silva") << 32.0
                                << 2.0;
        QTest::newRow("closed") << "" << std::optional<QString>() << 30.0 << 2.0;
    }
    void supplierChangeQuestion() {
        namespace d = test_purchase_section_detail;
        QFETCH(QString, reply);
        QFETCH(std::optional<QString>, supplier);
        QFETCH(double, cobre);
        QFETCH(double, latao);
        build();
        // The lines go in through the controller, with no supplier chosen yet. It is their
        // presence that makes the pick below raise the question.
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 5.0, 30.0);
        m_h->controller->addPurchaseLine(QStringLiteral("Latão"), 13, 5.0, 2.0);
        d::settle();
        pickSupplier(QStringLiteral("Ferro Velho Silva"));
        VarkenDialog* question = d::openDialog<VarkenDialog>();
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("Atualizar preços"));
        if (reply.isEmpty())
            question->done(QDialog::Rejected);
        else
            QVERIFY(d::answer(reply));
        d::settle();
        // One answer is enough: no second dialog may follow, whichever way the first was closed.
        QVERIFY(!d::openDialog<VarkenDialog>());
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        d::settle();
        QCOMPARE(m_h->state().selectedSupplier, supplier);
        // The prices follow once the supplier's table has been read again.
        (void)test::waitFor([&] { return lines()[0].unitPrice == cobre; });
        // The wait above drops its result so that a wrong price is reported here with both values.
        // Rows that expect 30 pass it at once; the update row has to wait for 32.
        QCOMPARE(lines()[0].unitPrice, cobre);
        QCOMPARE(lines()[1].unitPrice, latao);
        if (reply == QLatin1String("Atualizar preços"))
            QCOMPARE(d::snackText(m_window.get()),
                     QStringLiteral("Preços dos itens atualizados conforme a tabela do fornecedor."));
    }

    // The picker: the most chosen on top, "Cadastrar novo" selecting the registered name, a
    // failed list offering only the create button and the reload.
    void supplierPicker() {
        namespace d = test_purchase_section_detail;
        // Recorded before the tab is built, so that the picker finds one supplier with a history.
        // That is the single chip expected below.
        await(CounterpartyUsagePreferences::registerUsage(
            QStringLiteral("Zeca"), CounterpartyUsageScope::operations, QStringLiteral("supplier")));
        // The quick registration needs these three answers: a code to propose, the saving of the
        // client and the assignment of its price table.
        m_h->fx.server.onJson("GET", "/api/clients/next-code", 200, R"({"code":"1"})");
        m_h->fx.server.onJson("POST", "/api/clients/upsert", 200, R"({"ok":true})");
        m_h->fx.server.onJson("POST", "/api/price-tables/assign", 200, R"({"ok":true})");
        build();
        QTest::mouseClick(m_tab->supplierButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<SelectionDialog>() != nullptr; }));
        SelectionDialog* picker = d::openDialog<SelectionDialog>();
        d::settle();
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar fornecedor"));
        // The choices join both server lists: Ana comes from the clients, the other two from the
        // suppliers, and the result is in alphabetical order.
        QCOMPARE(picker->controller().state().labels,
                 (QStringList{QStringLiteral("Ana"), QStringLiteral("Ferro Velho Silva"),
                              QStringLiteral("Zeca")}));
        QCOMPARE(picker->chips().size(), 1);
        QCOMPARE(picker->topItemsHeading()->text(), QStringLiteral("Mais selecionados"));
        QVERIFY(picker->createButton());
        test::grabToPng(picker, QStringLiteral("compra_fornecedor_picker"));
        QTest::mouseClick(picker->createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<QuickClientRegisterDialog>() != nullptr; }));
        QuickClientRegisterDialog* dialog = d::openDialog<QuickClientRegisterDialog>();
        // The table names arrive after the dialog has opened. The name is typed once they are
        // there, so that the form is complete when it is saved.
        QVERIFY(test::waitFor([dialog] { return dialog->controller().state().tableNames.size() > 1; }));
        d::settle();
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // No supplier was selected before, so the first value to appear marks the end of the
        // registration.
        QVERIFY(test::waitFor([&] { return m_h->state().selectedSupplier.has_value(); }));
        QCOMPARE(m_h->state().selectedSupplier, std::optional<QString>("Reciclagem Nova"));

        // The list fails: only the create button and the reload are offered.
        m_h->fx.server.onJson("GET", "/api/suppliers", 500, R"({"message":"falhou"})");
        m_h->fx.server.onJson("GET", "/api/clients", 500, R"({"message":"falhou"})");
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        QTest::mouseClick(m_tab->supplierButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<SelectionDialog>() != nullptr; }));
        picker = d::openDialog<SelectionDialog>();
        d::settle();
        QVERIFY(picker->controller().state().labels.isEmpty());
        QVERIFY(picker->createButton());
        // The server recovers with different content, so a picker showing exactly Zeca proves that
        // the names came from this reload and not from an earlier list.
        m_h->fx.server.onJson("GET", "/api/suppliers", 200, R"(["Zeca"])");
        m_h->fx.server.onJson("GET", "/api/clients", 200, "[]");
        picker->reloadList();
        QVERIFY(test::waitFor([&] { return picker->controller().state().labels == QStringList{"Zeca"}; }));
        picker->reject();
        d::settle();
    }

    // Clearing without a supplier says nothing; "Cancelar" asks, and "Sim" clears only the
    // purchase.
    void clearAndCancel() {
        namespace d = test_purchase_section_detail;
        build();
        QTest::mouseClick(m_tab->clearSupplierButton(), Qt::LeftButton);
        // An empty snack text is the point here: with no supplier selected there was nothing to
        // remove and nothing to announce.
        QCOMPARE(d::snackText(m_window.get()), QString());
        m_h->controller->selectSupplier(QStringLiteral("Zeca"));
        QTest::mouseClick(m_tab->clearSupplierButton(), Qt::LeftButton);
        QCOMPARE(d::snackText(m_window.get()), QStringLiteral("Fornecedor removido da operação."));
        QVERIFY(!m_h->state().selectedSupplier);

        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 5.0, 30.0);
        // The sale line is there to survive: cancelling the purchase must leave it alone, as the
        // count of sales checks at the end.
        m_h->controller->addSaleLine(QStringLiteral("Cobre"), 10, 2.0, 35.0);
        m_h->controller->selectSupplier(QStringLiteral("Zeca"));
        d::settle();
        // Enter in the empty material field asks for the finalize flow; one line needs no
        // checklist.
        m_tab->form()->materialField()->setFocus();
        enter(m_tab->form()->materialField());
        // The task is already done without any waiting, since a purchase that needs no checklist
        // passes with true straight away.
        QCOMPARE(m_finalizeCalls, 1);
        QVERIFY(m_checklist && m_checklist->done);
        QCOMPARE(m_checklist->result, std::optional<bool>(true));
        // The linked weigher code is stored upper-cased and forgotten with the purchase.
        m_tab->controller().setLinkedWeigherCode(QStringLiteral(" ab12 "));
        // The code is written in the background, so the stored value is polled. " ab12 " becomes
        // "AB12": the surrounding spaces are dropped as well.
        QVERIFY(test::waitFor([] {
            return test::await(PreferenceStore::getString(PurchaseSectionController::kWeigherCodeKey)) ==
                   std::optional<QString>("AB12");
        }));

        QTest::mouseClick(m_tab->cancelButton(), Qt::LeftButton);
        d::settle();
        VarkenDialog* question = d::openDialog<VarkenDialog>();
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("Confirmar cancelamento"));
        // Refusing the question leaves the line in place, so the same button can be pressed again
        // for the answer that clears it.
        QVERIFY(d::answer(QStringLiteral("Não")));
        QCOMPARE(lines().size(), 1);
        QTest::mouseClick(m_tab->cancelButton(), Qt::LeftButton);
        d::settle();
        QVERIFY(d::answer(QStringLiteral("Sim")));
        QVERIFY(lines().isEmpty());
        QVERIFY(!m_h->state().selectedSupplier);
        QCOMPARE(m_h->state().sales.size(), 1);
        QCOMPARE(d::snackText(m_window.get()), QStringLiteral("Compra cancelada."));
        QVERIFY(!m_tab->controller().state().linkedWeigherCode);
        // The key has to disappear from the store. An empty string left under it would still count
        // as a value and fail this wait.
        QVERIFY(test::waitFor([] {
            return !test::await(PreferenceStore::getString(PurchaseSectionController::kWeigherCodeKey))
                        .has_value();
        }));
        QVERIFY(!m_tab->finalizeButton()->isEnabled());
    }

    void restrictedMode() {
        // The login comes before build(), so the tab is created under the restriction and leaves
        // out its price parts from the start.
        PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra.modo_restrito")}, true,
                                        QStringLiteral("operador"));
        build();
        QVERIFY(m_tab->restrictedMode());
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 5.0, 30.0);
        test_purchase_section_detail::settle();
        // Prices are withheld rather than shown as zero: the row texts are empty, the total and
        // its eye are absent, and the form has no price field at all, so code that uses
        // unitPriceField() must allow for null.
        QVERIFY(!m_tab->summaryPanel()->fields().showTotal);
        QVERIFY(!m_tab->summaryPanel()->fields().showMoneyToggle);
        QCOMPARE(m_tab->linesTable()->rows()[0].unitPriceText, QString());
        QCOMPARE(m_tab->linesTable()->rows()[0].totalText, QString());
        QVERIFY(!m_tab->form()->unitPriceField());
        test::grabToPng(m_window.get(), QStringLiteral("compra_tab_restrito"));

        // A batch of a material without any table price is refused before its dialog.
        QLineEdit* material = m_tab->form()->materialField();
        material->setFocus();
        typeAt(material, QStringLiteral("LAT"));
        enter(material);
        // The batch button works on the material selected in the form, and that selection may come
        // after the Enter. Clicking too early would test the case without a material instead.
        QVERIFY(
            test::waitFor([&] { return m_tab->form()->controller().state().selectedMaterial.has_value(); }));
        QTest::mouseClick(m_tab->batchButton(), Qt::LeftButton);
        test_purchase_section_detail::settle();
        QVERIFY(!test_purchase_section_detail::openDialog<BatchInsertDialog>());
        QCOMPARE(
            test_purchase_section_detail::snackText(m_window.get()),
            QStringLiteral("Preço da tabela indisponível para este material. Não é permitido inserir com "
                           "preço 0 no modo restrito."));
        // The one line is the Cobre added above, so the refused batch left nothing behind.
        QCOMPARE(lines().size(), 1);
    }

    // The eye masks the total, and it stays masked after a restart.
    void maskedTotalSurvivesARestart() {
        build();
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 5.0, 30.0);
        test_purchase_section_detail::settle();
        // Takes the first tool button found in the panel, with no name to tell it apart. Another
        // one added there could be picked instead of the eye.
        auto* eye = m_tab->summaryPanel()->findChild<QToolButton*>();
        QVERIFY(eye);
        QTest::mouseClick(eye, Qt::LeftButton);
        test_purchase_section_detail::settle();
        QVERIFY(!m_tab->summaryPanel()->fields().moneyVisible);
        // The click starts a save, so this waits until a value for the setting shows up in the
        // store's cache.
        QVERIFY(test::waitFor([] {
            return !LocalAppConfigStore::cachedString(
                        QStringLiteral("ui_operacoes_valores_monetarios_visiveis"))
                        .value_or(QString())
                        .isEmpty();
        }));
        // The pending writes must reach storage before the in-memory copies are dropped below, or
        // the second build would read the old setting.
        LocalAppConfigStore::waitForPendingWrites();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This is the restart: the loaded values are forgotten once the old tab is gone, while
        // what was written stays. The tab built next has to read the mask back.
        UiVisibilityPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        build();
        QVERIFY(test::waitFor([this] { return !m_tab->summaryPanel()->fields().moneyVisible; }));
    }

    // A batch of three whose middle price exceeds the sale price adds nothing.
    void batchWithARefusedEntryAddsNothing() {
        namespace d = test_purchase_section_detail;
        build();
        // The first click comes with no material chosen, so it gives a hint instead of a dialog.
        QTest::mouseClick(m_tab->batchButton(), Qt::LeftButton);
        d::settle();
        QCOMPARE(d::snackText(m_window.get()),
                 QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote."));
        QLineEdit* material = m_tab->form()->materialField();
        material->setFocus();
        typeAt(material, QStringLiteral("COB"));
        enter(material);
        QVERIFY(
            test::waitFor([&] { return m_tab->form()->controller().state().selectedMaterial.has_value(); }));
        QTest::mouseClick(m_tab->batchButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<BatchInsertDialog>() != nullptr; }));
        BatchInsertDialog* batch = d::openDialog<BatchInsertDialog>();
        // Cobre sells at 35, so 30 and 31 would pass and 40 does not. The entries are accepted
        // into the batch one by one; the refusal comes on finishing and covers the batch as a
        // whole.
        for (const auto& [q, p] : {std::pair{"10", "30"}, std::pair{"20", "40"}, std::pair{"30", "31"}}) {
            test::replaceText(batch->quantityField(), QString::fromLatin1(q));
            test::replaceText(batch->unitPriceField(), QString::fromLatin1(p));
            QTest::mouseClick(batch->addButton(), Qt::LeftButton);
            d::settle();
        }
        QTest::mouseClick(batch->finishButton(), Qt::LeftButton);
        d::settle();
        VarkenDialog* conflict = d::openDialog<VarkenDialog>();
        QVERIFY(conflict);
        QCOMPARE(conflict->titleLabel()->text(), QStringLiteral("Preço de compra inválido"));
        // Checked while the conflict is still open, which shows that the valid first entry was not
        // inserted ahead of the refused one.
        QVERIFY(lines().isEmpty());
        QVERIFY(d::answer(QStringLiteral("Entendi")));

        // The material is still selected in the form after the refusal, so the batch can be opened
        // again without typing the code.
        QTest::mouseClick(m_tab->batchButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<BatchInsertDialog>() != nullptr; }));
        batch = d::openDialog<BatchInsertDialog>();
        // The price field is left untouched this time: the price the dialog offers by itself has
        // to be good enough for both entries.
        for (const char* q : {"10", "20"}) {
            test::replaceText(batch->quantityField(), QString::fromLatin1(q));
            QTest::mouseClick(batch->addButton(), Qt::LeftButton);
            d::settle();
        }
        QTest::mouseClick(batch->finishButton(), Qt::LeftButton);
        d::settle();
        QCOMPARE(lines().size(), 2);
        QCOMPARE(d::snackText(m_window.get()), QStringLiteral("2 item(ns) inserido(s) em lote."));
    }

    // A line whose material left the catalogue is not saved again; the desk's settings are
    // followed.
    void aMaterialThatLeftTheCatalogue() {
        build();
        // The id 99 is not in the catalogue. The controller takes the line anyway, which makes it
        // possible to have a line whose material is no longer listed.
        const QString id = m_h->controller->addPurchaseLine(QStringLiteral("Bronze"), 99, 5.0, 20.0);
        test_purchase_section_detail::settle();
        // Calls the save directly with the id of the existing line and a quantity of 7, as an edit
        // would. The line staying at 5 shows that the refusal comes before any change.
        m_tab->saveLine(PurchaseLineSubmission{QStringLiteral("Bronze"), 7.0, 20.0, id, false});
        QCOMPARE(test_purchase_section_detail::snackText(m_window.get()),
                 QStringLiteral("Selecione um material valido da lista antes de salvar."));
        QCOMPARE(lines()[0].quantity, 5.0);

        // The desk's settings are followed at once: three decimals, the checklist switched on.
        QVERIFY(!m_tab->controller().state().checklistEnabled);
        // Both settings change while the tab is open. It has to pick them up without being
        // rebuilt: the row already on screen goes to three decimals, 5,000.
        await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
        test_purchase_section_detail::settle();
        QCOMPARE(m_tab->linesTable()->rows()[0].quantityText, QStringLiteral("5,000 KG"));
        QVERIFY(m_tab->controller().state().checklistEnabled);
    }

    // A line with pending photos asks about them before its edit.
    void editWithPendingPhotos_data() {
        // The two replies go opposite ways: keeping the photos neither discards nor captures,
        // while asking for new ones does both.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("discarded");
        QTest::addColumn<bool>("captured");
        QTest::newRow("keep") << "Manter anterior" << false << false;
        QTest::newRow("new") << "Capturar nova" << true << true;
    }
    void editWithPendingPhotos() {
        namespace d = test_purchase_section_detail;
        QFETCH(QString, reply);
        QFETCH(bool, discarded);
        QFETCH(bool, captured);
        build();
        const QString id = m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 5.0, 30.0,
                                                            {.pularCapturaDvr = true});
        // Adding the id to the set tells the tab nothing, since it is plain test data behind a
        // callback.
        m_withPhotos.insert(id);
        // No line has this id, so nothing is removed. The call is made for its side effect: the
        // rows are brought up to date and now show the photos.
        m_h->controller->removePurchaseLine(QStringLiteral("none"));
        d::settle();
        QVERIFY(m_tab->linesTable()->rows()[0].hasPhotos);
        clickRowAction(0, LineAction::edit);
        QVERIFY(d::answer(QStringLiteral("Editar")));
        // A second question follows the edit confirmation, and the form takes the line after this
        // reply, hence the wait for the highlight.
        QVERIFY(d::answer(reply));
        QVERIFY(test::waitFor([&] { return m_tab->controller().state().highlightedLineId.has_value(); }));
        // Emptied just before the save, so that a capture found later can come from this edit
        // alone.
        m_h->photos->captured.clear();
        m_tab->form()->quantityField()->setFocus();
        m_tab->form()->quantityField()->selectAll();
        typeAt(m_tab->form()->quantityField(), QStringLiteral("6"));
        enter(m_tab->form()->quantityField());
        m_clock->advance(1000);
        enter(m_tab->form()->unitPriceField());
        d::settle();
        QCOMPARE(lines()[0].quantity, 6.0);
        QCOMPARE(m_h->photos->discarded.contains(id), discarded);
        // The capture may still be on its way. For the row that expects none, checking before the
        // work has ended would prove nothing.
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        QCOMPARE(m_h->photos->captured.contains(id), captured);
        // The note that a line keeps its old photos lasts for one edit; after the save it is gone
        // for both replies, so the next edit asks again.
        QVERIFY(m_tab->controller().state().keptPhotoLines.isEmpty());
    }
};

VK_TEST_CLASS(PurchaseSectionTest)
#include "test_purchase_section.moc"
