#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "core/routing/route_table.h"
#include "core/theme/theme_controller.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_special_functions_settings_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_top_bar_cluster.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/root_view.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace test_sales_desk_lifecycle_detail {

// The server's materials as the entry forms ask for them: a failure reaches the live search.
QCoro::Task<QList<vk::MaterialItem>> searchMaterials(vk::SalesController* sales, QString query) {
    // The query is taken by value so that the coroutine frame owns it across the co_await. The
    // controller is a plain pointer and has to outlive the search.
    vk::MaterialListQuery request;
    request.search = query;
    request.onlyActive = true;
    const vk::ReadResult<QList<vk::MaterialItem>> read =
        co_await sales->dataSource().fetchMaterialsResult(request);
    // The read result carries its error as a value, while this task's return type has room for the
    // list alone, so the error goes on as an exception together with its status code.
    if (!read) throw vk::ApiError(read.error(), read.failure().statusCode);
    co_return read.value();
}

// The page leaves its scrolling to the desk's keys: the scroll area's own arrow-key steps are
// kept out so only the desk moves it.
class NoOwnKeyScrolling : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true ends the delivery to the watched area; other keys and other event types
        // pass through. Without this an arrow key would move the bar by the area's own step as
        // well, and the exact scroll positions checked later would not hold.
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    }
};

// What an operation tab does with the desk, as the purchase and sale tabs will: a material
// type-ahead on the server's search wired to the desk's hooks, a quantity shown with the desk's
// decimals (following their change), the counterparty picker registered for F1, a page that
// scrolls.
class StandInTab : public QWidget {
  public:
    // The context is a reference that is used during construction, so whatever the callbacks need
    // later is copied out of it into locals or members first.
    StandInTab(const vk::SalesSectionContext& context, int* pickerRuns) : m_shell(context.shell) {
        setObjectName(QStringLiteral("standInTab_") + vk::salesSubmenuName(context.submenu));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* area = new QScrollArea;
        area->setObjectName(QStringLiteral("tabScroll"));
        area->setWidgetResizable(true);
        // The filter is a child of the area it watches, so it lives exactly as long as it is
        // needed.
        area->installEventFilter(new NoOwnKeyScrolling(area));
        auto* page = new QWidget;
        auto* rows = new QVBoxLayout(page);
        vk::MaterialLiveTypeahead::Options options;
        vk::SalesController* sales = context.sales;
        options.fetch = [sales](QString query) { return searchMaterials(sales, std::move(query)); };
        options.localMaterials = sales->state().materials;
        options.placeholder = QStringLiteral("Material");
        vk::SalesShellMaterialHooks* hooks = &m_shell->materialHooks();
        // Typed text goes on to the desk's hooks, while a picked item is stored in the tab itself,
        // where the test can read it.
        options.onChanged = [hooks](const QString& text) { hooks->handleMaterialInput(text); };
        options.onSelected = [this](const vk::MaterialItem& item) { picked = item; };
        material = new vk::MaterialLiveTypeahead(std::move(options));
        material->field()->setObjectName(QStringLiteral("materialField"));
        rows->addWidget(material);
        quantity = new QLabel;
        quantity->setObjectName(QStringLiteral("quantityShown"));
        rows->addWidget(quantity);
        // Something that takes the focus but no arrow keys (a card of the page).
        button = new QFrame;
        button->setObjectName(QStringLiteral("summaryCard"));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumHeight(40);
        rows->addWidget(button);
        auto* tall = new QWidget;
        // The page is made much taller than the visible area so that the scroll bar has a real
        // range; a page that fits would leave its value at 0 whatever key is pressed.
        tall->setMinimumHeight(2000);
        rows->addWidget(tall);
        area->setWidget(page);
        column->addWidget(area);
        scroll = area;

        showQuantity();
        // Passing the tab as the connection's context ends the connection when the tab is
        // destroyed, so a later change of the preference cannot call into a deleted tab.
        connect(&vk::SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(),
                &vk::ValueNotifierBase::changed, this, [this] { showQuantity(); });
        // The tab is its own key for this registration, and the destructor unregisters with the
        // same key because the lambda writes into the tab.
        hooks->registerMaterialSetter(this, [this](const vk::MaterialItem& item) { picked = item; });
        QLineEdit* field = material->field();
        hooks->registerMaterialFocusCallback([field] { field->setFocus(Qt::OtherFocusReason); });
        vk::SalesShellScreen* shell = m_shell;
        // The first callback is the one F1 runs and the second the one F2 runs. The first just
        // counts, through a pointer to a counter outside the tab, so the count does not depend on
        // which tab is open.
        shell->registerOperationShortcuts([pickerRuns] { ++*pickerRuns; },
                                          [shell] { shell->handleSelectDvrPerfilShortcut(); });
    }
    ~StandInTab() override {
        if (m_shell) m_shell->materialHooks().unregisterMaterialSetter(this);
    }

    // Formats a fixed 1.25 with the current preference, so the label shows the setting alone: 2
    // places give "1,25 KG" and 3 give "1,250 KG".
    void showQuantity() {
        quantity->setText(vk::fmt::number(1.25, vk::SalesMobileSpecialPreferences::quantityDecimalPlaces()) +
                          QStringLiteral(" KG"));
    }

    vk::MaterialLiveTypeahead* material = nullptr;
    QLabel* quantity = nullptr;
    QFrame* button = nullptr;
    QScrollArea* scroll = nullptr;
    // Empty until a material is picked, which tells "nothing picked" apart from a picked item with
    // empty fields.
    std::optional<vk::MaterialItem> picked;

  private:
    QPointer<vk::SalesShellScreen> m_shell;
};

}  // namespace test_sales_desk_lifecycle_detail

class SalesDeskLifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::FakeClock> m_clock;
    std::unique_ptr<vk::test::AuthHarness> m_auth;
    std::unique_ptr<vk::InAppNotificationCenter> m_notices;
    std::unique_ptr<vk::SalesController> m_sales;
    std::unique_ptr<vk::UpdateManager> m_updates;
    std::unique_ptr<vk::test::DeskTables> m_tables;
    std::unique_ptr<vk::RootView> m_view;
    int m_pickerRuns = 0;

    vk::Router& router() { return m_view->router(); }
    // The cast yields null when the router shows another kind of page, so callers check the result
    // before using it.
    vk::SalesShellScreen* desk() { return qobject_cast<vk::SalesShellScreen*>(router().currentPage()); }
    // The tab on screen (one being replaced may still wait for its deletion).
    test_sales_desk_lifecycle_detail::StandInTab* tab() {
        if (!desk()) return nullptr;
        for (QWidget* w : desk()->findChildren<QWidget*>())
            if (auto* t = dynamic_cast<test_sales_desk_lifecycle_detail::StandInTab*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

    void installPages() {
        vk::test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                                   m_notices.get(), m_notices.get());
        // The factories run later, whenever the desk builds a tab, so they carry the counter's
        // address. Purchase and sale share that one counter.
        int* runs = &m_pickerRuns;
        for (vk::SalesSubmenu submenu : {vk::SalesSubmenu::purchase, vk::SalesSubmenu::sale})
            m_tables->views.setSectionFactory(submenu, [runs](const vk::SalesSectionContext& context) {
                return new test_sales_desk_lifecycle_detail::StandInTab(context, runs);
            });
        // The factory holds the address of the settings table inside m_tables, so that object must
        // stay in place while the view can still build pages.
        m_tables->views.setViewFactory(vk::SalesView::settings,
                                       [settings = &m_tables->settings](const vk::SalesViewContext&) {
                                           return new vk::SettingsScreen(*settings);
                                       });
        m_tables->settings.setPageFactory(vk::SettingsPage::salesSpecialFunctions,
                                          [](const vk::SettingsPageContext& page) {
                                              return new vk::SalesSpecialFunctionsSettingsScreen(
                                                  page.makeBell ? page.makeBell() : nullptr, page.close);
                                          });
    }

    // Replacing m_tables destroys the former tables with their factories, so no view built on them
    // may be alive when this runs.
    void resetAll() {
        m_tables = std::make_unique<vk::test::DeskTables>();
        vk::QuickNotesPreferences::resetForTests();
        vk::LocalAppConfigStore::resetForTests();
        vk::PreferenceStore::resetForTests();
        vk::SalesMobileSpecialPreferences::resetForTests();
        vk::BalanceiroPrinterPreferences::resetForTests();
    }

    // Navigates and then lets the desk settle on the fake clock, so the lines after a call can
    // look at the new page directly.
    void go(const QString& location) {
        router().go(location);
        vk::test::settleDesk(m_clock.get());
    }

  private Q_SLOTS:
    void init() {
        resetAll();
        m_clock = std::make_unique<vk::test::FakeClock>();
        m_auth = std::make_unique<vk::test::AuthHarness>();
        m_auth->fx.signIn();
        m_auth->fx.server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":7})");
        // Plays the server's search as a case-sensitive substring match against lower-case names.
        // An empty search returns all three materials, "cobre" returns the first two, and "mis"
        // returns just id 11.
        m_auth->fx.server.on("GET", "/api/materials", [](const vk::test::RecordedRequest& request) {
            const QString search = request.query.queryItemValue(QStringLiteral("search"));
            QByteArray body = "[";
            if (search.isEmpty() || QStringLiteral("cobre mel").contains(search))
                body += R"({"id":10,"code":"COB","name":"Cobre mel","status":"ativo"})";
            if (search.isEmpty() || QStringLiteral("cobre misto").contains(search))
                body += QByteArray(body.size() > 1 ? "," : "") +
                        R"({"id":11,"code":"COB2","name":"Cobre misto","status":"ativo"})";
            // The fixed leading comma is valid because an empty search has already added both
            // items above.
            if (search.isEmpty())
                body += R"(,{"id":12,"code":"ALU","name":"Alumínio perfil","status":"ativo"})";
            return vk::test::FakeResponse::json(200, body + "]");
        });
        m_notices = std::make_unique<vk::InAppNotificationCenter>();
        m_sales = std::make_unique<vk::SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<vk::UpdateManager>();
        m_pickerRuns = 0;
        // The pages are given raw pointers to the controllers, so this comes after their creation
        // and before the view that is built on the routes.
        installPages();
        m_view = std::make_unique<vk::RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(vk::RootView::kDesignWidth, vk::RootView::kDesignHeight);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The scripted user gets role and name before the login starts, since that is the user the
        // login will hand out.
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia Conceição");
        vk::test::await(m_auth->controller->bootstrap());
        vk::test::await(m_auth->startLogin(false));
        // The permissions come from the catalogue for the same role that the scripted user
        // carries, so what the desk allows matches the user shown.
        vk::PermissionService::setFromLogin(
            false, vk::PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")), true,
            QStringLiteral("gerente"));
        vk::test::settleDesk(m_clock.get());
    }
    void cleanup() {
        vk::test::await(vk::ThemeController::instance().restoreDefaults());
        // The view goes first because its pages point into the controllers and tables. Settling
        // right after lets pending work finish while the controllers and the clock still exist,
        // and the clock is the last of these objects to go.
        m_view.reset();
        vk::test::settleDesk(m_clock.get());
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        m_clock.reset();
        resetAll();
    }

    // The decimals changed in the settings screen show in the open desk at once; a material
    // named in part is typed and picked against the server; F1 runs the tab's picker; leaving
    // the desk gives back its live-weight hold.
    void aDeskDayFromSettingsToLeaving() {
        namespace d = test_sales_desk_lifecycle_detail;
        // The active scale is a serial one on a pseudo-terminal, never a port of this machine.
        vk::test::PtyPair scale;
        QVERIFY(scale.isValid());
        vk::BalancaConfig config;
        config.id = QStringLiteral("pty");
        config.nome = QStringLiteral("Balança de teste");
        config.tipo = vk::BalancaTipoConexao::serial;
        config.portaSerial = scale.slavePath();
        config.protocolo = vk::BalancaProtocolo::toledoPrix;
        vk::test::await(vk::BalancaPreferences::upsert(config));
        vk::BalancaPesoAoVivoHub& hub = vk::BalancaPesoAoVivoHub::instancia();
        // The hub is a process-wide instance, so the checks below compare against this starting
        // count and do not assume it is zero.
        const int holdsBefore = hub.retencoes();
        // Set before the desk opens: the mode is what the desk finds on entry, and both the hold
        // on the hub and the later F2 refusal are checked under it.
        vk::test::await(
            vk::SalesMobileSpecialPreferences::setQuantityInputMode(vk::SalesQuantityInputMode::scaleOnly));

        go(QStringLiteral("/sales"));
        // A guarded pointer, because the last part of the test watches for this very desk to be
        // deleted; a plain pointer could not show that.
        QPointer<vk::SalesShellScreen> opened = desk();
        QVERIFY(opened);
        QVERIFY(vk::test::waitFor([this] { return m_sales->isLoaded(); }));
        vk::test::settleDesk(m_clock.get());
        QVERIFY(opened->lifecycle().hubHeld());
        QCOMPARE(hub.retencoes(), holdsBefore + 1);
        QVERIFY(tab());
        QCOMPARE(tab()->quantity->text(), QStringLiteral("1,25 KG"));

        // The settings card opens the settings page; there the decimals go to 3.
        go(QStringLiteral("/sales/settings"));
        auto* settings = opened->findChild<vk::SettingsScreen*>();
        QVERIFY(settings);
        QVERIFY(settings->isInsideShell());
        vk::SettingsShortcutCard* special = nullptr;
        // The card is found by the page it opens, so the order of the cards may change without
        // breaking the test.
        for (vk::SettingsShortcutCard* card : settings->operationsCards())
            if (card->shortcut().page == vk::SettingsPage::salesSpecialFunctions) special = card;
        QVERIFY(special);
        vk::test::click(special->openButton());
        QVERIFY(settings->openPage());
        auto* screen = settings->openPage()->findChild<vk::SalesSpecialFunctionsSettingsScreen*>();
        QVERIFY(screen);
        QVERIFY(vk::test::waitFor([screen] { return !screen->isShowingLoading(); }));
        vk::test::grabToPng(settings->openPage(), QStringLiteral("desk_settings_page"));
        settings->openPage()->accept();
        vk::test::settleDesk(m_clock.get());
        QVERIFY(!settings->openPage());
        go(QStringLiteral("/sales"));
        QVERIFY(tab());
        // Going to the settings and back must keep the same desk object; a rebuilt desk would make
        // this comparison fail.
        QCOMPARE(desk(), opened.data());

        // The settings screen beside the open desk: the desk follows at once.
        vk::SalesSpecialFunctionsSettingsScreen beside;
        beside.show();
        QVERIFY(vk::test::waitFor([&beside] { return !beside.isShowingLoading(); }));
        QAbstractButton* three = beside.decimalsGroup()->button(3);
        QTest::mouseClick(three, Qt::LeftButton, Qt::NoModifier, QPoint(8, three->height() / 2));
        QCOMPARE(tab()->quantity->text(), QStringLiteral("1,250 KG"));
        beside.close();
        // The separate settings window may have taken the activation. Focus and key handling below
        // need the desk's window active again.
        m_view->activateWindow();
        QApplication::setActiveWindow(m_view.get());

        // Part of a name into the type-ahead: local matches at once, the server's after the pause.
        QLineEdit* field = tab()->material->field();
        // QTest fails a test when an announced message does not arrive, so these lines also check
        // that each of the three keystrokes reached the suggestions, in order.
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: input -> \"m\"");
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: input -> \"mi\"");
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: input -> \"mis\"");
        vk::test::typeText(field, QStringLiteral("mis"));
        QVERIFY(tab()->material->isPanelShown());
        QCOMPARE(tab()->material->options().size(), 1);  // "Cobre misto" from the catalogue
        // Counted before the clock moves, so that the wait below recognises a new request and is
        // not satisfied by an earlier one.
        const int asked = static_cast<int>(m_auth->fx.server.requestsTo("GET", "/api/materials").size());
        m_clock->advance(350);
        QVERIFY(vk::test::waitFor([this, asked] {
            // Both conditions are needed: the request is recorded before its answer has been
            // applied, and the option count is valid once loading has ended.
            return m_auth->fx.server.requestsTo("GET", "/api/materials").size() > asked &&
                   !tab()->material->isLoading();
        }));
        QCOMPARE(m_auth->fx.server.requestsTo("GET", "/api/materials").last().query.queryItemValue("search"),
                 QStringLiteral("mis"));
        QCOMPARE(tab()->material->options().size(), 1);
        vk::test::grabToPng(m_view.get(), QStringLiteral("desk_desk_typeahead"));
        QListView* list = tab()->material->optionList();
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the list itself.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QVERIFY(tab()->picked);
        QCOMPARE(tab()->picked->code, QStringLiteral("COB2"));
        QCOMPARE(field->text(), QStringLiteral("COB2 - Cobre misto"));

        // F1 with the focus in the text field runs the picker; the arrows do not scroll there.
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_F1);
        QCOMPARE(m_pickerRuns, 1);
        QScrollBar* bar = tab()->scroll->verticalScrollBar();
        QTest::keyClick(field, Qt::Key_Down);
        // Gives a scroll the same time as in the steps below, so a value of 0 means that no scroll
        // began, not that one is still under way.
        m_clock->advance(200);
        QCOMPARE(bar->value(), 0);
        // With the focus on a button they do, clamped at the ends.
        tab()->button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tab()->button, Qt::Key_Down);
        m_clock->advance(200);
        QCOMPARE(bar->value(), 120);
        // One step down has left the bar at 120. The first Up takes it back to 0 and the second
        // would pass the top, so the value must stay at 0.
        QTest::keyClick(tab()->button, Qt::Key_Up);
        QTest::keyClick(tab()->button, Qt::Key_Up);
        m_clock->advance(200);
        QCOMPARE(bar->value(), 0);
        // More page steps than the page needs, so the bar reaches its end and the remaining
        // presses show that it stops there.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(tab()->button, Qt::Key_PageDown);
            m_clock->advance(200);
        }
        QCOMPARE(bar->value(), bar->maximum());

        // Switching to the sale tab focuses its material field after the frame.
        QTabBar* tabs = opened->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        vk::test::settleDesk(m_clock.get());
        QVERIFY(tab());
        // The tab is looked up afresh, since the click replaced the purchase tab; pointers taken
        // from the former one, such as field and bar, are no longer used from here on.
        QCOMPARE(QApplication::focusWidget(), tab()->material->field());

        // F2 in a scale mode without DVR channels: the refusal.
        QTest::keyClick(tab()->material->field(), Qt::Key_F2);
        vk::test::settleDesk(m_clock.get(), 10);
        QVERIFY(vk::test::findByText<QLabel>(m_view.get(),
                                             QStringLiteral("Fotos do DVR desativadas neste modo.")));

        // Leaving the operations gives the hold back; coming back takes it again.
        go(QStringLiteral("/sales/orders"));
        QVERIFY(!opened->lifecycle().hubHeld());
        QCOMPARE(hub.retencoes(), holdsBefore);
        QTest::keyClick(opened.data(), Qt::Key_F2);  // outside operations: nothing
        go(QStringLiteral("/sales"));
        // Exactly one more than at the start: returning must take a single hold, not add to one
        // left over from the first visit.
        QCOMPARE(hub.retencoes(), holdsBefore + 1);

        // Leaving the desk ("Sair") gives it back.
        QTest::mouseClick(opened->topBarCluster()->logoutButton(), Qt::LeftButton);
        vk::test::settleDesk(m_clock.get());
        QVERIFY(!router().currentLocation().startsWith(QStringLiteral("/sales")));
        QVERIFY(vk::test::waitFor([&opened] {
            // Objects passed to deleteLater go away through a DeferredDelete event, which a plain
            // processing of events may leave queued, so it is sent explicitly until the guarded
            // pointer turns null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return opened.isNull();
        }));
        vk::test::settleDesk(m_clock.get());
        // Checked once the desk is really gone, so a hold given back twice, on leaving and again
        // on destruction, would show here as well as one never given back.
        QCOMPARE(hub.retencoes(), holdsBefore);
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included below
// it; without that the meta-object that QTest uses to find the slots would be undefined.
VK_TEST_CLASS(SalesDeskLifecycleTest)
#include "test_sales_desk_lifecycle.moc"
