/*
 * Checks how the shell controller turns a location, a user and the loaded permissions into titles,
 * drawer entries, header data and navigation. The static functions are tested with plain tables,
 * while the stateful paths build a controller on a login harness, a recording navigator and hooks
 * made of lambdas. Permissions live in the static PermissionService, not in the controller, so a
 * test sets them before it asks for entries or sends a key, and they are reset after it. Results
 * are read back from the navigator's log, the controller's state or locals that the hooks change.
 */
#include "core/auth/permission_service.h"
#include "core/navigation/navigator.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/auth/auth_test_support.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {

// Stands in for the real navigator and keeps a log of the requested locations. Only go() leaves a
// trace; push() and pop() do nothing, so a test cannot notice them through this class.
class LoggingNavigator : public Navigator {
  public:
    QStringList gone;
    // The starting location matters: the header test expects the title "Caixa" and a visible app
    // bar without navigating first, and both follow from "/caixa".
    QString here = QStringLiteral("/caixa");
    // Logs the location even when it equals the current one, so repeated navigation to the same
    // page still counts.
    void go(const QString& location) override {
        gone << location;
        here = location;
    }
    void push(const QString&) override {}
    void pop() override {}
    QString currentLocation() const override { return here; }
};

// Wraps a ready value as the task that the tenant hook has to return. There is no co_await, so it
// waits for nothing. The parameter is taken by value, which gives the coroutine frame its own copy
// instead of a reference to the caller's temporary.
QCoro::Task<std::optional<QString>> tenant(std::optional<QString> code) {
    co_return code;
}

}  // namespace

// Qt Test runs the private slots as tests and pairs each name with its "_data" slot, which
// supplies the rows. login() stays outside the slots section so that it is not run as a test.
class AppShellControllerTest : public QObject {
    Q_OBJECT

    // Logs in through the scripted repository with that privilege and permission list.
    static void login(test::AuthHarness& h, const QString& privilege, std::optional<QStringList> codes = {},
                      bool master = false) {
        // The scripted user has to be filled in before bootstrap() and startLogin(), because the
        // login reads the account from it.
        h.scripted->user.privilegio = privilege;
        h.scripted->user.isMaster = master;
        h.scripted->user.nomeCompleto = QStringLiteral("Maria Souza");
        test::await(h.controller->bootstrap());
        test::await(h.startLogin(false));
        // Comes after the login so that the permissions given here are the ones in force. A
        // missing list and an empty list differ: no codes passes an empty list with false, while
        // an empty QStringList passes the same list with true, meaning a list was loaded and
        // grants nothing.
        PermissionService::setFromLogin(master, codes.value_or(QStringList{}), codes.has_value(), privilege);
    }

  private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Without it the static
    // permissions of one row would carry over to the next.
    void cleanup() { PermissionService::resetForTests(); }

    void titleForPath_data() {
        // The columns are QString although the rows stream plain literals; Qt Test's operator<<
        // for const char* stores them as QString, so the types match at QFETCH.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("dashboard") << "/sales/dashboard"
                                   << "Dashboard";
        // For "/sales" the query selects the title: submenu=sale gives "Venda" and submenu=partner
        // gives "Sócio", while a bare "/sales" gives the same "Compra" as submenu=purchase.
        QTest::newRow("sale") << "/sales?submenu=sale"
                              << "Venda";
        QTest::newRow("partner") << "/sales?submenu=partner"
                                 << "Sócio";
        QTest::newRow("purchase") << "/sales?submenu=purchase"
                                  << "Compra";
        QTest::newRow("desk") << "/sales"
                              << "Compra";
        // A deeper path takes the title of its section: the trailing "/x" does not change
        // "Financeiro", just as "/orders/12" below still gives "Pedidos".
        QTest::newRow("finance") << "/sales/finance/x"
                                 << "Financeiro";
        QTest::newRow("settings") << "/sales/settings"
                                  << "Configurações";
        QTest::newRow("inventory") << "/sales/inventory"
                                   << "Estoque";
        QTest::newRow("skips") << "/sales/cacambas"
                               << "Caçambas";
        QTest::newRow("supplies") << "/supplies"
                                  << "Gestão de Suprimentos e Despesas";
        QTest::newRow("store") << "/produtos-recuperados"
                               << "Loja de recuperados";
        QTest::newRow("clients") << "/sales/clients"
                                 << "Clientes";
        // Outside the submenu case a query must not disturb the match; this row and the
        // "/caixa?authCode=1" row cover that.
        QTest::newRow("employees") << "/sales/employees?open_payment_for=7"
                                   << "RH";
        QTest::newRow("materials") << "/sales/materials"
                                   << "Materiais";
        QTest::newRow("sales orders") << "/sales/orders"
                                      << "Pedidos";
        QTest::newRow("orders") << "/orders/12"
                                << "Pedidos";
        QTest::newRow("vehicles") << "/sales/pesagem-veicular"
                                  << "Pesagem veículos";
        QTest::newRow("admin") << "/sales/administracao"
                               << "Administração";
        QTest::newRow("cash desk") << "/caixa?authCode=1"
                                   << "Caixa";
        QTest::newRow("signatures") << "/assinaturas-remotas"
                                    << "Assinaturas remotas";
        QTest::newRow("weigher") << "/sales/balanceiro"
                                 << "Balanceiro";
        // This row and the next have no title of their own and expect "Compra", the same text as
        // the bare sales desk.
        QTest::newRow("collections") << "/coletas-erp"
                                     << "Compra";
        QTest::newRow("nfe") << "/fiscal/nfe"
                             << "Compra";
    }
    void titleForPath() {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QCOMPARE(AppShellController::titleForPath(location), title);
    }

    // Both a "/sales" location with a query and one with a subpath must hide the bar, so the rule
    // covers the whole section and not just its root.
    void appBarOnlyOutsideSales() {
        QVERIFY(!AppShellController::showsAppBarFor(QStringLiteral("/sales?submenu=sale")));
        QVERIFY(!AppShellController::showsAppBarFor(QStringLiteral("/sales/orders")));
        QVERIFY(AppShellController::showsAppBarFor(QStringLiteral("/caixa")));
        QVERIFY(AppShellController::showsAppBarFor(QStringLiteral("/supplies")));
    }

    void drawerEntries_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("customList");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("titles");
        // The order is part of the expectation, since the lists are compared element by element.
        // The shorter lists below follow this same order, whatever the order of their codes.
        const QStringList everyModule{"Dashboard",
                                      "Operações",
                                      "Pedidos",
                                      "Financeiro",
                                      "Materiais",
                                      "Clientes",
                                      "Estoque",
                                      "Caixa",
                                      "Suprimentos / Despesas",
                                      "Loja de recuperados",
                                      "Balanceiro",
                                      "Caçambas",
                                      "RH",
                                      "Coletas",
                                      "Assinaturas remotas",
                                      "Administração",
                                      "Configurações"};
        // customList is false here, so the empty code list does not mean "no rights": the master
        // flag alone yields the full drawer.
        QTest::newRow("master") << "master" << true << false << QStringList{} << everyModule;
        QTest::newRow("weigher only")
            << "balanceiro" << false << false << QStringList{} << QStringList{"Balanceiro"};
        // "Configurações" depends on the privilege in these rows: "usuario" and "caixa" do not get
        // it, while "operador" gets it even with an empty list.
        QTest::newRow("order taker") << "usuario" << false << true
                                     << QStringList{"nav.pedidos", "nav.operacoes", "nav.caixa"}
                                     << QStringList{"Operações", "Pedidos", "Caixa"};
        // Once the permissions are loaded each entry also needs the menu code of its module.
        QTest::newRow("custom list") << "operador" << false << true
                                     << QStringList{"nav.pedidos", "nav.materiais", "nav.coletas",
                                                    "nav.suprimentos"}
                                     << QStringList{"Pedidos", "Materiais", "Suprimentos / Despesas",
                                                    "Coletas", "Configurações"};
        QTest::newRow("the finance right alone")
            << "operador" << false << true << QStringList{"nav.financeiro"}
            << QStringList{"Financeiro", "Configurações"};
        // Same empty list as in the "master" row, but with customList true, so it counts as loaded
        // and removes everything except "Configurações".
        QTest::newRow("no permission at all")
            << "operador" << false << true << QStringList{} << QStringList{"Configurações"};
        // "nav.pedidos" and "nav.caixa" bring in their entries, but "nav.operacoes" is absent, so
        // "Operações" must not appear. "caixa.acessar" adds no entry of its own.
        QTest::newRow("cashier without the purchase desk")
            << "caixa" << false << true << QStringList{"nav.caixa", "caixa.acessar", "nav.pedidos"}
            << QStringList{"Pedidos", "Caixa"};
        QTest::newRow("back office by menu codes")
            << "operador" << false << true
            << QStringList{"nav.operacoes", "nav.clientes", "nav.estoque", "nav.funcionarios", "nav.cacambas"}
            << QStringList{"Operações", "Clientes", "Estoque", "Caçambas", "RH", "Configurações"};
    }
    void drawerEntries() {
        QFETCH(QString, privilege);
        QFETCH(bool, master);
        QFETCH(bool, customList);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, titles);
        UserAccount user;
        user.privilegio = privilege;
        user.isMaster = master;
        // Must run before drawerEntriesFor(), which receives only the user and takes the codes
        // from the static service. The privilege goes to both places so that they agree.
        PermissionService::setFromLogin(master, codes, customList, privilege);
        QStringList got;
        for (const DrawerEntry& entry : AppShellController::drawerEntriesFor(user)) got << entry.title;
        QCOMPARE(got, titles);
    }

    void gerenteSeesTheManagersModules() {
        UserAccount user;
        user.privilegio = QStringLiteral("gerente");
        PermissionService::setFromLogin(false, {}, false, user.privilegio);
        const QList<DrawerEntry> entries = AppShellController::drawerEntriesFor(user);
        QStringList titles;
        for (const DrawerEntry& entry : entries) titles << entry.title;
        // Checks membership only, so further entries for this privilege do not break the test.
        // QVERIFY2 prints the missing title, which a plain QVERIFY in a loop would not reveal.
        for (const char* title :
             {"Operações", "Pedidos", "RH", "Coletas", "Assinaturas remotas", "Configurações"})
            QVERIFY2(titles.contains(QString::fromUtf8(title)), title);
        QVERIFY(!titles.contains(QStringLiteral("Pesagem veículos")));  // under development
        // titles was filled in the order of entries, so an index in one is valid in the other. The
        // loop above has already proved that "Operações" and "RH" are present, so indexOf() cannot
        // return -1 here.
        const DrawerEntry& operations = entries[titles.indexOf(QStringLiteral("Operações"))];
        // Title and label are separate texts: the entry is titled "Operações" but labelled
        // "Compra". Its F3 hint and path match what the shortcut test expects from that key.
        QCOMPARE(operations.label, QStringLiteral("Compra"));
        QCOMPARE(operations.trailing, QStringLiteral("F3"));
        QCOMPARE(operations.path, QStringLiteral("/sales?submenu=purchase"));
        QCOMPARE(entries[titles.indexOf(QStringLiteral("RH"))].subtitle, QStringLiteral("Recursos Humanos"));
    }

    void shortcutsNeedADownKeyASessionAndTheRight() {
        test::FakeClock clock;
        test::AuthHarness h;
        LoggingNavigator nav;
        AppShellController::Hooks hooks;
        hooks.resolveTenantCode = [] { return tenant(QStringLiteral("1012")); };
        // The controller calls nav later on, so nav and the harness are declared before it; locals
        // are destroyed in reverse order and both outlive the shell.
        AppShellController shell(*h.controller, nav, hooks);

        // No session yet: nothing is handled.
        QVERIFY(!shell.handleGlobalShortcutKey(Qt::Key_F3, true, false));
        login(h, QStringLiteral("gerente"));
        // The two flags after the key are "pressed" and "auto-repeat". A key counts only with
        // true, false; F5 is refused even then because it is not a shell shortcut.
        QVERIFY(!shell.handleGlobalShortcutKey(Qt::Key_F3, false, false));  // key up
        QVERIFY(!shell.handleGlobalShortcutKey(Qt::Key_F4, true, true));    // repeat
        QVERIFY(!shell.handleGlobalShortcutKey(Qt::Key_F5, true, false));
        // A refused key must also leave no navigation behind, not merely return false.
        QVERIFY(nav.gone.isEmpty());
        QVERIFY(shell.handleGlobalShortcutKey(Qt::Key_F4, true, false));
        QVERIFY(shell.handleGlobalShortcutKey(Qt::Key_F3, true, false));
        QCOMPARE(nav.gone, (QStringList{"/sales/orders", "/sales?submenu=purchase"}));

        // Without the purchase screen F3 is refused; F4 still works with the orders right.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.pedidos")}, true,
                                        QStringLiteral("operador"));
        QVERIFY(!shell.handleGlobalShortcutKey(Qt::Key_F3, true, false));
        QVERIFY(shell.handleGlobalShortcutKey(Qt::Key_F4, true, false));
        // Two entries from the manager's F4 and F3 plus one from the last F4 make 3; the refused
        // F3 adds nothing.
        QCOMPARE(nav.gone.size(), 3);
    }

    void headerShowsUserProfileAndTenant_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("chip");
        QTest::newRow("code") << "1012"
                              << "VK-1012";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void headerShowsUserProfileAndTenant() {
        QFETCH(QString, code);
        QFETCH(QString, chip);
        test::FakeClock clock;
        test::AuthHarness h;
        LoggingNavigator nav;
        AppShellController::Hooks hooks;
        // Captures code by copy, so the hook does not depend on the fetched local.
        hooks.resolveTenantCode = [code] { return tenant(code); };
        AppShellController shell(*h.controller, nav, hooks);
        QVERIFY(!shell.state().header.hasUser);
        login(h, QStringLiteral("gerente"));
        // Lets pending events run so that work queued by the login, such as the tenant lookup, can
        // reach the header before it is read.
        QCoreApplication::processEvents();
        const DrawerHeader& header = shell.state().header;
        QVERIFY(header.hasUser);
        QCOMPARE(header.displayName, QStringLiteral("Maria Souza"));
        QCOMPARE(header.profileLine, QStringLiteral("Perfil: gerente"));
        // A code of "1012" becomes "VK-1012". For the blank code, value_or() accepts either no
        // chip or an empty one.
        QCOMPARE(header.tenantChip.value_or(QString()), chip);
        QCOMPARE(shell.state().title, QStringLiteral("Caixa"));
        QVERIFY(shell.state().showsAppBar);
        // "Ler cupom" shows only when the cash desk's reader is given.
        QVERIFY(!header.showsLerCupom);
        hooks.openCupomScan = []() -> QCoro::Task<void> { co_return; };
        // A second controller is built because the first was constructed before openCupomScan was
        // set. The login has already happened by then, so refresh() is called to fill its state.
        AppShellController withReader(*h.controller, nav, hooks);
        withReader.refresh();
        QVERIFY(withReader.state().header.showsLerCupom);
    }

    void drawerNavigationClosesTheDrawerAndGoesAtOnce() {
        test::FakeClock clock;
        test::AuthHarness h;
        LoggingNavigator nav;
        bool drawerOpen = true;
        int dialogsClosed = 0;
        AppShellController::Hooks hooks;
        // These hooks capture locals by reference, so the locals are declared before the shell and
        // outlive it.
        hooks.isDrawerOpen = [&drawerOpen] { return drawerOpen; };
        hooks.closeDrawer = [&drawerOpen] { drawerOpen = false; };
        hooks.closeDialogs = [&dialogsClosed] {
            ++dialogsClosed;
            return false;
        };
        hooks.hasPushedPages = [] { return false; };
        hooks.resolveTenantCode = [] { return tenant(std::nullopt); };
        AppShellController shell(*h.controller, nav, hooks);
        shell.navigateFromDrawer(QStringLiteral("/supplies"), QStringLiteral("Suprimentos / Despesas"));
        QVERIFY(!drawerOpen);
        // Compared right after the call with no event processing in between, so the navigation has
        // to happen synchronously. No login is done here either, so this path does not need a
        // session.
        QCOMPARE(nav.gone, QStringList{"/supplies"});
        // Accepts more than one call, since only the fact that dialogs were asked to close
        // matters.
        QVERIFY(dialogsClosed > 0);
    }

    void aFailingStepDoesNotStopTheNavigation() {
        test::FakeClock clock;
        test::AuthHarness h;
        LoggingNavigator nav;
        AppShellController::Hooks hooks;
        // The explicit bool return type is needed: a body that only throws would be deduced as
        // void and would not fit a hook that returns bool.
        hooks.closeDialogs = []() -> bool { throw std::runtime_error("gone"); };
        hooks.hasPushedPages = []() -> bool { throw std::runtime_error("gone"); };
        hooks.resolveTenantCode = [] { return tenant(std::nullopt); };
        AppShellController shell(*h.controller, nav, hooks);
        shell.navigateToShellRoute(QStringLiteral("/caixa"), false, QStringLiteral("Caixa"));
        // Exceptions from both hooks must be caught inside navigateToShellRoute(), or this line
        // would not be reached. The target equals the navigator's starting location, yet go() is
        // still expected.
        QCOMPARE(nav.gone, QStringList{"/caixa"});
    }

    void logoutGoesToTheLoginPage() {
        test::FakeClock clock;
        test::AuthHarness h;
        LoggingNavigator nav;
        AppShellController::Hooks hooks;
        hooks.resolveTenantCode = [] { return tenant(std::nullopt); };
        AppShellController shell(*h.controller, nav, hooks);
        login(h, QStringLiteral("gerente"));
        shell.logout();
        // Keeps the event loop running until the log matches or the time limit passes, so the
        // logout may finish after logout() returns. The whole list is compared, so "/login" must
        // be the only navigation, including during the login above.
        QTRY_COMPARE(nav.gone, QStringList{"/login"});
        QVERIFY(!h.state().isAuthenticated());
    }
};

// The .moc include below has to follow the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated meta-object code compiled in the same unit.
VK_TEST_CLASS(AppShellControllerTest)
#include "test_app_shell_controller.moc"
