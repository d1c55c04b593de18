/*
 * Checks where RouteRedirect::resolve sends a location, and the helpers around it: the remembered
 * route, order links, cash desk parameters and the route table. The redirect tests load the rights
 * into the static PermissionService, fill a RedirectContext, resolve a location and compare the
 * result as an exact string. The context and the static rights are separate inputs and have to
 * describe the same user. The remembered route is both input and output, since resolving may
 * store, replace or consume it. Static state lives longer than a test, so init and cleanup clear
 * it around every data row.
 */
#include "core/auth/permission_service.h"
#include "core/config/home_screen_preferences.h"
#include "core/routing/pending_order_route_store.h"
#include "core/routing/route_table.h"
#include "presentation/features/caixa/utils/caixa_route_params.h"
#include "presentation/routing/route_redirect.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/order_deep_link.h"
#include "utils/qr_deep_link_navigation.h"

#include <QTest>

using namespace vk;

namespace {

// Who asks: nobody yet (unknown), nobody (out), or a signed-in master, manager or order-taker.
enum class Who { unknown, out, master, gerente, usuario };

// Prepares two things at once: the returned context and the static rights. The rights are cleared
// first, so the unknown and signed-out cases return with none left from an earlier call. The code
// list is empty for signed-in users, so the difference between gerente and usuario on the finance
// page comes from the role alone. Call it shortly before resolve, because a second call overwrites
// the rights of the first.
RedirectContext contextFor(Who who, bool degraded) {
    RedirectContext context;
    context.connectionDegraded = degraded;
    PermissionService::clear();
    switch (who) {
        // These two cases leave before any login is loaded, and no user is assigned to the
        // context.
        case Who::unknown:
            context.status = AuthStatus::unknown;
            return context;
        case Who::out:
            context.status = AuthStatus::unauthenticated;
            return context;
        default:
            break;
    }
    const QString role = who == Who::master    ? QStringLiteral("master")
                         : who == Who::gerente ? QStringLiteral("gerente")
                                               : QStringLiteral("usuario");
    // The master flag and role given here are repeated in the user below, so that the static
    // rights and the context agree on who is signed in.
    PermissionService::setFromLogin(who == Who::master, QStringList{}, false, role);
    UserAccount user;
    user.usuarioLogin = QStringLiteral("op");
    user.privilegio = role;
    user.isMaster = who == Who::master;
    context.status = AuthStatus::authenticated;
    context.user = user;
    return context;
}

}  // namespace

// Lets Who be the type of a test table column. The macro has to stand at global scope, so it comes
// after the anonymous namespace and before resolve_data uses the type.
Q_DECLARE_METATYPE(Who)

class RouteRedirectTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this before each data row and not once per function, so a route remembered by
    // one row cannot reach the next. Rights are not touched here; the tests that depend on them
    // load them.
    void init() {
        PendingOrderRouteStore::clear();
        HomeScreenPreferences::resetForTests();
    }
    // Runs after a failed row too, because QCOMPARE and QVERIFY merely return from the test
    // function. Whatever runs next starts without a remembered route or this row's rights.
    void cleanup() {
        PendingOrderRouteStore::clear();
        PermissionService::resetForTests();
    }

    // Where a location ends after every redirect, and what is remembered afterwards.
    void resolve_data() {
        // The columns are filled in this order by the << chains, and each value must have its
        // column's type. Plain literals fit the QString columns because QTestData turns them into
        // QString. An empty remembered value stands for no remembered route.
        QTest::addColumn<Who>("who");
        QTest::addColumn<bool>("degraded");
        QTest::addColumn<QString>("rememberedBefore");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("rememberedAfter");

        // Before start-up decides: the splash, remembering the rest.
        QTest::newRow("unknown stays on splash") << Who::unknown << false << ""
                                                 << "/"
                                                 << "/"
                                                 << "";
        // The query is remembered along with the path, so the same page can be reopened in full
        // once the session is known. The splash itself, in the row above, is not remembered.
        QTest::newRow("unknown remembers the cash desk") << Who::unknown << false << ""
                                                         << "/caixa?authCode=123"
                                                         << "/"
                                                         << "/caixa?authCode=123";
        // While the status is unknown even a public page is put aside. Once the user is known to
        // be signed out, /login is shown directly and nothing is stored.
        QTest::newRow("unknown remembers a login page too") << Who::unknown << false << ""
                                                            << "/login"
                                                            << "/"
                                                            << "/login";
        // The link is converted before it is stored: id=77 becomes authCode=77. What is picked up
        // after login is therefore an in-app route and not the external address.
        QTest::newRow("unknown, order link remembered as its cash desk route")
            << Who::unknown << false << ""
            << "varkendal://app/pedido?id=77"
            << "/"
            << "/caixa?authCode=77";

        // Without a session: public pages stay, the rest goes to login.
        QTest::newRow("out on login") << Who::out << false << ""
                                      << "/login"
                                      << "/login"
                                      << "";
        QTest::newRow("out on forgot password") << Who::out << false << ""
                                                << "/esqueci-senha"
                                                << "/esqueci-senha"
                                                << "";
        QTest::newRow("out on point setup") << Who::out << false << ""
                                            << "/point-setup"
                                            << "/point-setup"
                                            << "";
        // The offline shell opens only behind the offline password: without that grant even a
        // signed-out user is sent to the login.
        QTest::newRow("out on offline without the grant") << Who::out << false << ""
                                                          << "/offline"
                                                          << "/login"
                                                          << "";
        QTest::newRow("out on finance") << Who::out << false << ""
                                        << "/sales/finance"
                                        << "/login"
                                        << "/sales/finance";
        // The last request wins: the store already holds /caixa?authCode=1, and the page asked for
        // now overwrites it.
        QTest::newRow("out, a new page replaces the remembered one")
            << Who::out << false << "/caixa?authCode=1"
            << "/sales/orders"
            << "/login"
            << "/sales/orders";
        // A degraded connection does not change the outcome for a signed-out user: the result
        // equals that of the finance row above. For a signed-in user, further down, the page is
        // kept.
        QTest::newRow("out and degraded still goes to login") << Who::out << true << ""
                                                              << "/sales/finance"
                                                              << "/login"
                                                              << "/sales/finance";
        // With both parameters present, authCode takes precedence over id: 12 is dropped and AB9
        // is kept.
        QTest::newRow("out, order link remembered as its route")
            << Who::out << false << ""
            << "https://varkendal.com.br/pedido?id=12&authCode=AB9"
            << "/login"
            << "/caixa?authCode=AB9";
        // A relative /pedido is not an order link, even with an id, so there is no route to return
        // to and nothing is remembered.
        QTest::newRow("out, pedido without a link") << Who::out << false << ""
                                                    << "/pedido?id=12"
                                                    << "/login"
                                                    << "";

        // Signed in.
        QTest::newRow("in on splash, nothing remembered: home") << Who::master << false << ""
                                                                << "/"
                                                                << "/sales"
                                                                << "";
        // Going to the remembered page also consumes it, as the empty last column shows. Without
        // that, every later pass through the login would lead back to the same page.
        QTest::newRow("in on login, remembered page taken") << Who::master << false << "/sales/finance"
                                                            << "/login"
                                                            << "/sales/finance"
                                                            << "";
        QTest::newRow("in on splash, remembered cash desk taken")
            << Who::master << false << "/caixa?authCode=123"
            << "/"
            << "/caixa?authCode=123"
            << "";
        QTest::newRow("in and degraded keeps the page") << Who::master << true << ""
                                                        << "/sales/finance"
                                                        << "/sales/finance"
                                                        << "";
        QTest::newRow("in, order link to the cash desk") << Who::master << false << ""
                                                         << "varkendal://pedido?id=5"
                                                         << "/caixa?authCode=5"
                                                         << "";
        // The counterpart of the signed-out row: with no link to convert, a signed-in user ends on
        // the home screen instead of the login.
        QTest::newRow("in, pedido without a link") << Who::master << false << ""
                                                   << "/pedido"
                                                   << "/sales"
                                                   << "";
        // This row and the next three use the feature switches a fresh context comes with, so they
        // pin the defaults: vehicle weighing and partner operations closed, skips open. A change
        // to those defaults shows up here, while featureSwitchDecides supplies its own switch.
        QTest::newRow("in, vehicle weighing under development") << Who::master << false << ""
                                                                << "/sales/pesagem-veicular"
                                                                << "/sales"
                                                                << "";
        QTest::newRow("in, partner operations under development") << Who::master << false << ""
                                                                  << "/sales?submenu=partner"
                                                                  << "/sales"
                                                                  << "";
        // The %3D is an encoded equals sign, so submenu=partner is here the value of x and not a
        // parameter of its own. It must still be caught, which a lookup of the submenu parameter
        // alone would miss.
        QTest::newRow("in, partner operations encoded") << Who::master << false << ""
                                                        << "/sales/clients?x=submenu%3Dpartner"
                                                        << "/sales"
                                                        << "";
        QTest::newRow("in, skips are not hidden") << Who::master << false << ""
                                                  << "/sales/cacambas"
                                                  << "/sales/cacambas"
                                                  << "";
        QTest::newRow("in, rights refuse administration") << Who::usuario << false << ""
                                                          << "/sales/administracao"
                                                          << "/sales"
                                                          << "";
        // A remembered page passes the same rights check as one asked for directly. Here
        // /sales/finance is taken from the store, refused for usuario and replaced by /sales. It
        // is consumed all the same, so it does not come back at the next login.
        QTest::newRow("in, rights refuse remembered page after login")
            << Who::usuario << false << "/sales/finance"
            << "/login"
            << "/sales"
            << "";
        QTest::newRow("in, manager may see finance") << Who::gerente << false << ""
                                                     << "/sales/finance"
                                                     << "/sales/finance"
                                                     << "";

        // Path rewrites.
        QTest::newRow("orders with query") << Who::master << false << ""
                                           << "/orders?numero=12"
                                           << "/sales/orders?numero=12"
                                           << "";
        QTest::newRow("orders alone") << Who::master << false << ""
                                      << "/orders"
                                      << "/sales/orders"
                                      << "";
        // %20abc%20 decodes to abc with a space on each side and is trimmed before the new
        // location is built. Nothing is remembered, so the token does not end up in the route
        // store.
        QTest::newRow("reset token trimmed") << Who::out << false << ""
                                             << "/resetar-senha?token=%20abc%20"
                                             << "/redefinir-senha?token=abc"
                                             << "";
        QTest::newRow("reset alone") << Who::out << false << ""
                                     << "/resetar-senha"
                                     << "/redefinir-senha"
                                     << "";
        // A token that is blank after trimming counts as absent: the parameter is left out
        // altogether, giving the same result as the row without a query.
        QTest::newRow("reset blank token dropped") << Who::out << false << ""
                                                   << "/resetar-senha?token=%20"
                                                   << "/redefinir-senha"
                                                   << "";
        // resolve hands an unknown path back unchanged instead of sending the user home.
        // RouteTable::match finds nothing for this same path, as routeTable checks.
        QTest::newRow("unknown location signed in stays (splash shows)") << Who::master << false << ""
                                                                         << "/nao-existe"
                                                                         << "/nao-existe"
                                                                         << "";
    }
    void resolve() {
        QFETCH(Who, who);
        QFETCH(bool, degraded);
        QFETCH(QString, rememberedBefore);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QFETCH(QString, rememberedAfter);

        // Has to come before resolve, since it also loads the static rights that the redirect
        // depends on.
        const RedirectContext context = contextFor(who, degraded);
        // init has already emptied the store, so a row with an empty value simply leaves it that
        // way.
        if (!rememberedBefore.isEmpty()) PendingOrderRouteStore::set(rememberedBefore);
        QCOMPARE(RouteRedirect::resolve(location, context), expected);
        // Read after resolve, which may have changed the store. peek does not consume the route,
        // and a missing one becomes an empty string to match the table.
        QCOMPARE(PendingOrderRouteStore::peek().value_or(QString()), rememberedAfter);
    }

    void homeRouteOfTheUser() {
        RedirectContext context = contextFor(Who::master, false);
        // Replaces the default home screen, /sales in the table above. The lambda answers /x when
        // it receives no user, so the expected result also proves that resolve passes the
        // context's user on.
        context.homeRoute = [](const std::optional<UserAccount>& user) {
            return user ? QStringLiteral("/sales/dashboard") : QStringLiteral("/x");
        };
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/login"), context),
                 QStringLiteral("/sales/dashboard"));
    }

    // A page the rights refuse leads to the user's first screen: the purchase desk only when the
    // rights open it.
    void aRefusedPageLeadsToTheFirstOpenScreen_data() {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        // Without nav.operacoes the purchase desk at /sales is not offered. This user also holds
        // nav.pedidos, yet ends on /caixa, so the cash desk comes before the orders page.
        QTest::newRow("cashier on the finance") << "nav.caixa caixa.acessar nav.pedidos"
                                                << "/sales/finance"
                                                << "/caixa";
        QTest::newRow("cashier on the weigher station") << "nav.caixa caixa.acessar nav.pedidos"
                                                        << "/sales/balanceiro"
                                                        << "/caixa";
        QTest::newRow("cashier on the login") << "nav.caixa caixa.acessar nav.pedidos"
                                              << "/login"
                                              << "/caixa";
        // Holds the codes for both desks and ends on /sales, so the purchase desk comes before the
        // cash desk.
        QTest::newRow("with the purchase desk") << "nav.operacoes nav.caixa nav.pedidos"
                                                << "/sales/finance"
                                                << "/sales";
        // The last step of the same order: with neither desk open, the user ends on the orders
        // page. The refused page is here the cash desk itself, so the fallback must not point back
        // to it.
        QTest::newRow("orders only, on the cash desk") << "nav.pedidos"
                                                       << "/caixa"
                                                       << "/sales/orders";
    }
    void aRefusedPageLeadsToTheFirstOpenScreen() {
        QFETCH(QString, codes);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        RedirectContext context;
        UserAccount user;
        user.usuarioLogin = QStringLiteral("celia");
        user.privilegio = QStringLiteral("caixa");
        // contextFor is not used because it loads an empty code list, and here the codes decide.
        // The split gives one entry per code, three for the cashier rows. Keep single spaces
        // between codes in the table, since split keeps empty parts and a double space would add
        // an empty code.
        PermissionService::setFromLogin(false, codes.split(QLatin1Char(' ')), true, user.privilegio);
        context.status = AuthStatus::authenticated;
        context.user = user;
        QCOMPARE(RouteRedirect::resolve(location, context), expected);
    }

    void featureSwitchDecides_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("feature");
        // Each row pairs a location with the one feature that closes it. The feature travels as an
        // int, so AppFeature needs no metatype for the column.
        QTest::newRow("skips") << "/sales/cacambas" << int(AppFeature::cacamba);
        // The trailing /x checks that the switch covers pages below the weigher station and not
        // just its exact path.
        QTest::newRow("weigher") << "/sales/balanceiro/x" << int(AppFeature::balanceiro);
        QTest::newRow("vehicle weighing") << "/sales/pesagem-veicular" << int(AppFeature::pesagemVeicular);
        // The path alone is the ordinary finance page; it is the submenu parameter that makes it a
        // partner page.
        QTest::newRow("partner") << "/sales/finance?submenu=partner" << int(AppFeature::socio);
        QTest::newRow("recovered products")
            << "/produtos-recuperados" << int(AppFeature::produtosRecuperados);
    }
    void featureSwitchDecides() {
        QFETCH(QString, location);
        QFETCH(int, feature);
        RedirectContext context = contextFor(Who::master, false);
        // Lets every route through, so that a redirect below can only come from the feature switch
        // and not from the rights.
        context.routeAllowed = [](const QString&, const std::optional<UserAccount>&) { return true; };
        // Closes just this row's feature. If resolve asked about a different one for this
        // location, the page would stay and the comparison would fail.
        context.underDevelopment = [feature](AppFeature f) { return int(f) == feature; };
        QCOMPARE(RouteRedirect::resolve(location, context), QStringLiteral("/sales"));
        // With every feature open, the same location must come back unchanged, subpath and query
        // included. This confirms that the first redirect was due to the switch.
        context.underDevelopment = [](AppFeature) { return false; };
        QCOMPARE(RouteRedirect::resolve(location, context), location);
    }

    void nfeSwitch() {
        RedirectContext context = contextFor(Who::master, false);
        // A disabled module leads to the settings page, unlike a feature under development, which
        // leads to /sales.
        context.nfeModuleEnabled = [] { return false; };
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/fiscal/nfe"), context),
                 QStringLiteral("/sales/settings"));
        context.nfeModuleEnabled = [] { return true; };
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/fiscal/nfe"), context),
                 QStringLiteral("/fiscal/nfe"));
    }

    void rememberedPageKeepsOnBlank() {
        // Outer spaces are trimmed before storing. The blank value that follows is ignored and
        // does not erase the route, so emptying the store takes clear(), as init and cleanup do.
        PendingOrderRouteStore::set(QStringLiteral("  /sales/orders  "));
        PendingOrderRouteStore::set(QStringLiteral("   "));
        QCOMPARE(PendingOrderRouteStore::take(), std::optional<QString>(QStringLiteral("/sales/orders")));
        // The first take removed the route, so a remembered page is handed out once.
        QCOMPARE(PendingOrderRouteStore::take(), std::nullopt);
    }

    void orderLinks_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QString>("route");
        // The app scheme is accepted in two shapes: pedido as the path under the host app, as
        // here, or pedido as the host itself, as in the next row.
        QTest::newRow("app scheme") << "varkendal://app/pedido?id=12" << true << "/caixa?authCode=12";
        QTest::newRow("pedido host") << "varkendal://pedido?id=12&authCode=X1" << true
                                     << "/caixa?authCode=X1";
        QTest::newRow("web") << "https://varkendal.com.br/pedido?id=9" << true << "/caixa?authCode=9";
        // A web link needs both the right host and https. This row changes the host and the next
        // one the scheme, and either change is enough to refuse it.
        QTest::newRow("web, other host") << "https://example.com/pedido?id=9" << false << "";
        QTest::newRow("plain http") << "http://varkendal.com.br/pedido?id=9" << false << "";
        QTest::newRow("no number") << "varkendal://app/pedido" << false << "";
        // The encoded ampersand must stay encoded in the route. Written out as a&b, the code would
        // be cut to a, and b would be read as a separate parameter.
        QTest::newRow("code is encoded")
            << "varkendal://pedido?id=1&authCode=a%26b" << true << "/caixa?authCode=a%26b";
        QTest::newRow("relative path") << "/pedido?id=12" << false << "";
    }
    void orderLinks() {
        QFETCH(QString, uri);
        QFETCH(bool, isLink);
        QFETCH(QString, route);
        const QUrl url(uri);
        // Both functions are checked on the same URL because they have to agree: what is not an
        // order link gives no route, which is compared as an empty string.
        QCOMPARE(OrderDeepLink::isOrderDeepLink(url), isLink);
        QCOMPARE(OrderDeepLink::resolveDeepLinkRoute(url).value_or(QString()), route);
    }

    void cashDeskParameters() {
        // Covers several rules in one location: the code is trimmed from %20A1%20 to A1, a blank
        // tab counts as absent, and a tenant that is not a number becomes the unreadable marker
        // instead of disappearing.
        const auto params = CaixaRouteParams::fromLocation(RouteLocation(
            QStringLiteral("/caixa?authCode=%20A1%20&tab=%20&paymentId=7&pixTenant=x&_scan=99")));
        QCOMPARE(params.authCode, std::optional<QString>(QStringLiteral("A1")));
        QCOMPARE(params.tab, std::nullopt);
        QCOMPARE(params.paymentId, std::optional<int>(7));
        QCOMPARE(params.pixTenant, std::optional<int>(CaixaRouteParams::kUnreadablePixTenant));
        // The key joins the code, the payment and the _scan value, so a new _scan gives a new key
        // even for the same code. The blank tab and the unreadable tenant leave no trace in it.
        QCOMPARE(params.identityKey(), QStringLiteral("caixa-A1-7-99"));
        // Missing parts keep their place in the key: an empty code, 0 for the payment and an empty
        // scan give caixa--0-.
        QCOMPARE(CaixaRouteParams::fromLocation(RouteLocation(QStringLiteral("/caixa"))).identityKey(),
                 QStringLiteral("caixa--0-"));
    }

    // A receipt's company number reaches the cash desk as a number it can compare, or as
    // unreadable (refused there as another company's), never as no company at all.
    void cashDeskTenant_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<std::optional<int>>("tenant");
        const std::optional<int> unreadable = CaixaRouteParams::kUnreadablePixTenant;
        // The values are wrapped in std::optional<int> because the type streamed must match the
        // column's. An empty parameter counts as absent, like no parameter at all, and not as
        // unreadable.
        QTest::newRow("absent") << "/caixa?authCode=42" << std::optional<int>();
        QTest::newRow("empty") << "/caixa?authCode=42&pixTenant=" << std::optional<int>();
        QTest::newRow("own number") << "/caixa?authCode=42&pixTenant=12" << std::optional<int>(12);
        // 99999998999 is above 2147483647, the largest 32-bit int, so it cannot be held as a
        // number and gets the marker.
        QTest::newRow("past the integer range") << "/caixa?authCode=42&pixTenant=99999998999" << unreadable;
        // Zero and negative numbers fit an int but are not accepted as company numbers, so they
        // are marked just like letters.
        QTest::newRow("zero") << "/caixa?authCode=42&pixTenant=0" << unreadable;
        QTest::newRow("negative") << "/caixa?authCode=42&pixTenant=-3" << unreadable;
        QTest::newRow("letters") << "/caixa?authCode=42&pixTenant=abc" << unreadable;
    }
    void cashDeskTenant() {
        QFETCH(QString, location);
        QFETCH(std::optional<int>, tenant);
        QCOMPARE(CaixaRouteParams::fromLocation(RouteLocation(location)).pixTenant, tenant);
    }

    // The receipt QR of a company whose number is too large for an integer keeps a tenant on
    // its way to the cash desk.
    void hugeTenantQrKeepsItsTenant() {
        // Follows the whole way from scanned text to parsed parameters: the digits after VK are
        // the tenant, those after P the code. 99999999999 does not fit an int, and a route built
        // without it would look like a receipt with no company.
        const std::optional<QString> route = resolveQrCodeToAppRoute(QStringLiteral("VK99999999999P42"));
        // QVERIFY leaves the test on failure, so the route is dereferenced below only when there
        // is one.
        QVERIFY(route.has_value());
        const auto params = CaixaRouteParams::fromLocation(RouteLocation(*route));
        QCOMPARE(params.authCode, std::optional<QString>(QStringLiteral("42")));
        // Asks only that some tenant arrives, not which value it has; cashDeskTenant checks how
        // oversized numbers are read.
        QVERIFY(params.pixTenant.has_value());
    }

    void routeTable() {
        // A trailing slash does not prevent a match.
        QVERIFY(RouteTable::match(QStringLiteral("/sales/finance/")));
        QCOMPARE(RouteTable::match(QStringLiteral("/sales/finance"))->salesView, QStringLiteral("finance"));
        QVERIFY(RouteTable::match(QStringLiteral("/caixa"))->inShell);
        // The login page is in the table but outside the shell, whereas the unknown path below has
        // no entry at all.
        QVERIFY(!RouteTable::match(QStringLiteral("/login"))->inShell);
        QVERIFY(!RouteTable::match(QStringLiteral("/nao-existe")));
    }
};

VK_TEST_CLASS(RouteRedirectTest)
#include "test_route_redirect.moc"
