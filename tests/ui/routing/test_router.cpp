/*
 * Drives a real Router over a scripted session and checks the three things a navigation leaves
 * behind: the location, the page on show and the route kept in PendingOrderRouteStore. Tests build
 * an AuthHarness, then a Router on its controller and on the fixture's page table, and bootstrap
 * before signing in. Factories go into the page table before the Router is built. Pages without a
 * factory of their own appear as PlaceholderPage, which the helpers read for title, match and
 * label texts. The pending store and the home screen preferences are process-wide, so init resets
 * both.
 */
#include "core/auth/permission_service.h"
#include "core/config/home_screen_preferences.h"
#include "core/navigation/navigator.h"
#include "core/routing/pending_order_route_store.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/routing/shell_host.h"
#include "presentation/widgets/placeholder_page.h"
#include "services/telemetry/app_error_reporter.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QLabel>

#include <QTest>
#include <memory>

using namespace vk;
using vk::test::AuthHarness;

namespace {

// Gives null when the current page is not a placeholder. Tests that use the result directly count
// on a preceding title check, or on a route without a custom factory.
PlaceholderPage* placeholderOf(Router& router) {
    return qobject_cast<PlaceholderPage*>(router.currentPage());
}

// Every text the page puts on screen.
QStringList shownTexts(QWidget* page) {
    QStringList out;
    if (!page) return out;
    // The search is recursive and covers labels only. Callers compare the whole list, so an added
    // label or a changed child order alters the result.
    for (const QLabel* label : page->findChildren<QLabel*>()) out << label->text();
    return out;
}

// An empty title stands for "not a placeholder", so a comparison fails with a readable message
// instead of dereferencing null.
QString shownTitle(Router& router) {
    PlaceholderPage* page = placeholderOf(router);
    return page ? page->title() : QString();
}

// The role goes both into the scripted user and into PermissionService before the login starts, so
// the rights are already in place when the session change makes the router choose a page. The
// assertion ends only this helper; the calling test goes on.
void signInAs(AuthHarness& h, const QString& role) {
    h.scripted->user.privilegio = role;
    PermissionService::setFromLogin(false, QStringList{}, false, role);
    vk::test::await(h.startLogin(false));
    QVERIFY(h.state().isAuthenticated());
}

}  // namespace

class RouterTest : public QObject {
    Q_OBJECT
    // The page table of the test; each test builds its own.
    std::unique_ptr<RoutePages> m_pages;

  private Q_SLOTS:
    void init() {
        // Cleared before and after each test: a route left by one test would otherwise be opened
        // by the next sign-in.
        PendingOrderRouteStore::clear();
        m_pages = std::make_unique<RoutePages>();
        HomeScreenPreferences::resetForTests();
    }
    void cleanup() {
        PendingOrderRouteStore::clear();
        // Runs after the test function has returned, so the Router built on this table is already
        // gone.
        m_pages.reset();
    }

    // Start-up, login with a remembered page the rights refuse, a page they allow, a refused
    // page, and logout.
    void loginRememberedPageRefusalAndLogout() {
        // The harness is declared before the router and therefore destroyed after it; the router
        // works on the harness's controller until its end.
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        QCOMPARE(shownTitle(router), QStringLiteral("Iniciando"));

        // Before the session is known every other page waits on the splash.
        router.go(QStringLiteral("/sales/finance"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        QCOMPARE(PendingOrderRouteStore::peek(), std::optional<QString>(QStringLiteral("/sales/finance")));

        vk::test::await(h.controller->bootstrap());
        // Finishing bootstrap does not by itself leave the splash here, which is why the test asks
        // for the login page explicitly.
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        router.go(QStringLiteral("/login"));
        QCOMPARE(shownTitle(router), QStringLiteral("Entrar"));

        // An order-taker may not open finance: the remembered page is taken and refused.
        signInAs(h, QStringLiteral("usuario"));
        // The refused /sales/finance falls back to /sales, and the store must end up empty so that
        // the same route is not tried again later.
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales"));
        QCOMPARE(shownTitle(router), QStringLiteral("Operações"));
        QVERIFY(!PendingOrderRouteStore::peek());
        QCOMPARE(AppErrorReporter::currentScreen(), QStringLiteral("sales"));
        auto* shell = qobject_cast<ShellHost*>(router.host()->currentWidget());
        QVERIFY(shell);

        // The cash desk opens inside the same shell with its parameters.
        router.go(QStringLiteral("/caixa?authCode=5&_scan=1"));
        QCOMPARE(shownTitle(router), QStringLiteral("Caixa"));
        QCOMPARE(placeholderOf(router)->match().queryValue(QStringLiteral("authCode")),
                 std::optional<QString>(QStringLiteral("5")));
        // The user sees the screen's name and the note, never the route it was opened with.
        QCOMPARE(shownTexts(placeholderOf(router)),
                 (QStringList{QStringLiteral("Caixa"), QStringLiteral("Módulo em construção")}));
        // Pointer equality shows that moving from /sales to /caixa changed only the page inside
        // the shell and did not build a second shell.
        QCOMPARE(router.host()->currentWidget(), shell);

        router.go(QStringLiteral("/sales/administracao"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales"));

        // Logging out leaves the shell for the login page and remembers where the user was.
        vk::test::await(h.controller->logout());
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
        QCOMPARE(shownTitle(router), QStringLiteral("Entrar"));
        // The remembered route is the location actually reached, /sales, and not the
        // /sales/administracao that was refused just before.
        QCOMPARE(PendingOrderRouteStore::peek(), std::optional<QString>(QStringLiteral("/sales")));
        QVERIFY(!qobject_cast<ShellHost*>(router.host()->currentWidget()));
    }

    // Here the session is already known to be signed out when finance is requested, so the router
    // goes to the login at once instead of waiting on the splash. The manager's rights then allow
    // the remembered route.
    void managerLandsOnTheRememberedPage() {
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        router.go(QStringLiteral("/sales/finance"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
        signInAs(h, QStringLiteral("gerente"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales/finance"));
        QCOMPARE(shownTitle(router), QStringLiteral("Financeiro"));
        QCOMPARE(placeholderOf(router)->match().salesView, QStringLiteral("finance"));
        QCOMPARE(shownTexts(placeholderOf(router)),
                 (QStringList{QStringLiteral("Financeiro"), QStringLiteral("Módulo em construção")}));
    }

    void unknownLocationShowsTheSplash() {
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        router.go(QStringLiteral("/nao-existe"));
        // Signed out, even a location without a page leads to the login. Once signed in, the
        // address is kept as typed and only the match falls back to the splash.
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
        signInAs(h, QStringLiteral("gerente"));
        router.go(QStringLiteral("/nao-existe"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/nao-existe"));
        QCOMPARE(router.currentMatch().name, QStringLiteral("splash"));
    }

    void cashDeskKeptOnSameKeyRebuiltOnFreshScan() {
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        signInAs(h, QStringLiteral("gerente"));
        router.go(QStringLiteral("/caixa?authCode=9&_scan=1"));
        // QPointer turns null when the page is deleted. A raw pointer could equal a new page
        // allocated at the same address and make the later inequality check fail.
        QPointer<QWidget> first = router.currentPage();
        // Start-up and sign-in have built pages too, so the test compares against this count and
        // not against a fixed number.
        const int built = router.pagesBuilt();
        // The extra tab=pix leaves authCode=9 and _scan=1 as they were, so the page stays. Going
        // to _scan=2 below changes the key and builds exactly one more page.
        router.go(QStringLiteral("/caixa?authCode=9&_scan=1&tab=pix"));
        QCOMPARE(router.currentPage(), first.data());
        QCOMPARE(router.pagesBuilt(), built);
        router.go(QStringLiteral("/caixa?authCode=9&_scan=2"));
        QVERIFY(router.currentPage() != first.data());
        QCOMPARE(router.pagesBuilt(), built + 1);
    }

    void pushAndPop() {
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        signInAs(h, QStringLiteral("gerente"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales"));
        router.push(QStringLiteral("/supplies"));
        QVERIFY(router.canPop());
        QCOMPARE(shownTitle(router), QStringLiteral("Gestão de suprimentos"));
        router.pop();
        // One push gives one step back: after the pop nothing is left to return to, so the earlier
        // go calls and the sign-in redirect add no steps.
        QVERIFY(!router.canPop());
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales"));
        QCOMPARE(shownTitle(router), QStringLiteral("Operações"));
    }

    void factoryReplacesThePlaceholder() {
        // Factories are looked up by route name, not by path. The label is no PlaceholderPage, so
        // the test casts the current page itself instead of using shownTitle.
        m_pages->setFactory(QStringLiteral("login"), [](const RouteMatch& match) -> QWidget* {
            auto* label = new QLabel(QStringLiteral("tela de login"));
            label->setObjectName(match.name);
            return label;
        });
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        router.go(QStringLiteral("/login"));
        auto* label = qobject_cast<QLabel*>(router.currentPage());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("tela de login"));
    }

    // A page that navigates or changes the session while it is built: the navigation runs
    // once the page is shown, and the session change is checked against the new page.
    void changesWhileAPageIsBuilt() {
        AuthHarness h;
        // The factory must be registered before the router exists, so it captures this pointer by
        // reference and reads it only when the page is built. The captured locals die with the
        // test, so the factories must not run after it.
        Router* routerRef = nullptr;
        m_pages->setFactory(QStringLiteral("sales_finance"), [&h](const RouteMatch& match) -> QWidget* {
            h.controller->connectionUnstable();
            return new PlaceholderPage(QStringLiteral("Financeiro"), match);
        });
        m_pages->setFactory(QStringLiteral("sales_clients"),
                            [&routerRef](const RouteMatch& match) -> QWidget* {
                                routerRef->go(QStringLiteral("/supplies"));
                                return new PlaceholderPage(QStringLiteral("Clientes"), match);
                            });
        Router router(*h.controller, *m_pages);
        routerRef = &router;
        vk::test::await(h.controller->bootstrap());
        signInAs(h, QStringLiteral("gerente"));
        router.go(QStringLiteral("/sales/finance"));
        // The flag is set only inside the finance factory, so it shows that the session changed
        // during the build, while the location stays on finance.
        QVERIFY(h.state().isConnectionUnstable);
        QCOMPARE(router.currentLocation(), QStringLiteral("/sales/finance"));
        router.go(QStringLiteral("/sales/clients"));
        // The clients page is still returned and completed; the go made inside its factory then
        // takes effect, so the final location is /supplies.
        QCOMPARE(router.currentLocation(), QStringLiteral("/supplies"));
        QCOMPARE(shownTitle(router), QStringLiteral("Gestão de suprimentos"));
    }

    void resetTokenIsNotShown() {
        AuthHarness h;
        Router router(*h.controller, *m_pages);
        vk::test::await(h.controller->bootstrap());
        router.go(QStringLiteral("/resetar-senha?token=%20segredo%20"));
        // The alias becomes /redefinir-senha and the token loses its encoded blanks:
        // "%20segredo%20" ends as "segredo".
        QCOMPARE(router.currentLocation(), QStringLiteral("/redefinir-senha?token=segredo"));
        // Joined by line breaks so that two neighbouring labels cannot form a match together, and
        // a failure prints every text.
        const QString shown = shownTexts(placeholderOf(router)).join(QLatin1Char('\n'));
        QVERIFY2(!shown.contains(QStringLiteral("segredo")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("/redefinir-senha")), qPrintable(shown));
        // The reported screen name is the path without its query, so the token does not travel
        // with it.
        QCOMPARE(AppErrorReporter::currentScreen(), QStringLiteral("redefinir-senha"));
    }
};

// The moc include that follows has to stay: the Q_OBJECT class is declared in a .cpp, and its
// meta-object code comes in that way.
VK_TEST_CLASS(RouterTest)
#include "test_router.moc"
