/*
 * Drives real dialogs, sheets and popup menus over a fake server and hands each to shared checks
 * for keys and layout. Two tables pair a row name with a function that opens the thing on a host
 * window; the data slots turn the names into rows, and the test slots pick the function by index
 * and pass it to the verifier along with look and scale. The first test class opens its rows on a
 * Desk rebuilt for each row, the second on the clients screen fixture it inherits. An opener
 * returns the dialog with its primary and way-out buttons, or a menu that is null when none came
 * up. Visible dialogs are closed before the objects they were opened on are torn down.
 */
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"
#include "domain/usecases/order_attachments_rules.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/caixa/controller/caixa_screen_prompts.h"
#include "presentation/features/caixa/widgets/caixa_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_movement_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/features/clients/widgets/client_form_dialog.h"
#include "presentation/features/clients/widgets/score_criteria_dialog.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/clients/clients_screen_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vk;

namespace test_screen_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::waitForDialog;

// One order of the day: a purchase, its payment not made.
const QByteArray kOrders =
    R"({"data":[{"orderNumber":"55","clientName":"Ferro Velho Ávila","total":120.5,"type":"compra",)"
    R"("timestamp":"2026-01-15 09:30:00","usuario":"joao","alreadyPaid":false}],"total":1})";
// The users menu waits for exactly two rows and then clicks the second, so adding or removing a
// user here means changing that wait and the clicked index too.
const QByteArray kUsers = R"({"users":[{"id":1,"usuario":"chefe","privilegio":"master"},)"
                          R"({"id":2,"usuario":"ana","privilegio":"gerente"}]})";

// What the rows open their screens on: the fake server and the order list's controller.
struct Desk {
    // The day of the listed order.
    test::FakeClock clock;
    // Declared before the controller, which is built on this fixture's data source: members are
    // destroyed in reverse order, so the controller goes first.
    test::DataSourceFixture fx;
    std::unique_ptr<OrdersController> orders;
    // Read in two places: when the fake server answers the finance batch, and when a row action
    // starts. A row that wants a paid order must set it before calling rowAction; each new Desk
    // starts with it false.
    bool locked = false;

    // Sets up everything a screen may ask for before any screen exists: sign-in, canned replies,
    // an empty attachments cache, the controller, then the permissions. Replies no row asks for do
    // no harm, so all rows share the one setup.
    Desk() {
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 200, kOrders);
        // The reply is built per request, not once, so a row can switch locked after construction
        // and still get the matching answer: true gives order 55 as already paid, false as unpaid.
        // The handler captures this, so a Desk must stay where it was created; the test holds it
        // by pointer.
        fx.server.on("POST", "/api/orders/finance-batch", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(
                200, locked ? R"({"55":{"alreadyPaid":true}})" : R"({"55":{"alreadyPaid":false}})");
        });
        // Serves two attachments of different kinds for the one listed order, so the sheet is
        // checked with rows in it rather than empty.
        fx.server.onJson("GET", "/api/orders/55/attachments", 200,
                         R"({"attachments":[{"id":1,"tipo":"pix","name":"comprovante_pix_55.pdf"},)"
                         R"({"id":2,"tipo":"nfe","name":"nfe_55.xml"}]})");
        fx.server.onJson("GET", "/user_management/users", 200, kUsers);
        // One closed session and one still open, whose closedAt is null and which has no
        // finalBalance, so the history dialog lays out both kinds of card.
        fx.server.onJson(
            "GET", "/api/caixa/session/history", 200,
            R"([{"id":7,"status":"fechado","operatorName":"joao","openedAt":"2026-01-15T08:00:00",)"
            R"("closedAt":"2026-01-15T17:30:00","initialBalance":50,"finalBalance":1120.5},)"
            R"({"id":8,"status":"aberto","operatorName":"ana","openedAt":"2026-01-16T08:00:00",)"
            R"("closedAt":null,"initialBalance":100}])");
        // The cache is shared by the whole process; without the reset, attachments read for order
        // 55 in an earlier row could still be there.
        order_attachments::AttachmentsCache::resetForTests();
        orders = std::make_unique<OrdersController>(*fx.dataSource);
        // Permissions are global state too. The list names the rights for the actions the rows
        // take: seeing others' orders, editing, deleting, working with attachments and confirming
        // payment.
        PermissionService::setFromLogin(
            false,
            {QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.editar"),
             QStringLiteral("pedidos.excluir"), QStringLiteral("pedidos.anexos.visualizar"),
             QStringLiteral("pedidos.anexos.adicionar"), QStringLiteral("pedidos.anexos.excluir"),
             QStringLiteral("caixa.confirmar_pagamento")},
            true, QStringLiteral("gerente"));
    }
    // Puts the global permissions back so the next test does not inherit this login's rights. The
    // body runs before the members are destroyed.
    ~Desk() { PermissionService::resetForTests(); }

    // The order list over the whole host window, its one order listed.
    OrdersScreen* orderList(QWidget* host) {
        // The services carry raw pointers into this Desk, so the Desk has to outlive the screen
        // built from them.
        OrdersScreen::Services services;
        services.orders = orders.get();
        services.dataSource = fx.dataSource.get();
        // The login is the same "joao" that the listed order carries as its usuario, so the order
        // belongs to the user at the screen.
        services.currentUser = [] {
            UserAccount user;
            user.id = 3;
            user.usuarioLogin = QStringLiteral("joao");
            user.nomeCompleto = QStringLiteral("João Pereira");
            return std::optional<UserAccount>(user);
        };
        // Finishes at once and prints nothing, so no row depends on a printer.
        services.printReceipt = [](CupomRequest) -> QCoro::Task<void> { co_return; };
        // Reports success without touching the order; the rows look at the question before
        // reopening, not at its effect.
        services.reopen = [](QString, std::optional<JsonObject>) -> QCoro::Task<bool> { co_return true; };
        // The host is the parent and so owns the screen; nothing here deletes it.
        auto* screen = new OrdersScreen(std::move(services), host);
        screen->resize(host->size());
        screen->show();
        (void)test::waitFor([&] { return screen->visibleOrders().size() == 1; });
        // Returned even when the wait ran out with no order listed, so a caller that needs the
        // order has to check for it first.
        return screen;
    }

    // A row action of the listed order, as the row menu's entry starts it.
    void rowAction(QWidget* host, const QString& action) {
        // Opens a fresh order list on the host for each call, so a row calls this once.
        OrdersScreen* screen = orderList(host);
        // Taking the first of an empty list is not allowed in Qt; if the order never arrived, no
        // action starts and no dialog opens for the row to find.
        if (screen->visibleOrders().isEmpty()) return;
        // Spawned rather than awaited: the action stays suspended while its dialog is up, and the
        // row must get control back to look for that dialog. Passing locked here keeps the
        // screen's idea of the order in step with the server's reply.
        spawn(screen, screen->handleRowMenuChoice(screen->visibleOrders().first(), action, locked));
    }
};

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialogs and sheets the order list, the client's score, the users and the time control
// open, each opened over the host window as its screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    // Built on the first call and kept for the whole run. The same list gives the row names and is
    // indexed by the test, so an index from the data slot points at the same entry later. The
    // openers capture nothing and get the Desk and host as arguments, which lets one list serve
    // every row.
    static const QList<QPair<QString, Opener>> all = {
        // The client's statement asks before deleting a credit operation, through the house
        // confirmation with this title and a text of the entry's kind and amount; the statement
        // is a fixture of its own, and the keys and the layout are the helper's.
        {QStringLiteral("Excluir operação de crédito"),
         [](Desk&, QWidget* host) {
             // The confirmation's answer is dropped by the empty callback: the row needs the
             // dialog on screen, not its result.
             spawn(host,
                   showConfirmActionDialog(host, QStringLiteral("Excluir operação de crédito"),
                                           QStringLiteral("Excluir Empréstimo de R$\u00a0150,00?"),
                                           QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
                   [](bool) {});
             // Deleting it changes the client's balance: Enter takes no action there.
             Opened o = test::waitForDialog(QStringLiteral("Excluir operação de crédito"), QString(),
                                            QStringLiteral("Cancelar"));
             // Goes with the empty primary title above: no button is named for Enter, and the flag
             // tells the checks that this is intended.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Reabrir pedido"),
         [](Desk& desk, QWidget* host) {
             // locked is still false here, so both the server and the action treat the order as
             // unpaid, and editing leads to the question about reopening.
             desk.rowAction(host, QStringLiteral("edit"));
             return waitForDialog(QStringLiteral("Reabrir pedido"), QStringLiteral("Reabrir"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Edição bloqueada"),
         [](Desk& desk, QWidget* host) {
             // Set before the action starts, because the action reads it as an argument. The same
             // "edit" as in the row above then ends in a notice with a single "OK", which is both
             // the primary action and the way out.
             desk.locked = true;
             desk.rowAction(host, QStringLiteral("edit"));
             return waitForDialog(QStringLiteral("Edição bloqueada"), QStringLiteral("OK"),
                                  QStringLiteral("OK"));
         }},
        {QStringLiteral("Excluir pedido"),
         [](Desk& desk, QWidget* host) {
             // Checks the first of the two deletion dialogs; the next row goes through this one to
             // reach the second.
             desk.rowAction(host, QStringLiteral("delete"));
             return waitForDialog(QStringLiteral("Excluir pedido"), QStringLiteral("Continuar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Confirmação irreversível"),
         [](Desk& desk, QWidget* host) {
             // The second confirmation comes after the first has been answered, so this row works
             // through the code dialog before it looks for its own.
             desk.rowAction(host, QStringLiteral("delete"));
             const Opened code =
                 waitForDialog(QStringLiteral("Excluir pedido"), QStringLiteral("Continuar"), {});
             // The cast gives null both when no dialog opened and when another kind did, and the
             // typing is then skipped. The code is read from the dialog itself, so the row holds
             // no fixed code, and it is typed before "Continuar" is clicked.
             if (auto* typed = qobject_cast<VarkenCodeConfirmDialog*>(code.dialog.data())) {
                 QTest::keyClicks(typed->codeField(), typed->expectedCode());
                 test::click(code.primary);
             }
             Opened o =
                 waitForDialog(QStringLiteral("Confirmação irreversível"), {}, QStringLiteral("Cancelar"));
             // The last step before an irreversible deletion: Enter must not confirm it, so the
             // row names "Cancelar" as the way out and no primary button.
             o.enterTakesNothing = true;
             return o;
         }},
        // Deleting a purchase whose materials already left the stock asks whether to go on,
        // through the house confirmation with this title and the controller's text; reaching it
        // needs the order's snapshot and the stock, and the keys and the layout are the helper's.
        {QStringLiteral("Estoque insuficiente"),
         [](Desk&, QWidget* host) {
             // Opened directly with sample text. The line breaks and the long first sentence
             // matter for the layout, as they make the label wrap over several lines.
             spawn(
                 host,
                 showConfirmActionDialog(
                     host, QStringLiteral("Estoque insuficiente"),
                     QStringLiteral("Não há estoque suficiente para reverter todos os itens deste pedido.\n\n"
                                    "Cobre mel: falta 12,50\n\nDeseja continuar mesmo assim?"),
                     QStringLiteral("Continuar"), QStringLiteral("Cancelar"), true),
                 [](bool) {});
             // Going on deletes the order: Enter takes no action there.
             Opened o = test::waitForDialog(QStringLiteral("Estoque insuficiente"), QString(),
                                            QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Exclusão bloqueada"),
         [](Desk& desk, QWidget* host) {
             // The delete counterpart of the blocked edit: the paid order turns the deletion
             // question into a notice.
             desk.locked = true;
             desk.rowAction(host, QStringLiteral("delete"));
             return waitForDialog(QStringLiteral("Exclusão bloqueada"), QStringLiteral("OK"),
                                  QStringLiteral("OK"));
         }},
        {QStringLiteral("Comprovantes"),
         [](Desk& desk, QWidget* host) {
             desk.rowAction(host, QStringLiteral("attachments"));
             Opened o;
             // A guarded pointer, looked up again on each pass, since the sheet appears some time
             // after the action starts and could be deleted while events run.
             QPointer<OrderAttachmentsSheet> sheet;
             (void)test::waitFor([&] {
                 // Searched by type under the host instead of by title. Waiting for the loading to
                 // end as well means the checks see the attachment rows, not the loading state.
                 sheet = host->findChild<OrderAttachmentsSheet*>();
                 return sheet && sheet->isVisible() && !sheet->isLoading();
             });
             o.dialog = sheet.data();
             o.wayOut = buttonTitled(sheet, QStringLiteral("Fechar"));
             return o;
         }},
        {QStringLiteral("Filtros"),
         [](Desk& desk, QWidget* host) {
             // The sheet is the narrow list's: the window of a phone-sized screen.
             host->resize(std::min(host->width(), 480), host->height());
             // The list takes its size from the host, so the host has to be narrowed first. A host
             // 1366 wide becomes 480, while one 400 wide would stay 400; the height is kept.
             OrdersScreen* screen = desk.orderList(host);
             // Found by object name. Without the button nothing is clicked, and the wait below
             // runs out with no dialog.
             if (auto* filters = screen->findChild<QToolButton*>(QStringLiteral("ordersMobileFiltersButton")))
                 test::click(filters);
             Opened o;
             (void)test::waitFor([&] {
                 // Assigns and tests in one step: a dialog that exists but is still hidden keeps
                 // the wait going.
                 return (o.dialog = host->findChild<QDialog*>(QStringLiteral("ordersMobileFilters"))) &&
                        o.dialog->isVisible();
             });
             // No primary or way-out button is named for this sheet; the checks get the dialog
             // alone.
             return o;
         }},
        {QStringLiteral("Como montamos a nota"),
         [](Desk&, QWidget* host) {
             ClientConfidenceScoreResult result;
             // The three number pairs give the list a partial, an equal and a zero case: 18 with
             // 25, 10 with 10 and 0 with 15. The rest of the result keeps its defaults.
             result.criteria = {
                 ClientScoreCriterion{QStringLiteral("Frequência de compras"), 18, 25,
                                      QStringLiteral("12 pedidos nos últimos 90 dias"),
                                      QStringLiteral("Histórico")},
                 ClientScoreCriterion{QStringLiteral("Documentação completa"), 10, 10,
                                      QStringLiteral("CPF, endereço e telefone conferidos"),
                                      QStringLiteral("Cadastro")},
                 ClientScoreCriterion{QStringLiteral("Pagamentos em atraso"), 0, 15,
                                      QStringLiteral("Dois atrasos acima de 30 dias"),
                                      QStringLiteral("Crédito")},
             };
             // Gives nothing back that the row uses, so the dialog is found by its type below.
             ClientConfidenceScoreTab::showScoreCriteriaDialog(host, result);
             Opened o;
             // "Fechar" accepts it, Escape rejects it: both only close it.
             (void)test::waitFor([&] {
                 return (o.dialog = host->findChild<ScoreCriteriaDialog*>()) && o.dialog->isVisible();
             });
             return o;
         }},
        {QStringLiteral("Horario da empresa"),
         [](Desk& desk, QWidget* host) {
             // The dialog works on the Desk's data source by reference, which is one reason
             // cleanup closes dialogs before it drops the Desk.
             spawn(host, mostrarDialogoJornadaEmpresa(host, *desk.fx.dataSource, PontoJornadaConfig{}),
                   [](bool) {});
             return waitForDialog(QStringLiteral("Horario da empresa"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Escala"),
         [](Desk& desk, QWidget* host) {
             // The accented full name ends up in the window title, so the title awaited below is
             // longer than the row's own name.
             spawn(host,
                   mostrarDialogoEscalaColaborador(host, 7, *desk.fx.dataSource, PontoJornadaConfig{},
                                                   QStringLiteral("Ana Luíza Conceição")),
                   [](std::optional<bool>) {});
             Opened o = waitForDialog(QStringLiteral("Escala - Ana Luíza Conceição"),
                                      QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
             // Its week shows once the schedule is read.
             (void)test::waitFor([&o] {
                 // A missing label counts as not ready, so a dialog that never had it cannot pass
                 // for a loaded one. The test for a hidden label means something only once the
                 // dialog itself is shown, hence the wait for the dialog first.
                 const auto* loading =
                     o.dialog ? o.dialog->findChild<QLabel*>(QStringLiteral("escalaCarregando")) : nullptr;
                 return loading && !loading->isVisible();
             });
             return o;
         }},
        {QStringLiteral("Incluir ponto manual"),
         [](Desk& desk, QWidget* host) {
             // One employee, with the same 7 in the reference, the employee code and the dialog's
             // first argument, so the person named is also the one option offered.
             PontoColaboradorOpcao ana;
             ana.refPonto = QStringLiteral("7");
             ana.nome = QStringLiteral("Ana Luíza Conceição");
             ana.codigoFuncionario = 7;
             spawn(host, mostrarDialogoRegistroPontoManual(7, {ana}, host, *desk.fx.dataSource, ana.nome),
                   [](std::optional<bool>) {});
             return waitForDialog(QStringLiteral("Incluir ponto manual"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Abrir Caixa"),
         [](Desk&, QWidget* host) {
             // Needs neither server nor Desk: the dialog takes just its parent, and the value it
             // would return is ignored.
             spawn(host, showCaixaOpeningDialog(host), [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Abrir Caixa"), QStringLiteral("Abrir"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Fechar Caixa"),
         [](Desk&, QWidget* host) {
             spawn(host, showCaixaClosingDialog(host), [](bool) {});
             Opened o = waitForDialog(QStringLiteral("Fechar Caixa"), {}, QStringLiteral("Cancelar"));
             // Closing the till is kept off the Enter key, unlike opening it in the row above,
             // where "Abrir" is the primary action.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Registrar saída"),
         [](Desk&, QWidget* host) {
             // The false goes with the "Registrar saída" title awaited below. "dinheiro" matches
             // the first of the two methods offered, so the choice given is one that exists in the
             // list.
             spawn(host,
                   showCaixaManualMovementDialog(
                       host, false,
                       {ManualMovementMethod{QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
                        ManualMovementMethod{QStringLiteral("pix"), QStringLiteral("PIX")}},
                       QStringLiteral("dinheiro"), true),
                   [](std::optional<ManualMovementDraft>) {});
             return waitForDialog(QStringLiteral("Registrar saída"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Confirmar movimentação"),
         [](Desk&, QWidget* host) {
             // An amount with cents, so the text is laid out with its decimals.
             spawn(host, showCaixaFinancialMovementConfirmationDialog(host, QStringLiteral("Saída"), 150.75),
                   [](bool) {});
             return waitForDialog(QStringLiteral("Confirmar movimentação"), QStringLiteral("Confirmar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Estornar movimentação"),
         [](Desk&, QWidget* host) {
             spawn(host, showCaixaEstornoDialog(host, QStringLiteral("Saída em dinheiro"), 150.75),
                   [](std::optional<QString>) {});
             Opened o =
                 waitForDialog(QStringLiteral("Estornar movimentação"), {}, QStringLiteral("Cancelar"));
             // As with the other rows that undo or delete something, Enter is expected to do
             // nothing here.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Observação do movimento"),
         [](Desk&, QWidget* host) {
             // Opened with a text already in place, so the field is checked filled.
             spawn(host, showCaixaObservacaoDialog(host, QStringLiteral("Troco do almoço")),
                   [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Observação do movimento"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Histórico de sessões"),
         [](Desk& desk, QWidget* host) {
             // Built directly instead of through the till screen. The two dates are the days on
             // which the canned sessions were opened, 15 and 16 January.
             auto* dialog = new CaixaSessionHistoryDialog(*desk.fx.dataSource, QDate(2026, 1, 15),
                                                          QDate(2026, 1, 16), host);
             // The dialog deletes itself when closed, so nothing in this row has to free it.
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             // open() shows the dialog and returns at once; exec() would block here and the wait
             // for the cards would never start.
             dialog->open();
             (void)test::waitFor([&] { return !dialog->cards().isEmpty(); });
             Opened o;
             o.dialog = dialog;
             // No button is named as the way out, so the flag tells the checks what to expect of
             // Escape instead.
             o.escapeRejects = true;
             return o;
         }},
    };
    return all;
}

// The menus the same screens open, each popped up as its screen pops it up.
const QList<QPair<QString, std::function<QMenu*(Desk&, QWidget*)>>>& menus() {
    // Same shape as the dialog table, but an opener returns the menu itself, or null when it did
    // not come up.
    static const QList<QPair<QString, std::function<QMenu*(Desk&, QWidget*)>>> all = {
        {QStringLiteral("Ações do pedido"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             OrdersScreen* screen = desk.orderList(host);
             // Row 0 is the one listed order. Popups are placed in screen coordinates, so the
             // point 40, 40 inside the host is mapped first.
             screen->showRowMenu(0, host->mapToGlobal(QPoint(40, 40)));
             // Stays null if the wait runs out: the cast also gives null while there is no popup
             // or when the popup is not a menu.
             QMenu* menu = nullptr;
             (void)test::waitFor(
                 [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
             return menu;
         }},
        {QStringLiteral("Ações do usuário"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             // Talks to the same fake server as the Desk, through a data source of its own.
             auto* users = new UserManagementSettingsScreen(
                 std::make_shared<UserManagementDataSource>(desk.fx.server.baseUrl()),
                 UserListRights{true, true, true, true, QStringLiteral("master")}, host);
             users->resize(host->size());
             users->show();
             (void)test::waitFor([&] { return users->list()->model()->rowCount() == 2; });
             QTableView* list = users->list();
             // visualRect is in viewport coordinates, so the click goes to the viewport, not to
             // the table around it. Index 1, 1 is the second row; the wait above makes sure it
             // exists.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(1, 1)).center());
             // Clicked after the selection, since the menu acts on the selected user.
             test::click(users->actionsButton());
             QMenu* menu = nullptr;
             (void)test::waitFor(
                 [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
             // The selected user's own menu, not another popup over it.
             return menu && menu->objectName() == QLatin1String("userActionsMenu") ? menu : nullptr;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays, with the scales
// where they show. A failing row of theirs is an expected failure that prints the faults; one that
// passes fails, to take the dialog off the list. The list only shrinks.
test::KnownFault knownFaults(const QString& dialog) {
    // Empty now, so a lookup gives a default KnownFault and every row is expected to pass. An
    // entry's key must equal the row name of a dialog or menu, as both tests look it up here.
    static const QHash<QString, test::KnownFault> known = {};
    return known.value(dialog);
}

}  // namespace test_screen_dialogs_keys_and_layout_detail

// The dialogs, sheets and menus of the order list, the client's score, the users and the time
// control, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each
// fits the screen, no control cut or under another, no label cut, every control named, every Tab
// stop shows its ring in reading order, Enter presses its primary action and Escape answers it as
// its way out; a menu names every entry, reaches each with the arrows and fits the screen.
class ScreenDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_screen_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    // Runs before each data row, not once per test, so a row that sets locked or resizes its host
    // leaves nothing behind for the next.
    void init() { m_desk = std::make_unique<test_screen_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        // Open dialogs and their suspended tasks still use the Desk's data source and controller,
        // so they have to go before the Desk does.
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_screen_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_screen_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // The names refer into the static table, so capturing open by reference below stays valid
        // for the whole call.
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    void everyMenuPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_screen_dialogs_keys_and_layout_detail::menus()));
    }
    void everyMenuPassesTheChecks() {
        namespace d = test_screen_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::menus().at(index);
        // The menu verifier takes the same arguments as the dialog one; the Desk is likewise
        // looked up when the opener runs.
        test::verifyMenuRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

// The clients list's dialogs and its row menu, opened as the list opens them on a window of the
// screen's size, checked as above.
class ClientsDialogsKeysAndLayoutTest : public test::ClientsScreenFixture {
    Q_OBJECT

    using Opener = std::function<test::Opened(ClientsDialogsKeysAndLayoutTest&, QWidget*)>;

    // The list on a window of the host's size, a row's entry chosen from its menu.
    ClientsScreen& openOver(QWidget* host) { return open(host->width(), host->height()); }

    // Finds the dialog by its C++ type instead of its title, which lets the same form type serve
    // both the new client and the changed one.
    template <typename T>
    static test::Opened shown(const QString& primary, const QString& wayOut) {
        test::Opened o;
        (void)test::waitFor([&] { return (o.dialog = test::openDialog<T>()); });
        // The buttons are looked up after the wait, because until then there is no dialog to
        // search.
        o.primary = test::buttonTitled(o.dialog, primary);
        o.wayOut = test::buttonTitled(o.dialog, wayOut);
        return o;
    }

    // The openers take the test object itself where the other table takes a Desk: the screen and
    // its helpers come from the fixture it inherits.
    static const QList<QPair<QString, Opener>>& dialogs() {
        static const QList<QPair<QString, Opener>> all = {
            {QStringLiteral("Cadastrar cliente"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 test::click(t.openOver(host).createButton());
                 return shown<ClientFormDialog>(QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
             }},
            {QStringLiteral("Alterar cadastro"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 // The list has to be open before an entry can be chosen from a client's row menu,
                 // so each row that uses choose starts with this.
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Alterar cadastro"));
                 return shown<ClientFormDialog>(QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
             }},
            {QStringLiteral("Novo lançamento"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Novo lançamento"));
                 return shown<ClientAccountEntryDialog>(QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
             }},
            {QStringLiteral("Atribuir tabela"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Atribuir tabela"));
                 // The title holds the client's name, so it changes with the client chosen above.
                 return test::waitForDialog(QStringLiteral("Atribuir tabela para Ana Souza"),
                                            QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
             }},
            {QStringLiteral("Excluir cadastro"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Excluir"));
                 test::Opened o =
                     test::waitForDialog(QStringLiteral("Excluir cadastro"), {}, QStringLiteral("Cancelar"));
                 // The first deletion step has no code to type, so Enter must do nothing; the next
                 // row covers the step where the code is typed.
                 o.enterTakesNothing = true;
                 return o;
             }},
            {QStringLiteral("Confirmar exclusão"),
             [](ClientsDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Excluir"));
                 // The way-out slot only carries the "Continuar" button here: the click below goes
                 // on to the second dialog instead of leaving. The check for null skips the click
                 // when the first dialog or its button was not found.
                 test::Opened first =
                     test::waitForDialog(QStringLiteral("Excluir cadastro"), {}, QStringLiteral("Continuar"));
                 if (first.wayOut) test::click(first.wayOut);
                 // The typed code guards the deletion: Enter on it presses "Excluir".
                 return test::waitForDialog(QStringLiteral("Confirmar exclusão"), QStringLiteral("Excluir"),
                                            QStringLiteral("Cancelar"));
             }},
        };
        return all;
    }

    // As for the table above: the list only shrinks.
    static QString knownFaults(const QString& dialog) {
        // Holds plain text instead of a KnownFault; an unknown name gives an empty string.
        static const QHash<QString, QString> known = {};
        return known.value(dialog);
    }

  private Q_SLOTS:
    void init() { ClientsScreenFixture::init(); }
    // The dialogs belong to the fixture's screen, so they are closed before the fixture takes it
    // down.
    void cleanup() {
        test::closeVisibleDialogs();
        ClientsScreenFixture::cleanup();
    }

    void everyDialogPassesTheChecks_data() { test::addScaledRows(test::rowNames(dialogs())); }
    void everyDialogPassesTheChecks() {
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = dialogs().at(index);
        // Passes this object to the opener, as these rows have no Desk.
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*this, host); }, look, scale, knownFaults(name));
    }

    void rowMenuPassesTheChecks_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        // Two looks by three scales give six rows, named from "light 100" to "dark 200". There is
        // one menu to check, so no index column is needed.
        for (const char* look : {"light", "dark"})
            for (const int scale : {100, 150, 200})
                QTest::addRow("%s %d", look, scale) << QString::fromLatin1(look) << scale;
    }
    void rowMenuPassesTheChecks() {
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyMenuRow(
            QStringLiteral("Ações do cliente"),
            [this](QWidget* host) -> QMenu* {
                // Opens the list at the host's size, then brings up Ana Souza's menu through
                // menuOf; with no entries there is no menu to check and null is returned.
                openOver(host);
                if (menuOf(QStringLiteral("Ana Souza")).isEmpty()) return nullptr;
                QMenu* menu = m_screen->openMenu();
                // The row's own menu, not another popup over it.
                return menu && menu->objectName() == QStringLiteral("clientRowMenu") ? menu : nullptr;
            },
            look, scale, {});
    }
};

// Both classes use Q_OBJECT inside a .cpp, so the generated .moc has to be included after them, or
// their meta-object code would be missing at link time.
VK_TEST_CLASS(ScreenDialogsKeysAndLayoutTest)
VK_TEST_CLASS(ClientsDialogsKeysAndLayoutTest)
#include "test_screen_dialogs_keys_and_layout.moc"
