/*
 * Opens each menu of a table from the keyboard over a host widget and passes it to checks of its
 * layout, its keys and its place on the screen. A table row pairs a label with an opener, which
 * builds one screen on a fresh Desk, waits for its data and answers the menu together with the
 * widget that held the focus and its rectangle. Two test classes share the scaled checks by
 * cutting the table at kSecondHalf, while the first class alone walks the whole table to see where
 * menus open. Preferences and permissions are process-wide, so the Desk sets them as it is built,
 * and as it goes it waits for pending work before it clears the stores. Rows are found by index,
 * so a data function and its test body must count from the same start.
 */
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/controller/client_history_panel_controller.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_history_panel.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/pagamentos/controller/user_detail_sheet_controller.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/controller/batch_insert_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/widgets/balanceiro_operacoes_panel.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/settings/controller/ponto_dispositivos_controllers.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"
#include "presentation/features/settings/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/supplies/view/despesas_tab.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "services/balanca/balanca_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/closed_address.h"
#include "support/dialog_table_checks.h"
#include "support/fake_ponto_server.h"
#include "support/fake_supplies_server.h"
#include "support/pty_pair.h"
#include "support/supplies_screen_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/pesagem/pesagem_veicular_fixture.h"
#include "ui/features/sales/balanceiro_operacoes_fixture.h"
#include "utils/escpos_receipt_fixtures.h"
#include "utils/preference_store.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace vk;

namespace test_menus_keys_and_layout_detail {

// A menu as the keys opened it: the menu, the control the keys were on and where that control
// (or its row) lies on the screen.
struct Popped {
    // Turns null when the menu is deleted, so a menu that deletes itself on closing can be told
    // from one still open. Null from the start means the menu did not open or bears another name.
    QPointer<QMenu> menu;
    // The widget expected to have the focus again after Escape. For a row's menu this is the list
    // itself, not its viewport.
    QPointer<QWidget> from;
    // In global coordinates, taken before the menu pops up, so that it compares directly with the
    // geometry of the menu's own window.
    QRect at;
};

// Maps the top-left corner and keeps the size. A row at 0,40 of 300 x 24 in a viewport whose
// origin lies at 100,200 on the screen gives 100,240 of 300 x 24.
QRect globalRect(QWidget* widget, const QRect& local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// The window of `widget` active, as the operator's keys find it.
void activate(QWidget* widget) {
    // Asked of the widget rather than of the host, because a control may sit in a dialog of its
    // own, such as the driver picker or the coupon preview.
    QWidget* window = widget->window();
    // In an inactive window setFocus() only marks the widget for later and
    // QApplication::focusWidget() does not answer it, so activation has to come before the focus
    // is set.
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

// The popup menu now shown, once it shows.
QMenu* shownMenu() {
    // Stays null when the popup on screen is of another kind, since the cast then fails, and when
    // none comes up before the wait ends. Callers pass the result on to bears(), which takes null.
    QMenu* menu = nullptr;
    (void)test::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
    return menu;
}

// Whether `menu` is the one the program names `name`: a row finds its menu by that name.
bool bears(const QMenu* menu, const char* name) {
    // A null menu answers false, which lets callers test the name without testing the pointer
    // first.
    return menu && menu->objectName() == QLatin1String(name);
}

// The menu of a button as its key drops it: the keys on the button, the menu under it. The
// button's own loop is no part of the check.
Popped dropFrom(const char* menuName, QToolButton* button) {
    // Unlike pressOn(), this needs a menu already attached to the button. An empty result means
    // that the button is missing or hidden, or that its menu has another name.
    Popped p;
    // The openers pass what a search by name found, so null is a usual input here. The name is
    // checked before anything is shown, which leaves no wrong menu open.
    if (!button || !bears(button->menu(), menuName) || !button->isVisible()) return p;
    activate(button);
    button->setFocus(Qt::TabFocusReason);
    p.from = button;
    p.at = globalRect(button, button->rect());
    p.menu = button->menu();
    // popup() returns at once, where the button's showMenu() would stay in its own event loop
    // until the menu closed and the checks could not run. The point is the button's lower left
    // corner: for a button 32 high it is 0,32 in the button's coordinates.
    p.menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return p;
}

// The menu `key` pops up on a button that opens its menu itself.
Popped pressOn(const char* menuName, QAbstractButton* button, Qt::Key key = Qt::Key_Space) {
    // For buttons that build or show the menu in their own handler: there is no menu to ask for
    // its name beforehand, so the name is checked after the key.
    Popped p;
    if (!button || !button->isVisible()) return p;
    activate(button);
    button->setFocus(Qt::TabFocusReason);
    p.from = button;
    p.at = globalRect(button, button->rect());
    // The click is a press and a release, and a button acts on the release of Space. The button's
    // handler has to return before the next line can look for the menu.
    QTest::keyClick(button, key);
    p.menu = shownMenu();
    // A menu of another name counts as not opened, so the row cannot go on to check the wrong one.
    if (!bears(p.menu, menuName)) p.menu = nullptr;
    return p;
}

// The menu of a list's current row as the menu key (Shift+F10) opens it, the keys come to the
// list as from Tab (on its first row).
Popped rowMenuOf(const char* menuName, QAbstractItemView* list) {
    Popped p;
    // An empty list is turned away because it has no first row to make current and no row
    // rectangle to compare the menu with. Openers therefore wait for their rows before they call
    // this.
    if (!list || !list->isVisible() || list->model()->rowCount() == 0) return p;
    activate(list);
    list->setFocus(Qt::TabFocusReason);
    // A row that is already current is kept. Only a list without one is put on row 0, since the
    // menu key acts on the current row.
    if (!list->currentIndex().isValid()) list->setCurrentIndex(list->model()->index(0, 0));
    p.from = list;
    // visualRect() answers in the viewport's coordinates. Mapping it from the list instead would
    // leave out the frame, and a header where there is one, and shift the rectangle.
    p.at = globalRect(list->viewport(), list->visualRect(list->currentIndex()));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    p.menu = shownMenu();
    if (!bears(p.menu, menuName)) p.menu = nullptr;
    return p;
}

// The control `find` answers once it shows: a list drawn again after its read puts its new rows
// in the layout, and the layout shows them one event later.
template <class Find>
auto shownOnceLaidOut(Find find) -> decltype(find()) {
    // The result must be a pointer, null when nothing was found. When the wait runs out on a
    // widget that was found but is still hidden, that widget is returned all the same, which is
    // why the functions that open menus test isVisible() themselves.
    decltype(find()) found = nullptr;
    (void)test::waitFor([&] {
        // The search runs afresh on each poll, because a redraw may have deleted the widget that
        // the previous poll found.
        found = find();
        return found && found->isVisible();
    });
    return found;
}

// Makes the widget fill the host and gives the host ownership of it. A widget takes only one
// layout, so an opener may call this once per host.
template <class W>
W* placed(W* widget, QWidget* host) {
    auto* column = new QVBoxLayout(host);
    // Without margins the screen gets the host's full width, on which the choice between narrow
    // and wide layouts depends.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(widget);
    // In a host already visible the layout would show the new child only through a queued call.
    // Showing it here lets an opener look at its controls straight away.
    widget->show();
    return widget;
}

// The skips, the stock, the order list, the supplies and the client's history
// on the fake server.
const QByteArray kOrders =
    R"({"data":[{"orderNumber":"55","clientName":"Ferro Velho Ávila","total":120.5,"type":"compra",)"
    R"("timestamp":"2026-01-15 09:30:00","usuario":"joao","alreadyPaid":false}],"total":1})";

// Two skips that differ only in id and code. The list goes under "items", the shape that the Desk
// also gives to the skips' map and history.
QByteArray skips() {
    Json list = Json::array();
    for (const auto& [id, codigo] : {std::pair{1, "AAA1"}, std::pair{2, "BBB2"}}) {
        Json o = Json::object();
        o["id"] = id;
        o["codigo"] = codigo;
        o["modelo"] = "5m³";
        o["tara"] = 480;
        o["status"] = "disponivel";
        list.push_back(o);
    }
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// Three materials as a bare array, without the "items" wrapper of the skips. The rows share cost
// and price and differ in code, name and quantity, with one long name and accents to fill the
// list's columns.
QByteArray materials() {
    QJsonArray list;
    for (const auto& [code, name, quantity] :
         {std::tuple{"COB1", "Cobre mel", 1250.5}, std::tuple{"ALU1", "Alumínio latinha prensada", 2890.25},
          std::tuple{"MET1", "Metal amarelo (latão)", 96.0}})
        list.append(QJsonObject{{"code", code},
                                {"name", name},
                                {"unit", "KG"},
                                {"quantity", quantity},
                                {"averageCost", 37.9},
                                {"salePrice", 41}});
    return QJsonDocument(list).toJson();
}

// Looks through the descendants of `root` at any depth, hidden ones included, and does not test
// `root` itself. A null `root` answers null, so a tab that never opened can be passed straight in.
template <class W>
W* named(QWidget* root, const char* name) {
    return root ? root->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}

// What the rows open their menus on.
struct Desk : test::SuppliesScreenFixture {
    // The two time clock rows fill its lists first and then call instalar() to put it on the
    // shared fake server.
    test::FakePontoServer ponto;
    // Built on the data source of the base fixture. As a member of the derived struct it is
    // destroyed before that base.
    std::unique_ptr<OrdersController> orders;
    test::PesagemVeicularFixture pesagem;
    // Null unless weighing() ran. The destructor takes a set pointer as the sign that a read of
    // the scale may still be sleeping on the clock.
    std::unique_ptr<test::PtyPair> scale;
    // Set by finished() and kept as a member, because the section on screen can still ask the
    // server for data after that function has returned.
    std::unique_ptr<test::FakeBalanceiroServer> yard;
    // Null unless finished() ran. The destructor waits for its tasks and frees it while the fake
    // server and the data source still exist.
    std::unique_ptr<SalesController> sales;

    // The fixture's time is 15 January 2026 at 10:00, half an hour after the order in kOrders and
    // inside the day that the quantity rows ask for. These dates belong together and should be
    // moved together.
    Desk() : SuppliesScreenFixture({}, QDateTime(QDate(2026, 1, 15), QTime(10, 0))) {
        // Comes before any screen is built, so that no screen reads a preference left by an
        // earlier test.
        PreferenceStore::resetForTests();
        // These rights hold for the whole process. The time clock row and the credit row call this
        // again with rights of their own before they build their screens, and the next Desk puts
        // these back.
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("suprimentos.gerenciar"), QStringLiteral("pedidos.ver_outros_usuarios"),
             QStringLiteral("pedidos.editar"), QStringLiteral("pedidos.excluir"),
             QStringLiteral("pedidos.anexos.visualizar"), QStringLiteral("caixa.confirmar_pagamento")},
            true, QStringLiteral("gerente"));
        fx.server.onJson("GET", "/api/cacambas", 200, skips());
        fx.server.onJson("GET", "/api/enderecos", 200, R"({"items":[]})");
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, R"({"items":[]})");
        fx.server.onJson("GET", "/api/cacambas/historico", 200, R"({"items":[]})");
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Obra Centro"}])");
        fx.server.onJson("GET", "/api/materials", 200, materials());
        // kOrders holds one order, number 55. orderList() waits for exactly one visible order, so
        // a second order here would make that wait run out.
        fx.server.onJson("GET", "/api/orders", 200, kOrders);
        // Keyed by the order's number, 55, and unpaid just as the order itself says, so the list
        // and this answer agree.
        fx.server.onJson("POST", "/api/orders/finance-batch", 200, R"({"55":{"alreadyPaid":false}})");
        // One quantity comes as text with a decimal comma and the other as a number, so the screen
        // meets both forms.
        fx.server.onJson(
            "GET", "/api/orders/material-quantities", 200,
            R"({"data":[{"material":"Ferro","quantity":"120,5"},{"material":"Cobre","quantity":12}],)"
            R"("matchedOrders":2,"totalWeight":0})");
        fx.server.onJson(
            "GET", "/api/orders/applied-summary", 200,
            R"({"order_count":2,"total_compras":1520.4,"total_vendas":300,"lucro_aproximado":12})");
        fx.server.onJson("GET", "/api/orders/client-gains", 200,
                         R"({"resumo":{"novosCadastros":4},"serie":[],"lista":[]})");
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"}])");
        srv.itens = Json::array({test::FakeSuppliesServer::item(7, "Luva de raspa", 1, "par")});
        srv.movimentos = Json::array({test::FakeSuppliesServer::movimento(7, "ENTRADA", 10)});
        // The lambda keeps `this`, so a supplies screen built on these services must be gone
        // before the Desk is. The hosts that own such screens end with the test body, and
        // cleanup() drops the Desk after that.
        services.historicoRetiradas = [this]() -> QWidget* {
            HistoricoRetiradasTab::Services s;
            s.currentUser = usuario(QStringLiteral("gerente"));
            return new HistoricoRetiradasTab(supplies, s);
        };
        services.despesas.currentUser = usuario(QStringLiteral("gerente"));
        orders = std::make_unique<OrdersController>(*fx.dataSource);
    }
    // The body runs while the server, the clock and the data source of the base are still alive,
    // which the waits need. Work is drained first, then the sales controller is freed, and the
    // process-wide stores are cleared last.
    ~Desk() {
        // A read of the floor scale ends on the clock it sleeps on, freeing the scale's session.
        for (int i = 0; scale && i < 20; ++i) {
            // Up to 20 steps of 100, so 2000 in all, with events processed after each one. Code
            // woken by one step can then start its next sleep before the clock moves again, which
            // a single jump would not allow.
            clock->advance(100);
            QCoreApplication::processEvents();
        }
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        // A task still running would go on using the controller that the next line frees.
        if (sales) (void)test::waitFor([this] { return sales->pendingTasks() == 0; });
        sales.reset();
        // Has to precede the resets below: a queued write that lands after them would bring an old
        // value back into the next test.
        PreferenceStore::waitForPendingWrites();
        // The profile row saves a recorder profile. Left in place, it would be read by the tests
        // that follow in the same process.
        BalancaDvrPerfisPreferences::resetForTests();
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        // The PIX row writes a closed address into this store, which must not reach later rows.
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // The host as narrow as a phone's window, for the menus of the narrow layouts.
    static void narrow(QWidget* host) { host->resize(std::min(host->width(), 480), host->height()); }

    // Waits until the load is over and the stock tab exists. The screen is returned even when the
    // wait runs out, so a caller that uses stockTab() has to test it for null.
    InventoryScreen* stock(QWidget* host) {
        InventoryScreen::Services s;
        s.dataSource = fx.dataSource.get();
        s.embedded = false;
        auto* screen = placed(new InventoryScreen(std::move(s), host), host);
        (void)test::waitFor([screen] { return !screen->controller().state().loading && screen->stockTab(); });
        return screen;
    }

    // Signs in as joao, the login that the order in kOrders carries as its "usuario".
    OrdersScreen* orderList(QWidget* host) {
        OrdersScreen::Services s;
        s.orders = orders.get();
        s.dataSource = fx.dataSource.get();
        s.currentUser = [] {
            UserAccount user;
            user.id = 3;
            user.usuarioLogin = QStringLiteral("joao");
            return std::optional<UserAccount>(user);
        };
        // Both of these finish at once, without a printer or a server. The reopening reports
        // success.
        s.printReceipt = [](CupomRequest) -> QCoro::Task<void> { co_return; };
        s.reopen = [](QString, std::optional<JsonObject>) -> QCoro::Task<bool> { co_return true; };
        auto* screen = placed(new OrdersScreen(std::move(s), host), host);
        (void)test::waitFor([&] { return screen->visibleOrders().size() == 1; });
        return screen;
    }

    // Returns without waiting, because each tab loads by itself. The rows wait for the tab that
    // they use.
    GestaoSuprimentosScreen* suppliesOn(QWidget* host) {
        return placed(new GestaoSuprimentosScreen(services, host), host);
    }

    // Waits both for the panel's loading to end and for the process's pending input and output to
    // reach zero. The contact has a name and no id.
    ClientHistoryPanel* history(QWidget* host) {
        ContactSummary ana;
        ana.nome = QStringLiteral("Ana Souza");
        auto* panel =
            placed(new ClientHistoryPanel(*fx.dataSource, ana, ClientHistoryFilter::all, host), host);
        (void)test::waitFor(
            [panel] { return !panel->controller()->state().loading && PendingIo::count() == 0; });
        return panel;
    }

    // The vehicle weighing over the yard's floor scale (a pseudo-terminal) and recorder, no
    // ticket open, one driver on file.
    PesagemVeicularScreen* weighing(QWidget* host) {
        // The scale and the recorder are stored before the screen is built on them. Setting this
        // member also tells the destructor to run the clock.
        scale = std::make_unique<test::PtyPair>();
        test::PesagemVeicularFixture::storeScale(*scale);
        test::PesagemVeicularFixture::storeRecorder();
        // The 404 stands for no open ticket. It leads to the status text kSemTicket, which the
        // wait below takes as the sign that the screen has settled.
        fx.server.onJson("GET", "/api/pesagem/tickets/aberto", 404, R"({"message":"nenhum"})");
        fx.server.onJson(
            "GET", "/api/pesagem/motoristas", 200,
            R"({"items":[{"id":7,"nome":"Ana Souza Conceição","cpf":"123","placa_veiculo_padrao":"abc1d23"}]})");
        // The wait that follows is given the fixture's clock, since the reads of the floor scale
        // sleep on that clock and not on real time.
        auto* screen = placed(new PesagemVeicularScreen(pesagem.services(*fx.dataSource), host), host);
        (void)test::waitPaced(
            [screen] { return screen->statusLabel()->text() == PesagemVeicularController::kSemTicket; },
            *clock);
        return screen;
    }

    // The weigher station's finished operations, its third tab reached with the arrows.
    BalanceiroOperacoesPanel* finished(QWidget* host) {
        // Everything the section reads must be on the server before the section is placed, as its
        // loading starts from there.
        yard = std::make_unique<test::FakeBalanceiroServer>(fx.server);
        test::BalanceiroOperacoesFixture::serve(fx.server);
        sales =
            std::make_unique<SalesController>(*fx.dataSource, std::make_shared<test::RecordingLinePhotos>(),
                                              std::make_shared<test::RecordingDraftStore>());
        auto* section = placed(new BalanceiroSection(test::BalanceiroOperacoesFixture::services(
                                   *sales,
                                   [] {
                                       UserAccount user;
                                       user.id = 7;
                                       user.usuarioLogin = QStringLiteral("gerente1");
                                       user.privilegio = QStringLiteral("gerente");
                                       return std::optional<UserAccount>(user);
                                   })),
                               host);
        (void)test::waitFor([section] { return section->controller().state().hasCodigo(); });
        // The tabs are used only after the section has its code, which the wait above looks for.
        QTabBar* tabs = section->tabBar();
        activate(tabs);
        // The arrows work on the tab bar that has the focus. Each Right moves one tab on, so from
        // index 0 two presses reach index 2, the third tab.
        tabs->setFocus(Qt::TabFocusReason);
        while (tabs->currentIndex() < 2) QTest::keyClick(tabs, Qt::Key_Right);
        // Null when no panel bears the name. The wait below and the opener that uses the result
        // both allow for that.
        auto* panel = named<BalanceiroOperacoesPanel>(section, "balanceiroOperacoesPanel");
        (void)test::waitFor([section, panel] {
            // The panel must also have rows, because rowMenuOf() turns away an empty list.
            return panel && panel->isVisible() && !section->controller().state().loadingLists &&
                   panel->model()->rowCount() > 0;
        });
        return panel;
    }

    // Opens the preview once and takes one of its two menus: the format's when `format` is true,
    // the template's otherwise. Both selectors are switched on in either case, so the two rows see
    // the same window.
    Popped preview(QWidget* host, bool format) {
        PdfPreviewScreen::Options options;
        options.title = QStringLiteral("Comprovante - Pedido 1024");
        options.data = test::escPosPurchase();
        options.initialFormat = CouponFormat::mm80;
        options.showFormatSelector = true;
        options.showTemplateSelector = true;
        // Started and not awaited, so that this function can go on to find the window while the
        // preview is still up.
        spawn(host, showPdfPreviewScreen(host, std::move(options)), [] {});
        PdfPreviewScreen* shown = nullptr;
        (void)test::waitFor([&] {
            // The preview is a window of its own and is therefore sought among the top-level
            // widgets, not among the host's children.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) shown = p;
            // A visible window is not enough: its view must also be ready before the keys go to a
            // button.
            return shown && shown->view()->isReady();
        });
        // An empty result makes the row fail as not opened.
        if (!shown) return {};
        return format ? dropFrom("pdfPreviewFormatEntries", shown->formatMenuButton())
                      : dropFrom("pdfPreviewTemplateEntries", shown->templateMenuButton());
    }
};

using Opener = std::function<Popped(Desk&, QWidget*)>;

// Every menu the program pops up, opened from the keys as the operator opens it: a button's
// menu from the button, a row's from the menu key on the current row.
const QList<QPair<QString, Opener>>& menus() {
    // Built on the first call and kept for the whole run. The openers capture nothing and get
    // their Desk and host as arguments, so the same table serves every test. The order counts:
    // indexes 0 to 6 go to the first class's scaled checks and the rest to the second's, so a row
    // added near the start moves the cut.
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Ações das caçambas"),
         [](Desk& desk, QWidget* host) {
             // Done before the screen is placed, so that its first layout is already the narrow
             // one. A host 760 wide becomes 480, and one narrower than 480 keeps its width.
             Desk::narrow(host);
             CacambasScreen::Services s;
             s.dataSource = desk.fx.dataSource.get();
             auto* screen = placed(new CacambasScreen(s, host), host);
             (void)test::waitFor([screen] { return !screen->state().carregando; });
             return dropFrom("cacambasAcoesEntries", named<QToolButton>(screen, "cacambasAcoes"));
         }},
        {QStringLiteral("Ações do item"),
         [](Desk&, QWidget* host) {
             auto* table = placed(new LinesTable(host), host);
             std::vector<LineRowData> rows;
             for (int i = 0; i < 3; ++i) {
                 LineRowData r;
                 r.material = QStringLiteral("Cobre misto %1").arg(i + 1);
                 r.quantityText = QStringLiteral("12,50 KG");
                 r.unitPriceText = QStringLiteral("R$ 3,20");
                 r.totalText = QStringLiteral("R$ 40,00");
                 r.rowKey = QStringLiteral("sale-%1").arg(i);
                 // The handlers are set but empty: the row has these actions, and running one
                 // changes nothing.
                 r.onRemove = [] {};
                 r.onEdit = [] {};
                 r.onTara = [] {};
                 // The first of the three rows has no onMoveUp and the last no onMoveDown, as at
                 // the ends of a real list. rowMenuOf() falls back to the first row, so that is
                 // the case it opens when no row is current.
                 if (i > 0) r.onMoveUp = [] {};
                 if (i < 2) r.onMoveDown = [] {};
                 rows.push_back(std::move(r));
             }
             table->setRows(rows);
             return rowMenuOf("linesTableActions", table->listView());
         }},
        {QStringLiteral("Itens em lote"),
         [](Desk&, QWidget* host) {
             auto* dialog =
                 new BatchInsertDialog(QStringLiteral("Cobre mel"), QStringLiteral("kg"), 38.5, false, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             // open() returns at once and leaves the dialog up, where exec() would hold the opener
             // until the dialog closed.
             dialog->open();
             // Two entries go in through the controller, one weight with a decimal comma and one
             // without. An untouched dialog would have no entry for rowMenuOf() to stand on.
             for (const QString& weight : {QStringLiteral("12,5"), QStringLiteral("8")}) {
                 dialog->controller().setQuantityText(weight);
                 (void)dialog->controller().submit();
             }
             (void)QTest::qWaitForWindowExposed(dialog);
             return rowMenuOf("batchInsertRowMenu", dialog->entriesView());
         }},
        {QStringLiteral("Ações do pedido"),
         [](Desk& desk, QWidget* host) {
             return rowMenuOf("ordersRowMenu", desk.orderList(host)->listView());
         }},
        {QStringLiteral("Classificar lista"),
         [](Desk& desk, QWidget* host) {
             FilteredOrderQuantityInputs in;
             in.start = QDateTime(QDate(2026, 1, 15), QTime(0, 0));
             // The end is inclusive to the last millisecond, so the two times span the whole day.
             in.end = QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999));
             in.showProfit = true;
             auto* screen = placed(new FilteredOrderQuantityScreen(*desk.orders, in, host), host);
             (void)test::waitFor([screen] { return !screen->controller().state().loading; });
             // A window narrower than the wide layout's (200 %) keeps the sort in its "Menu".
             auto* sort = named<QToolButton>(screen, "quantitySortMenu");
             // The two buttons carry menus of different names, so the name has to be chosen
             // together with the button. A sort button that exists but is hidden sends the row to
             // the "Menu" as well.
             return sort && sort->isVisible()
                        ? dropFrom("quantitySortEntries", sort)
                        : dropFrom("quantityMenuEntries", named<QToolButton>(screen, "quantityMenuButton"));
         }},
        {QStringLiteral("Menu de filtros"),
         [](Desk& desk, QWidget* host) {
             Desk::narrow(host);
             FilteredOrderQuantityInputs in;
             in.start = QDateTime(QDate(2026, 1, 15), QTime(0, 0));
             in.end = QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999));
             auto* screen = placed(new FilteredOrderQuantityScreen(*desk.orders, in, host), host);
             (void)test::waitFor([screen] { return !screen->controller().state().loading; });
             // The host is always narrow here, so this row goes straight to the "Menu" at every
             // scale, whereas the row above takes it only when the sort button is not showing.
             return dropFrom("quantityMenuEntries", named<QToolButton>(screen, "quantityMenuButton"));
         }},
        {QStringLiteral("Periodo dos ganhos"),
         [](Desk& desk, QWidget* host) {
             // The period is a menu in the narrow layout, chips in the wide one.
             Desk::narrow(host);
             OrdersClientGainsTab::Services s;
             s.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(new OrdersClientGainsTab(s, host), host);
             (void)test::waitFor([tab] { return !tab->controller().state().loading; });
             return dropFrom("gainsPeriodMenu", named<QToolButton>(tab, "gainsPeriodField"));
         }},
        {QStringLiteral("Ações do estoque"),
         [](Desk& desk, QWidget* host) {
             Desk::narrow(host);
             return dropFrom("inventoryActionsMenu",
                             named<QToolButton>(desk.stock(host), "inventoryActionsMenuButton"));
         }},
        {QStringLiteral("Ações do material"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = desk.stock(host)->stockTab();
             // stock() may have given up waiting before the tab existed.
             if (!tab) return Popped{};
             QListView* list = tab->listPanel()->listView();
             // The narrow layout's list opens from its strip.
             if (auto* handle = named<QWidget>(tab, "inventoryListHandle"); handle && handle->isVisible()) {
                 // The strip is opened with Return, as from the keyboard, and the list must be
                 // visible before rowMenuOf() is called, which refuses a hidden one.
                 activate(handle);
                 handle->setFocus(Qt::TabFocusReason);
                 QTest::keyClick(handle, Qt::Key_Return);
                 (void)test::waitFor([list] { return list->isVisible(); });
             }
             return rowMenuOf("inventoryRowMenu", list);
         }},
        {QStringLiteral("Colaborador do ponto"),
         [](Desk& desk, QWidget* host) {
             // The time clock's register: its employees, on the clock the tab's timers run on.
             PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
             desk.ponto.funcionarios = {QJsonObject{{"codigo", 12},
                                                    {"nome", "Ana Paula de Souza Conceição"},
                                                    {"cpf_cnpj", "12345678901"},
                                                    {"status", "ATIVO"}},
                                        QJsonObject{{"codigo", 13},
                                                    {"nome", "José da Silva"},
                                                    {"cpf_cnpj", "98765432100"},
                                                    {"status", "ATIVO"}}};
             desk.ponto.instalar(desk.fx.server);
             // Narrower than its medium form the tab picks the employee in a list of its own, no
             // menu: the tab keeps that form's width, the menu is checked on the host's screen.
             auto* tab = new ControlePontoTab(*desk.fx.dataSource, {}, host);
             // Set by hand and not through placed(), whose layout would press the tab down to the
             // host's width. A host wider than the limit keeps its own width, and a narrower one
             // has the tab reach past its edge.
             tab->setGeometry(0, 0, std::max(host->width(), ControlePontoTab::kLarguraEstreita),
                              host->height());
             tab->show();
             auto* button = named<QPushButton>(tab, "pontoColaborador");
             (void)test::waitPaced([&] { return button && button->isVisible() && button->isEnabled(); },
                                   *desk.clock);
             // This button shows its menu from its own handler, hence pressOn() and not
             // dropFrom().
             return pressOn("pontoColaboradorMenu", button);
         }},
        {QStringLiteral("Período das despesas"),
         [](Desk& desk, QWidget* host) {
             Desk::narrow(host);
             GestaoSuprimentosScreen* screen = desk.suppliesOn(host);
             (void)test::waitFor([screen] {
                 // The tab may not exist yet on the first polls, so it is tested before its
                 // controller is asked.
                 return screen->despesasTab() && !screen->despesasTab()->controller().state().loading;
             });
             return dropFrom("despesasPeriodoEntries", named<QToolButton>(screen, "despesasPeriodoMenu"));
         }},
        {QStringLiteral("Período das retiradas"),
         [](Desk& desk, QWidget* host) {
             Desk::narrow(host);
             auto* tab =
                 test::SuppliesScreenFixture::openTab<HistoricoRetiradasTab>(*desk.suppliesOn(host), 2);
             return dropFrom("retiradasPeriodoEntries", named<QToolButton>(tab, "retiradasPeriodoMenu"));
         }},
        {QStringLiteral("Filtros do histórico"),
         [](Desk& desk, QWidget* host) {
             Desk::narrow(host);
             return dropFrom("clientHistoryFilterEntries",
                             named<QToolButton>(desk.history(host), "clientHistoryFilterMenu"));
         }},
        {QStringLiteral("Filtros do gráfico"),
         [](Desk& desk, QWidget* host) {
             // The compact chart tab keeps its mode and period in a menu; the tab is reached with
             // the arrows on the tab bar.
             Desk::narrow(host);
             ClientHistoryPanel* panel = desk.history(host);
             QTabBar* tabs = panel->tabBar();
             activate(tabs);
             tabs->setFocus(Qt::TabFocusReason);
             // Presses Right once for each tab after the current one, so from index 0 of three
             // tabs it presses twice. The chart is the last tab, and a tab added after it would be
             // opened in its place.
             for (int i = tabs->currentIndex(); i < tabs->count() - 1; ++i)
                 QTest::keyClick(tabs, Qt::Key_Right);
             return dropFrom("clientHistoryChartEntries", shownOnceLaidOut([panel] {
                                 return named<QToolButton>(panel, "clientHistoryChartMenu");
                             }));
         }},
        {QStringLiteral("Opções do dispositivo de ponto"),
         [](Desk& desk, QWidget* host) {
             // A clock where nothing answers: the page tests it as it opens and shows it offline.
             desk.ponto.dispositivos = {QJsonObject{{"id", 7},
                                                    {"local_id", "portaria"},
                                                    {"nome", "Portaria da balança"},
                                                    {"host", "127.0.0.1"},
                                                    {"porta", int(test::closedLoopbackPort())},
                                                    {"numero_serie", ""}}};
             desk.ponto.instalar(desk.fx.server);
             auto* screen =
                 placed(new PontoDispositivosSettingsScreen(*desk.fx.dataSource, nullptr, [] {}), host);
             // Each state change draws the cards again: the keys wait until the test is over.
             return dropFrom("pontoDispositivoMenuLista", shownOnceLaidOut([screen]() -> QToolButton* {
                                 const PontoDispositivosState& s = screen->controller()->state();
                                 if (s.carregando || s.testando) return nullptr;
                                 // Several widgets can bear this name, hidden ones among them, so
                                 // the first visible one is taken.
                                 for (auto* b : screen->findChildren<QToolButton*>(
                                          QStringLiteral("pontoDispositivoMenu")))
                                     if (b->isVisible()) return b;
                                 return nullptr;
                             }));
         }},
        {QStringLiteral("Ações do crédito"),
         [](Desk& desk, QWidget* host) {
             // A cashier who may post to the account, on an advance and a barter still open.
             PermissionService::setFromLogin(false, {"clientes.extrato", "clientes.extrato.lancamento"}, true,
                                             QStringLiteral("usuario"));
             // The balances follow from the amounts, oldest first: the advance of -200 leaves
             // -200, then the barter of -100 leaves -300, which is also the account's balance.
             // Changing one amount means changing the figures after it.
             desk.fx.server.onJson(
                 "GET", "/api/clients/7/account-current", 200,
                 R"({"cliente_id":7,"nome":"Ana Souza","saldo_conta_corrente":-300,"movimentos":[)"
                 R"({"id":12,"tipo_movimento":"PERMUTA","valor":-100,"data_movimento":"2025-02-20T10:00:00",)"
                 R"("saldo_apos":-300},)"
                 R"({"id":11,"tipo_movimento":"ADIANTAMENTO","valor":-200,"data_movimento":"2025-02-10T10:00:00",)"
                 R"("saldo_apos":-200,"observacao":"Vale do frete"}]})");
             ContactSummary ana;
             ana.id = QStringLiteral("7");
             ana.nome = QStringLiteral("Ana Souza");
             // Built apart from placed(), so that the current user is set before the screen is
             // shown.
             auto* screen = new ClientAccountStatementScreen(ana, *desk.fx.dataSource, {}, host);
             screen->controller().setCurrentUser([] {
                 UserAccount user;
                 user.usuarioLogin = QStringLiteral("caixa");
                 user.privilegio = QStringLiteral("usuario");
                 return std::optional<UserAccount>(user);
             });
             placed(screen, host);
             // Answers null while the statement or any pending load is under way, which keeps
             // shownOnceLaidOut() polling until the entries are final. After that it gives the
             // first visible widget of the name.
             auto shown = [screen](const char* name) -> QWidget* {
                 const ClientAccountStatementController& c = screen->controller();
                 if (c.state().loading || c.pendingLoads() > 0) return nullptr;
                 for (auto* w : screen->findChildren<QWidget*>(QString::fromLatin1(name)))
                     if (w->isVisible()) return w;
                 return nullptr;
             };
             // A narrow window shows each movement as a card whose actions are inside it: the
             // keys open the card first.
             if (QWidget* card =
                     screen->isNarrow() ? shownOnceLaidOut([&] { return shown("entryCard"); }) : nullptr) {
                 // In a wide window `card` is null and this step is skipped, as the actions are
                 // then reachable without opening anything.
                 activate(card);
                 card->setFocus(Qt::TabFocusReason);
                 QTest::keyClick(card, Qt::Key_Space);
             }
             return dropFrom(
                 "creditActionsEntries",
                 qobject_cast<QToolButton*>(shownOnceLaidOut([&] { return shown("creditActions"); })));
         }},
        {QStringLiteral("Opções da chave PIX"),
         [](Desk& desk, QWidget* host) {
             // The payee's sheet, with the bank list's public service out of reach; the sheet reads
             // the server's copy of the payee as it opens, and draws its cards again from it.
             test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                          test::closedAddress()));
             const QByteArray ana =
                 R"({"data":{"id":7,"nome_completo":"ANA LIMA","cpf_cnpj":"12345678909","telefone":"41999990000",)"
                 R"("pix":[{"id":11,"chave_pix":"ana@exemplo.com","tipo_chave_pix":"email","principal":true},)"
                 R"({"id":12,"chave_pix":"12345678909","tipo_chave_pix":"CPF","principal":false}],"contas":[]}})";
             desk.fx.server.onJson("GET", "/api/usuarios-pagamento/7", 200, ana);
             JsonObject listed = JsonObject::parse(ana).object("data");
             // The sheet is opened on a copy without the phone, while the server's copy has it.
             // The phone turning up in the sheet's state is thus proof that the server's answer
             // has arrived.
             listed.remove("telefone");
             auto* sheet =
                 placed(new UserDetailSheet(
                            *desk.fx.dataSource, listed, false, false, [] {}, [] { return true; }, host),
                        host);
             return dropFrom(
                 "pixMenuList", shownOnceLaidOut([sheet]() -> QToolButton* {
                     // Until the sheet is idle and holds the server's phone number its cards may
                     // still be replaced, and a button found now could be gone before the key
                     // reaches it.
                     if (sheet->showsBusy() ||
                         sheet->controller().state().user.text("telefone") != QLatin1String("41999990000"))
                         return nullptr;
                     // The button is sought inside this card and not in the whole sheet, so a
                     // button of the same name in another card is not taken.
                     QWidget* card = named<QWidget>(sheet, "pixEntry1");
                     return card && card->isVisible() ? named<QToolButton>(card, "pixMenu") : nullptr;
                 }));
         }},
        {QStringLiteral("Configurações da pesagem veicular"),
         [](Desk& desk, QWidget* host) {
             return dropFrom("pesagemMenuEntries", desk.weighing(host)->menuButton());
         }},
        {QStringLiteral("Ações do motorista"),
         [](Desk& desk, QWidget* host) {
             // The driver picker of the weighing, its list read: each row's actions behind its button.
             PesagemVeicularScreen* screen = desk.weighing(host);
             // Found by its object name among the field's actions. If none matches, or the action
             // is disabled and trigger() does nothing, no picker appears and the row ends without
             // a menu.
             for (QAction* a : screen->motoristaField()->actions())
                 if (a->objectName() == QLatin1String("pesagemBuscarMotorista")) a->trigger();
             return dropFrom("cargaPickerAcoesEntries", shownOnceLaidOut([]() -> QToolButton* {
                                 // The picker is a separate window, found by its title on each
                                 // poll. dropFrom() then activates the picker and not the host,
                                 // because it goes by the button's own window.
                                 QDialog* picker =
                                     test::shownDialogTitled(QStringLiteral("Selecionar motorista"));
                                 return picker ? named<QToolButton>(picker, "cargaPickerAcoes") : nullptr;
                             }));
         }},
        {QStringLiteral("Ações da operação finalizada"),
         [](Desk& desk, QWidget* host) {
             BalanceiroOperacoesPanel* panel = desk.finished(host);
             // finished() may answer null, and rowMenuOf() turns that into an empty result.
             return rowMenuOf("balanceiroOperacaoAcoes", panel ? panel->listView() : nullptr);
         }},
        {QStringLiteral("Opções da balança"),
         [](Desk&, QWidget* host) {
             BalancaConfig patio;
             patio.id = QStringLiteral("a");
             patio.nome = QStringLiteral("Balança rodoviária do pátio");
             patio.portaSerial = QStringLiteral("COM3");
             // Awaited, so that the list is stored before the screen that shows it is built.
             test::await(BalancaPreferences::salvarLista({patio}));
             auto* screen = placed(new BalancaSettingsScreen(
                                       nullptr, [] {}, {}, host),
                                   host);
             return dropFrom("balancaMenuEntries", shownOnceLaidOut([screen] {
                                 // value(0) gives null on an empty list, where indexing would be
                                 // an error, so the poll simply goes on until a button exists.
                                 return screen->isShowingLoading() ? nullptr : screen->menuButtons().value(0);
                             }));
         }},
        {QStringLiteral("Opções do perfil"),
         [](Desk&, QWidget* host) {
             // Leaves the profile saved next as the only one, which makes the first row's menu the
             // one to check.
             BalancaDvrPerfisPreferences::resetForTests();
             (void)test::await(BalancaDvrPerfisPreferences::salvarPerfil(
                 3, 4, std::nullopt, QStringLiteral("Balança da rodovia")));
             auto* section = placed(new BalancaDvrPerfisSettingsSection(host), host);
             return dropFrom("perfilDvrMenuEntries", shownOnceLaidOut([section] {
                                 return section->isLoading() ? nullptr : section->rowMenus().value(0);
                             }));
         }},
        {QStringLiteral("Formato do cupom"),
         [](Desk& desk, QWidget* host) { return desk.preview(host, true); }},
        {QStringLiteral("Modelo do cupom"),
         [](Desk& desk, QWidget* host) { return desk.preview(host, false); }},
        {QStringLiteral("Ações do usuário"),
         [](Desk& desk, QWidget* host) {
             // The users' list for a master, a manager chosen: her actions behind the bar's button.
             desk.fx.server.onJson("GET", "/user_management/users", 200,
                                   R"({"users":[{"id":1,"usuario":"chefe","privilegio":"master"},)"
                                   R"({"id":2,"usuario":"ana","privilegio":"gerente"}]})");
             auto* users = placed(new UserManagementSettingsScreen(
                                      std::make_shared<UserManagementDataSource>(desk.fx.server.baseUrl()),
                                      UserListRights{true, true, true, true, QStringLiteral("master")}, host),
                                  host);
             QTableView* list = shownOnceLaidOut([users]() -> QTableView* {
                 // Two rows mean that both users served above are in. The list is withheld until
                 // then, because selecting row 1 needs it to exist.
                 return users->list()->model()->rowCount() == 2 ? users->list() : nullptr;
             });
             if (!list) return Popped{};
             // The bar's button acts on the selected user, so the choice is made before the button
             // is pressed.
             list->selectRow(1);
             return pressOn("userActionsMenu", users->actionsButton());
         }},
    };
    return all;
}

// The menus this table found faults on that are not mended yet. The list only shrinks.
QString knownFaults(const QString& menu) {
    // Keyed by the row's label in menus(), so renaming a row there means renaming its entry here.
    static const QHash<QString, QString> known = {};
    // A menu that is not listed gives a null string, which verifyRow() passes on as having no
    // known fault.
    return known.value(menu);
}

// The table's rows from `first` up to `last` (not included), each in both looks at each scale.
void addRows(qsizetype first, qsizetype last) {
    // Cuts the names as mid(first, count). With the 25 rows of the table, 0 to 7 takes 7 names and
    // 7 to 25 takes the other 18. An end beyond the table is brought back to its size.
    const QStringList names = test::rowNames(menus());
    test::addScaledRows(names.mid(first, std::min(last, names.size()) - first));
}

// A row of the rows from `first`: the shared checks at its scale and look.
void verifyRow(Desk& desk, qsizetype first, int index, const QString& look, int scale) {
    // The index counts from the start of the part, so the offset is added back: index 2 of the
    // part that starts at 7 is row 9 of the table.
    const auto& [name, open] = menus().at(first + index);
    // The shared checks take the menu alone, so the focus and the rectangle in the opener's result
    // are dropped here. verifyOpensWhereTheKeysAre() is the one that uses them.
    test::verifyMenuRow(
        name, [&desk, &open](QWidget* host) -> QMenu* { return open(desk, host).menu.data(); }, look, scale,
        knownFaults(name));
}

// Opened from the keys, a menu lies at the control (or the row) the keys are on, not where the
// mouse happens to be; Escape closes it and the keys are back where they were. The window fits
// the test's screen, so the menu is not moved to fit it.
void verifyOpensWhereTheKeysAre(Desk& desk, const QString& name, const Opener& open) {
    // Local to this function, so the host and the screen in it are gone before cleanup() drops the
    // Desk that they use.
    QWidget host;
    host.setGeometry(0, 0, 760, 560);
    host.show();
    // Popups and global positions mean little until the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const Popped popped = open(desk, &host);
    QVERIFY2(popped.menu && popped.from, qPrintable(name + QStringLiteral(" did not open")));
    // dropFrom() returns straight after popup() without waiting, so the menu's showing is awaited
    // here.
    QVERIFY(test::waitFor([&] { return popped.menu && popped.menu->isVisible(); }));
    const QRect menu = popped.menu->geometry();
    // The 4 pixels on each side are needed because a menu dropped from a button only touches it. A
    // button at y 100 and 32 high covers 100 to 131 and its menu starts at 132, which does not
    // intersect; widened, the button reaches 135 and it does.
    QVERIFY2(menu.intersects(popped.at.adjusted(-4, -4, 4, 4)),
             qPrintable(QStringLiteral("the menu lies at %1,%2 %3x%4, the keys at %5,%6 %7x%8")
                            .arg(menu.x())
                            .arg(menu.y())
                            .arg(menu.width())
                            .arg(menu.height())
                            .arg(popped.at.x())
                            .arg(popped.at.y())
                            .arg(popped.at.width())
                            .arg(popped.at.height())));
    QTest::keyClick(popped.menu, Qt::Key_Escape);
    // A menu deleted on closing counts as closed too, which the null test covers.
    QVERIFY(test::waitFor([&] { return !popped.menu || !popped.menu->isVisible(); }));
    // The focus comes back through events after the menu closes, so it is awaited and not read
    // once.
    QVERIFY2(test::waitFor([&] { return QApplication::focusWidget() == popped.from; }),
             qPrintable(QStringLiteral("the focus is on %1, not back on %2")
                            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                             : QStringLiteral("nothing"),
                                 popped.from ? popped.from->objectName() : QString())));
}

// Where the table is cut in two test classes, so that each runs in its time.
constexpr qsizetype kSecondHalf = 7;

}  // namespace test_menus_keys_and_layout_detail

// Every menu the program pops up (a row's actions, a bar's "Ações" or "Menu", a filter's or a
// period's choices), opened from the keys as the operator opens it over a window of a 1366 x 768
// screen at 100, 150 and 200 %, in both looks: it fits the screen, names every entry by words and
// shows it whole, the arrows reach every entry and Escape closes it. Opened by the keys it opens
// where the focus is, and closed it gives the focus back. The sales, orders and stock menus here,
// the supplies', the clients', the scale settings' and the preview's in the class after it.
class MenusKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_menus_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    // Runs before each row of the data tables, so no row sees the screens, routes or controllers
    // of another.
    void init() { m_desk = std::make_unique<test_menus_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        // Dialogs still open may use the Desk's services and controllers, so they are closed
        // before the Desk goes.
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyMenuPassesTheChecks_data() {
        // The start given here and the offset given to verifyRow() below must be the same number,
        // or the labels would name other rows than the ones checked.
        test_menus_keys_and_layout_detail::addRows(0, test_menus_keys_and_layout_detail::kSecondHalf);
    }
    void everyMenuPassesTheChecks() {
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        test_menus_keys_and_layout_detail::verifyRow(*m_desk, 0, index, look, scale);
    }

    void everyMenuOpensWhereTheKeysAre_data() {
        QTest::addColumn<int>("index");
        const QStringList names = test::rowNames(test_menus_keys_and_layout_detail::menus());
        // Takes the whole table, both halves, with neither scale nor look, since the place of a
        // menu is checked once per row. The second class therefore has no such test.
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::addRow("%s", qPrintable(names.at(i))) << static_cast<int>(i);
    }
    void everyMenuOpensWhereTheKeysAre() {
        namespace d = test_menus_keys_and_layout_detail;
        QFETCH(int, index);
        // The index is the row's own place in the table, so no offset is added here.
        const auto& [name, open] = d::menus().at(index);
        d::verifyOpensWhereTheKeysAre(*m_desk, name, open);
    }
};

// The second half of the table above.
class MoreMenusKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_menus_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_menus_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyMenuPassesTheChecks_data() {
        namespace d = test_menus_keys_and_layout_detail;
        // The end is read from the table, so a row added at the end of menus() is picked up
        // without a change here.
        d::addRows(d::kSecondHalf, d::menus().size());
    }
    void everyMenuPassesTheChecks() {
        namespace d = test_menus_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // kSecondHalf is the same start that the data function uses, which turns index 0 into row
        // 7.
        d::verifyRow(*m_desk, d::kSecondHalf, index, look, scale);
    }
};

VK_TEST_CLASS(MenusKeysAndLayoutTest)
VK_TEST_CLASS_IN_PARTS(MoreMenusKeysAndLayoutTest, 2)
#include "test_menus_keys_and_layout.moc"
