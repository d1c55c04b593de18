/*
 * Drives the desk's purchase tab inside a shown window, against scripted server replies: the tests
 * go to /sales, send key clicks and check where the focus, the texts and the button states end up.
 * init() builds clock, session, controllers, tables and view before each data row, and cleanup()
 * takes them down again, so a row starts from fresh objects. Static state outlives those objects
 * and is reset separately. Finalizing is replaced by a counter, so the tests see that the command
 * ran and nothing more. Work inside the program is moved on with the fake clock, while server
 * answers are waited for in real time.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/routing/route_table.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace test_purchase_tab_on_desk_detail {

using vk::test::openDialog;

}  // namespace test_purchase_tab_on_desk_detail

// The purchase tab where the operator meets it: the "Compra" tab of the trading desk, with the
// desk's F1 running its supplier picker.
class PurchaseTabOnDeskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::FakeClock> m_clock;
    // Owns the data source that m_sales is built on and the controller that m_view and the pages
    // use, so it has to outlive them.
    std::unique_ptr<vk::test::AuthHarness> m_auth;
    std::unique_ptr<vk::InAppNotificationCenter> m_notices;
    std::unique_ptr<vk::SalesController> m_sales;
    std::unique_ptr<vk::UpdateManager> m_updates;
    // The view is built from the routes in here. resetAll() replaces the whole object, so
    // cleanup() drops m_view before calling it.
    std::unique_ptr<vk::test::DeskTables> m_tables;
    std::unique_ptr<vk::RootView> m_view;
    // Counts runs of the finalize callback. The section factory keeps this field's address, so the
    // field must stay in place for as long as a section can call back.
    int m_finalized = 0;

    vk::Router& router() { return m_view->router(); }
    // Null when the current page is of another type, so callers check it or go through tab().
    vk::SalesShellScreen* desk() { return qobject_cast<vk::SalesShellScreen*>(router().currentPage()); }
    // Looks the section up on every call, because moving between routes can build a new one.
    // Hidden sections are passed over, so null also means that the desk shows another submenu; the
    // tests wait on both outcomes.
    vk::PurchaseSection* tab() {
        if (!desk()) return nullptr;
        for (auto* t : desk()->findChildren<vk::PurchaseSection*>())
            if (t->isVisible()) return t;
        return nullptr;
    }

    // Hands out raw pointers, so the controllers and the notification center must exist before
    // this runs, and the tables must be filled before RootView is given the routes.
    void installPages() {
        vk::test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                                   m_notices.get(), m_notices.get());
        // As the program puts the tab on the desk.
        int* finalized = &m_finalized;
        m_tables->views.setSectionFactory(
            vk::SalesSubmenu::purchase, [finalized](const vk::SalesSectionContext& section) -> QWidget* {
                vk::PurchaseSection::Services services;
                services.sales = section.sales;
                services.shell = section.shell;
                // Only counts and leaves the purchase lines alone. That is why a second F9 over
                // the same line can finalize again and take the count from 1 to 2.
                services.finalize = [finalized](vk::PurchaseSection&) { ++*finalized; };
                return new vk::PurchaseSection(std::move(services));
            });
    }

    // These preferences and the scanner guard are static, so making new members would not clear
    // them. Running this at both ends gives init() a known start and keeps one row's settings from
    // reaching the next.
    void resetAll() {
        m_tables = std::make_unique<vk::test::DeskTables>();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        vk::PreferenceStore::resetForTests();
        vk::SalesMobileSpecialPreferences::resetForTests();
        vk::BalanceiroPrinterPreferences::resetForTests();
        vk::ScannerEnterGuard::instance().resetForTests();
    }

  private Q_SLOTS:
    // QtTest runs this before every data row. The order matters: scripted replies first, then the
    // controllers, pages and preferences, then the view, and the login last.
    void init() {
        resetAll();
        m_finalized = 0;
        m_clock = std::make_unique<vk::test::FakeClock>();
        m_auth = std::make_unique<vk::test::AuthHarness>();
        m_auth->fx.signIn();
        // The 7 comes back in the summary panel as the order number that the first test expects.
        m_auth->fx.server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":7})");
        // The tests find this material by typing its code, COB. Its unit is what puts "KG" behind
        // the quantity in the lines table.
        m_auth->fx.server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":10,"code":"COB","name":"Cobre mel","unit":"kg","price":30,"salePrice":35,"status":"ativo"}])");
        m_auth->fx.server.onJson("GET", "/api/price-tables/resolve", 200, R"({"purchasePrice":0})");
        m_auth->fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"}])");
        m_auth->fx.server.onJson("GET", "/api/suppliers", 200, R"(["Zeca"])");
        m_auth->fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        m_notices = std::make_unique<vk::InAppNotificationCenter>();
        m_sales = std::make_unique<vk::SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<vk::UpdateManager>();
        installPages();
        vk::test::await(vk::SalesMobileSpecialPreferences::ensureLoaded());
        // Fixed before the view exists, so the tab is first built with a quantity field that takes
        // digits. The scale test sets another mode and then has to rebuild the tab.
        vk::test::await(
            vk::SalesMobileSpecialPreferences::setQuantityInputMode(vk::SalesQuantityInputMode::manual));
        m_view = std::make_unique<vk::RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(1366, 768);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Set before the login starts, so the user who signs in already carries the privilege.
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        vk::test::await(m_auth->controller->bootstrap());
        vk::test::await(m_auth->startLogin(false));
        // Fills the static permission set directly from the same privilege. It is not owned by a
        // member, so cleanup() has to reset it on its own.
        vk::PermissionService::setFromLogin(
            false, vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")), true,
            QStringLiteral("gerente"));
        vk::test::settleDesk(m_clock.get());
    }
    // Takes things down from the user inwards: dialogs, view, controllers, session, and the clock
    // last.
    void cleanup() {
        // A failed check returns from the test at once and can leave the supplier picker open, so
        // open dialogs are rejected before their window goes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // The theme controller is a singleton, so without this the "dark" row would hand its theme
        // on to later tests.
        vk::test::await(vk::ThemeController::instance().restoreDefaults());
        // The pages hold raw pointers to the controllers, so the view goes first, and the desk is
        // settled once more while those controllers still live.
        m_view.reset();
        vk::test::settleDesk(m_clock.get());
        // Goes before m_auth, which owns the data source this controller was built on.
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        // The services' tickers run on the fake clock: stopped before it goes.
        resetAll();
        m_clock.reset();
        vk::PermissionService::resetForTests();
    }

    void theCompraTabOfTheDesk_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One pass through a purchase: open the tab, enter a line by keys, open and leave the supplier
    // picker, then return to the material field with F3.
    void theCompraTabOfTheDesk() {
        namespace d = test_purchase_tab_on_desk_detail;
        QFETCH(bool, dark);
        if (dark) vk::test::await(vk::ThemeController::instance().setThemeMode(vk::AppThemeMode::dark));
        router().go(QStringLiteral("/sales"));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(desk());
        QVERIFY(vk::test::waitFor([this] { return tab() != nullptr; }));
        // The bare /sales address names no submenu, so this shows that purchase is the tab the
        // desk opens on.
        QCOMPARE(desk()->tabBar()->tabText(desk()->tabBar()->currentIndex()), QStringLiteral("Compra"));
        vk::PurchaseSection* purchase = tab();
        // Real time for the server's answers: virtual time would run their time-outs out.
        QVERIFY(vk::test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(purchase->summaryPanel()->fields().orderText, QStringLiteral("7"));
        // No line has been entered yet, so there is nothing to finalize; the button is checked
        // again once a line exists.
        QVERIFY(!purchase->finalizeButton()->isEnabled());

        // A line typed in the form.
        vk::ScannerEnterGuard::instance().ensureAttached();
        QLineEdit* material = purchase->form()->materialField();
        material->setFocus();
        // Keys are spaced out on the fake clock and Enter follows a pause, because the scanner
        // guard is attached and this has to pass for a person typing.
        vk::test::typeAtPace(material, QStringLiteral("COB"), *m_clock);
        vk::test::enterAfterPause(material, *m_clock);
        QVERIFY(vk::test::waitFor(
            [&] { return purchase->form()->controller().state().selectedMaterial.has_value(); }));
        vk::test::typeAtPace(purchase->form()->quantityField(), QStringLiteral("12,5"), *m_clock);
        vk::test::enterAfterPause(purchase->form()->quantityField(), *m_clock, 1000);
        // The price field is left as it is: Enter on it is the step that adds the line.
        vk::test::enterAfterPause(purchase->form()->unitPriceField(), *m_clock, 1000);
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(m_sales->state().purchases.size(), 1);
        QVERIFY(purchase->finalizeButton()->isEnabled());
        // The typed "12,5" is shown with two decimals and the unit in capitals.
        QCOMPARE(purchase->linesTable()->rows()[0].quantityText, QStringLiteral("12,50 KG"));

        // F1 opens the tab's supplier picker.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(vk::test::waitFor([] { return d::openDialog<vk::SelectionDialog>() != nullptr; }));
        vk::SelectionDialog* picker = d::openDialog<vk::SelectionDialog>();
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar fornecedor"));
        picker->reject();
        vk::test::settleDesk(m_clock.get());

        // F3 from anywhere on the tab brings the keys back to the material field, where Enter
        // on the empty line finalizes.
        m_view->activateWindow();
        // QApplication::focusWidget() is null while none of the program's windows is active, so
        // the focus checks below need the window active first.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // Starts away from the material field, so F3 has to move the focus. A disabled button
        // cannot take it, which makes the line added above a precondition.
        purchase->finalizeButton()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), purchase->finalizeButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(vk::test::waitFor([&] { return QApplication::focusWidget() == material; }));
        // The test came in through plain /sales; after F3 the location names the submenu.
        QCOMPARE(m_view->router().currentLocation(), QStringLiteral("/sales?submenu=purchase"));
        vk::test::grabToPng(m_view.get(), QStringLiteral("compra_no_balcao_") + (dark ? "dark" : "light"));
    }

    // Every key of the desk leaves the focus on a control where the next key means something:
    // after F3, wherever it came from, the material field has the keys and F9 finalizes the
    // purchase without a click.
    void f9FinalizesAfterF3FromAnywhere_data() {
        // Selects the branch that moves the user away before F3. "tab" matches no branch, so that
        // row stays on the finalize button.
        QTest::addColumn<QString>("from");
        QTest::newRow("on the tab") << "tab";
        QTest::newRow("from the orders (F4)") << "orders";
        QTest::newRow("from the cash desk") << "caixa";
        QTest::newRow("from the open drawer") << "drawer";
        QTest::newRow("from the supplier picker (F1)") << "picker";
    }
    void f9FinalizesAfterF3FromAnywhere() {
        namespace d = test_purchase_tab_on_desk_detail;
        QFETCH(QString, from);
        router().go(QStringLiteral("/sales"));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(vk::test::waitFor([this] { return tab() != nullptr; }));
        QVERIFY(vk::test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
        // Adds the line through the controller instead of the form, since this test is about focus
        // and needs only an enabled finalize button. The 10 is the id of the scripted material.
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 12.5, 30);
        vk::test::settleDesk(m_clock.get());
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QVERIFY(tab()->finalizeButton()->isEnabled());
        tab()->finalizeButton()->setFocus(Qt::TabFocusReason);
        QWidget* pressAt = tab()->finalizeButton();
        if (from == QLatin1String("orders")) {
            QTest::keyClick(pressAt, Qt::Key_F4);
            vk::test::settleDesk(m_clock.get());
            // tab() turns null once the orders have taken the purchase section's place, which
            // proves that F3 starts from elsewhere.
            QVERIFY(vk::test::waitFor([this] { return !tab(); }));
        } else if (from == QLatin1String("caixa")) {
            router().go(QStringLiteral("/caixa"));
            vk::test::settleDesk(m_clock.get());
        } else if (from == QLatin1String("drawer")) {
            auto* shell = m_view->findChild<vk::AppShell*>();
            QVERIFY(shell);
            shell->openDrawer();
            vk::test::settleDesk(m_clock.get());
            // Makes sure F3 really meets an open drawer and not one that failed to open.
            QVERIFY(shell->isDrawerOpen());
        } else if (from == QLatin1String("picker")) {
            QTest::keyClick(pressAt, Qt::Key_F1);
            QVERIFY(vk::test::waitFor([] { return d::openDialog<vk::SelectionDialog>() != nullptr; }));
            vk::test::settleDesk(m_clock.get());
        }
        // The key goes to whatever holds the focus after the move, such as a control in the
        // picker, as it would from a keyboard.
        if (QApplication::focusWidget()) pressAt = QApplication::focusWidget();
        QTest::keyClick(pressAt, Qt::Key_F3);
        vk::test::settleDesk(m_clock.get());
        // The picker closed: the window manager gives the window back its activation.
        if (from == QLatin1String("picker")) {
            QVERIFY(vk::test::waitFor([] { return !d::openDialog<vk::SelectionDialog>(); }));
            m_view->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        }
        QVERIFY(vk::test::waitFor([this] { return tab() != nullptr; }));
        // Calls tab() afresh, since the section may have been rebuilt on the way back. The focus
        // and the window's activation can arrive at different moments, so both are waited for
        // together.
        QVERIFY(vk::test::waitFor([this] {
            return QApplication::focusWidget() == tab()->form()->materialField() && m_view->isActiveWindow();
        }));
        QVERIFY(QApplication::focusWidget()->isVisible());
        vk::test::grabToPng(m_view.get(),
                            QStringLiteral("compra_f3_") + QString::fromLatin1(QTest::currentDataTag()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        // init() set the count to 0, so exactly 1 means that a single F9 finalized once, with no
        // click.
        QCOMPARE(m_finalized, 1);
        // F9 is the window's while the tab shows: from the desk's own tab bar too.
        desk()->tabBar()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), desk()->tabBar());
        QTest::keyClick(desk()->tabBar(), Qt::Key_F9);
        QCOMPARE(m_finalized, 2);
    }

    // With the yard's scale registered, the first line's quantity by the keys alone: the material
    // and Enter bring the keys to "Quantidade"; in "Manual e balança" F6 there, or anywhere on the
    // form, reads the scale or lets the weight be typed as the entry style says, and digits type
    // it once typing is allowed; in "Somente balança" the settled weight fills it by itself. The
    // scale's mark inside the field says in words what it does.
    void firstLineQuantityByKeysWithAScale_data() {
        // The enum travels as an int, a type QtTest columns already know, and the test casts it
        // back.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("emptyUntilF6");
        // Read only in the branch where the field follows the scale; it has no effect in the other
        // rows.
        QTest::addColumn<bool>("f6FromMaterial");
        const int both = int(vk::SalesQuantityInputMode::manualAndScale);
        QTest::newRow("manual and scale, follows the scale") << both << false << false;
        QTest::newRow("manual and scale, follows the scale, F6 on the material") << both << false << true;
        QTest::newRow("manual and scale, empty until F6") << both << true << false;
        QTest::newRow("scale only") << int(vk::SalesQuantityInputMode::scaleOnly) << false << false;
    }
    void firstLineQuantityByKeysWithAScale() {
        QFETCH(int, mode);
        QFETCH(bool, emptyUntilF6);
        QFETCH(bool, f6FromMaterial);
        // A pseudo-terminal plays the scale: the program is given the slave path and the test
        // feeds readings in. The pair must live until the last reading has been checked, so it
        // stays local to the whole function.
        vk::test::PtyPair scale;
        QVERIFY(scale.isValid());
        vk::test::await(vk::BalancaPreferences::upsert(vk::test::yardSerialScale(scale.slavePath())));
        vk::test::await(vk::SalesMobileSpecialPreferences::setQuantityInputMode(
            static_cast<vk::SalesQuantityInputMode>(mode)));
        // Otherwise the style stays as the reset left it, and the rows with false expect that one
        // to follow the scale.
        if (emptyUntilF6)
            vk::test::await(vk::SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(
                vk::SalesManualAndScaleEntryStyle::emptyUntilF6));
        // The tab is built anew with the mode, as after the settings view.
        router().go(QStringLiteral("/sales/orders"));
        vk::test::settleDesk(m_clock.get());
        router().go(QStringLiteral("/sales"));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(vk::test::waitFor([this] { return tab() != nullptr; }));
        QVERIFY(vk::test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
        vk::test::settleDesk(m_clock.get());
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        vk::PurchaseFormMobile* form = tab()->form();
        // Readings are fed only after the form reports its scale ready.
        QVERIFY(vk::test::waitFor([&] { return form->balancaReady(); }));
        vk::ScannerEnterGuard::instance().ensureAttached();
        QLineEdit* material = form->materialField();
        QLineEdit* quantity = form->quantityField();
        // The test sets no focus here: the opened tab has to put the keys on the material field by
        // itself.
        QVERIFY(vk::test::waitFor([&] { return QApplication::focusWidget() == material; }));
        vk::BalancaPesoAoVivoHub& hub = vk::BalancaPesoAoVivoHub::instancia();
        // Repeats one weight before a material is chosen, so the hub already has a steady reading
        // when the quantity field gets the keys. A reading of +025.400kg appears in the field as
        // "25,40".
        for (int i = 0; i < 4; ++i) QVERIFY(vk::test::feedScale(scale, hub, *m_clock, "ST,GS,+025.400kg"));

        vk::test::typeAtPace(material, QStringLiteral("COB"), *m_clock);
        vk::test::enterAfterPause(material, *m_clock);
        QVERIFY(vk::test::waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(QApplication::focusWidget(), quantity);
        const QStringList unnamed = vk::test::unnamedControls(form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        // The mark is an action owned by the field and found by its object name. Its text is
        // compared below because it changes with what F6 would do next.
        auto* mark = quantity->findChild<QAction*>(QStringLiteral("quantidadeBalancaIcone"));
        QVERIFY(mark && mark->isVisible());
        vk::test::grabToPng(m_view.get(), QStringLiteral("compra_quantidade_balanca_") +
                                              QString::fromLatin1(QTest::currentDataTag()));

        if (mode == int(vk::SalesQuantityInputMode::scaleOnly)) {
            QVERIFY(quantity->isReadOnly());
            QCOMPARE(mark->text(), QStringLiteral("Peso da balança"));
            // Feeds up to 30 more readings and stops as soon as the field is filled. If it never
            // fills, the comparison after the loop fails on an empty text.
            for (int i = 0; i < 30 && quantity->text().isEmpty(); ++i)
                QVERIFY(vk::test::feedScale(scale, hub, *m_clock, "ST,GS,+025.400kg"));
            QCOMPARE(quantity->text(), QStringLiteral("25,40"));
            return;
        }
        if (!emptyUntilF6) {
            // The field follows the scale and takes no digits until F6 lets them in.
            QCOMPARE(quantity->text(), QStringLiteral("25,40"));
            QVERIFY(quantity->isReadOnly());
            QCOMPARE(mark->text(), QStringLiteral("Digitar a quantidade (F6)"));
            QWidget* at = quantity;
            if (f6FromMaterial) {
                // Goes back to the material field, so that F6 is pressed outside the quantity
                // field and still has to act on it.
                QTest::keyClick(quantity, Qt::Key_Backtab);
                QCOMPARE(QApplication::focusWidget(), material);
                at = material;
            }
            // F6 moves the focus to the quantity, unlocks it and clears the weight shown, so
            // typing starts from an empty field instead of adding digits to "25,40".
            QTest::keyClick(at, Qt::Key_F6);
            QCOMPARE(QApplication::focusWidget(), quantity);
            QVERIFY(!quantity->isReadOnly());
            QCOMPARE(quantity->text(), QString());
            QCOMPARE(mark->text(), QStringLiteral("Ler o peso da balança (F6)"));
        } else {
            // This style starts in the state the other one reaches after its F6: empty, open to
            // digits and offering to read the scale. Both go on with the same steps below.
            QVERIFY(!quantity->isReadOnly());
            QCOMPARE(quantity->text(), QString());
            QCOMPARE(mark->text(), QStringLiteral("Ler o peso da balança (F6)"));
        }
        vk::test::typeAtPace(quantity, QStringLiteral("12"), *m_clock);
        // The typed value stands although the scale last reported 25,40, so the field no longer
        // follows it.
        QCOMPARE(quantity->text(), QStringLiteral("12"));
        // F6 again takes the scale's weight over the typed one.
        quantity->selectAll();
        QTest::keyClick(quantity, Qt::Key_F6);
        QVERIFY(vk::test::waitFor([&] { return quantity->text() == QLatin1String("25,40"); }));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc file has to be included here,
// after the full definition.
VK_TEST_CLASS(PurchaseTabOnDeskTest)
#include "test_purchase_tab_on_desk.moc"
