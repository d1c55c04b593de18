/*
 * Checks the routing of the collections product from its rules up to a running router. Tables
 * cover the redirect rule, which takes session status, user and target, and the matching of
 * locations to route names and detail ids. Further tests build the page of each route and take a
 * live router through start, login and logout, where changes of the session move the page. The
 * pages start requests when built, so tests settle the pending ones before a page or the server
 * goes away. The last tests look at the lifetime of the refresh notifier and at two routers
 * sharing one session.
 */
#include "core/io/pending_io.h"
#include "core/navigation/navigator.h"
#include "core/routing/pending_order_route_store.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/coletas_router.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "services/telemetry/app_error_reporter.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::AuthHarness;

namespace coletas_router_test_detail {

// Turns a word from the redirect table into an account. "none" gives no account at all, which
// differs from an account without privileges.
std::optional<UserAccount> usuario(const QString& kind) {
    if (kind == QLatin1String("none")) return std::nullopt;
    UserAccount u;
    u.id = 4;
    u.usuarioLogin = QStringLiteral("rui");
    // Upper case here and lower case in the login reply of the live test: both must be recognised
    // as a driver.
    if (kind == QLatin1String("driver")) u.privilegio = QStringLiteral("MOTORISTA");
    // A user can also count as a driver through the profile code, with the privilege left unset.
    // The spaces and the capital letter require the rule to trim and to ignore case.
    if (kind == QLatin1String("profile")) u.perfilCodigo = QStringLiteral(" Coletas ");
    if (kind == QLatin1String("erp")) u.privilegio = QStringLiteral("gerente");
    return u;
}

// The privilege is pasted between the quotes as it is, so it must not contain characters that JSON
// would need escaped.
QByteArray loginReply(const char* privilegio) {
    return QByteArray(R"({"status":"ok","id":31,"usuario":"rui","nome":"Rui","privilegio":")") + privilegio +
           R"(","token":"tok-c","api_key":"key-c","permissoes":[]})";
}

// The collections API of the fixture's server, so the pages' loads stay on loopback; its end
// waits for them.
struct RouterColetasServer {
    // A fixed machine id from a coroutine that finishes at once means no page has to ask the real
    // machine for it.
    explicit RouterColetasServer(const QString& baseUrl) {
        api.baseUrl = baseUrl;
        api.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-1"); };
    }
    ~RouterColetasServer() {
        // The result is dropped because a destructor cannot fail the test. Declare this object
        // after the server it points to: it is then destroyed first, and the server can still
        // answer while the last requests finish.
        test::waitFor([] { return PendingIo::count() == 0; });
    }
    RouterColetasServer(const RouterColetasServer&) = delete;
    RouterColetasServer& operator=(const RouterColetasServer&) = delete;

    CompanyApiOptions api;
};

// Called without options by a test that needs no collections server. The connectivity check is
// answered with a ready result, so it does not probe a network.
ColetasRouterServices servicos(CompanyApiOptions api = {}) {
    ColetasRouterServices s;
    s.api = std::move(api);
    s.connectivity = []() -> QCoro::Task<ConnectivityDiagnosticResult> {
        co_return ConnectivityDiagnostic::resultFor(ConnectivityKind::ok);
    };
    s.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-1"); };
    return s;
}

// The pages' loads answered, so no page goes while its request is on the way.
void assentar() {
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but its
    // function carries on after the call.
    QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
}

template <class W>
bool mostra(Router& router) {
    // The type of the router's current page is not enough; the same widget must also be the one
    // the host shows, or the user would still be looking at the previous page.
    return qobject_cast<W*>(router.currentPage()) != nullptr &&
           router.host()->currentWidget() == router.currentPage();
}

}  // namespace coletas_router_test_detail

namespace colrt = coletas_router_test_detail;

class ColetasRouterTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The store is static and outlives a test, so it is emptied before as well as after: a route
    // left by other test classes cannot steer these, nor the other way round.
    void init() { PendingOrderRouteStore::clear(); }
    void cleanup() { PendingOrderRouteStore::clear(); }

    // Session status × kind of user × target location; an empty result means stay.
    void theRedirectTable_data() {
        // The status travels as an int so that the table can hold 9, which is none of the three
        // statuses used here.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        const int unknown = int(AuthStatus::unknown);
        const int in = int(AuthStatus::authenticated);
        const int out = int(AuthStatus::unauthenticated);
        // While the session is unknown the splash is the one place to stay; with or without a
        // query it counts as the splash.
        QTest::newRow("unknown on the splash") << unknown << "none"
                                               << "/"
                                               << "";
        QTest::newRow("unknown on the splash with a query") << unknown << "none"
                                                            << "/?from=x"
                                                            << "";
        QTest::newRow("unknown elsewhere") << unknown << "none"
                                           << "/coletas/login"
                                           << "/";
        // A user who is already present makes no difference as long as the status is unknown.
        QTest::newRow("unknown with a driver") << unknown << "driver"
                                               << "/coletas"
                                               << "/";
        // A status without a rule of its own is treated like unknown: wait on the splash instead
        // of being let in or sent to the login.
        QTest::newRow("a status not known here") << 9 << "driver"
                                                 << "/coletas/nova"
                                                 << "/";
        QTest::newRow("a status not known here, splash") << 9 << "none"
                                                         << "/"
                                                         << "";
        // For a driver the home is the one location that stays; the wizard, a detail, the login
        // and the splash all lead back to it.
        QTest::newRow("driver on the home") << in << "driver"
                                            << "/coletas"
                                            << "";
        QTest::newRow("driver on the wizard") << in << "driver"
                                              << "/coletas/nova"
                                              << "/coletas";
        QTest::newRow("driver on a detail") << in << "driver"
                                            << "/coletas/detalhe/12"
                                            << "/coletas";
        QTest::newRow("driver on the login") << in << "driver"
                                             << "/coletas/login"
                                             << "/coletas";
        QTest::newRow("driver on the splash") << in << "driver"
                                              << "/"
                                              << "/coletas";
        // The home is compared with its exact text. A trailing slash or a query makes it another
        // location, which is redirected to the plain "/coletas".
        QTest::newRow("driver on the home with a slash") << in << "driver"
                                                         << "/coletas/"
                                                         << "/coletas";
        QTest::newRow("driver on the home with a query") << in << "driver"
                                                         << "/coletas?x=1"
                                                         << "/coletas";
        // The user known by the profile code gets the same treatment as one with the driver
        // privilege.
        QTest::newRow("profile user on the checklist") << in << "profile"
                                                       << "/coletas/checklist"
                                                       << "/coletas";
        // Signed in but not a driver: the login page is where such a user stays. Unlike the home,
        // the login is still recognised with a trailing slash.
        QTest::newRow("ERP user on the login") << in << "erp"
                                               << "/coletas/login"
                                               << "";
        QTest::newRow("ERP user on the login with a slash") << in << "erp"
                                                            << "/coletas/login/"
                                                            << "";
        QTest::newRow("ERP user on the home") << in << "erp"
                                              << "/coletas"
                                              << "/coletas/login";
        // A session without an account is handled like one of a user who is not a driver.
        QTest::newRow("signed in without a user") << in << "none"
                                                  << "/coletas"
                                                  << "/coletas/login";
        // Without a session both the splash and the login may stay, the login with a query as
        // well. Other locations lead to the login.
        QTest::newRow("nobody on the splash") << out << "none"
                                              << "/"
                                              << "";
        QTest::newRow("nobody on the login") << out << "none"
                                             << "/coletas/login"
                                             << "";
        QTest::newRow("nobody on the login with a query") << out << "none"
                                                          << "/coletas/login?u=rui"
                                                          << "";
        QTest::newRow("nobody on a detail") << out << "none"
                                            << "/coletas/detalhe/5"
                                            << "/coletas/login";
        // "/login" belongs to the other product's routes, so it is not taken for this product's
        // login page.
        QTest::newRow("nobody on the ERP login") << out << "none"
                                                 << "/login"
                                                 << "/coletas/login";
        QTest::newRow("nobody on the fuel log") << out << "none"
                                                << "/coletas/abastecimento"
                                                << "/coletas/login";
        // The status decides before the user does: an account left over from an ended session
        // opens nothing.
        QTest::newRow("nobody, stale driver") << out << "driver"
                                              << "/coletas"
                                              << "/coletas/login";
    }
    void theRedirectTable() {
        QFETCH(int, status);
        QFETCH(QString, user);
        QFETCH(QString, target);
        QFETCH(QString, result);
        // No redirect comes back as an empty optional, which value_or() turns into the empty
        // string that the table uses for staying.
        const std::optional<QString> got =
            coletasRedirect(static_cast<AuthStatus>(status), colrt::usuario(user), target);
        QCOMPARE(got.value_or(QString()), result);
    }

    // Columns are the location, the route name it must match and the detail id read from the
    // match, which is 0 for routes without one.
    void theRoutesAndTheDetailId_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");
        QTest::newRow("splash") << "/"
                                << "splash" << qint64(0);
        QTest::newRow("login") << "/coletas/login"
                               << "coletas-login" << qint64(0);
        QTest::newRow("home") << "/coletas"
                              << "coletas-home" << qint64(0);
        QTest::newRow("wizard") << "/coletas/nova"
                                << "coletas-nova" << qint64(0);
        QTest::newRow("notes") << "/coletas/notas"
                               << "coletas-notas" << qint64(0);
        QTest::newRow("available") << "/coletas/disponiveis"
                                   << "coletas-disponiveis" << qint64(0);
        // Matching ignores a trailing slash and a query, although the redirect rule above is
        // stricter about the home.
        QTest::newRow("fuel with a slash") << "/coletas/abastecimento/"
                                           << "coletas-abastecimento" << qint64(0);
        QTest::newRow("checklist with a query") << "/coletas/checklist?x=1"
                                                << "coletas-checklist" << qint64(0);
        QTest::newRow("detail") << "/coletas/detalhe/31"
                                << "coletas-detalhe" << qint64(31);
        QTest::newRow("detail with a query") << "/coletas/detalhe/12?aba=itens"
                                             << "coletas-detalhe" << qint64(12);
        // An id that is not a number still matches the detail route and reads as 0. "12a" gives 0
        // as well, not 12, so the whole segment has to be a number.
        QTest::newRow("detail not a number") << "/coletas/detalhe/abc"
                                             << "coletas-detalhe" << qint64(0);
        QTest::newRow("detail 12a") << "/coletas/detalhe/12a"
                                    << "coletas-detalhe" << qint64(0);
        // The detail route takes exactly one segment after its path; with none or with two the
        // location falls back to the splash.
        QTest::newRow("detail without id") << "/coletas/detalhe"
                                           << "splash" << qint64(0);
        QTest::newRow("detail two segments") << "/coletas/detalhe/1/2"
                                             << "splash" << qint64(0);
        // Sharing the first letters with "/coletas" is not enough, as whole segments are compared.
        QTest::newRow("the ERP entry") << "/coletas-erp"
                                       << "splash" << qint64(0);
        QTest::newRow("the ERP login") << "/login"
                                       << "splash" << qint64(0);
    }
    void theRoutesAndTheDetailId() {
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(qint64, id);
        const RouteMatch match = coletasMatchLocation(location);
        QCOMPARE(match.name, name);
        QCOMPARE(coletasDetalheId(match), id);
    }

    // Each route builds its page, shown as soon as the navigation returns.
    void everyRouteBuildsItsPage() {
        AuthHarness h;
        test::DataSourceFixture fx;
        colrt::RouterColetasServer coletas(fx.server.baseUrl());
        // The product is used without a Router, so no redirect steps in and every page can be
        // built although nobody is signed in.
        RouterProduct product =
            coletasRouterProduct(*h.controller, colrt::servicos(coletas.api), [] { return nullptr; });
        // Keeps the pages alive to the end. Declared after the server objects, it is destroyed
        // before them.
        std::vector<std::unique_ptr<QWidget>> pages;
        // Returns a bare pointer for the type checks; the page itself stays owned by the list.
        const auto build = [&](const char* location) {
            pages.emplace_back(product.createPage(product.match(QString::fromLatin1(location))));
            return pages.back().get();
        };
        QVERIFY(qobject_cast<SplashScreen*>(build("/")));
        // A location that no route knows gets the splash as its page.
        QVERIFY(qobject_cast<SplashScreen*>(build("/nada/aqui")));
        QVERIFY(qobject_cast<ColetasLoginScreen*>(build("/coletas/login")));
        QVERIFY(qobject_cast<ColetasHomeScreen*>(build("/coletas")));
        QVERIFY(qobject_cast<ColetasNovaScreen*>(build("/coletas/nova")));
        QVERIFY(qobject_cast<ColetasNotasScreen*>(build("/coletas/notas")));
        QVERIFY(qobject_cast<ColetasDisponiveisScreen*>(build("/coletas/disponiveis")));
        QVERIFY(qobject_cast<ColetasAbastecimentoScreen*>(build("/coletas/abastecimento")));
        QVERIFY(qobject_cast<ColetasChecklistScreen*>(build("/coletas/checklist")));
        // The id "xyz" is not a number and reads as 0, so the page asks the server for operation
        // 0, as the recorded request shows.
        auto* page = qobject_cast<ColetasDetalheScreen*>(build("/coletas/detalhe/xyz"));
        QVERIFY(page);
        // The load has to end before the recorded requests are read.
        QVERIFY(test::waitFor([&] { return !page->controller().state().carregando; }));
        QVERIFY(!fx.server.requestsTo("GET", "/api/coletas/operacoes/0").isEmpty());
        // The other pages may have requests under way too; these finish before the pages are
        // destroyed.
        colrt::assentar();
    }

    // A driver logging in and out against the fake login moves the shown page as the rules say.
    void loggingADriverInAndOutMovesThePage() {
        // The real repository sends the logins over HTTP to the harness's server, and the
        // collections pages are pointed at that same server.
        AuthHarness h(AuthHarness::Repository::real);
        colrt::RouterColetasServer coletas(h.fx.server.baseUrl());
        h.fx.server.onJson("GET", "/api/coletas/operacoes", 200, R"({"items":[]})");
        std::unique_ptr<Router> router = createColetasRouter(*h.controller, colrt::servicos(coletas.api));
        // The navigator is global and gets a bare pointer, so it has to be set back to null before
        // the router is destroyed, as the last line does.
        Navigator::setInstance(router.get());
        QCOMPARE(router->currentLocation(), QStringLiteral("/"));
        QVERIFY(colrt::mostra<SplashScreen>(*router));

        // Before the session is known everything waits on the splash.
        router->go(QStringLiteral("/coletas/checklist"));
        // Redirects and page loads may need several events, so the location is read after things
        // have settled.
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/"));

        // With no stored session this ends as unauthenticated. The splash is allowed in that
        // state, so the page does not move, and the checklist asked for earlier is not taken up
        // again.
        test::await(h.controller->bootstrap());

        colrt::assentar();
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
        QCOMPARE(router->currentLocation(), QStringLiteral("/"));
        router->go(QStringLiteral("/coletas/detalhe/5"));
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas/login"));
        QVERIFY(colrt::mostra<ColetasLoginScreen>(*router));
        // Error reports name the screen by the matched route, not by its path.
        QCOMPARE(AppErrorReporter::currentScreen(), QStringLiteral("coletas-login"));
        router->go(QStringLiteral("/login"));
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas/login"));

        h.fx.server.onJson("POST", "/acesso_remoto_login", 200, colrt::loginReply("motorista"));
        // No go() follows the login: the change of the session alone must take the router from the
        // login to the home.
        test::await(h.startLogin(false));
        colrt::assentar();
        QVERIFY(h.state().isAuthenticated());
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas"));
        QVERIFY(colrt::mostra<ColetasHomeScreen>(*router));
        // The live router has to apply the same rule as the table: the wizard and the detail lead
        // a driver back to the home.
        router->go(QStringLiteral("/coletas/nova"));
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas"));
        router->go(QStringLiteral("/coletas/detalhe/9"));
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas"));

        // As with the login, the router is not called here; the end of the session moves it.
        test::await(h.controller->logout());

        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas/login"));
        QVERIFY(colrt::mostra<ColetasLoginScreen>(*router));

        // A user of the ERP is held on the login page.
        h.fx.server.onJson("POST", "/acesso_remoto_login", 200, colrt::loginReply("gerente"));
        // The same login path now answers with "gerente". The session becomes authenticated, but
        // the page stays, as this user is not a driver.
        test::await(h.startLogin(false));
        colrt::assentar();
        QVERIFY(h.state().isAuthenticated());
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas/login"));
        router->go(QStringLiteral("/coletas"));
        colrt::assentar();
        QCOMPARE(router->currentLocation(), QStringLiteral("/coletas/login"));
        Navigator::setInstance(nullptr);
    }

    // The refresh follows the session only while it lives.
    void theRefreshFollowsTheSession() {
        AuthHarness h;
        int notices = 0;
        {
            // The inner block ends the refresh while the controller lives on, which is the case to
            // check.
            ColetasRouterRefresh refresh(*h.controller);
            connect(&refresh, &ColetasRouterRefresh::changed, this, [&] { ++notices; });
            test::await(h.controller->bootstrap());
            // At least one notice is asked for, not an exact number, because a start may pass
            // through several states.
            QVERIFY(notices >= 1);
        }
        // Taken after the refresh is gone. The login that follows changes the session, so a
        // connection still in place would raise the count.
        const int before = notices;
        h.scripted->user.privilegio = QStringLiteral("motorista");
        test::await(h.startLogin(false));
        QCOMPARE(notices, before);
    }

    // Each product builds its own router over the same session.
    void eachProductHasItsOwnRouter() {
        AuthHarness h;
        test::await(h.controller->bootstrap());
        RoutePages erpPages;
        Router erp(*h.controller, erpPages);
        // Both routers use one controller but each has its own location, routes and redirect rule.
        std::unique_ptr<Router> coletas = createColetasRouter(*h.controller, colrt::servicos());
        // The same target gives two results: the first router does not let it through and goes to
        // "/login", while the second stays on it because it is its own login page.
        erp.go(QStringLiteral("/coletas/login"));
        coletas->go(QStringLiteral("/coletas/login"));
        QCOMPARE(erp.currentLocation(), QStringLiteral("/login"));
        QCOMPARE(coletas->currentLocation(), QStringLiteral("/coletas/login"));
        erp.go(QStringLiteral("/"));
        // "/sales" is no route of this product, and without a session it ends on the collections
        // login, whatever the other router has just done.
        coletas->go(QStringLiteral("/sales"));
        QCOMPARE(coletas->currentLocation(), QStringLiteral("/coletas/login"));
    }
};

VK_TEST_CLASS(ColetasRouterTest)
#include "test_coletas_router.moc"
