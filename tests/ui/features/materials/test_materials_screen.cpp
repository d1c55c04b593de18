/*
 * Shows the materials screen against a fake sales desk and checks its layout, search, price
 * tables, card gestures and the dialog that assigns a price table. The hooks that would open
 * editors are replaced by ones that log a short string, so a gesture is judged by what it adds to
 * m_hookCalls. init() sets up the server, the controllers and the global permissions, each test
 * opens the screen, and cleanup() drains pending work before it undoes them. Hooks left unset
 * matter as well: the buttons that depend on them stay disabled.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/assign_table_dialog.h"
#include "presentation/features/materials/widgets/material_card_list.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace vk;

namespace materials_screen_test_detail {

// Lets posted events and those they post in turn run, without waiting for timers or replies.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Keeps the order of the buttons, so comparing the result checks both the wording and the
// sequence.
QStringList labelsOf(const QList<QPushButton*>& buttons) {
    QStringList out;
    for (QPushButton* b : buttons) out << b->text();
    return out;
}

}  // namespace materials_screen_test_detail

// Fixture with a new desk, orders controller and screen for each test. The screen uses both
// controllers and the orders controller uses the desk's data source, so they are released in the
// reverse of the order below.
class MaterialsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<MaterialsScreen> m_screen;
    std::optional<test::ScopedAppLook> m_look;
    // One entry per hook call, in call order, such as "catalogo:COB". Comparing the whole list
    // also proves that nothing else was triggered.
    QStringList m_hookCalls;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    // Fills in only the price and actions hooks. The hooks capture this fixture, so the screen
    // holding them has to go before it does.
    MaterialsScreenHooks recordingHooks() {
        MaterialsScreenHooks hooks;
        hooks.editCatalogPrice = [this](MaterialsScreen&, const MaterialItem& m) {
            m_hookCalls << QStringLiteral("catalogo:") + m.code;
        };
        // Also records the selected table, so the entry shows which table's price would be edited,
        // for example "tabela:Especial:COB".
        hooks.editTablePrice = [this](MaterialsScreen& s, const MaterialItem& m) {
            m_hookCalls << QStringLiteral("tabela:") + s.controller().state().selectedPriceTable + ':' +
                               m.code;
        };
        hooks.openActions = [this](MaterialsScreen&, const MaterialItem& m, QPoint) {
            m_hookCalls << QStringLiteral("acoes:") + m.code;
        };
        return hooks;
    }

    // Shows the screen at the given size with either the hooks passed in or the recording ones,
    // and returns after the first load.
    MaterialsScreen& open(int width = 1366, int height = 768,
                          std::optional<MaterialsScreenHooks> hooks = {}) {
        MaterialsScreen::Services services;
        services.sales = m_sales->controller.get();
        services.orders = m_orders.get();
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("balcao");
            user.privilegio = QStringLiteral("usuario");
            return std::optional<UserAccount>(user);
        };
        services.hooks = hooks.value_or(recordingHooks());
        m_screen = std::make_unique<MaterialsScreen>(*m_sales->fx.dataSource, services);
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this] {
            const auto& s = m_screen->controller().state();
            // Price tables come in apart from the materials, and the first name is the built-in
            // "Padrão". More than one name means that the served tables have arrived, which the
            // tests on "Especial" and "Ouro" need.
            return s.loadedOnce && !s.isLoading && s.priceTableNames.size() > 1;
        });
        materials_screen_test_detail::settle();
        return *m_screen;
    }

    // True once neither the screen nor the desk has a task outstanding, false after the time
    // limit. The screen may be absent, as in the test that builds it through the desk.
    bool idle() {
        return test::waitFor([this] {
            return (!m_screen || m_screen->controller().pendingTasks() == 0) &&
                   m_sales->controller->pendingTasks() == 0;
        });
    }

    // Cards are painted rows of a list and not widgets, so the double click goes to the viewport
    // at the centre of the card's rectangle.
    void doubleClickRow(int row) {
        MaterialCardList* list = m_screen->list();
        const QPoint at = list->cardRect(row).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        materials_screen_test_detail::settle();
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        m_hookCalls.clear();
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        server().onJson("GET", "/api/orders", 200, "[]");
        // Three counterparties with the ids 7, 8 and 9, which the assignment dialog uses as its
        // keys.
        server().onJson(
            "GET", "/api/clients", 200,
            R"([{"id":"7","nome":"Ferro Velho Silva","codigo":"FVS"},{"id":"8","nome":"Ana Recicla"},)"
            R"({"id":"9","nome":"Bruno Sucata"}])");
        server().onJson("POST", "/api/price-tables/assign", 200, "{}");
        m_orders = std::make_unique<OrdersController>(*m_sales->fx.dataSource);
        // Permissions are global state, so cleanup() clears them again for the tests that follow.
        PermissionService::setFromLogin(false, {QStringLiteral("clientes.editar")}, true,
                                        QStringLiteral("usuario"));
    }
    // Pending work ends first, then the screen goes and its deferred deletions are flushed while
    // the controllers still exist.
    void cleanup() {
        (void)idle();
        materials_screen_test_detail::settle();
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_orders.reset();
        m_sales.reset();
        PermissionService::clear();
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // The desk's materials view is this screen.
    void theDeskBuildsTheScreen() {
        SalesViewFactories views;
        // Registers a factory for the materials view, which createView() below runs for the
        // requested view. The cast then proves which widget the desk would really show.
        registerMaterialsView(
            views, *m_sales->fx.dataSource, [] { return std::optional<UserAccount>(); },
            m_sales->controller.get(), m_orders.get());
        SalesViewContext context;
        context.view = SalesView::materials;
        // Owned by the test and not by m_screen, so it is destroyed on return, before cleanup()
        // releases the controllers it uses.
        std::unique_ptr<QWidget> page(views.createView(context));
        auto* screen = qobject_cast<MaterialsScreen*>(page.get());
        QVERIFY(screen);
        page->resize(1366, 768);
        page->show();
        QVERIFY(test::waitFor([&] { return screen->list()->model().rowCount() == 3; }));
        QVERIFY(screen->titleBar()->isVisible());  // outside a shell: its own bar
        // idle() in cleanup() looks only at m_screen, which is null here, so this page's own tasks
        // are waited for before it is destroyed.
        QVERIFY(test::waitFor([&] { return screen->controller().pendingTasks() == 0; }));
    }

    // The two widths on either side of the limit: 899 still gets the narrow header and 900 already
    // gets the wide one.
    void headersAroundTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("899") << 899 << true;
        QTest::newRow("900") << 900 << false;
    }
    void headersAroundTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        MaterialsScreen& screen = open(width, 700);
        // One header is visible at a time, and the floating menu goes with the narrow one, since
        // that header does not carry the row of buttons.
        QCOMPARE(screen.narrowHeader()->isVisible(), narrow);
        QCOMPARE(screen.wideHeader()->isVisible(), !narrow);
        QCOMPARE(screen.floatingMenu()->isVisible(), narrow);
        QCOMPARE(screen.searchField()->placeholderText(),
                 narrow ? QStringLiteral("Buscar material") : QStringLiteral("Filtrar por nome ou código"));
        if (!narrow) {
            QCOMPARE(materials_screen_test_detail::labelsOf(screen.headerButtons()),
                     (QStringList{"Cadastrar", "Editar venda", "Nova tabela", "Editar tabela",
                                  "Atribuir tabela", "Compartilhar"}));
            for (QPushButton* b : screen.headerButtons()) QVERIFY2(b->isVisible(), qPrintable(b->text()));
            // Their operations are not here yet: only the assignment acts.
            QVERIFY(!screen.headerButton("Cadastrar")->isEnabled());
            // The assignment dialog belongs to the screen and needs no hook, so its button works
            // even with the recording hooks.
            QVERIFY(screen.headerButton("Atribuir tabela")->isEnabled());
            QCOMPARE(screen.searchField()->parentWidget()->width(), 260);
        }
        const QStringList unreachable = test::unreachableButtons(&screen);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join('\n')));
    }

    // The unfolded menu lists its entries top to bottom in the fixed order and folds again.
    void floatingMenuOrder() {
        MaterialsScreen& screen = open(600, 800);
        MobileFanFabMenu* fab = screen.floatingMenu();
        QCOMPARE(fab->mainButton()->text(), QStringLiteral("Ações"));
        // Focus is placed in the search field first, so the check below can show that unfolding
        // the menu takes it away.
        screen.searchField()->setFocus();
        QTest::mouseClick(fab->mainButton(), Qt::LeftButton);
        materials_screen_test_detail::settle();
        QVERIFY(fab->isOpen());
        QVERIFY(!screen.searchField()->hasFocus());
        QCOMPARE(fab->mainButton()->text(), QStringLiteral("Fechar menu"));
        // From top to bottom this is the reverse of the wide header's order, which puts the entry
        // for a new material lowest, next to the main button.
        QCOMPARE(materials_screen_test_detail::labelsOf(fab->actionButtons()),
                 (QStringList{"Compartilhar tabela", "Atribuir tabela", "Editar tabela", "Nova tabela",
                              "Editar venda", "Cadastrar material"}));
        // The unfolded menu has to end within the screen, or its lowest part would be cut off.
        QVERIFY(fab->geometry().bottom() <= screen.height());
        test::grabToPng(&screen, QStringLiteral("materials_narrow_menu"));
        QTest::mouseClick(fab->mainButton(), Qt::LeftButton);
        QVERIFY(!fab->isOpen());
    }

    // A double tap opens the catalogue price editor under "Padrão" and the table's editor under
    // a named table; a right click opens the actions; the selector changes every "Compra".
    void doubleTapReachesThePriceHookOfTheTable() {
        MaterialsScreen& screen = open();
        MaterialCardList* list = screen.list();
        QCOMPARE(list->model().rowCount(), 3);
        // A copy of the first row. Its price is looked up through the list, so the same record
        // gives 30 under "Padrão" and 32 once "Especial" is selected.
        const MaterialItem cobre = list->model().recordAt(0);
        QCOMPARE(list->purchasePrice(cobre), 30.0);
        doubleClickRow(0);
        QCOMPARE(m_hookCalls, QStringList{"catalogo:COB"});

        QComboBox* selector = screen.priceTableSelector();
        QCOMPARE(selector->itemText(0), QStringLiteral("Padrão"));
        // "Padrão" is at index 0, so one step down selects the first named table.
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
        materials_screen_test_detail::settle();
        QCOMPARE(screen.controller().state().selectedPriceTable, QStringLiteral("Especial"));
        QCOMPARE(list->purchasePrice(cobre), 32.0);
        doubleClickRow(0);
        QCOMPARE(m_hookCalls.last(), QStringLiteral("tabela:Especial:COB"));

        // The synthetic right click does not bring a context menu event with it, so that event is
        // sent separately afterwards, as the platform would do.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->cardRect(1).center());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, list->cardRect(1).center(),
                               list->viewport()->mapToGlobal(list->cardRect(1).center()));
        QCoreApplication::sendEvent(list->viewport(), &menu);
        QCOMPARE(m_hookCalls.last(), QStringLiteral("acoes:ALU"));
    }

    // Holding a card down opens its actions, and letting go then taps nothing.
    void longPressOpensTheActions() {
        MaterialsScreenHooks hooks = recordingHooks();
        // A tap on a card can lead to the picture preview, so this hook is filled in to catch a
        // tap that wrongly follows the long press.
        hooks.previewImage = [this](MaterialsScreen&, const MaterialItem& m) {
            m_hookCalls << "foto:" + m.code;
        };
        MaterialsScreen& screen = open(1366, 768, hooks);
        MaterialCardList* list = screen.list();
        const QPoint at = list->cardRect(2).center();
        // The button is pressed and not released. The wait that follows runs the event loop until
        // the hold has lasted long enough to open the actions.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(test::waitFor([&] { return m_hookCalls.contains(QStringLiteral("acoes:FER")); }));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        materials_screen_test_detail::settle();
        // Exactly one entry: had the release counted as a tap, a "foto:" entry would follow.
        QCOMPARE(m_hookCalls, QStringList{"acoes:FER"});
        // The keyboard reaches the same operations: Enter the price, the menu key the actions.
        list->setFocus();
        // Row 1 is ALU. Keyboard operations act on the current row, so it has to be set before
        // Return and the menu key.
        list->setCurrentIndex(list->model().index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(m_hookCalls.last(), QStringLiteral("catalogo:ALU"));
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(list, &key);
        QCOMPARE(m_hookCalls.last(), QStringLiteral("acoes:ALU"));
    }

    void searchFiltersAndSaysWhenNothingMatches() {
        MaterialsScreen& screen = open();
        // Blanks around the text and its case are ignored, so "  fer " leaves one of the three
        // materials.
        test::typeText(screen.searchField(), QStringLiteral("  fer "));
        QCOMPARE(screen.list()->model().rowCount(), 1);
        test::replaceText(screen.searchField(), QStringLiteral("zinco"));
        QVERIFY(screen.noMatchLabel()->isVisible());
        QCOMPARE(screen.noMatchLabel()->text(), QStringLiteral("Nenhum material corresponde ao filtro."));
        // Emptying the field brings back the full list without a new load being waited for.
        screen.searchField()->clear();
        QCOMPARE(screen.list()->model().rowCount(), 3);
    }

    // A picture still being sent shows its bytes on the card before the server has it; the
    // "Ver imagem" button stays inert while no preview is put in.
    void pendingPictureShowsOnTheCard() {
        MaterialsScreen& screen = open();
        MaterialCardList* list = screen.list();
        const MaterialItem ferro = list->model().recordAt(2);
        QVERIFY(!list->showsThumbnail(ferro));
        // One solid colour makes the later pixel check independent of how the picture is scaled,
        // and PNG keeps the colour exact.
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        // The key comes from the same function the controller offers for previews, so that the
        // card finds the bytes under its own material.
        screen.controller().setPendingImage(MaterialsController::materialImagePreviewKey(ferro), png);
        materials_screen_test_detail::settle();
        QVERIFY(list->showsThumbnail(ferro));
        const QRect eye = list->eyeRect(2);
        QVERIFY(!eye.isEmpty());
        const QImage shot = list->viewport()->grab().toImage();
        // The thumbnail sits 6 pixels to the left of the eye button, so its middle is half a
        // thumbnail further left. With the eye at x = 500 and a size of 40 that would be 500 - 6 -
        // 20 = 474.
        const QPoint thumb(eye.left() - 6 - MaterialCardList::kThumbSize / 2, eye.center().y());
        QCOMPARE(shot.pixelColor(thumb).rgb(), QColor(Qt::red).rgb());
        test::grabToPng(&screen, QStringLiteral("materials_pending_picture"));
    }

    void emptyCatalogueOffersTheForm() {
        // Overrides the desk's materials route and has to come before open(), which makes the
        // first request.
        server().onJson("GET", "/api/materials", 200, "[]");
        MaterialsScreen& screen = open();
        QVERIFY(test::waitFor([&] { return screen.emptyLabel()->isVisible(); }));
        QCOMPARE(screen.emptyLabel()->text(), QStringLiteral("Nenhum material encontrado."));
        QCOMPARE(screen.emptyCreateButton()->text(), QStringLiteral("Cadastrar material"));
        // The button is offered but inert, because the recording hooks contain nothing for
        // creating a material.
        QVERIFY(!screen.emptyCreateButton()->isEnabled());
    }

    // "Atribuir tabela" with a filter typed: "Selecionar todos" also ticks the hidden rows, and
    // "Salvar" posts every listed counterparty, reloads the desk and says so.
    void assigningFromTheDialog() {
        MaterialsScreen& screen = open();
        // The dialog works on the table selected at that moment, as its title shows, so the
        // selection and the requests it causes are finished first.
        screen.controller().selectPriceTable(QStringLiteral("Ouro"));
        QVERIFY(idle());
        // Every load of the desk asks for the next order number, so a higher count at the end
        // shows that saving reloaded it.
        const int deskLoads = m_sales->requests("GET", "/api/orders/next-number");
        QTest::mouseClick(screen.headerButton("Atribuir tabela"), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return test::openDialog<AssignTableDialog>() != nullptr; }));
        AssignTableDialog* dialog = test::openDialog<AssignTableDialog>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Atribuir \"Ouro\""));
        // No served name contains "cliente", yet all three rows match, so the filter covers more
        // than the name.
        test::typeText(dialog->filterField(), QStringLiteral("cliente"));
        QCOMPARE(dialog->shownKeys().size(), 3);
        test::replaceText(dialog->filterField(), QStringLiteral("7"));
        QVERIFY(dialog->shownKeys().isEmpty());  // ids are never searched
        test::replaceText(dialog->filterField(), QStringLiteral("bruno"));
        QCOMPARE(dialog->shownKeys(), QStringList{"9"});
        test::grabToPng(dialog, QStringLiteral("materials_assign_dialog"));
        // The filter still shows only Bruno, but all three are selected; row 8 is checked below as
        // one of the hidden ones.
        QTest::mouseClick(dialog->selectAllButton(), Qt::LeftButton);
        QCOMPARE(dialog->selection().size(), 3);
        QVERIFY(dialog->checkBoxFor("8")->isChecked());
        // Clearing reaches the hidden rows too, otherwise 7 and 8 would stay selected unseen.
        QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
        QVERIFY(dialog->selection().isEmpty());
        // Rows 7 and 8 must be visible again before their boxes can be clicked.
        dialog->filterField()->clear();
        QTest::mouseClick(dialog->checkBoxFor("7"), Qt::LeftButton);
        QTest::mouseClick(dialog->checkBoxFor("8"), Qt::LeftButton);
        QCOMPARE(dialog->selection(), (QSet<QString>{"7", "8"}));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return test::snackText(&screen) == QStringLiteral("Atribuições da tabela \"Ouro\" atualizadas.");
        }));
        // Two boxes are ticked but three requests go out, one for each listed counterparty, so the
        // unticked one is posted as well.
        QCOMPARE(m_sales->requests("POST", "/api/price-tables/assign"), 3);
        QVERIFY(idle());
        QVERIFY(m_sales->requests("GET", "/api/orders/next-number") > deskLoads);
    }

    void lookAtBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void lookAtBothLooks() {
        QFETCH(bool, dark);
        // The theme is set before open(), so the screen is built with the colours that are checked
        // afterwards.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        MaterialsScreen& screen = open();
        test::grabToPng(&screen, dark ? QStringLiteral("materials_dark") : QStringLiteral("materials_light"));
        // The helpers return the offending texts, so a failure lists them by name and an empty
        // list means a pass.
        const QStringList cut = test::cutLabels(&screen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        const QStringList low = test::lowContrastTexts(&screen);
        QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
        QVERIFY(test::emptyIcons(&screen).isEmpty());
        // The card's name against the card.
        const QImage shot = screen.list()->viewport()->grab().toImage();
        const QRect card = screen.list()->cardRect(0);
        // The rectangle covers the start of the name: 60 pixels in from the card's left edge and 8
        // down, 200 wide and 26 high. A ratio of 4.5 is the WCAG AA minimum for normal text.
        QVERIFY(test::textContrast(shot, QRect(card.left() + 60, card.top() + 8, 200, 26)) >= 4.5);
    }
};

// Makes the class known to the test runner. The generated moc code is included after it because
// the Q_OBJECT class is defined in a source file.
VK_TEST_CLASS(MaterialsScreenTest)
#include "test_materials_screen.moc"
