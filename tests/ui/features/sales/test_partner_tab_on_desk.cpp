/*
 * Drives the trading desk through a real window against a scripted HTTP server, a fake clock and a
 * local printer sink, and checks what appears on screen, what is posted and what is printed.
 * init() builds the server answers and controllers, start() builds the window, signs in and goes
 * to the desk, and openPartnerTab() then clicks the third tab and stores it in m_tab. A test has
 * to call them in that order, because desk() and the partner tab don't exist earlier. The fixture
 * members and several process-wide stores outlive a single test, so init() and cleanup() both
 * reset them.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/feature_switch.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/routing/route_table.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/partner_form_mobile.h"
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/printer_sink.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/partner_tab_driver.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace test_partner_tab_on_desk_detail {

using vk::test::openDialog;

}  // namespace test_partner_tab_on_desk_detail

// The partner tab where the operator meets it: the third tab of the trading desk, shown once
// the partner operations' switch is turned on, with the desk's F1 running its partner picker.
class PartnerTabOnDeskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::FakeClock> m_clock;
    // Holds the sign-in fixture together with the fake server and temporary home that the rest of
    // the set-up reaches through fx. The sales controller is built on its data source, so
    // cleanup() releases this one later.
    std::unique_ptr<vk::test::AuthHarness> m_auth;
    std::unique_ptr<vk::InAppNotificationCenter> m_notices;
    std::unique_ptr<vk::SalesController> m_sales;
    std::unique_ptr<vk::UpdateManager> m_updates;
    std::unique_ptr<vk::test::PrinterSink> m_printer;
    // Owns the routes and section factories that the root view is built from. resetAll() replaces
    // it, so the view has to be gone by then.
    std::unique_ptr<vk::test::DeskTables> m_tables;
    std::unique_ptr<vk::RootView> m_view;
    // Not owned: it points into the widget tree under m_view. It is null until openPartnerTab()
    // finds the visible tab.
    vk::PartnerSection* m_tab = nullptr;
    // Constructed while m_tab and m_clock are still null and used after they are filled in, so it
    // depends on the members themselves, not on their values at construction. Keep it declared
    // below both.
    vk::test::PartnerTabDriver m_driver{m_tab, m_clock};

    vk::Router& router() { return m_view->router(); }
    // Null whenever the current page is something other than the sales desk, which start() uses as
    // its proof of arrival.
    vk::SalesShellScreen* desk() { return qobject_cast<vk::SalesShellScreen*>(router().currentPage()); }
    vk::PartnerSection* shownTab() {
        if (!desk()) return nullptr;
        // findChildren also returns hidden sections, so visibility decides which one counts. A
        // section that was built but sits behind another tab gives null here.
        for (auto* t : desk()->findChildren<vk::PartnerSection*>())
            if (t->isVisible()) return t;
        return nullptr;
    }

    void resetAll() {
        // These stores and switches are shared by the whole process, so whatever one test leaves
        // in them would be seen by the next. Fresh tables also drop the section factory that
        // start() registered.
        m_tables = std::make_unique<vk::test::DeskTables>();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        vk::PreferenceStore::resetForTests();
        vk::SalesMobileSpecialPreferences::resetForTests();
        vk::CouponPreferences::resetForTests();
        vk::CompanyPreferences::resetForTests();
        vk::ScannerEnterGuard::instance().resetForTests();
        vk::FeatureSwitch::resetForTests();
    }

    // The desk as the program builds it, the partner operations' switch as given.
    void start(bool partnersReleased) {
        // The switch is stored the other way round from the parameter: start(true) sets "under
        // development" to false, which gives three tabs, and start(false) sets it to true, which
        // gives two. It is set before the window exists, so the desk is built with the chosen
        // value.
        vk::FeatureSwitch::setUnderDevelopmentForTests(vk::AppFeature::socio, !partnersReleased);
        vk::test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                                   m_notices.get(), m_notices.get());
        // Registered whatever the switch says. When the partner tab is absent in the two-tab test,
        // the switch is therefore the cause and not a missing factory.
        m_tables->views.setSectionFactory(vk::SalesSubmenu::partner,
                                          [](const vk::SalesSectionContext& section) -> QWidget* {
                                              return vk::createPartnerSection(section.shell, section.sales);
                                          });
        m_view = std::make_unique<vk::RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(1366, 768);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The scripted user is filled in before bootstrap and login run, so the session starts
        // with this role and name.
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia Conceição");
        vk::test::await(m_auth->controller->bootstrap());
        vk::test::await(m_auth->startLogin(false));
        // Grants the permissions the catalogue lists for the same role as the scripted user,
        // before the router moves to the desk.
        vk::PermissionService::setFromLogin(
            false, vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")), true,
            QStringLiteral("gerente"));
        vk::test::settleDesk(m_clock.get());
        router().go(QStringLiteral("/sales"));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(desk());
        // Waits for the controller to finish loading and for its queue to empty, so a test doesn't
        // begin with start-up requests still in flight.
        QVERIFY(vk::test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
    }

    void openPartnerTab() {
        QTabBar* tabs = desk()->tabBar();
        // Needs start(true) first: with two tabs there is no index 2 to click.
        QCOMPARE(tabs->count(), 3);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        vk::test::settleDesk(m_clock.get());
        // The predicate stores the tab as it polls, so m_tab is set as soon as a visible section
        // appears and the wait ends on the same pass.
        QVERIFY(vk::test::waitFor([&] { return (m_tab = shownTab()) != nullptr; }));
        vk::test::settleDesk(m_clock.get());
        vk::ScannerEnterGuard::instance().ensureAttached();
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the light and dark rows
    // both get a fresh server, printer and controllers.
    void init() {
        resetAll();
        m_clock = std::make_unique<vk::test::FakeClock>();
        m_auth = std::make_unique<vk::test::AuthHarness>();
        m_auth->fx.signIn();
        vk::test::FakeApiServer& server = m_auth->fx.server;
        // The number 61 runs through the tests: the summary panel shows it before the operation,
        // the POST answer returns it and the closing message quotes it.
        server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":61})");
        // The catalogue sale prices, 35 and 7.5, differ on purpose from the resolved ones below.
        // 100 and 50 units would sell for 3875 at these prices, against 3850 at the resolved ones,
        // so the totals show which source was used.
        server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":10,"code":"COB","name":"Cobre","unit":"kg","price":30,"salePrice":35,"status":"ativo"},)"
            R"({"id":11,"code":"ALU","name":"Alumínio","price":6,"salePrice":7.5}])");
        // Answers by material and by price type: material 10 sells at 36 and costs 30, any other
        // sells at 5 and costs 6. The second line of the receipt test therefore loses 50, which
        // the division has to absorb.
        server.on("GET", "/api/price-tables/resolve", [](const vk::test::RecordedRequest& r) {
            const bool sale = r.query.queryItemValue(QStringLiteral("price_type")) == QLatin1String("sale");
            if (r.query.queryItemValue(QStringLiteral("material_id")) == QLatin1String("10"))
                return vk::test::FakeResponse::json(200,
                                                    sale ? R"({"salePrice":36})" : R"({"purchasePrice":30})");
            return vk::test::FakeResponse::json(200, sale ? R"({"salePrice":5})" : R"({"purchasePrice":6})");
        });
        server.onJson("GET", "/api/partners", 200, R"(["Zé das Sucatas","Ana Sócia"])");
        server.onJson("GET", "/api/clients", 200, "[]");
        server.onJson("GET", "/api/suppliers", 200, "[]");
        server.onJson("POST", "/api/partner-transactions", 201, R"({"orderNumber":61,"authCode":"61"})");
        server.onJson("GET", "/api/orders/61", 200,
                      R"({"numero_pedido":61,"codigo_autenticacao":"61","socio":"Zé das Sucatas"})");
        // The company logo is looked for on a closed local port, never on the network.
        vk::test::pointCompanyPreferencesAt(vk::test::closedAddress());
        m_printer = std::make_unique<vk::test::PrinterSink>();
        // The sink's port is known only once it has been created, so the configuration is written
        // after it. The port goes into the JSON as a string.
        vk::test::writeFile(m_auth->fx.home.file(QStringLiteral(".varkendal/config.json")),
                            QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                                           R"("coupon_preferred_format":"mm80"})")
                                .arg(m_printer->port())
                                .toUtf8());
        // Drops anything read since resetAll(), so the next read takes the printer settings from
        // the file just written.
        vk::LocalAppConfigStore::resetForTests();
        m_notices = std::make_unique<vk::InAppNotificationCenter>();
        m_sales = std::make_unique<vk::SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<vk::UpdateManager>();
        vk::test::await(vk::SalesMobileSpecialPreferences::ensureLoaded());
        // The same test object serves all the tests, so without this the pointer would still refer
        // to a tab destroyed with the previous window.
        m_tab = nullptr;
    }
    // Teardown runs from the window inwards. The view goes before the controllers and tables it
    // was built with, pending sales work gets a chance to finish before the sales controller is
    // released, and the clock goes late because settling the desk uses it.
    void cleanup() {
        // A test that failed halfway may leave a dialog open. It is rejected here, before its
        // window is destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        vk::test::await(vk::ThemeController::instance().restoreDefaults());
        m_view.reset();
        vk::test::settleDesk(m_clock.get());
        (void)vk::test::waitFor([&] { return m_sales->pendingTasks() == 0; });
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_printer.reset();
        m_auth.reset();
        vk::test::pointCompanyPreferencesAt(QString());
        resetAll();
        m_clock.reset();
        vk::PermissionService::resetForTests();
    }

    // With the switch on, the desk has three tabs; "Sócio" shows the partner tab, and F1 there
    // opens the partner picker.
    void threeTabsWithPartnersReleased_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void threeTabsWithPartnersReleased() {
        namespace d = test_partner_tab_on_desk_detail;
        QFETCH(bool, dark);
        // The theme is changed before the window is built, and it belongs to a shared controller,
        // so cleanup() restores the defaults.
        if (dark) vk::test::await(vk::ThemeController::instance().setThemeMode(vk::AppThemeMode::dark));
        start(true);
        QTabBar* tabs = desk()->tabBar();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Compra"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Venda"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Sócio"));
        openPartnerTab();
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=partner"));
        QCOMPARE(m_tab->summary()->fields().orderText, QStringLiteral("61"));
        QVERIFY(
            vk::test::waitFor([&] { return QApplication::focusWidget() == m_tab->form()->materialField(); }));

        // The key goes to whichever widget has focus, as a real key press would, so the wait for
        // the material field above has to succeed first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        vk::SelectionDialog* picker = nullptr;
        QVERIFY(
            vk::test::waitFor([&] { return (picker = d::openDialog<vk::SelectionDialog>()) != nullptr; }));
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar sócio"));
        picker->reject();
        vk::test::settleDesk(m_clock.get());
        vk::test::grabToPng(m_view.get(), QStringLiteral("socio_no_balcao_") + (dark ? "dark" : "light"));

        // Back to "Venda" and again to "Sócio" by the location.
        router().go(QStringLiteral("/sales?submenu=sale"));
        vk::test::settleDesk(m_clock.get());
        // The tab bar pointer was taken before this navigation, so the check also relies on the
        // desk page staying alive when only the submenu changes.
        QCOMPARE(tabs->currentIndex(), 1);
        router().go(QStringLiteral("/sales?submenu=partner"));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(tabs->currentIndex(), 2);
        QVERIFY(vk::test::waitFor([&] { return shownTab() != nullptr; }));
    }

    // With the switch as the build has it, the desk keeps its two tabs and the partner
    // location builds no partner tab.
    void twoTabsAsBuilt() {
        start(false);
        QVERIFY(vk::FeatureSwitch::isUnderDevelopment(vk::AppFeature::socio));
        QCOMPARE(desk()->tabBar()->count(), 2);
        router().go(QStringLiteral("/sales?submenu=partner"));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(desk()->tabBar()->count(), 2);
        QVERIFY(!shownTab());
        // Stronger than the line above, which would also pass with a section that was built but
        // hidden.
        QVERIFY(desk()->findChildren<vk::PartnerSection*>().isEmpty());
    }

    // The operator picks the partner, enters two lines, sets a 40 % share and a fuel expense,
    // finalizes and prints: the receipt on the network printer shows the partner and company
    // amounts of the division the server received.
    void theReceiptPrintsTheDivisionTheServerReceived() {
        start(true);
        openPartnerTab();
        m_driver.pickPartner(QStringLiteral("Zé das Sucatas"));
        // The choice has to reach the controller's state and its follow-up work has to end before
        // lines are typed, so that typing doesn't race with it.
        QVERIFY(vk::test::waitFor([&] { return m_sales->state().selectedPartner.has_value(); }));
        QVERIFY(vk::test::waitFor([&] { return m_sales->pendingTasks() == 0; }));
        // The picker was a window of its own. The main window is made active again so that
        // keyboard focus works for the typing that follows.
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // At the resolved prices, copper gives 100 × 36 = 3600 in sales and 100 × 30 = 3000 in
        // purchases; aluminium gives 50 × 5 = 250 and 50 × 6 = 300.
        m_driver.typeLine(QStringLiteral("COB"), QStringLiteral("100"), QString(), QString());
        m_driver.typeLine(QStringLiteral("ALU"), QStringLiteral("50"), QString(), QString());
        QCOMPARE(m_sales->state().partnerLines.size(), 2);

        QLineEdit* share = m_tab->shareField();
        share->setFocus();
        // Selecting the old text makes the typed digits replace it instead of being added to it.
        share->selectAll();
        vk::test::typeAtPace(share, QStringLiteral("40"), *m_clock);
        QTest::keyClick(share, Qt::Key_Return);
        // The field takes a percentage while the state keeps a fraction, so 40 becomes 0.4.
        QCOMPARE(m_sales->state().partnerShare, 0.4);

        QTest::mouseClick(m_tab->addExpenseButton(), Qt::LeftButton);
        vk::PartnerExpenseDialog* expense = nullptr;
        QVERIFY(vk::test::waitFor(
            [&] { return (expense = vk::test::openDialog<vk::PartnerExpenseDialog>()) != nullptr; }));
        QCOMPARE(expense->typeBox()->currentText(), QStringLiteral("Combustível"));
        vk::test::typeText(expense->descriptionField(), QStringLiteral("Diesel"));
        vk::test::typeText(expense->valueField(), QStringLiteral("120"));
        QTest::mouseClick(expense->saveButton(), Qt::LeftButton);
        // Expenses live in the tab's own controller, while the partner lines live in the sales
        // controller. The end of the test checks both for that reason.
        QVERIFY(vk::test::waitFor([&] { return m_tab->controller().state().expenses.size() == 1; }));
        vk::test::settleDesk(m_clock.get());
        vk::test::grabToPng(m_view.get(), QStringLiteral("socio_no_balcao_antes_de_finalizar"));

        QPushButton* finalize = m_tab->form()->buttons()->operationRow()->finalizeButton();
        QVERIFY(finalize->isEnabled());
        QTest::mouseClick(finalize, Qt::LeftButton);
        m_driver.chooseReceipt(1);  // "Imprimir"
        QVERIFY(vk::test::waitPaced([&] { return !m_tab->controller().state().submitting; }, *m_clock));
        // The bytes are read further down only after the sender has closed its connection,
        // otherwise the receipt could still be incomplete.
        QVERIFY(m_printer->waitForClosedBySender(1));

        const auto posts = m_auth->fx.server.requestsTo("POST", "/api/partner-transactions");
        // Exactly one request: a repeated submission would fail here. The check also has to come
        // before posts[0] is read.
        QCOMPARE(posts.size(), 1);
        const vk::Json sent = vk::parseJson(posts[0].body);
        const vk::Json& division = sent["simulation"]["division"];
        const double partner = division["partnerShareAmount"].get<double>();
        const double company = division["companyShareAmount"].get<double>();
        // Sale 3850, purchase 3300, fuel 120: a net 430, 40 % of it to the partner.
        QCOMPARE(partner, 172.0);
        QCOMPARE(company, 258.0);
        // Compares the whole array, so an extra expense or an extra key in the entry fails as well
        // as a wrong amount.
        QVERIFY(sent["simulation"]["expenses"] ==
                vk::parseJson(R"([{"type":"Combustível","description":"Diesel","amount":120.0}])"));

        const vk::test::EscPosDocument receipt = vk::test::readEscPos(m_printer->received());
        QVERIFY2(receipt.problems.isEmpty(), qPrintable(receipt.problems.join(QStringLiteral("; "))));
        // Both amounts are looked for in this single line. They come from the posted request and
        // pass through the money formatter, so the test ties the paper to what the server received
        // instead of to a typed-in text.
        const std::optional<vk::test::EscPosLine> footer =
            receipt.lineContaining(QStringLiteral("Lucro empresa: "));
        QVERIFY2(footer.has_value(), qPrintable(receipt.texts().join(QLatin1Char('\n'))));
        QVERIFY2(footer->text.contains(QStringLiteral("Lucro empresa: ") + vk::fmt::money(company)),
                 qPrintable(footer->text));
        QVERIFY2(footer->text.contains(vk::fmt::money(partner)), qPrintable(footer->text));
        QVERIFY(receipt.indexOfText(QStringLiteral("Cobre")) >= 0);
        QVERIFY(receipt.endsWithCut());

        QCOMPARE(
            vk::test::snackText(m_tab),
            QStringLiteral("Operação com sócio registrada (pedido 61). Comprovante enviado para impressão."));
        // After a successful registration both controllers must be empty, so the next operation
        // doesn't inherit lines or expenses from this one.
        QVERIFY(m_sales->state().partnerLines.isEmpty());
        QVERIFY(m_tab->controller().state().expenses.isEmpty());
        vk::test::grabToPng(m_view.get(), QStringLiteral("socio_no_balcao_registrado"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc include has to stay below the full class
// definition; without it the class's meta-object functions are undefined at link time.
VK_TEST_CLASS(PartnerTabOnDeskTest)
#include "test_partner_tab_on_desk.moc"
