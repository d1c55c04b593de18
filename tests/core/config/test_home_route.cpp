/*
 * Checks the route the app starts on, worked out from the chosen home screen, the account's role
 * and the rights held in PermissionService. routeFor takes the choice as an argument,
 * resolveRouteSync uses the choice already in memory, and resolveRouteForUser reads the store
 * first if needed. Rights, choice and storage instance are all static state, so init puts the
 * three into a known condition before each data row.
 */
#include "core/auth/permission_service.h"
#include "core/config/home_screen_preferences.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// The account carries a role but no rights; a test that needs menu codes has to give them to
// PermissionService itself.
UserAccount userWithRole(const QString& role) {
    UserAccount a;
    a.usuarioLogin = QStringLiteral("op");
    a.privilegio = role;
    return a;
}
}  // namespace

class HomeRouteTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        PermissionService::resetForTests();
        HomeScreenPreferences::resetForTests();
        // A fresh object drops the stored values and the failure flags together. Without this,
        // failReads set by one test would still be on in the next.
        m_storage = InMemorySecureStorage();
        SecureStorage::setInstance(&m_storage);
    }
    void cleanup() {
        PermissionService::resetForTests();
        HomeScreenPreferences::resetForTests();
    }

    void routeFor_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");  // "off", "master", or codes separated by blanks
        QTest::addColumn<QString>("route");
        // The parameters are all plain strings, so two swapped arguments still compile. The order
        // is name, choice, role, permissions, route.
        auto row = [](const char* name, const char* choice, const char* role, const char* perms,
                      const char* route) {
            QTest::newRow(name) << QString::fromUtf8(choice) << QString::fromUtf8(role)
                                << QString::fromUtf8(perms) << QString::fromUtf8(route);
        };
        // A weigher-only user goes to the weigher station whatever the choice.
        row("weigher, finance choice", "financeiro", "balanceiro", "nav.balanceiro nav.financeiro",
            "/sales/balanceiro");
        row("weigher without the station", "financeiro", "balanceiro", "off", "/sales");
        // The role is gerente, yet the user is sent to the weigher station: once rights are loaded
        // the codes decide who is weigher-only. The "not weigher-only once loaded" row shows the
        // other side, where the role balanceiro with nav.financeiro gets the finance page it
        // chose.
        row("weigher, dashboard choice", "dashboard", "gerente", "nav.balanceiro nav.dashboard",
            "/sales/balanceiro");
        row("not weigher-only once loaded", "financeiro", "balanceiro", "nav.financeiro", "/sales/finance");
        // The capital in "Gerente" is deliberate: the role has to be recognised whatever its case.
        row("dashboard: manager before login", "dashboard", "Gerente", "off", "/sales/dashboard");
        row("dashboard: administrador", "dashboard", "administrador", "-", "/sales/dashboard");
        row("dashboard: granted", "dashboard", "usuario", "nav.pedidos nav.dashboard", "/sales/dashboard");
        row("dashboard: not allowed", "dashboard", "usuario", "nav.pedidos nav.operacoes", "/sales");
        row("dashboard: master", "dashboard", "usuario", "master", "/sales/dashboard");
        row("operations", "operacoes", "master", "master", "/sales");
        row("orders: granted", "pedidos", "usuario", "nav.pedidos", "/sales/orders");
        // nav.operacoes makes /sales the fallback here. Without it a manager holding nav.materiais
        // lands on /sales/dashboard, as the "manager without the purchase desk" row shows.
        row("orders: without the menu", "pedidos", "gerente", "nav.materiais nav.operacoes", "/sales");
        row("orders: not loaded", "pedidos", "gerente", "off", "/sales");
        row("weigher choice: granted", "balanceiro", "gerente", "nav.balanceiro nav.pedidos",
            "/sales/balanceiro");
        row("weigher choice: without", "balanceiro", "gerente", "nav.pedidos nav.operacoes", "/sales");
        row("finance: granted", "financeiro", "gerente", "nav.financeiro", "/sales/finance");
        row("finance: without", "financeiro", "gerente", "nav.pedidos nav.materiais nav.operacoes", "/sales");
        // A choice the rights do not open falls back to the first screen they open, which is
        // the purchase desk only when they open it.
        row("cashier: the cash desk", "operacoes", "caixa", "nav.caixa caixa.acessar nav.pedidos", "/caixa");
        row("cashier: orders chosen", "pedidos", "caixa", "nav.caixa caixa.acessar nav.pedidos",
            "/sales/orders");
        row("cashier: finance not open", "financeiro", "caixa", "nav.caixa caixa.acessar nav.pedidos",
            "/caixa");
        row("cashier: dashboard not open", "dashboard", "caixa", "nav.caixa caixa.acessar", "/caixa");
        // operacoes is the chosen screen, but its right is missing, so the one page that
        // nav.pedidos opens is used.
        row("orders only", "operacoes", "operador", "nav.pedidos", "/sales/orders");
        row("manager without the purchase desk", "operacoes", "gerente", "nav.materiais", "/sales/dashboard");
        row("finance: master", "financeiro", "master", "master", "/sales/finance");
    }
    void routeFor() {
        QFETCH(QString, choice);
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(QString, route);
        // Sets up the rights before the first route is asked. For "off" nothing is called, and the
        // state stays as init reset it.
        if (permissions == QLatin1String("master")) {
            PermissionService::setFromLogin(true, {}, false, role);
        } else if (permissions != QLatin1String("off")) {
            const QStringList codes =
                permissions == QLatin1String("-") ? QStringList{} : permissions.split(QLatin1Char(' '));
            PermissionService::setFromLogin(false, codes, true, role);
        }
        const UserAccount user = userWithRole(role);
        QCOMPARE(HomeScreenPreferences::routeFor(appHomeScreenFromStorage(choice), user), route);
        // resolveRouteSync does not read the store, so the choice is saved first to bring it into
        // memory. Both ways of asking must then give the same route.
        test::await(HomeScreenPreferences::save(appHomeScreenFromStorage(choice)));
        QCOMPARE(HomeScreenPreferences::resolveRouteSync(user), route);
    }

    // Without an account the answer is /sales, first with no rights loaded and then with master
    // rights still in PermissionService, which must not count for a missing user.
    void noAccount() {
        QCOMPARE(HomeScreenPreferences::routeFor(AppHomeScreen::dashboard, std::nullopt),
                 QStringLiteral("/sales"));
        // Nobody signed in has no dashboard, whatever master rights the process still holds.
        PermissionService::setFromLogin(true, {}, false, QString());
        QCOMPARE(HomeScreenPreferences::routeFor(AppHomeScreen::dashboard, std::nullopt),
                 QStringLiteral("/sales"));
    }

    void resolveLoadsTheStoredChoiceFirst() {
        // Written straight into the store and not through save, which would also put the choice in
        // memory and leave nothing to load.
        m_storage.values.insert(QStringLiteral("app_home_screen"), QStringLiteral("pedidos"));
        // nav.operacoes is needed to tell the two answers apart. With nav.pedidos alone the
        // default choice would already fall back to /sales/orders, and the test would pass without
        // any load.
        PermissionService::setFromLogin(false,
                                        {QStringLiteral("nav.pedidos"), QStringLiteral("nav.operacoes")},
                                        true, QStringLiteral("usuario"));
        const UserAccount user = userWithRole(QStringLiteral("usuario"));
        QCOMPARE(HomeScreenPreferences::resolveRouteSync(user),
                 QStringLiteral("/sales"));  // nothing loaded yet
        QCOMPARE(test::await(HomeScreenPreferences::resolveRouteForUser(user)),
                 QStringLiteral("/sales/orders"));
        QVERIFY(HomeScreenPreferences::isLoaded());
    }

    void resolveSurvivesAStoreFailure() {
        // The failed read leaves the default choice, operacoes, which these rights open. The start
        // route is still answered and the error does not reach the caller.
        m_storage.failReads = true;
        PermissionService::setFromLogin(false,
                                        {QStringLiteral("nav.pedidos"), QStringLiteral("nav.operacoes")},
                                        true, QStringLiteral("usuario"));
        QCOMPARE(
            test::await(HomeScreenPreferences::resolveRouteForUser(userWithRole(QStringLiteral("usuario")))),
            QStringLiteral("/sales"));
    }

  private:
    InMemorySecureStorage m_storage;
};

VK_TEST_CLASS(HomeRouteTest)
#include "test_home_route.moc"
