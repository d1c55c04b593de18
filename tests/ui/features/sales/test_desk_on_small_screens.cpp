#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_payee_mount.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_top_bar_cluster.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

// The trading desk's two tabs on the screens yards have (1024x768 and 1366x768), in the light
// and the dark look, with five-digit money values: every money value shows whole, every button
// can be reached and read whole, every text reads at 4.5:1 and every icon draws something.
class DeskOnSmallScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::FakeClock> m_clock;
    std::unique_ptr<vk::test::AuthHarness> m_auth;
    std::unique_ptr<vk::InAppNotificationCenter> m_notices;
    std::unique_ptr<vk::SalesController> m_sales;
    std::unique_ptr<vk::UpdateManager> m_updates;
    std::unique_ptr<vk::test::DeskTables> m_tables;
    std::unique_ptr<vk::RootView> m_view;

    vk::Router& router() { return m_view->router(); }
    vk::SalesShellScreen* desk() { return qobject_cast<vk::SalesShellScreen*>(router().currentPage()); }
    template <class Tab>
    Tab* shownTab() {
        if (!desk()) return nullptr;
        for (auto* t : desk()->findChildren<Tab*>())
            if (t->isVisible()) return t;
        return nullptr;
    }

    void resetAll() {
        m_tables = std::make_unique<vk::test::DeskTables>();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        vk::PreferenceStore::resetForTests();
        vk::SalesMobileSpecialPreferences::resetForTests();
        vk::BalanceiroPrinterPreferences::resetForTests();
        vk::ScannerEnterGuard::instance().resetForTests();
    }

    void installPages() {
        vk::test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                                   m_notices.get(), m_notices.get());
        m_tables->views.setSectionFactory(vk::SalesSubmenu::purchase,
                                          [](const vk::SalesSectionContext& section) -> QWidget* {
                                              vk::PurchaseSection::Services services;
                                              services.sales = section.sales;
                                              services.shell = section.shell;
                                              auto* tab = new vk::PurchaseSection(std::move(services));
                                              // The payee row and banner, as the program mounts them.
                                              vk::mountPurchasePayee(*tab);
                                              return tab;
                                          });
        m_tables->views.setSectionFactory(
            vk::SalesSubmenu::sale, [](const vk::SalesSectionContext& section) -> QWidget* {
                return vk::createSaleSection(section.shell, section.sales, section.showPixManagement);
            });
    }

    void start(int width, bool dark) { start(QSize(width, 768), dark); }
    void start(QSize size, bool dark,
               vk::SalesQuantityInputMode quantityMode = vk::SalesQuantityInputMode::manual,
               const QString& userName = QString()) {
        m_clock = std::make_unique<vk::test::FakeClock>();
        m_auth = std::make_unique<vk::test::AuthHarness>();
        m_auth->fx.signIn();
        m_auth->fx.server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":48213})");
        m_auth->fx.server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":10,"code":"COB","name":"Cobre mel","unit":"kg","price":38.5,"salePrice":41.9,"status":"ativo"}])");
        m_auth->fx.server.onJson("GET", "/api/price-tables/resolve", 200, R"({"purchasePrice":0})");
        m_auth->fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"}])");
        m_auth->fx.server.onJson("GET", "/api/suppliers", 200, R"(["Zeca"])");
        m_auth->fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        m_notices = std::make_unique<vk::InAppNotificationCenter>();
        m_sales = std::make_unique<vk::SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<vk::UpdateManager>();
        installPages();
        vk::test::await(vk::SalesMobileSpecialPreferences::ensureLoaded());
        vk::test::await(vk::SalesMobileSpecialPreferences::setQuantityInputMode(quantityMode));
        if (dark) vk::test::await(vk::ThemeController::instance().setThemeMode(vk::AppThemeMode::dark));
        m_view = std::make_unique<vk::RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(size);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        if (!userName.isEmpty()) m_auth->scripted->user.nomeCompleto = userName;
        vk::test::await(m_auth->controller->bootstrap());
        vk::test::await(m_auth->startLogin(false));
        vk::PermissionService::setFromLogin(
            false, vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")), true,
            QStringLiteral("gerente"));
        vk::test::settleDesk(m_clock.get());
        router().go(QStringLiteral("/sales"));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(desk());
        QVERIFY(vk::test::waitFor([&] { return m_sales->isLoaded() && m_sales->pendingTasks() == 0; }));
        vk::test::settleDesk(m_clock.get());
    }

    void checkScreen(const QString& name) {
        vk::test::settleDesk(m_clock.get());
        vk::test::grabToPng(m_view.get(), name);
        const QStringList faults = vk::test::cutLabels(m_view.get(), QStringLiteral("R$")) +
                                   vk::test::unreachableButtons(m_view.get()) +
                                   vk::test::lowContrastTexts(m_view.get()) +
                                   vk::test::emptyIcons(m_view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

  private Q_SLOTS:
    void init() { resetAll(); }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        vk::test::await(vk::ThemeController::instance().restoreDefaults());
        m_view.reset();
        vk::test::settleDesk(m_clock.get());
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        resetAll();
        m_clock.reset();
        vk::PermissionService::resetForTests();
    }

    void bothTabsStayWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1024, light") << 1024 << false;
        QTest::newRow("1024, dark") << 1024 << true;
        QTest::newRow("1366, light") << 1366 << false;
        QTest::newRow("1366, dark") << 1366 << true;
    }
    void bothTabsStayWhole() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        start(width, dark);
        const QString look = QStringLiteral("%1_%2").arg(width).arg(dark ? "dark" : "light");

        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 12345.678, 38.5);
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 250.0, 38.5);
        checkScreen(QStringLiteral("desk_compra_") + look);

        QTabBar* tabs = desk()->tabBar();
        int sale = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Venda")) sale = i;
        QVERIFY(sale >= 0);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(sale).center());
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::SaleSection>() != nullptr; }));
        m_sales->addSaleLine(QStringLiteral("Cobre mel"), 10, 12345.678, 41.9);
        checkScreen(QStringLiteral("desk_venda_") + look);

        // Another view of the desk: its title takes the bar's free room, never elided.
        router().go(QStringLiteral("/sales/settings"));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(desk()->title(), QStringLiteral("Configurações"));
        auto* title = desk()->findChild<QLabel*>(QStringLiteral("salesShellTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Configurações"));
        vk::test::grabToPng(m_view.get(), QStringLiteral("desk_configuracoes_") + look);
    }

    // At a large scale the bar of a view other than the operations is narrow: the title still
    // shows whole beside "Menu", and the cluster puts its optional parts away first; what it
    // keeps is whole and its way out is there.
    void aViewsTitleStaysWholeAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        for (int scale : {150, 200}) {
            QTest::addRow("materials, %d %%", scale)
                << scale << QStringLiteral("/sales/materials") << QStringLiteral("Materiais");
            QTest::addRow("settings, %d %%", scale)
                << scale << QStringLiteral("/sales/settings") << QStringLiteral("Configurações");
        }
    }
    void aViewsTitleStaysWholeAtLargeScales() {
        QFETCH(int, scale);
        QFETCH(QString, location);
        QFETCH(QString, title);
        // A name as long as a yard's people have: the cluster needs more than the bar leaves it.
        start(vk::test::windowAtScale(scale), false, vk::SalesQuantityInputMode::manual,
              QStringLiteral("Maria Aparecida dos Santos Albuquerque Nascimento"));
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        router().go(location);
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(desk()->title(), title);
        auto* label = desk()->findChild<QLabel*>(QStringLiteral("salesShellTitle"));
        QVERIFY(label);
        vk::test::grabAtScale(m_view.get(), QStringLiteral("desk_titulo_%1_%2").arg(title).arg(scale), scale);
        QCOMPARE(label->text(), title);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(title),
                 qPrintable(QStringLiteral("%1 px").arg(label->width())));
        auto* cluster = desk()->topBarCluster();
        QVERIFY(cluster);
        const QStringList cut = vk::test::cutLabels(cluster);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY(cluster->logoutButton()->isVisible());
        const QRect box(cluster->logoutButton()->mapTo(m_view.get(), QPoint()),
                        cluster->logoutButton()->size());
        QVERIFY(m_view->rect().contains(box));
    }

    // The purchase tab with the keys: every stop of the left column (the buttons, then the
    // fields) and then of the right panel shows a ring that reads at 3:1 where it stands, none
    // is invisible, Tab never goes back; every control has a name to read aloud.
    void purchaseTabShowsTheFocus_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void purchaseTabShowsTheFocus() {
        QFETCH(bool, dark);
        start(1366, dark);
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 120.5, 38.5);
        vk::test::settleDesk(m_clock.get());
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        auto* tab = shownTab<vk::PurchaseSection>();
        QVERIFY(tab->finalizeButton()->isEnabled());
        auto* entry = tab->findChild<QWidget*>(QStringLiteral("purchaseEntrySide"));
        auto* summary = tab->findChild<QWidget*>(QStringLiteral("purchaseSummarySide"));
        QVERIFY(entry && summary);
        QStringList faults = vk::test::tabChainFaults(tab, {entry, summary}, tab->supplierButton());
        faults += vk::test::unnamedControls(tab);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The finalize button, with the focus, for the eyes.
        tab->finalizeButton()->setFocus(Qt::TabFocusReason);
        vk::test::settleDesk(m_clock.get());
        vk::test::grabToPng(m_view.get(), QStringLiteral("desk_compra_foco_") + (dark ? "dark" : "light"));
    }

    // On a desk just opened, its focus where it put it and its material suggestions shown, typed
    // or weighed: "cobre" and Enter pick the first material and the focus goes to the quantity,
    // where the next hand movement is.
    void pickingAMaterialMovesToTheQuantity_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("manual") << int(vk::SalesQuantityInputMode::manual);
        QTest::newRow("manual and scale") << int(vk::SalesQuantityInputMode::manualAndScale);
        QTest::newRow("scale only") << int(vk::SalesQuantityInputMode::scaleOnly);
    }
    void pickingAMaterialMovesToTheQuantity() {
        QFETCH(int, mode);
        start(QSize(1366, 768), false, static_cast<vk::SalesQuantityInputMode>(mode));
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        auto* tab = shownTab<vk::PurchaseSection>();
        vk::PurchaseFormMobile* form = tab->form();
        QVERIFY(vk::test::waitFor([&] { return QApplication::focusWidget() == form->materialField(); }));
        vk::test::typeAtPace(QApplication::focusWidget(), QStringLiteral("cobre"), *m_clock);
        QVERIFY(vk::test::waitFor([&] {
            auto* panel = m_view->findChild<QWidget*>(QStringLiteral("materialTypeaheadPanel"));
            return panel && panel->isVisible();
        }));
        vk::test::enterAfterPause(QApplication::focusWidget(), *m_clock);
        QVERIFY(vk::test::waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(QApplication::focusWidget(), form->quantityField());
        if (mode != int(vk::SalesQuantityInputMode::manual)) return;  // the scale's weight goes there
        vk::test::typeAtPace(form->quantityField(), QStringLiteral("12"), *m_clock);
        QCOMPARE(form->quantityField()->text(), QStringLiteral("12"));
    }

    // A 1366x768 screen at 125, 150 and 200 %: the window's room in logical pixels is the screen's
    // divided by the scale. The row of operation buttons keeps every button whole and in the
    // window, "Compra" included, however narrow.
    void actionRowStaysWholeWhenScaled_data() {
        QTest::addColumn<int>("percent");
        for (int percent : {125, 150, 200}) QTest::addRow("%d", percent) << percent;
    }
    void actionRowStaysWholeWhenScaled() {
        QFETCH(int, percent);
        start(QSize(1366 * 100 / percent, 768 * 100 / percent), false);
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 120.5, 38.5);
        vk::test::settleDesk(m_clock.get());
        auto* tab = shownTab<vk::PurchaseSection>();
        vk::test::grabToPng(m_view.get(), QStringLiteral("desk_compra_%1").arg(percent));
        auto* row = tab->findChild<QWidget*>(QStringLiteral("purchaseButtons"));
        QVERIFY(row);
        QStringList faults = vk::test::unreachableButtons(row);
        for (QPushButton* button : {tab->supplierButton(), tab->addButton(), tab->batchButton(),
                                    tab->cancelButton(), tab->finalizeButton()}) {
            QVERIFY(button);
            const QRect box(button->mapTo(m_view.get(), QPoint(0, 0)), button->size());
            if (!button->isVisible() || !m_view->rect().contains(box) ||
                button->visibleRegion().boundingRect() != button->rect())
                faults << button->text() + QStringLiteral(": not whole in the window");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A 1366 × 768 screen at a large scale leaves the window far fewer logical pixels: every
    // control of both tabs is still inside the window, none under another (the notes button
    // floating over the page included), and no figure runs under a control (the summary's total
    // beside its eye).
    void nothingOutOfReachAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dark");
        QTest::newRow("100 %, light") << 100 << false;
        QTest::newRow("100 %, dark") << 100 << true;
        QTest::newRow("125 %, light") << 125 << false;
        QTest::newRow("150 %, light") << 150 << false;
        QTest::newRow("150 %, dark") << 150 << true;
        QTest::newRow("200 %, light") << 200 << false;
        QTest::newRow("200 %, dark") << 200 << true;
    }
    void nothingOutOfReachAtLargeScales() {
        QFETCH(int, scale);
        QFETCH(bool, dark);
        // Weights with three decimals, the widest the desk types.
        vk::test::await(vk::SalesMobileSpecialPreferences::ensureLoaded());
        vk::test::await(vk::SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
        start(vk::test::windowAtScale(scale), dark);
        const QString look = QStringLiteral("%1_%2").arg(scale).arg(dark ? "dark" : "light");
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::PurchaseSection>() != nullptr; }));
        m_sales->addPurchaseLine(QStringLiteral("Cobre mel"), 10, 12345.678, 38.5);
        // The payee pre-selected, a long name: its banner stands between the summary and the cart
        // and wraps its lines rather than hold the side wider than the window leaves it.
        auto* purchase = shownTab<vk::PurchaseSection>();
        auto* preselection = purchase->findChild<vk::PurchasePaymentPreselection*>();
        QVERIFY(preselection);
        vk::PixInfo payee;
        payee.id = 7;
        payee.name = QStringLiteral("José da Conceição Ferreira dos Santos Albuquerque");
        payee.type = QStringLiteral("CPF");
        payee.key = QStringLiteral("123.456.789-09");
        preselection->applyOperatorChoice(payee);
        vk::test::settleDesk(m_clock.get());
        QVERIFY(purchase->findChild<QWidget*>(QStringLiteral("selectedPaymentBanner")));
        // A weight and a price as wide as the desk takes them: the fields show them whole.
        auto* quantity = purchase->findChild<QLineEdit*>(QStringLiteral("quantidadeField"));
        auto* price = purchase->findChild<QLineEdit*>(QStringLiteral("valorUnitarioField"));
        QVERIFY(quantity && price);
        QTest::mouseClick(quantity, Qt::LeftButton);
        QTest::keyClicks(quantity, QStringLiteral("12345,678"));
        QTest::mouseClick(price, Qt::LeftButton);
        QTest::keyClicks(price, QStringLiteral("99999,99"));
        QCOMPARE(quantity->text(), QStringLiteral("12345,678"));
        QCOMPARE(price->text(), QStringLiteral("99999,99"));
        vk::test::settleDesk(m_clock.get());
        vk::test::grabAtScale(m_view.get(), QStringLiteral("desk_compra_scale_") + look, scale);
        QStringList faults = vk::test::misplacedControls(m_view.get());
        // The panel scrolls rather than lay the banner's lines over each other; the fields' values
        // and the buttons' texts ("Vincular Balanceiro") are whole.
        faults += vk::test::cutLabels(purchase);
        // The cart keeps a whole line in view, the material's name with it.
        QListView* cart = purchase->linesTable()->listView();
        const QRect firstLine = cart->visualRect(cart->model()->index(0, 0));
        if (firstLine.height() <= 0 || cart->viewport()->height() < firstLine.height())
            faults << QStringLiteral("the cart shows %1 px of its first line's %2")
                          .arg(cart->viewport()->height())
                          .arg(firstLine.height());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The top bar puts its optional parts away rather than cut any: what it shows is whole.
        auto* cluster = desk()->topBarCluster();
        QVERIFY(cluster);
        const QStringList cutInBar = vk::test::cutLabels(cluster);
        QVERIFY2(cutInBar.isEmpty(), qPrintable(cutInBar.join(QLatin1Char('\n'))));
        QVERIFY(cluster->logoutButton()->isVisible());
        QVERIFY(cluster->updateAction()->isVisible());

        QTabBar* tabs = desk()->tabBar();
        int sale = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Venda")) sale = i;
        QVERIFY(sale >= 0);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(sale).center());
        QVERIFY(vk::test::waitFor([this] { return shownTab<vk::SaleSection>() != nullptr; }));
        vk::test::settleDesk(m_clock.get());
        vk::test::grabAtScale(m_view.get(), QStringLiteral("desk_venda_scale_") + look, scale);
        faults = vk::test::misplacedControls(m_view.get());
        // The summary card's lines ("Cliente", "Não selecionado") are whole: the side scrolls.
        faults += vk::test::cutLabels(shownTab<vk::SaleSection>());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(DeskOnSmallScreensTest)
#include "test_desk_on_small_screens.moc"
