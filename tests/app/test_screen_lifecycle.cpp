#include "app/app_context.h"
#include "app/app_pages.h"
#include "app/signed_in_app.h"
#include "core/config/local_app_config_store.h"
#include "core/feature_switch.h"
#include "core/http/base_url.h"
#include "core/io/pending_io.h"
#include "core/navigation/navigator.h"
#include "core/routing/route_table.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/offline/controller/offline_orders_sync_controller.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/orders/state/orders_state.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/company_preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace vk;

namespace test_screen_lifecycle_detail {

// What a row opens, and how it goes away again.
enum class Kind {
    route,         // a route's page, built from the page table and dropped as the router drops it
    deskView,      // a view (or operation tab) of the trading desk, left for another view
    settingsPage,  // a settings page over the window, closed
    orderRow,      // a row action of the order list, the list then left for another view
    pixKey,        // "Nova chave PIX" of the payee card, cancelled while the key is being saved
    attachments,   // "Comprovantes" of an order, closed while its list is read
    ponto,         // an action of "Controle de Ponto", the RH view then left for another view
    orderMenu,     // the row's "⋮" of the order list, the list left while the paid status is asked
    orderKind,     // "Compra"/"Venda" of the order list, the list left while it loads again
    pageCut,       // a dialog or menu open over a desk view when a 401 sends the router to the login
    dialogHelper,  // a dialog helper over a screen, the screen destroyed while the server has its request
    purchaseGate,  // the purchase's payee check over the purchase tab, the tab destroyed while it reads
    windowDialog,  // a dialog a screen placed on the window, open when the screen is destroyed
    payeeNew,      // "Novo" of the payee register, the screen destroyed while the server has the create
    offlineSend,   // "Enviar todos" of the offline orders, the screen destroyed while the server has one
    offlinePayee,  // an offline payee's push or link, the sending screen destroyed while the server has it
    payeeRefresh,  // "Sincronizar cadastros online" of the offline payees, the screen destroyed mid-read
};

using test::kLogin;
using test::kOneOrder;
using test::locationOf;
using Session = test::SignedInApp;

// The same order with its payment not yet known: the row's menu asks the server first.
const QByteArray kOneOrderUnknownPayment =
    R"({"data":[{"orderNumber":"55","clientName":"Cliente Ávila","total":120.5,"type":"compra",)"
    R"("timestamp":"2026-01-15 09:30:00","usuario":"joao"}],"total":1})";
// The users the administration's users tab lists.
const QByteArray kUsers = R"({"users":[{"id":1,"usuario":"chefe","privilegio":"master"},)"
                          R"({"id":2,"usuario":"ana","privilegio":"gerente"}]})";

// The payee register with its form answered as the operator fills it (a name and an address)
// and the name confirmed; the save is the screen's own.
class FilledFormRegister : public PaymentUserManagementScreen {
  public:
    using PaymentUserManagementScreen::PaymentUserManagementScreen;
    QCoro::Task<std::optional<JsonObject>> showUserForm() override {
        JsonObject endereco;
        endereco.set("cep", QStringLiteral("80010-000"));
        endereco.set("cidade", QStringLiteral("Curitiba"));
        JsonObject form;
        form.set("nome_completo", QStringLiteral("Maria Souza"));
        form.set("endereco", endereco);
        co_return form;
    }
    QCoro::Task<bool> confirmHolderName(QString) override { co_return true; }
};

bool isConnectionProbe(const QString& path) {
    return path == QLatin1String("/generate_204") || path == QLatin1String("/site") ||
           path == QLatin1String("/api/ping");
}

// The desk view each desk row leaves for: the settings hub, which reads nothing when shown (from
// the hub itself, the order list, which reads its list only; the operations would reload the
// trading controller's catalogue).
SalesView elsewhereThan(SalesView view) {
    return view == SalesView::settings ? SalesView::orders : SalesView::settings;
}

}  // namespace test_screen_lifecycle_detail

// Closing a screen while its requests are still out: the answers that arrive afterwards run no
// code on the closed screen (no sanitizer report, no crash) and start nothing new.
class ScreenLifecycleTest : public QObject {
    Q_OBJECT

    using Kind = test_screen_lifecycle_detail::Kind;
    using Session = test_screen_lifecycle_detail::Session;

    // The screens that open without asking the server anything: forms until they are sent, the
    // desk's purchase and sale tabs and the settings hub (over the catalogue the trading
    // controller holds already), and the settings kept on this machine or in the company data
    // read at sign-in.
    static bool opensWithoutRequest(const QString& title) {
        static const QStringList titles = {
            QStringLiteral("rota esqueci-senha"),
            QStringLiteral("rota redefinir-senha"),
            QStringLiteral("rota offline"),
            QStringLiteral("rota point-setup"),
            QStringLiteral("rota sales"),
            QStringLiteral("rota sales_settings"),
            QStringLiteral("rota fiscalNfeHub"),
            QStringLiteral("tela operations"),
            QStringLiteral("tela settings"),
            QStringLiteral("seção sale"),
            QStringLiteral("configuração companyProfile"),
            QStringLiteral("configuração couponPrinter"),
            QStringLiteral("configuração salesSpecialFunctions"),
            QStringLiteral("configuração balanca"),
            QStringLiteral("configuração caixa"),
            QStringLiteral("configuração fiscalNfe"),
            QStringLiteral("configuração offlineMode"),
            QStringLiteral("configuração themeCustomization"),
        };
        return titles.contains(title);
    }

    // Reads of several steps a screen starts that are no coroutine of the screen: they run to
    // their end, asking the server on after the screen is gone (their answers reach nothing of
    // it). The paths each may still ask, by row.
    static QStringList readsRunningOn(const QString& title) {
        // The finance snapshot values the stock and, without a snapshot, totals the latest orders.
        if (title == QStringLiteral("rota sales_finance") || title == QStringLiteral("tela finance"))
            return {QStringLiteral("/api/materials"), QStringLiteral("/api/orders")};
        // The order's details read every spelling of its number, then its items and payment.
        if (title == QStringLiteral("rota sales_order_details"))
            return {QStringLiteral("/api/orders/55"), QStringLiteral("/api/orders/55/details"),
                    QStringLiteral("/api/orders/55/payment")};
        // The order list's controller lives for the whole run: the order it reads for the
        // receipt, and the lock check before a change, go on to their last step.
        if (title == QStringLiteral("pedido: Imprimir"))
            return {QStringLiteral("/api/orders/55"), QStringLiteral("/api/orders/55/details")};
        // The row menu's paid check is the same read of the program's order controller.
        if (title == QStringLiteral("pedido: Excluir pedido") ||
            title == QStringLiteral("pedido: Editar pedido") ||
            title == QStringLiteral("pedido: menu da linha"))
            return {QStringLiteral("/api/orders/55/payment")};
        // A new payee the server made gets its address on the write follow-ups.
        if (title.startsWith(QStringLiteral("beneficiário: ")))
            return {QStringLiteral("/api/usuarios-pagamento/9/endereco")};
        // The time clocks' page reads the list, then the active clock from it.
        if (title == QStringLiteral("configuração pontoDispositivos"))
            return {QStringLiteral("/api/ponto/dispositivos")};
        return {};
    }

    static void addRow(const QString& title, Kind kind, const QString& name, const QString& action = {}) {
        const QString what = action.isEmpty() && opensWithoutRequest(title) ? QStringLiteral("nada") : action;
        QTest::newRow(qPrintable(title)) << static_cast<int>(kind) << name << what;
    }

    // Waits for the screen's first request, and lets the ones it sends beside it go out too.
    static void waitForItsLoads(Session& s, bool silent) {
        s.settle();
        if (silent) {
            QCOMPARE(s.heldCount(), 0);
            return;
        }
        QVERIFY(s.waitFor([&s] { return s.heldCount() > 0; }));
        s.settle();
    }

    // A route's page: built from the table, its loads started by showing it, then dropped as the
    // router drops a page it leaves (hidden, deleted later).
    static void closeRoutePage(Session& s, const QString& name, bool silent) {
        const RouteMatch match = Router::matchLocation(test_screen_lifecycle_detail::locationOf(name));
        QCOMPARE(match.name, name);
        QPointer<QWidget> page = s.app->routePages().create(match);
        QVERIFY(page);
        QStackedWidget* host = s.router->host();
        host->addWidget(page);
        host->setCurrentWidget(page);
        waitForItsLoads(s, silent);
        if (QTest::currentTestFailed()) return;
        host->removeWidget(page);
        page->hide();
        page->deleteLater();
        QVERIFY(s.waitGone(page));
    }

    // A desk view opened on its own location, its request waited for, then left.
    static void closeDeskView(Session& s, const QString& name, bool silent) {
        const QStringList parts = name.split(QLatin1Char('/'));
        const SalesView view = salesViewFromName(parts.first()).value_or(SalesView::operations);
        const QString location =
            parts.size() > 1
                ? SalesShellController::locationFor(
                      view, parts.at(1) == QLatin1String("sale") ? SalesSubmenu::sale : SalesSubmenu::partner)
                : salesViewPath(view);
        QVERIFY(s.openDesk(location));
        waitForItsLoads(s, silent);
        if (QTest::currentTestFailed()) return;
        s.switchDeskView(test_screen_lifecycle_detail::elsewhereThan(view));
    }

    // A settings page opened over the window as the hub's cards open it, then closed.
    static void closeSettingsPage(Session& s, const QString& name, bool silent) {
        std::optional<SettingsPage> page;
        for (int i = 0; i <= static_cast<int>(SettingsPage::themeCustomization); ++i)
            if (settingsPageName(static_cast<SettingsPage>(i)) == name) page = static_cast<SettingsPage>(i);
        QVERIFY(page);
        QPointer<QDialog> host = s.app->settingsPages().push(s.window.get(), *page);
        QVERIFY(host);
        waitForItsLoads(s, silent);
        if (QTest::currentTestFailed()) return;
        host->reject();
        QVERIFY(s.waitGone(host));
    }

    // The order list with its one order on screen (the list itself answered at once).
    static OrdersScreen* openOrderList(Session& s,
                                       const QByteArray& list = test_screen_lifecycle_detail::kOneOrder) {
        s.fx.server.onJson("GET", "/api/orders", 200, list);
        SalesShellScreen* desk = s.openDesk(salesViewPath(SalesView::orders));
        if (!desk) return nullptr;
        OrdersScreen* orders = nullptr;
        s.waitFor([&] {
            orders = desk->findChild<OrdersScreen*>();
            return orders && orders->visibleOrders().size() == 1;
        });
        return orders;
    }

    // A row action of the order list, its request waited for, then the list left.
    static void closeOrderRow(Session& s, const QString& action) {
        OrdersScreen* orders = openOrderList(s);
        QVERIFY(orders);
        QCOMPARE(orders->visibleOrders().size(), 1);
        s.settle();
        const int before = s.heldCount();
        // As the row menu's entry does.
        spawn(orders, orders->handleRowMenuChoice(orders->visibleOrders().first(), action, false));
        QVERIFY(s.waitFor([&s, before] { return s.heldCount() > before; }));
        s.settle();
        s.switchDeskView(SalesView::settings);
    }

    // "Comprovantes" of the listed order, closed while its list is being read.
    static void closeAttachments(Session& s) {
        OrdersScreen* orders = openOrderList(s);
        QVERIFY(orders);
        s.settle();
        const qsizetype before = s.requestsTo("GET", QStringLiteral("/api/orders/55/attachments"));
        spawn(orders, orders->handleRowMenuChoice(orders->visibleOrders().first(),
                                                  QStringLiteral("attachments"), false));
        QPointer<OrderAttachmentsSheet> sheet;
        QVERIFY(s.waitFor([&] {
            sheet = orders->findChild<OrderAttachmentsSheet*>();
            return sheet && s.requestsTo("GET", QStringLiteral("/api/orders/55/attachments")) > before;
        }));
        QVERIFY(sheet->isLoading());
        test::pressKey(sheet, Qt::Key_Escape);
        QVERIFY(s.waitGone(sheet));
    }

    // "Nova chave PIX" filled and saved; "Cancelar" while the server has the key.
    static void cancelNewPixKey(Session& s, int status) {
        s.fx.server.on("POST", "/api/usuarios-pagamento/9/pix", [status](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(
                status, status == 201 ? R"({"pix_id":77,"data":{"id":9}})"
                                      : R"({"message":"Chave PIX já cadastrada para outro usuário"})");
            response.held = true;
            return response;
        });
        auto* host = new QWidget(s.window.get(), Qt::Window);
        host->resize(560, 640);
        auto* column = new QVBoxLayout(host);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        PurchasePaymentContext context;
        context.screen = host;
        context.controller = &s.app->salesController();
        PixInfo payee;
        payee.id = 9;
        payee.name = QStringLiteral("MARIA SOUZA");
        payee.type = QStringLiteral("Celular");
        payee.key = QStringLiteral("(41) 9 9999-8888");
        payee.phone = QStringLiteral("41999998888");
        payee.cpfCnpj = QStringLiteral("12345678909");
        auto* card = new SelectedPayeeCard(context, payee, false, 150.5, {}, {}, host);
        column->addWidget(card);
        card->show();
        test::click(card->toolButton(QStringLiteral("addKey")));
        const auto dialogTitled = [](const QString& title) -> VarkenDialog* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<VarkenDialog*>(w);
                    d && d->isVisible() && d->options().title == title)
                    return d;
            return nullptr;
        };
        VarkenDialog* warn = nullptr;
        QVERIFY(s.waitFor([&] { return (warn = dialogTitled(QStringLiteral("Adicionar nova chave PIX"))); }));
        test::click(warn->actionButton(QStringLiteral("Continuar")));
        QPointer<VarkenDialog> form;
        QVERIFY(s.waitFor([&] { return (form = dialogTitled(QStringLiteral("Nova chave PIX"))); }));
        QPointer<NewPixKeyDialogContent> content = form->findChild<NewPixKeyDialogContent*>();
        QVERIFY(content);
        // The key from the payee's document.
        content->typeBox()->setCurrentIndex(content->typeBox()->findText(QStringLiteral("CPF")));
        QCOMPARE(content->keyField()->text(), QStringLiteral("123.456.789-09"));
        test::click(form->actionButton(QStringLiteral("Salvar")));
        QVERIFY(s.waitFor(
            [&s] { return s.requestsTo("POST", QStringLiteral("/api/usuarios-pagamento/9/pix")) == 1; }));
        test::click(form->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(s.waitGone(form));
        QVERIFY(content.isNull());
    }

    // The row's "⋮": its menu waits for the order's paid status, and the list is left meanwhile.
    static void closeOrderMenu(Session& s) {
        OrdersScreen* orders = openOrderList(s, test_screen_lifecycle_detail::kOneOrderUnknownPayment);
        QVERIFY(orders);
        s.settle();
        orders->showRowMenu(0, s.window->mapToGlobal(QPoint(40, 40)));
        // The menu waits on the paid lookup the list's badge started (one per order): its cover
        // shows until the lookup ends, and the lookup's request is kept back at the server. Not a
        // request of its own: that came only once the batch read timed out on the clock, which a
        // loaded machine could overtake with the next request's own time-outs.
        QVERIFY(s.waitFor([&s] {
            return s.window->findChild<QWidget*>(QStringLiteral("ordersRowMenuBusy")) &&
                   s.requestsTo("POST", QStringLiteral("/api/orders/finance-batch")) > 0;
        }));
        s.settle();
        QVERIFY(s.window->findChild<QWidget*>(QStringLiteral("ordersRowMenuBusy")));
        s.switchDeskView(SalesView::settings);
    }

    // "Venda" of the list: it loads again, and the list is left meanwhile.
    static void closeOrderKind(Session& s) {
        OrdersScreen* orders = openOrderList(s);
        QVERIFY(orders);
        s.settle();
        // From now on the list's answer is kept back like every other.
        s.fx.server.on("GET", "/api/orders", [&s](const test::RecordedRequest&) {
            test::FakeResponse response =
                test::FakeResponse::json(200, test_screen_lifecycle_detail::kOneOrder);
            response.held = s.holding;
            return response;
        });
        const int before = s.heldCount();
        auto* sale = orders->findChild<QPushButton*>(QStringLiteral("kind_") +
                                                     toString(OrdersTransactionFilter::sale));
        QVERIFY(sale);
        test::click(sale);
        QVERIFY(s.waitFor([&s, before] { return s.heldCount() > before; }));
        s.settle();
        s.switchDeskView(SalesView::settings);
    }

    // A dialog or menu over the administration view when a background read answers 401: the
    // router goes to the login and the view goes, taking what it shows with it.
    static void cutPage(Session& s, const QString& what) {
        s.fx.server.onJson("GET", "/user_management/users", 200, test_screen_lifecycle_detail::kUsers);
        SalesShellScreen* desk = s.openDesk(salesViewPath(SalesView::administracao));
        QVERIFY(desk);
        const QPointer<QWidget> page = s.router->currentPage();
        QVERIFY(page);
        const auto toLogin = [&s] {
            s.router->go(test_screen_lifecycle_detail::locationOf(QStringLiteral("login")));
        };
        if (what == QLatin1String("criterios")) {
            ClientConfidenceScoreResult result;
            result.criteria = {ClientScoreCriterion{}};
            // While the dialog shows: a loop of its own would still run when the page goes.
            QTimer::singleShot(0, s.router.get(), toLogin);
            ClientConfidenceScoreTab::showScoreCriteriaDialog(s.desk()->currentContent(), result);
        } else {
            auto* admin = desk->findChild<AdministracaoScreen*>();
            QVERIFY(admin);
            admin->tabBar()->setCurrentIndex(1);
            UserManagementSettingsScreen* users = nullptr;
            QVERIFY(s.waitFor([&] {
                users = desk->findChild<UserManagementSettingsScreen*>();
                return users && users->list()->model()->rowCount() == 2;
            }));
            QTableView* list = users->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(1, 1)).center());
            QVERIFY(users->actionsButton()->isEnabled());
            QTimer::singleShot(0, s.router.get(), toLogin);
            test::click(users->actionsButton());
        }
        QVERIFY(s.waitGone(page));
    }

    // A dialog helper started over a screen of the window; the screen is destroyed, as the router
    // destroys a page it leaves, while the server holds the helper's request. The helper answers
    // nothing (its owner is gone) and its next step is never sent: the payee's document check after
    // the CNPJ lookup. A new payee the server made finishes on the write follow-ups: the address
    // typed with it is saved once, and the bell says the payee exists and what it lacks.
    static void closeDialogHelper(Session& s, const QString& what) {
        const bool withAddress = what.startsWith(QLatin1String("endereco"));
        const QString addressPath = QStringLiteral("/api/usuarios-pagamento/9/endereco");
        if (what == QLatin1String("endereco-recusado"))
            s.fx.server.on("PUT", addressPath, [&s](const test::RecordedRequest&) {
                test::FakeResponse response = test::FakeResponse::json(500, R"({"message":"falhou"})");
                response.held = s.holding;
                return response;
            });
        auto* screen = new QWidget(s.window.get());
        QPointer<QWidget> guard(screen);
        screen->resize(600, 400);
        screen->show();
        const QString cnpj = QStringLiteral("11222333000181");
        const QString answeredPath = what == QLatin1String("documento")
                                         ? QStringLiteral("/api/cnpj/v1/") + cnpj
                                         : QStringLiteral("/api/usuarios-pagamento");
        const QByteArray answer = what == QLatin1String("documento")
                                      ? QByteArray(R"({"razao_social":"RECICLA SUL LTDA"})")
                                      : QByteArray(R"({"data":{"id":9,"nome_completo":"MARIA SOUZA"}})");
        s.fx.server.on(what == QLatin1String("documento") ? QStringLiteral("GET") : QStringLiteral("POST"),
                       answeredPath, [answer](const test::RecordedRequest&) {
                           test::FakeResponse response = test::FakeResponse::json(200, answer);
                           response.held = true;
                           return response;
                       });
        SalesLocalDataSource& ds = s.app->salesLocalDataSource();
        const int before = s.heldCount();
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>> running;
        NewPayeeFollowUp then;
        then.address.set("cep", QStringLiteral("80010-000"));
        then.address.set("cidade", QStringLiteral("Curitiba"));
        then.keyNext = true;
        if (what == QLatin1String("documento"))
            running = test::startTask(prepararDocumentoBeneficiarioAntesSalvar(
                screen, cnpj, ds, 0, QStringLiteral("Recicla Sul"), QString()));
        else if (withAddress)
            running = test::startTask(criarUsuarioPagamentoComDesafio(
                screen, std::nullopt, ds, QStringLiteral("Maria Souza"), std::nullopt, then));
        else
            running = test::startTask(salvarUsuarioPagamentoComDesafio(
                screen, std::nullopt, ds, false, QStringLiteral("Maria Souza"), std::nullopt));
        QVERIFY(s.waitFor([&s, before] { return s.heldCount() > before; }));
        s.settle();
        screen->hide();
        screen->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.releaseEverything());
        QVERIFY(running->ownerGone);
        QVERIFY(!running->done);
        QCOMPARE(s.requestsTo("GET", QStringLiteral("/api/usuarios-pagamento/verificar-documento")), 0);
        QCOMPARE(s.requestsTo("POST", QStringLiteral("/api/usuarios-pagamento")),
                 what == QLatin1String("documento") ? 0 : 1);
        QCOMPARE(s.requestsTo("PUT", addressPath), withAddress ? 1 : 0);
        if (withAddress) {
            const QJsonObject sent = test::bodyOf(s.fx.server.requestsTo("PUT", addressPath).first());
            QCOMPARE(sent.value(QStringLiteral("cep")).toString(), QStringLiteral("80010-000"));
            QCOMPARE(sent.value(QStringLiteral("cidade")).toString(), QStringLiteral("Curitiba"));
        }
        const QList<InAppNotificationItem>& notices = s.app->inAppNotifications().items();
        if (what == QLatin1String("documento")) {
            QVERIFY(notices.isEmpty());
            return;
        }
        QString told = QStringLiteral("Beneficiário MARIA SOUZA cadastrado.");
        if (what == QLatin1String("endereco-recusado")) told += QStringLiteral(" O endereço não foi salvo.");
        if (withAddress) told += QStringLiteral(" A chave PIX não foi adicionada: a tela foi fechada antes.");
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Cadastro de beneficiário"));
        QCOMPARE(notices.first().body, told);
    }

    // "Novo" of the payee register (embedded, as the clients screen shows it), its form filled
    // with an address; the screen is destroyed with the page it sits on while the server holds
    // the create. The payee the server made gets the address typed, once, on the program's
    // follow-ups, and the bell says the payee exists.
    static void closePayeeRegister(Session& s) {
        s.fx.server.on("POST", QStringLiteral("/api/usuarios-pagamento"), [](const test::RecordedRequest&) {
            test::FakeResponse response =
                test::FakeResponse::json(200, R"({"data":{"id":9,"nome_completo":"MARIA SOUZA"}})");
            response.held = true;
            return response;
        });
        auto* page = new QWidget(s.window.get());
        QPointer<QWidget> guard(page);
        page->resize(1000, 640);
        auto* column = new QVBoxLayout(page);
        PaymentUserManagementScreen::Options options;
        options.embedded = true;
        auto* screen = new test_screen_lifecycle_detail::FilledFormRegister(s.app->salesLocalDataSource(),
                                                                            options, page);
        column->addWidget(screen);
        page->show();
        s.settle();
        test::click(screen->newButton());
        const QString createPath = QStringLiteral("/api/usuarios-pagamento");
        QVERIFY(s.waitFor([&s, &createPath] { return s.requestsTo("POST", createPath) == 1; }));
        s.settle();
        page->hide();
        page->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.releaseEverything());
        const QString addressPath = QStringLiteral("/api/usuarios-pagamento/9/endereco");
        QCOMPARE(s.requestsTo("POST", createPath), 1);
        QCOMPARE(s.requestsTo("PUT", addressPath), 1);
        const QJsonObject sent = test::bodyOf(s.fx.server.requestsTo("PUT", addressPath).first());
        QCOMPARE(sent.value(QStringLiteral("cep")).toString(), QStringLiteral("80010-000"));
        QCOMPARE(sent.value(QStringLiteral("cidade")).toString(), QStringLiteral("Curitiba"));
        const QList<InAppNotificationItem>& notices = s.app->inAppNotifications().items();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Cadastro de beneficiário"));
        QCOMPARE(notices.first().body, QStringLiteral("Beneficiário MARIA SOUZA cadastrado."));
    }

    // "Enviar todos" of the offline orders' sending, its one queued purchase out at the server
    // when the screen it sits on is destroyed (the sending page goes with it). The send still
    // writes its bookkeeping: the order is marked sent once, with the server's number, so it is
    // never offered again, or failed with the server's reason and offered again; the bell says
    // which.
    static void closeOfflineSend(Session& s, const QString& what) {
        const bool refused = what == QLatin1String("recusado");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        OfflineDatabase store(folder.filePath(QStringLiteral("offline.db")));
        JsonObject item;
        item.set("material", QStringLiteral("Cobre"));
        item.set("material_id", 1);
        item.set("quantity", 10.0);
        item.set("unitPrice", 3.0);
        JsonObject payload;
        payload.set("type", QStringLiteral("purchase"));
        payload.set("supplier", QStringLiteral("Silva"));
        payload.set("supplierId", 7);
        payload.set("total", 30.0);
        payload.set("items", QList<JsonObject>{item});
        const OfflineOrderInsertResult queued =
            test::await(store.insertOrder(payload, 7, QStringLiteral("Silva"), 30.0));
        const QString uuid = queued.uuid;
        s.fx.server.on("POST", QStringLiteral("/api/orders"), [refused](const test::RecordedRequest&) {
            test::FakeResponse response =
                refused ? test::FakeResponse::json(422, R"({"message":"Fornecedor bloqueado para compras."})")
                        : test::FakeResponse::json(201, R"({"orderNumber":777})");
            response.held = true;
            return response;
        });
        auto* page = new QWidget(s.window.get());
        QPointer<QWidget> guard(page);
        page->resize(900, 640);
        page->show();
        OfflineOrdersSyncScreen::Services services;
        services.dataSource = &s.app->salesLocalDataSource();
        services.store = &store;
        QPointer<OfflineOrdersSyncScreen> sending = new OfflineOrdersSyncScreen(services, page);
        sending->open();
        QVERIFY(s.waitFor([&] { return sending->sendAllButton()->isEnabled(); }));
        test::click(sending->sendAllButton());
        QVERIFY(s.waitFor([&s] { return s.requestsTo("POST", QStringLiteral("/api/orders")) == 1; }));
        s.settle();
        page->hide();
        page->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.waitGone(sending));
        QVERIFY(s.releaseEverything());
        const OfflineOrderSyncStatus ended =
            refused ? OfflineOrderSyncStatus::failed : OfflineOrderSyncStatus::synced;
        QVERIFY(s.waitFor([&] {
            const std::optional<OfflineOrderRow> row = test::await(store.getOrder(uuid));
            return row && row->status == ended;
        }));
        const std::optional<OfflineOrderRow> sent = test::await(store.getOrder(uuid));
        QCOMPARE(s.requestsTo("POST", QStringLiteral("/api/orders")), 1);
        // Offered again only when the server did not take it.
        OfflineOrdersSyncService again(&s.app->salesLocalDataSource(), &store);
        QCOMPARE(test::await(again.listAwaitingSync()).size(), refused ? 1 : 0);
        QString told = QStringLiteral("Pedido offline ") + queued.label;
        if (refused) {
            QVERIFY(sent->lastError.value_or(QString()).contains(QStringLiteral("Fornecedor bloqueado")));
            told += QStringLiteral(" não foi enviado e continua aguardando envio: ") +
                    OfflineSyncErrorInfo::humanizeStored(sent->lastError);
        } else {
            QCOMPARE(sent->serverOrderNumber, std::optional<qint64>(777));
            told += QStringLiteral(" enviado como pedido 777.");
        }
        const QList<InAppNotificationItem>& notices = s.app->inAppNotifications().items();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Envio de pedidos offline"));
        QCOMPARE(notices.first().body, told);
    }

    // A queued payee's push to the server, or its link to an online payee, from each screen that
    // sends one: the screen is destroyed with the page it sits on while the server holds the
    // answer. The push still writes its bookkeeping: the payee the server made (or the one it
    // was linked to) replaces the local one once, so it is never sent again, or a refused one
    // stays waiting; the bell says which, as no screen shows it.
    //   enviar / recusado / vincular: "Revisar e enviar" and "Vincular existente" of the payees'
    //   sending; corrigir / vincular-pedido: "Corrigir PIX/conta do pedido" and "Usar cadastro
    //   online existente" of the orders' sending, after the order's own push of the payee failed.
    static void closeOfflinePayee(Session& s, const QString& what) {
        const bool refused = what == QLatin1String("recusado");
        const bool fromOrder = what == QLatin1String("corrigir") || what == QLatin1String("vincular-pedido");
        const bool linking = what == QLatin1String("vincular") || what == QLatin1String("vincular-pedido");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        OfflineDatabase store(folder.filePath(QStringLiteral("offline.db")));
        OfflineDatabase::setInstance(&store);
        const auto restore = qScopeGuard([] { OfflineDatabase::setInstance(nullptr); });
        OfflinePagamentoService payees(nullptr, &store);
        OfflinePagamentoInput input;
        input.nomeCompleto = QStringLiteral("Maria Souza");
        input.cpfCnpj = QStringLiteral("52998224725");
        input.paymentKind = OfflinePaymentKind::pix;
        input.chavePix = QStringLiteral("maria@exemplo.com");
        input.tipoChavePix = QStringLiteral("E-mail");
        const OfflinePagamentoRecord local = test::await(payees.createLocal(input));
        const QString createPath = QStringLiteral("/api/usuarios-pagamento");
        // From the orders' sending, the order's own push of the payee is refused first; the push
        // the screen sends after it is the one held.
        const auto creates = std::make_shared<int>(0);
        s.fx.server.on("POST", createPath, [creates, refused, fromOrder](const test::RecordedRequest&) {
            ++*creates;
            if (fromOrder && *creates == 1)
                return test::FakeResponse::json(400, R"({"message":"Dados inválidos."})");
            test::FakeResponse response =
                refused ? test::FakeResponse::json(422, R"({"message":"Documento recusado pelo banco."})")
                        : test::FakeResponse::json(201, R"({"data":{"id":501}})");
            response.held = true;
            return response;
        });
        s.fx.server.onJson("POST", QStringLiteral("/api/usuarios-pagamento/501/pix"), 201,
                           R"({"data":{"id":501}})");
        // The search of a link by the payee's document, held.
        s.fx.server.on("GET", createPath, [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(
                200, R"({"data":[{"id":70,"nome_completo":"MARIA SOUZA","cpf_cnpj":"52998224725"}]})");
            response.held = true;
            return response;
        });
        auto* page = new QWidget(s.window.get());
        QPointer<QWidget> guard(page);
        page->resize(900, 640);
        page->show();
        SalesLocalDataSource* ds = &s.app->salesLocalDataSource();
        std::unique_ptr<test::RunningTask<bool>> sending;
        QPointer<QDialog> shown;
        const auto topLevel = [](const QString& name) -> QDialog* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                    return d;
            return nullptr;
        };
        const auto saveForm = [&] {
            QDialog* form = nullptr;
            if (!s.waitFor([&] { return (form = topLevel(QStringLiteral("offlinePaymentFormDialog"))); }))
                return false;
            test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
            return true;
        };
        const qsizetype searchesBefore = s.requestsTo("GET", createPath);
        if (!fromOrder) {
            sending = test::startTask([](QWidget* on, SalesLocalDataSource* source) -> QCoro::Task<bool> {
                co_await openOfflinePagamentosSync(on, source);
                co_return true;
            }(page, ds));
            const QString button =
                linking ? QStringLiteral("Vincular existente") : QStringLiteral("Revisar e enviar");
            QPushButton* start = nullptr;
            QVERIFY(s.waitFor([&] {
                shown = topLevel(QStringLiteral("offlinePagamentosSyncScreen"));
                start = shown ? test::findByText<QPushButton>(shown, button) : nullptr;
                return start && start->isEnabled();
            }));
            test::click(start);
            if (!linking) QVERIFY(saveForm());
        } else {
            JsonObject item;
            item.set("material", QStringLiteral("Cobre"));
            item.set("material_id", 1);
            item.set("quantity", 10.0);
            item.set("unitPrice", 3.0);
            JsonObject payload;
            payload.set("type", QStringLiteral("purchase"));
            payload.set("supplier", QStringLiteral("Silva"));
            payload.set("supplierId", 7);
            payload.set("total", 30.0);
            payload.set("pagamento_id", local.id);
            payload.set("items", QList<JsonObject>{item});
            (void)test::await(store.insertOrder(payload, 7, QStringLiteral("Silva"), 30.0));
            OfflineOrdersSyncScreen::Services services;
            services.dataSource = ds;
            services.store = &store;
            const OfflineSyncResolution choice = linking
                                                     ? OfflineSyncResolution::useExistingOnlineRegistration
                                                     : OfflineSyncResolution::editPaymentRecord;
            // The operator's choice in the error dialog of the order's failed send.
            services.adjustUi = [choice](OfflineOrdersSyncController::Ui& ui) {
                ui.errorDialog = [choice](OfflineSyncErrorInfo,
                                          QString) -> QCoro::Task<std::optional<OfflineSyncResolution>> {
                    co_return choice;
                };
            };
            QPointer<OfflineOrdersSyncScreen> orders = new OfflineOrdersSyncScreen(services, page);
            orders->open();
            shown = orders.data();
            QVERIFY(s.waitFor([&] { return orders->sendAllButton()->isEnabled(); }));
            test::click(orders->sendAllButton());
            if (!linking) QVERIFY(saveForm());
        }
        if (linking)
            QVERIFY(s.waitFor([&] { return s.requestsTo("GET", createPath) > searchesBefore; }));
        else
            QVERIFY(s.waitFor([&] { return *creates == (fromOrder ? 2 : 1); }));
        s.settle();
        page->hide();
        page->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.waitGone(shown));
        QVERIFY(s.releaseEverything());
        if (sending) QVERIFY(s.waitFor([&] { return sending->ownerGone || sending->done; }));
        const qint64 serverId = linking ? 70 : 501;
        if (refused) {
            QVERIFY(s.waitFor([&] { return s.app->inAppNotifications().items().size() == 1; }));
            const std::optional<OfflinePagamentoRecord> kept = test::await(store.getPagamento(local.id));
            QVERIFY(kept && kept->pendingSync);
        } else {
            QVERIFY(s.waitFor([&] {
                const std::optional<OfflinePagamentoRecord> sent = test::await(store.getPagamento(serverId));
                return sent && !sent->pendingSync;
            }));
            QVERIFY(!test::await(store.getPagamento(local.id)));
            QVERIFY(test::await(payees.listPendingForSync()).isEmpty());
        }
        QCOMPARE(*creates, linking ? (fromOrder ? 1 : 0) : (fromOrder ? 2 : 1));
        QCOMPARE(s.requestsTo("POST", QStringLiteral("/api/usuarios-pagamento/501/pix")),
                 refused || linking ? 0 : 1);
        const QList<InAppNotificationItem>& notices = s.app->inAppNotifications().items();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Envio de cadastros PIX/conta"));
        const QString payee = QStringLiteral("Cadastro PIX/conta de MARIA SOUZA");
        if (refused)
            QCOMPARE(
                notices.first().body,
                payee + QStringLiteral(
                            " não foi enviado e continua aguardando envio: Documento recusado pelo banco."));
        else if (linking)
            QCOMPARE(notices.first().body, payee + QStringLiteral(" vinculado ao cadastro online #70."));
        else
            QCOMPARE(notices.first().body, payee + QStringLiteral(" enviado como cadastro online #501."));
    }

    // "Sincronizar cadastros online" of the offline payee register, the screen destroyed with
    // the page it sits on while the server holds the saved payment data: the refresh resumes
    // into nothing of the screen, the payees kept on this machine stay, and a read tells no one.
    static void closeOfflinePayeeRegister(Session& s) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        OfflineDatabase store(folder.filePath(QStringLiteral("offline.db")));
        OfflineDatabase::setInstance(&store);
        const auto restore = qScopeGuard([] { OfflineDatabase::setInstance(nullptr); });
        OfflinePagamentoService payees(nullptr, &store);
        OfflinePagamentoInput input;
        input.nomeCompleto = QStringLiteral("Maria Souza");
        input.paymentKind = OfflinePaymentKind::pix;
        input.chavePix = QStringLiteral("maria@exemplo.com");
        input.tipoChavePix = QStringLiteral("E-mail");
        const OfflinePagamentoRecord local = test::await(payees.createLocal(input));
        const QString savedPath = QStringLiteral("/api/pagamentos-dados/search");
        s.fx.server.on("GET", savedPath, [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(
                200,
                R"({"data":[{"id":7,"nome_pix":"ANA LIMA","tipo_pagamento":"pix","chave_pix":"a@x.com"}]})");
            response.held = true;
            return response;
        });
        auto* page = new QWidget(s.window.get());
        QPointer<QWidget> guard(page);
        page->resize(900, 640);
        page->show();
        const std::unique_ptr<test::RunningTask<bool>> opened =
            test::startTask([](QWidget* on) -> QCoro::Task<bool> {
                co_await openOfflinePaymentCadastro(on, std::nullopt, {});
                co_return true;
            }(page));
        QPointer<QDialog> shown;
        QToolButton* sync = nullptr;
        QVERIFY(s.waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w);
                    d && d->isVisible() && d->objectName() == QLatin1String("offlinePaymentCadastroScreen"))
                    shown = d;
            sync = shown ? test::findByName<QToolButton>(shown, QStringLiteral("syncOnline")) : nullptr;
            return sync && sync->isEnabled();
        }));
        test::click(sync);
        QVERIFY(s.waitFor([&] { return s.requestsTo("GET", savedPath) == 1; }));
        s.settle();
        page->hide();
        page->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.waitGone(shown));
        QVERIFY(s.releaseEverything());
        QVERIFY(s.waitFor([&] { return opened->ownerGone || opened->done; }));
        const std::optional<OfflinePagamentoRecord> kept = test::await(store.getPagamento(local.id));
        QVERIFY(kept && kept->pendingSync);
        QVERIFY(s.app->inAppNotifications().items().isEmpty());
    }

    // The payee check before a purchase is stored, over the desk's purchase tab as the tab's flow
    // hands it: the tab is destroyed with its view while the server holds the company's payee
    // rule. The check ends there (its owner is gone): the payee's register is never read, and
    // nothing is shown on the window for the gone tab.
    static void closePurchaseGate(Session& s) {
        SalesShellScreen* desk = s.openDesk(salesViewPath(SalesView::operations));
        QVERIFY(desk);
        QPointer<PurchaseSection> tab;
        QVERIFY(s.waitFor([&] { return (tab = desk->findChild<PurchaseSection*>()) && tab->isVisible(); }));
        s.settle();
        PurchasePaymentContext context;
        context.screen = tab.data();
        context.controller = &tab->sales();
        context.registerUi = tab->payeeRegister();
        // A rule the company has: once read, the payee's register would be read next.
        s.fx.server.on("GET", "/api/pix-cadastro-policy", [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(200, R"({"policy":{}})");
            response.held = true;
            return response;
        });
        const int before = s.heldCount();
        auto running = test::startTask(
            ensurePurchasePixCadastrosOk(context, 9, QStringLiteral("MARIA SOUZA"), std::nullopt, QString()));
        QVERIFY(s.waitFor([&s, before] { return s.heldCount() > before; }));
        QCOMPARE(s.requestsTo("GET", QStringLiteral("/api/pix-cadastro-policy")), 1);
        s.settle();
        s.switchDeskView(SalesView::settings);
        QVERIFY(tab.isNull());
        QVERIFY(s.releaseEverything());
        QCOMPARE(s.requestsTo("GET", QStringLiteral("/api/usuarios-pagamento/9")), 0);
        QVERIFY(running->ownerGone);
        QVERIFY(!running->done);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!(qobject_cast<VarkenDialog*>(w) && w->isVisible()), qPrintable(w->windowTitle()));
    }

    // A dialog a screen placed on the window (which stays), open when the screen is destroyed as
    // the router destroys a page it leaves: the dialog closes with the screen, its wait ends
    // cancelled, and nothing is done with an answer. The house question over the screen; the
    // offline payees' sending with its "Não importar" question open (the payee stays queued);
    // the offline orders' sending.
    static void closeWindowDialog(Session& s, const QString& what) {
        auto* screen = new QWidget(s.window.get());
        QPointer<QWidget> guard(screen);
        screen->resize(600, 400);
        screen->show();
        SalesLocalDataSource& ds = s.app->salesLocalDataSource();
        OfflinePagamentoService payees(&ds);
        QPointer<QDialog> shown;
        QPointer<VarkenDialog> question;
        std::unique_ptr<test::RunningTask<bool>> asked;
        std::unique_ptr<test::RunningTask<bool>> sending;
        const auto topLevel = [](const QString& name) -> QDialog* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                    return d;
            return nullptr;
        };
        if (what == QLatin1String("pergunta")) {
            asked = test::startTask(showConfirmActionDialog(screen, QStringLiteral("Excluir?"),
                                                            QStringLiteral("Excluir o registro?"),
                                                            QStringLiteral("Excluir")));
            QVERIFY(
                s.waitFor([&] { return (question = test::openVarkenDialog(QStringLiteral("Excluir?"))); }));
            shown = question.data();
        } else if (what == QLatin1String("cadastros")) {
            OfflinePagamentoInput payee;
            payee.nomeCompleto = QStringLiteral("Maria Souza");
            payee.cpfCnpj = QStringLiteral("52998224725");
            payee.paymentKind = OfflinePaymentKind::pix;
            payee.chavePix = QStringLiteral("maria@exemplo.com");
            payee.tipoChavePix = QStringLiteral("E-mail");
            (void)test::await(payees.createLocal(payee));
            QCOMPARE(test::await(payees.listPendingForSync()).size(), 1);
            sending = test::startTask([](QWidget* on, SalesLocalDataSource* source) -> QCoro::Task<bool> {
                co_await openOfflinePagamentosSync(on, source);
                co_return true;
            }(screen, &ds));
            QPushButton* skip = nullptr;
            QVERIFY(s.waitFor([&] {
                shown = topLevel(QStringLiteral("offlinePagamentosSyncScreen"));
                skip = shown ? test::findByText<QPushButton>(shown, QStringLiteral("Nao importar")) : nullptr;
                return skip && skip->isEnabled();
            }));
            test::click(skip);
            QVERIFY(s.waitFor([&] {
                return (question = test::openVarkenDialog(QStringLiteral("Não importar cadastro?")));
            }));
        } else {
            OfflineOrdersSyncScreen::Services services;
            services.dataSource = &ds;
            auto* orders = new OfflineOrdersSyncScreen(services, screen);
            orders->open();
            shown = orders;
            QVERIFY(
                s.waitFor([&] { return topLevel(QStringLiteral("offlineOrdersSyncScreen")) != nullptr; }));
        }
        QVERIFY(shown);
        s.settle();
        screen->hide();
        screen->deleteLater();
        QVERIFY(s.waitGone(guard));
        QVERIFY(s.waitGone(shown));
        QVERIFY(question.isNull());
        QVERIFY(s.window->isVisible());
        // Ended with its screen: cancelled, or answered "no" where the helper is a plain task.
        if (asked) {
            QVERIFY(s.waitFor([&] { return asked->ownerGone || asked->done; }));
            QVERIFY(asked->ownerGone || !*asked->result);
        }
        if (sending) QVERIFY(s.waitFor([&] { return sending->ownerGone; }));
        if (what == QLatin1String("cadastros")) QCOMPARE(test::await(payees.listPendingForSync()).size(), 1);
    }

    // "Controle de Ponto" in the RH view: the journey asked for its dialog, then the view left.
    static void closePontoTab(Session& s) {
        SalesShellScreen* desk = s.openDesk(salesViewPath(SalesView::employees));
        QVERIFY(desk);
        EmployeesScreen* rh = nullptr;
        QVERIFY(s.waitFor([&] { return (rh = desk->findChild<EmployeesScreen*>()); }));
        rh->tabs()->setCurrentIndex(2);
        ControlePontoTab* ponto = nullptr;
        QVERIFY(s.waitFor([&] { return (ponto = rh->controlePontoTab()); }));
        s.settle();
        const qsizetype before = s.requestsTo("GET", QStringLiteral("/api/ponto/jornada"));
        ponto->configurarJornada();
        QVERIFY(s.waitFor(
            [&s, before] { return s.requestsTo("GET", QStringLiteral("/api/ponto/jornada")) > before; }));
        s.settle();
        s.switchDeskView(SalesView::settings);
    }

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void answersAfterTheCloseTouchNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        // Every route of the program (a desk route of a view still in development opens the
        // operations instead, which the desk rows cover).
        for (const QString& name : test::everyRouteName())
            addRow(QStringLiteral("rota ") + name, Kind::route, name);
        // Every desk view, and the operation tabs besides the purchase one the operations open on.
        for (const SalesView view : allSalesViews()) {
            if (view == SalesView::pesagemVeicular &&
                FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular))
                continue;
            addRow(QStringLiteral("tela ") + salesViewName(view), Kind::deskView, salesViewName(view));
        }
        addRow(QStringLiteral("seção sale"), Kind::deskView,
               salesViewName(SalesView::operations) + QStringLiteral("/sale"));
        if (SalesShellController::partnerTabAvailable())
            addRow(QStringLiteral("seção partner"), Kind::deskView,
                   salesViewName(SalesView::operations) + QStringLiteral("/partner"));
        for (int i = 0; i <= static_cast<int>(SettingsPage::themeCustomization); ++i) {
            const QString name = settingsPageName(static_cast<SettingsPage>(i));
            addRow(QStringLiteral("configuração ") + name, Kind::settingsPage, name);
        }
        // The row actions that wait on the server before they show anything.
        addRow(QStringLiteral("pedido: Imprimir"), Kind::orderRow, {}, QStringLiteral("print"));
        addRow(QStringLiteral("pedido: Excluir pedido"), Kind::orderRow, {}, QStringLiteral("delete"));
        addRow(QStringLiteral("pedido: Editar pedido"), Kind::orderRow, {}, QStringLiteral("edit"));
        addRow(QStringLiteral("pedido: Comprovantes fechados"), Kind::attachments, {});
        addRow(QStringLiteral("nova chave PIX: recusada"), Kind::pixKey, {}, QStringLiteral("409"));
        addRow(QStringLiteral("nova chave PIX: gravada"), Kind::pixKey, {}, QStringLiteral("201"));
        addRow(QStringLiteral("controle de ponto: jornada"), Kind::ponto, {});
        addRow(QStringLiteral("pedido: menu da linha"), Kind::orderMenu, {});
        addRow(QStringLiteral("pedido: Venda"), Kind::orderKind, {});
        addRow(QStringLiteral("critérios da nota: página trocada"), Kind::pageCut, {},
               QStringLiteral("criterios"));
        addRow(QStringLiteral("usuários: menu Ações, página trocada"), Kind::pageCut, {},
               QStringLiteral("usuarios"));
        addRow(QStringLiteral("beneficiário: CNPJ consultado, tela destruída"), Kind::dialogHelper, {},
               QStringLiteral("documento"));
        addRow(QStringLiteral("beneficiário: novo cadastro gravado, tela destruída"), Kind::dialogHelper, {},
               QStringLiteral("novo"));
        addRow(QStringLiteral("beneficiário: cadastro rápido com endereço, tela destruída"),
               Kind::dialogHelper, {}, QStringLiteral("endereco"));
        addRow(QStringLiteral("beneficiário: endereço recusado, tela destruída"), Kind::dialogHelper, {},
               QStringLiteral("endereco-recusado"));
        addRow(QStringLiteral("beneficiário: Novo da tela de cadastros com endereço, tela destruída"),
               Kind::payeeNew, {});
        addRow(QStringLiteral("pedidos offline: Enviar todos, tela destruída com o pedido no servidor"),
               Kind::offlineSend, {}, QStringLiteral("aceito"));
        addRow(QStringLiteral("pedidos offline: pedido recusado, tela destruída"), Kind::offlineSend, {},
               QStringLiteral("recusado"));
        addRow(
            QStringLiteral("cadastros offline: Revisar e enviar, tela destruída com o cadastro no servidor"),
            Kind::offlinePayee, {}, QStringLiteral("enviar"));
        addRow(QStringLiteral("cadastros offline: cadastro recusado, tela destruída"), Kind::offlinePayee, {},
               QStringLiteral("recusado"));
        addRow(QStringLiteral("cadastros offline: Vincular existente, tela destruída na busca"),
               Kind::offlinePayee, {}, QStringLiteral("vincular"));
        addRow(QStringLiteral("pedidos offline: Corrigir PIX/conta do pedido, tela destruída no envio"),
               Kind::offlinePayee, {}, QStringLiteral("corrigir"));
        addRow(QStringLiteral("pedidos offline: usar cadastro online existente, tela destruída na busca"),
               Kind::offlinePayee, {}, QStringLiteral("vincular-pedido"));
        addRow(QStringLiteral("cadastros offline: Sincronizar cadastros online, tela destruída na leitura"),
               Kind::payeeRefresh, {});
        addRow(QStringLiteral("compra: cadastro PIX/Conta conferido, aba destruída"), Kind::purchaseGate, {});
        addRow(QStringLiteral("janela: pergunta aberta, tela destruída"), Kind::windowDialog, {},
               QStringLiteral("pergunta"));
        addRow(QStringLiteral("janela: envio de cadastros offline com Não importar aberto, tela destruída"),
               Kind::windowDialog, {}, QStringLiteral("cadastros"));
        addRow(QStringLiteral("janela: envio de pedidos offline aberto, tela destruída"), Kind::windowDialog,
               {}, QStringLiteral("pedidos"));
    }

    void answersAfterTheCloseTouchNothing() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, action);
        const bool silent = action == QLatin1String("nada");
        Session s;
        s.start();
        if (QTest::currentTestFailed()) return;

        switch (static_cast<Kind>(kind)) {
            case Kind::route:
                closeRoutePage(s, name, silent);
                break;
            case Kind::deskView:
                closeDeskView(s, name, silent);
                break;
            case Kind::settingsPage:
                closeSettingsPage(s, name, silent);
                break;
            case Kind::orderRow:
                closeOrderRow(s, action);
                break;
            case Kind::attachments:
                closeAttachments(s);
                break;
            case Kind::pixKey:
                cancelNewPixKey(s, action.toInt());
                break;
            case Kind::ponto:
                closePontoTab(s);
                break;
            case Kind::orderMenu:
                closeOrderMenu(s);
                break;
            case Kind::orderKind:
                closeOrderKind(s);
                break;
            case Kind::pageCut:
                cutPage(s, action);
                break;
            case Kind::dialogHelper:
                closeDialogHelper(s, action);
                break;
            case Kind::purchaseGate:
                closePurchaseGate(s);
                break;
            case Kind::windowDialog:
                closeWindowDialog(s, action);
                break;
            case Kind::payeeNew:
                closePayeeRegister(s);
                break;
            case Kind::offlineSend:
                closeOfflineSend(s, action);
                break;
            case Kind::offlinePayee:
                closeOfflinePayee(s, action);
                break;
            case Kind::payeeRefresh:
                closeOfflinePayeeRegister(s);
                break;
        }
        if (QTest::currentTestFailed()) return;

        // What the program had started when the screen closed: the answers kept back, and the
        // requests still queued in the network stack behind them (it sends a few at a time to
        // one server). Those may reach the server afterwards; nothing else may.
        const qsizetype atClose = s.requestCount();
        const int queuedAtClose = std::max(0, PendingIo::count() - s.leftover - s.fx.server.openHeldCount());
        const bool settled = s.releaseEverything();
        const QString title = QString::fromUtf8(QTest::currentDataTag());
        QVERIFY2(settled,
                 qPrintable(QStringLiteral("%1 exchanges still open").arg(PendingIo::count() - s.leftover)));
        // The row menu's busy cover lies over the window, which stays: it goes with the menu's wait.
        QVERIFY(!s.window->findChild<QWidget*>(QStringLiteral("ordersRowMenuBusy")));

        QStringList after;
        const QStringList runningOn = readsRunningOn(title);
        for (qsizetype i = atClose; i < s.requestCount(); ++i) {
            const test::RecordedRequest& r = s.fx.server.requests.at(i);
            // The connection diagnosis the splash and login pages start is the process's own:
            // once its first probe is answered it asks the server, whoever asked for it.
            if (test_screen_lifecycle_detail::isConnectionProbe(r.path) || runningOn.contains(r.path))
                continue;
            after << r.method + QLatin1Char(' ') + r.path;
        }
        QVERIFY2(after.size() <= queuedAtClose, qPrintable(QStringLiteral("%1 queued at the close; then: %2")
                                                               .arg(queuedAtClose)
                                                               .arg(after.join(QStringLiteral(", ")))));
    }
};

VK_TEST_CLASS_IN_PARTS(ScreenLifecycleTest, 2)
#include "test_screen_lifecycle.moc"
