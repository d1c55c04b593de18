/*
 * Drives the sales desk the way a user does, through routes, drawer, tabs and top bar, inside a
 * real root view on top of a scripted login and a fake clock. Before a test, init builds
 * controllers, page tables and window; a test then logs in with the rights it needs, moves with
 * go, clickTab or chooseInDrawer, and reads the result back from the router, the desk and its
 * controller. These helpers settle the desk after moving, so a check that follows them sees the
 * finished state. Page factories and callbacks captured from the desk let a test replace a view's
 * content or act in its place. Cleanup takes the fixture apart from the window downwards and
 * resets the static preferences, as one test object serves all the slots.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "core/network/connection_health.h"
#include "core/routing/route_table.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/pagamentos/controller/payee_register_ui.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/state/sales_top_bar_state.h"
#include "presentation/features/sales/view/sale_form_mobile.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/sales_top_bar_cluster.h"
#include "presentation/routing/data_source_callbacks.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_drawer.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/auto_scroll_text.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/placeholder_page.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/slow_pipe.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/company_preferences.h"
#include "utils/quick_notes_preferences.h"

#include <QDialog>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace sales_shell_screen_test_detail {

// The prefix keeps the desk's pictures apart from others: "orders_light" is saved under the name
// "desk_shell_orders_light".
void saveShot(QWidget* widget, const QString& name) {
    vk::test::grabToPng(widget, QStringLiteral("desk_shell_") + name);
}

// Reads a page's caption whether it is a placeholder page or one of the plain labels the test
// factories return. For another kind of widget, or for null, both casts give null and the result
// is an empty string, so a comparison fails with a readable message instead of crashing.
QString titleOf(QWidget* page) {
    if (auto* placeholder = qobject_cast<vk::PlaceholderPage*>(page)) return placeholder->title();
    if (auto* label = qobject_cast<QLabel*>(page)) return label->text();
    return QString();
}

// Counts the key presses it sees, never taking one.
class KeyCounter : public QObject {
  public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The count is of events seen, not of keys struck: since the filter lets them through, a
        // key that nobody accepts can climb from child to parent and pass here more than once.
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

// The payee register as a script: counts how often the desk opened it.
class CountingRegisterUi final : public vk::PayeeRegisterUi {
  public:
    // Grows only through openManagementScreen; the other dialogs answer "nothing chosen" at once
    // and leave no trace here.
    int opened = 0;
    QCoro::Task<std::optional<vk::JsonObject>> openManagementScreen(QWidget*, ManagementOptions) override {
        // The task finishes without suspending and ignores the parent widget, so no window appears
        // and nothing waits for a user.
        ++opened;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showPixForm(QWidget*, PixFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showContaForm(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<std::optional<vk::JsonObject>> quickCreate(QWidget*) override { co_return std::nullopt; }
};

}  // namespace sales_shell_screen_test_detail

// The fixture's members are declared from the bottom up: what is declared later may refer to what
// stands above it, and C++ destroys members in reverse order. Keep the view below the controllers
// and tables it was built from when adding a member.
class SalesShellScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::FakeClock> m_clock;
    std::unique_ptr<vk::test::AuthHarness> m_auth;
    std::unique_ptr<vk::InAppNotificationCenter> m_notices;
    std::unique_ptr<vk::SalesController> m_sales;
    std::unique_ptr<vk::UpdateManager> m_updates;
    std::unique_ptr<vk::test::DeskTables> m_tables;
    // Owned here; the tables only hold a raw pointer to it, so it has to stay alive while a desk
    // can still open the register.
    std::unique_ptr<sales_shell_screen_test_detail::CountingRegisterUi> m_payees;
    std::unique_ptr<vk::RootView> m_view;
    // The context handed over at the latest build of the orders view, overwritten by the next
    // build. Tests use it to see what the route passed on and to call the desk's callbacks as the
    // real view would.
    vk::SalesViewContext m_ordersContext;
    // Goes up by one for each call of the orders factory, which tells a rebuilt view from one that
    // was kept.
    int m_ordersBuilt = 0;

    vk::Router& router() { return m_view->router(); }
    // Null when the router's current page is something other than the desk, for example after
    // logout, so tests check it before relying on it.
    vk::SalesShellScreen* desk() { return qobject_cast<vk::SalesShellScreen*>(router().currentPage()); }
    vk::AppShell* frame() {
        // The window may hold more than one shell; only the visible one has the app bar and drawer
        // a user could reach, so hidden ones are skipped.
        for (vk::AppShell* shell : m_view->findChildren<vk::AppShell*>())
            if (shell->isVisible()) return shell;
        return nullptr;
    }
    // What the content area shows (inside its page-storage wrapper).
    QWidget* shown() {
        vk::SalesShellScreen* d = desk();
        // The desk may be absent, or may have no content yet; both cases come back as null, which
        // titleOf turns into an empty title.
        if (!d || !d->currentContent()) return nullptr;
        const QList<QWidget*> children =
            d->currentContent()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Only direct children are asked for, so the first one is the widget the factory returned
        // and not some label nested deeper inside it.
        return children.isEmpty() ? nullptr : children.first();
    }
    QString shownTitle() { return sales_shell_screen_test_detail::titleOf(shown()); }

    void installPages() {
        // Fills the tables with the standard desk pages first and puts the recording orders view
        // in afterwards, so that the test's factory is the last one set for that view. The
        // controllers are passed as raw pointers and must therefore exist already.
        vk::test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                                   m_notices.get(), nullptr);
        // The orders view: what the desk hands to it is kept for the test.
        m_tables->views.setViewFactory(vk::SalesView::orders, [this](const vk::SalesViewContext& context) {
            m_ordersContext = context;
            ++m_ordersBuilt;
            // A plain label is enough, because titleOf can read its text and the test has no need
            // of real orders.
            auto* list = new QLabel(QStringLiteral("Lista de pedidos"));
            list->setAlignment(Qt::AlignCenter);
            return list;
        });
    }

    // Logs in through the scripted backend as a user with the given role. The user's fields have
    // to be set before the login reads them, and the permission codes are written after it, so the
    // codes in force are the ones the test passed.
    void loginAs(const QString& privilege, const QStringList& codes, bool master = false) {
        m_auth->scripted->user.privilegio = privilege;
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia Conceição");
        vk::test::await(m_auth->controller->bootstrap());
        vk::test::await(m_auth->startLogin(false));
        vk::PermissionService::setFromLogin(master, codes, true, privilege);
        vk::test::settleDesk(m_clock.get());
    }

    // Follows a location as a link would and returns once the desk has settled. A test that wants
    // to look at a transition midway has to call the router itself.
    void go(const QString& location) {
        router().go(location);
        vk::test::settleDesk(m_clock.get());
    }

    // Opens the drawer with the desk's own menu button and clicks the entry by its visible title,
    // then expects the drawer to have closed by itself. QVERIFY in a helper returns from the
    // helper only: the failure is recorded, yet the calling test runs on.
    void chooseInDrawer(const QString& title) {
        auto* menu = desk()->findChild<vk::DesktopDrawerMenuButton*>();
        QVERIFY(menu && menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(frame()->isDrawerOpen());
        QPushButton* entry = frame()->drawer()->entryButton(title);
        QVERIFY2(entry, qPrintable(title));
        QTest::mouseClick(entry, Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        QVERIFY(!frame()->isDrawerOpen());
    }

    void clickTab(int index) {
        QTabBar* tabs = desk()->tabBar();
        // The click goes to the middle of the tab's rectangle rather than through setCurrentIndex,
        // so the mouse path is tested as well. The index must be that of a tab on show, 0 for
        // "Compra" and 1 for "Venda".
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        vk::test::settleDesk(m_clock.get());
    }

  private Q_SLOTS:
    // Builds a fresh fixture for each slot, and the order matters: the payee register goes into
    // the tables before the pages are installed, the sign-in comes before the sales controller is
    // made from the data source, and the window is made last because it takes the finished routes.
    // If the window is not exposed, init fails and Qt Test skips the slot.
    void init() {
        m_tables = std::make_unique<vk::test::DeskTables>();
        m_payees = std::make_unique<sales_shell_screen_test_detail::CountingRegisterUi>();
        m_tables->payees = m_payees.get();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        m_clock = std::make_unique<vk::test::FakeClock>();
        m_auth = std::make_unique<vk::test::AuthHarness>();
        m_auth->fx.signIn();
        m_notices = std::make_unique<vk::InAppNotificationCenter>();
        m_sales = std::make_unique<vk::SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<vk::UpdateManager>();
        // Qt Test runs the slots on one object, so the count and the kept context would otherwise
        // carry over and the first build of the next test would not be number 1.
        m_ordersBuilt = 0;
        m_ordersContext = {};
        installPages();
        m_view = std::make_unique<vk::RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(vk::RootView::kDesignWidth, vk::RootView::kDesignHeight);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Runs after a failed test too, so it cannot assume how far the slot got. The view goes first
    // because it was built on references to the auth controller and the routes; the controllers
    // follow, and the theme is put back for the next test.
    void cleanup() {
        vk::test::await(vk::ThemeController::instance().restoreDefaults());
        m_view.reset();
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        m_clock.reset();
        // The old tables were filled with raw pointers to the controllers destroyed above.
        // Replacing them drops those factories as well, so no page can be built from them between
        // two tests.
        m_tables = std::make_unique<vk::test::DeskTables>();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        vk::CompanyPreferences::resetForTests();
    }

    // Login, the drawer to "Pedidos" and back with one desk page, "Venda" by tab and by
    // location, and a sale order reopened through the orders view onto the sale tab.
    void aManagerWorksTheDeskThroughItsPaths() {
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales"));
        vk::SalesShellScreen* first = desk();
        QVERIFY(first);
        // The baseline for the whole walk: the count is compared again after the drawer trip and
        // after the order is reopened. An unchanged number, together with the same desk pointer,
        // shows that the routes under "/sales" switch views inside one page.
        const int built = router().pagesBuilt();
        QCOMPARE(first->title(), QStringLiteral("Compra"));
        QVERIFY(first->tabBar()->isVisible());
        QCOMPARE(first->tabBar()->count(), 2);
        QCOMPARE(first->tabBar()->tabText(0), QStringLiteral("Compra"));
        QCOMPARE(first->tabBar()->tabText(1), QStringLiteral("Venda"));
        QCOMPARE(shownTitle(), QStringLiteral("Compra"));
        QVERIFY(first->topBarCluster()->updateAction()->isVisible());
        QVERIFY(first->liveWeightSlot()->isVisible());
        // The live weight sits in its slot; in the default manual mode it shows nothing.
        QTRY_VERIFY(first->liveWeightSlot()->findChild<vk::BalancaPesoBarraTitulo*>());
        QVERIFY(!first->liveWeightSlot()->findChild<vk::BalancaPesoBarraTitulo*>()->indicadorVisivel());
        // The desk brings its own top bar, so the shell's bar has to be hidden or two would be
        // stacked.
        QVERIFY(!frame()->appBar()->isVisible());
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("operations_light"));

        // The desk's drawer is the shell's own list: a manager finds "Coletas" on it too, and the
        // operations' entry is the one highlighted.
        QTest::mouseClick(first->findChild<vk::DesktopDrawerMenuButton*>(), Qt::LeftButton);
        QVERIFY(frame()->isDrawerOpen());
        const QStringList offered = frame()->drawer()->entryTitles();
        QVERIFY2(offered.contains(QStringLiteral("Coletas")), qPrintable(offered.join(QLatin1Char(','))));
        QVERIFY(
            frame()->drawer()->entryButton(QStringLiteral("Operações"))->property("highlighted").toBool());
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("drawer_manager"));
        frame()->closeDrawer();

        chooseInDrawer(QStringLiteral("Pedidos"));
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales/orders"));
        // Compares pointers: the location changed to the orders route, but the page behind it is
        // the object created for "/sales".
        QCOMPARE(desk(), first);
        QCOMPARE(first->title(), QStringLiteral("Pedidos"));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("salesShellTitle"))->text(),
                 QStringLiteral("Pedidos"));
        QCOMPARE(shownTitle(), QStringLiteral("Lista de pedidos"));
        // The tabs and the update button belong to the operations view and hide with it, while
        // "Sair" must stay within reach.
        QVERIFY(!first->tabBar()->isVisible());
        QVERIFY(!first->topBarCluster()->updateAction()->isVisible());
        QVERIFY(first->topBarCluster()->logoutButton()->isVisible());
        // The route had no openOrder parameter, so the view has to receive an empty optional, not
        // an empty string.
        QVERIFY(!m_ordersContext.openOrder);
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("orders_light"));

        chooseInDrawer(QStringLiteral("Operações"));
        // The drawer entry leads to the purchase tab explicitly, so the location names the tab
        // that is shown.
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=purchase"));
        QCOMPARE(desk(), first);
        QCOMPARE(router().pagesBuilt(), built);

        // "Venda" by tab, then by location.
        clickTab(1);
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(first->title(), QStringLiteral("Venda"));
        QCOMPARE(shownTitle(), QStringLiteral("Venda"));
        // The other direction: here the location changes and the tab bar has to follow, where the
        // click above changed the location.
        go(QStringLiteral("/sales?submenu=purchase"));
        QCOMPARE(first->tabBar()->currentIndex(), 0);
        go(QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(first->tabBar()->currentIndex(), 1);
        QCOMPARE(first->controller().state().currentSubmenu, vk::SalesSubmenu::sale);

        // Reopening a sale order from the orders view lands on the sale tab.
        go(QStringLiteral("/sales/orders?openOrder=%20123%20"));
        // The parameter decodes to " 123 " with a blank on both sides, and the view is expected to
        // get "123", so the blanks are trimmed on the way.
        QCOMPARE(m_ordersContext.openOrder, std::optional<QString>(QStringLiteral("123")));
        QVERIFY(m_ordersContext.reopenOrder);
        const vk::JsonObject order(vk::parseJson(
            R"({"header":{"cliente":"Ana"},"items":[{"material":"Cobre","quantity":2,"price":30}]})"));
        // Calls the desk's callback just as the orders view would. The awaited result says that
        // the order was accepted; the change of tab and location is checked only after the desk
        // has settled.
        QVERIFY(vk::test::await(m_ordersContext.reopenOrder(QStringLiteral("123"), order)));
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(first->controller().state().currentView, vk::SalesView::operations);
        QCOMPARE(first->tabBar()->currentIndex(), 1);
        QCOMPARE(shownTitle(), QStringLiteral("Venda"));
        QCOMPARE(desk(), first);
        QCOMPARE(router().pagesBuilt(), built);

        // The scale cameras' streams are kept only while the desk works with the scale: in the
        // weigher station, not in manual-mode operations.
        QVERIFY(!first->dvrLivePreview());
        go(QStringLiteral("/sales/balanceiro"));
        QVERIFY(first->dvrLivePreview());
        QVERIFY(first->dvrPreviewSlot()->isVisible());
        go(QStringLiteral("/sales?submenu=purchase"));
        QVERIFY(!first->dvrLivePreview());
    }

    void reenteringAViewBuildsItAfreshChoosingItAgainDoesNot() {
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales/orders"));
        QCOMPARE(m_ordersBuilt, 1);
        // A QPointer turns null when its widget is destroyed, so the test can later tell a deleted
        // view from one merely taken out of sight.
        QPointer<QWidget> content = shown();
        chooseInDrawer(QStringLiteral("Pedidos"));
        // Choosing the view that is already shown must keep the same widget, and with it whatever
        // the user had typed or scrolled there.
        QCOMPARE(shown(), content.data());
        QCOMPARE(m_ordersBuilt, 1);

        // Operations on the sale tab, away and back: the tabs start again on "Compra".
        chooseInDrawer(QStringLiteral("Operações"));
        clickTab(1);
        QCOMPARE(desk()->tabBar()->currentIndex(), 1);
        chooseInDrawer(QStringLiteral("Pedidos"));
        QCOMPARE(m_ordersBuilt, 2);
        QVERIFY(shown() != content.data());
        // Deletions asked for with deleteLater are posted events, and ordinary event processing
        // does not carry them out in every case. Sending them by hand makes the null check below
        // certain rather than a matter of timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(content.isNull());
        QCOMPARE(desk()->currentContentKey(), QStringLiteral("orders_2"));
        chooseInDrawer(QStringLiteral("Operações"));
        QCOMPARE(desk()->tabBar()->currentIndex(), 0);
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=purchase"));

        // The change cross-fades for 240 ms on the clock; pages whose cards cast their own
        // shadows (the finance view's do) fade without one device painted by two painters.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("one painter at a time")));
        // Factories are looked up when a view is entered, so replacing this one now is in time for
        // the navigation below. The inner label carries the shadow effect that makes the fade hard
        // to paint.
        m_tables->views.setViewFactory(vk::SalesView::finance, [](const vk::SalesViewContext&) -> QWidget* {
            auto* page = new QLabel(QStringLiteral("Financeiro"));
            auto* card = new QLabel(QStringLiteral("Receitas"), page);
            card->setGraphicsEffect(new QGraphicsDropShadowEffect(card));
            return page;
        });
        // The router is called directly, since the go helper also settles the desk on the fake
        // clock. A few rounds of events start the change while the clock stands still, which
        // leaves the fade under way for the check.
        router().go(QStringLiteral("/sales/finance"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QVERIFY(desk()->isCrossFading());
        // Three ticks into the fade, with a grab after each one: grabbing forces a full paint
        // while both old and new content are involved, and that is when the warning would appear.
        for (int tick = 0; tick < 3; ++tick) {
            m_clock->advance(vk::SalesShellScreen::kFadeTickMs);
            (void)m_view->grab();
        }
        // Advances by the whole length of the fade and two ticks more, so the end is reached
        // whatever the rounding of the last tick.
        m_clock->advance(vk::SalesShellScreen::kCrossFadeMs + 2 * vk::SalesShellScreen::kFadeTickMs);
        QVERIFY(!desk()->isCrossFading());
        QCOMPARE(shownTitle(), QStringLiteral("Financeiro"));
        // Both outcomes are accepted: the snapshot widget may be gone or may be kept hidden for
        // the next fade.
        QVERIFY(!desk()->findChild<QWidget*>(QStringLiteral("salesFadingSnapshot")) ||
                !desk()->findChild<QWidget*>(QStringLiteral("salesFadingSnapshot"))->isVisible());
    }

    // The company's logo file cannot be read: the desk says so once, whatever the receipts that
    // ask for it afterwards.
    void theDeskTellsAnUnreadableLogoFileOnce() {
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales"));
        QVERIFY(desk());
        const QString missing =
            QDir(QDir::tempPath()).filePath(QStringLiteral("sem_logo_no_servidor/logo.png"));
        vk::CouponCompanyStyle style;
        // The path points into a subfolder of the temp directory that the test does not create, so
        // reading the file fails while the setting itself is filled in.
        style.logoPath = missing;
        vk::test::await(vk::CompanyPreferences::saveCouponStyle(style));
        (void)vk::test::await(vk::CompanyPreferences::getLogoBytes());
        const QString told =
            QStringLiteral("Não foi possível ler a logo da empresa (") + missing + QStringLiteral(").");
        // The text includes the path, so only the notice about this very file counts. It is waited
        // for, because the notice need not be up by the time the read returns.
        QTRY_VERIFY(vk::SnackBar::current(desk()) && vk::SnackBar::current(desk())->text() == told);
        // The first notice is dismissed so that a repeated one could not be mistaken for it.
        vk::SnackBar::current(desk())->dismiss();
        for (int i = 0; i < 3; ++i) (void)vk::test::await(vk::CompanyPreferences::getLogoBytes(true));
        QVERIFY(vk::test::eventLoopAnswers());
        // The old bar may still be the current one while it closes, so a dismissed bar is as good
        // as none; one that is not dismissed would be a second notice.
        QVERIFY(!vk::SnackBar::current(desk()) || vk::SnackBar::current(desk())->isDismissed());
    }

    void anOrderTakerHasNoTabsAndStaysOnPurchase() {
        // With only these two codes the role may see operations and orders, but not the sale tab.
        // The request for "submenu=sale" has to end on purchase rather than show a tab without a
        // bar.
        loginAs(QStringLiteral("usuario"), {QStringLiteral("nav.operacoes"), QStringLiteral("nav.pedidos")});
        go(QStringLiteral("/sales?submenu=sale"));
        QVERIFY(desk());
        QVERIFY(!desk()->tabBar()->isVisible());
        QCOMPARE(desk()->controller().state().currentSubmenu, vk::SalesSubmenu::purchase);
        QCOMPARE(desk()->title(), QStringLiteral("Compra"));
        // The rights change while the orders view is shown: the desk falls back to operations.
        go(QStringLiteral("/sales/orders"));
        QCOMPARE(desk()->title(), QStringLiteral("Pedidos"));
        // The orders code is dropped while the orders view is open; the second login then brings a
        // changed user to the desk, which has to leave a view it may no longer show.
        vk::PermissionService::setFromLogin(false, {QStringLiteral("nav.operacoes")}, true,
                                            QStringLiteral("usuario"));
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia C.");
        vk::test::await(m_auth->startLogin(false));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(desk());
        QCOMPARE(desk()->controller().state().currentView, vk::SalesView::operations);
        QVERIFY(router().currentLocation().startsWith(QStringLiteral("/sales")));
        // The check above would hold for "/sales/orders" too, since that starts with "/sales";
        // this one rules it out.
        QVERIFY(!router().currentLocation().startsWith(QStringLiteral("/sales/orders")));
    }

    void theTopBarFollowsTheUpdater() {
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales"));
        vk::SalesTopBarCluster* cluster = desk()->topBarCluster();
        QCOMPARE(cluster->versionBadge()->text(), QStringLiteral("Versão: 3.4.0"));
        QCOMPARE(cluster->serverStatusIcon()->toolTip(),
                 QStringLiteral("Status da conexao: sem verificacao"));
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Atualizado"));
        QVERIFY(cluster->tenantChip()->isVisible());
        QVERIFY(cluster->tenantChip()->text().endsWith(QStringLiteral("VK-1012")));
        QVERIFY(cluster->userBlock()->text().contains(QStringLiteral("Márcia Conceição")));
        QCOMPARE(cluster->userBlock()->toolTip(), QStringLiteral("Perfil: gerente"));
        QVERIFY(cluster->hasBell());

        // The steps below count in these locals by reference, so they are valid only while this
        // slot runs. Both are coroutines that finish without suspending, and the counts are read
        // after the desk has settled.
        int checks = 0;
        int installs = 0;
        vk::UpdateManager::Steps steps;
        steps.manualCheck = [&checks]() -> QCoro::Task<void> {
            ++checks;
            co_return;
        };
        steps.launchStagedUpdate = [&installs]() -> QCoro::Task<void> {
            ++installs;
            co_return;
        };
        m_updates->setSteps(steps);
        QTest::mouseClick(cluster->updateAction(), Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        QCOMPARE(checks, 1);

        vk::UpdateUiState s;
        s.isChecking = true;
        s.serverOnline = false;
        // Publishing replaces the updater's state and the bar is read straight afterwards, with no
        // settling between: the cluster has to react within the call.
        m_updates->publish(s);
        QVERIFY(!cluster->updateAction()->isEnabled());
        QVERIFY(cluster->updateAction()->property("busy").toBool());
        QCOMPARE(cluster->serverStatusIcon()->toolTip(), QStringLiteral("Status da conexao: offline"));
        // The check failed: no "Atualizado" while nobody can tell.
        s = {};
        // The state was reset to its defaults first, so the checking flag from the previous step
        // is off and the button can be enabled again for another try.
        s.serverOnline = false;
        m_updates->publish(s);
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Sem conexão"));
        QVERIFY(cluster->updateAction()->isEnabled());
        // The whole label and the button's round end stay in sight once the bar is laid out.
        QPushButton* action = cluster->updateAction();
        // Layout runs later than the text change, so the condition is retried. It asks for three
        // things: the minimum width is kept, the text fits by its font metrics, and the button
        // lies fully inside its parent.
        QTRY_VERIFY(action->width() >= action->minimumWidth() &&
                    action->width() >= action->fontMetrics().horizontalAdvance(action->text()) &&
                    action->parentWidget()->rect().contains(action->geometry()));
        vk::test::grabToPng(cluster->window(), QStringLiteral("desk_top_bar_offline"));

        s = {};
        s.hasReadyUpdate = true;
        m_updates->publish(s);
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Atualizar"));
        QTest::mouseClick(cluster->updateAction(), Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        // The same button starts a check or an install depending on the state: with an update
        // ready the click must reach the install step, once.
        QCOMPARE(installs, 1);

        s.isCriticalUpdate = true;
        s.isCriticalCountdownActive = true;
        // The countdown is flagged as active but has 0 seconds, and the box stays hidden; at 9
        // seconds it appears and its text ends in "9s". Both the flag and a number above zero are
        // needed.
        s.criticalCountdownSeconds = 0;
        m_updates->publish(s);
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Atualização crítica"));
        QVERIFY(!cluster->countdownBox()->isVisible());
        s.criticalCountdownSeconds = 9;
        m_updates->publish(s);
        QVERIFY(cluster->countdownBox()->isVisible());
        QCOMPARE(cluster->countdownBox()->text(),
                 QStringLiteral("Atualização crítica: o app será reiniciado em 9s"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("critical_light"));

        // Outside the operations only the chip, bell, user and "Sair" stay.
        go(QStringLiteral("/sales/clients"));
        QVERIFY(!cluster->updateAction()->isVisible());
        QVERIFY(!cluster->countdownBox()->isVisible());
        QVERIFY(!cluster->versionBadge()->isVisible());
        QVERIFY(cluster->tenantChip()->isVisible());

        // The key handler lives as long as the desk.
        QPointer<sales_shell_screen_test_detail::KeyCounter> keys =
            new sales_shell_screen_test_detail::KeyCounter;
        desk()->installKeyHandler(keys);
        QTest::keyClick(desk()->tabBar(), Qt::Key_F1);
        // At least one, not exactly one, because the counter lets the press travel on and may see
        // it again on a parent.
        QVERIFY(keys->presses >= 1);
        QVERIFY(!desk()->liveWeightSlot()->isVisible());

        // "Sair" ends the session and leaves the desk.
        QTest::mouseClick(cluster->logoutButton(), Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        QVERIFY(!m_auth->state().isAuthenticated());
        QVERIFY(!router().currentLocation().startsWith(QStringLiteral("/sales")));
    }

    // The server stops while the desk is open: the desk's own reads fail, the session wavers
    // (the banner says the server is slow to answer), and the bar no longer shows the server
    // online nor the program "Atualizado" from the updater's last good check.
    void anOutageNeverLeavesTheBarUpToDate() {
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales"));
        // Connects the data source's events with the auth controller, so that failed reads can
        // change the session state. The connection's shared health is reset afterwards, so
        // failures from other tests do not count here.
        vk::installDataSourceCallbacks(m_auth->fx.events, *m_auth->controller);
        vk::ConnectionHealth::resetForTests();
        vk::test::fakeConnectivity().kind = vk::ConnectivityKind::serverUnavailable;
        vk::SalesTopBarCluster* cluster = desk()->topBarCluster();
        vk::UpdateUiState checked;
        checked.serverOnline = true;
        // The last good check says the server is online, and this state is left in place during
        // the outage to see that it does not win over the failing reads.
        m_updates->publish(checked);
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Atualizado"));
        QCOMPARE(cluster->serverStatusIcon()->property("statusKind").toInt(),
                 int(vk::ServerStatusKind::online));

        m_auth->fx.server.stop();
        // Two reads in a row against the stopped server have to fail. That is enough to make the
        // session unstable but not yet degraded, as the checks below require.
        for (int i = 0; i < 2; ++i) QVERIFY(!vk::test::await(m_auth->fx.dataSource->fetchMaterialsResult()));
        QVERIFY(vk::test::waitFor([this] { return m_auth->state().isConnectionUnstable; }));
        QVERIFY(!m_auth->state().isConnectionDegraded);
        // Nothing new was published, so the updater still reports the server online. The changed
        // label shows that the bar combines the updater's state with that of the session.
        QCOMPARE(cluster->updateAction()->text(), QString::fromUtf8("Sem conexão"));
        QCOMPARE(cluster->serverStatusIcon()->property("statusKind").toInt(),
                 int(vk::ServerStatusKind::offline));
        QCOMPARE(cluster->serverStatusIcon()->toolTip(), QStringLiteral("Status da conexao: offline"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("outage_unstable"));

        // Back: the first answer clears the alert and the last check shows again.
        m_auth->controller->connectionRecovered();
        // The server is still stopped and no check has run again; clearing the session's alert
        // alone brings back the label of the state published at the start.
        QCOMPARE(cluster->updateAction()->text(), QStringLiteral("Atualizado"));
        vk::ConnectionHealth::resetForTests();
    }

    void theSaleSectionOpensThePayeeRegisterAndClientsCloseToOperations() {
        std::function<void()> openPayees;
        // Set before the login and the first navigation, so the desk finds this factory when it
        // builds the sale slot. The factory keeps the desk's callback in a local of this slot,
        // which must outlive the calls made through it.
        m_tables->views.setSectionFactory(vk::SalesSubmenu::sale,
                                          [&openPayees](const vk::SalesSectionContext& context) {
                                              openPayees = context.showPixManagement;
                                              return new QLabel(QStringLiteral("Seção de venda"));
                                          });
        std::function<void()> closeClients;
        m_tables->views.setViewFactory(vk::SalesView::clients,
                                       [&closeClients](const vk::SalesViewContext& context) {
                                           closeClients = context.close;
                                           return new QLabel(QStringLiteral("Clientes"));
                                       });
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales?submenu=sale"));
        QCOMPARE(shownTitle(), QStringLiteral("Seção de venda"));
        // Calling an empty std::function would throw, so this stops the test with a clear failure
        // if the desk passed no callback.
        QVERIFY(openPayees);
        openPayees();
        vk::test::settleDesk(m_clock.get());
        // The real register opens, never a stand-in page.
        QCOMPARE(m_payees->opened, 1);
        QVERIFY(!m_view->findChild<QDialog*>(QStringLiteral("pixManagementPage")));

        go(QStringLiteral("/sales/clients"));
        QCOMPARE(shownTitle(), QStringLiteral("Clientes"));
        QVERIFY(closeClients);
        closeClients();
        vk::test::settleDesk(m_clock.get());
        // The desk was on the sale tab before the clients opened, yet closing them leads to the
        // purchase tab: close goes to the start of operations, not back to the last tab.
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=purchase"));
        QCOMPARE(desk()->controller().state().currentView, vk::SalesView::operations);
    }

    // The sale tab in the desk's sale slot: the tab, its form and its payee button.
    void theSaleTabFillsTheSaleSlot() {
        m_tables->views.setSectionFactory(
            vk::SalesSubmenu::sale, [](const vk::SalesSectionContext& context) -> QWidget* {
                // The real section is built from the context alone, so this shows that the desk
                // hands over everything it needs.
                return vk::createSaleSection(context.shell, context.sales, context.showPixManagement);
            });
        loginAs(QStringLiteral("gerente"),
                vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        go(QStringLiteral("/sales?submenu=sale"));
        auto* tab = desk()->findChild<vk::SaleSection*>();
        QVERIFY(tab && tab->isVisible());
        QVERIFY(tab->form()->materialField()->isVisible());
        vk::test::grabToPng(m_view.get(), QStringLiteral("venda_na_mesa"));
        QTest::mouseClick(tab->pixButton(), Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        // The button reaches the counting register through the callback in the context, the same
        // way as the direct call in the test above.
        QCOMPARE(m_payees->opened, 1);
    }

    void theDeskInTheDarkLookWithItsDrawer() {
        // Set before the login and the desk, so the desk is built in the dark look from the start;
        // cleanup restores the default theme.
        vk::test::await(vk::ThemeController::instance().setThemeMode(vk::AppThemeMode::dark));
        // No codes at all, only the master flag: the drawer entries checked below have to come
        // from that flag.
        loginAs(QStringLiteral("gerente"), {}, true);
        go(QStringLiteral("/sales?submenu=sale"));
        QVERIFY(desk());
        QCOMPARE(desk()->title(), QStringLiteral("Venda"));
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("operations_dark"));
        auto* menu = desk()->findChild<vk::DesktopDrawerMenuButton*>();
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(frame()->isDrawerOpen());
        const QStringList titles = frame()->drawer()->entryTitles();
        QVERIFY(titles.contains(QStringLiteral("Operações")));
        QVERIFY(!titles.contains(QStringLiteral("Pesagem veículos")));
        // The shell's own list on the desk too: a manager's "Coletas" is there.
        QVERIFY(titles.contains(QStringLiteral("Coletas")));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        sales_shell_screen_test_detail::saveShot(m_view.get(), QStringLiteral("drawer_dark"));
        frame()->closeDrawer();
        // The partner tab is asked for by a shortcut: the notice, and the sale tab stays.
        desk()->controller().selectSubmenu(vk::SalesSubmenu::partner);
        vk::test::settleDesk(m_clock.get());
        QVERIFY(desk()->partnerNotice());
        QVERIFY(vk::test::findByText<QPushButton>(desk()->partnerNotice(), QStringLiteral("Fechar")));
        sales_shell_screen_test_detail::saveShot(desk()->partnerNotice(),
                                                 QStringLiteral("partner_notice_dark"));
        QTest::mouseClick(
            vk::test::findByText<QPushButton>(desk()->partnerNotice(), QStringLiteral("Fechar")),
            Qt::LeftButton);
        // Index 1 is the sale tab chosen by the location at the start: neither the request nor
        // closing the notice may move it.
        QCOMPARE(desk()->tabBar()->currentIndex(), 1);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, below
// the full class definition it refers to.
VK_TEST_CLASS(SalesShellScreenTest)
#include "test_sales_shell_screen.moc"
