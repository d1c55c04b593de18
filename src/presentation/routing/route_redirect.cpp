/*
 * Decides which location is really shown for a requested one. resolve repeats two steps until
 * nothing moves: global applies the session and access rules, and routeLevel handles paths that
 * have a rule of their own. The session arrives in a RedirectContext, and a page that cannot open
 * yet is put into PendingOrderRouteStore, to be taken out again once a signed-in user reaches "/"
 * or "/login". The order of the checks in global matters, because the first rule that applies ends
 * the decision.
 */
#include "presentation/routing/route_redirect.h"

#include "core/app_mode.h"
#include "core/auth/access_control.h"
#include "core/config/home_screen_preferences.h"
#include "core/routing/pending_order_route_store.h"
#include "core/routing/route_table.h"
#include "offline/offline_access_launcher.h"
#include "utils/order_deep_link.h"

#include <QDebug>

namespace vk {

namespace {

// The number of passes resolve makes before it gives up on a chain of redirects.
constexpr int kRedirectLimit = 8;

const QString kSales = QStringLiteral("/sales");

bool hiddenFeature(const RouteLocation& location, const QString& path, const RedirectContext& context) {
    const auto hidden = [&context](AppFeature feature) { return context.underDevelopment(feature); };
    if (path.startsWith(QLatin1String("/sales/cacambas")) && hidden(AppFeature::cacamba)) return true;
    if (path.startsWith(QLatin1String("/sales/balanceiro")) && hidden(AppFeature::balanceiro)) return true;
    if (path.startsWith(QLatin1String("/sales/pesagem-veicular")) && hidden(AppFeature::pesagemVeicular))
        return true;
    // The submenu sits in the query, so the whole location text is searched. The second form finds
    // the pair when it is percent-encoded inside another value, with "%3D" or "%3d".
    if (path.startsWith(QLatin1String("/sales")) &&
        (location.text().contains(QLatin1String("submenu=partner")) ||
         location.text().contains(QLatin1String("submenu%3Dpartner"), Qt::CaseInsensitive)) &&
        hidden(AppFeature::socio))
        return true;
    if (path.startsWith(QLatin1String("/produtos-recuperados")) && hidden(AppFeature::produtosRecuperados))
        return true;
    return false;
}

}  // namespace

// Copies only the session; the rule callbacks stay empty, and global and routeLevel put the real
// rules in their place when they run.
RedirectContext RedirectContext::from(const AuthState& state) {
    RedirectContext context;
    context.status = state.status;
    context.user = state.user;
    context.connectionDegraded = state.isConnectionDegraded;
    return context;
}

std::optional<QString> RouteRedirect::global(const RouteLocation& location, const RedirectContext& in) {
    // Works on a copy so that filling in the default rules leaves the caller's context unchanged.
    RedirectContext context = in;
    if (!context.underDevelopment) context.underDevelopment = &FeatureSwitch::isUnderDevelopment;
    if (!context.routeAllowed)
        context.routeAllowed = [](const QString& path, const std::optional<UserAccount>& user) {
            return AccessControl::isRouteAllowed(path, user);
        };
    if (!context.homeRoute) context.homeRoute = &HomeScreenPreferences::resolveRouteSync;
    if (!context.fallbackRoute)
        context.fallbackRoute = [](const std::optional<UserAccount>& user) {
            return AccessControl::firstOpenRoute(user);
        };

    const QString path = RouteTable::normalizedPath(location.path());
    const bool authenticated = context.status == AuthStatus::authenticated;
    const bool orderLink = OrderDeepLink::isOrderDeepLink(location.url());
    const std::optional<QString> resolvedOrder = OrderDeepLink::resolveDeepLinkRoute(location.url());
    // What gets remembered for later: the route an order link resolves to, otherwise the requested
    // location with its query.
    const QString target = resolvedOrder.value_or(location.text().trimmed());

    // The offline shell opens only behind the offline password, whoever is signed in.
    if (path == QLatin1String("/offline")) {
        const bool granted = context.offlineEntryGranted ? context.offlineEntryGranted()
                                                         : OfflineAccessLauncher::mayShowOfflineRoute();
        // This check comes before any look at the session, so it also holds while the status is
        // unknown. A refused user who is signed in does not stay on "/login": the next pass of
        // resolve sends them on to the remembered page or the home screen.
        if (granted) return std::nullopt;
        return QStringLiteral("/login");
    }

    if (orderLink && authenticated) return resolvedOrder.value_or(QStringLiteral("/caixa"));

    // A "/pedido" that is no order link has no order to open, so it is never remembered and only
    // leads to a general page.
    if (path == QLatin1String("/pedido") && !orderLink) {
        if (context.status == AuthStatus::unknown) return QStringLiteral("/");
        return authenticated ? kSales : QStringLiteral("/login");
    }

    // While the session is unknown the request waits on "/". For example, "/sales/orders" is
    // remembered and "/" is shown; once the user is signed in, the check of "/" takes
    // "/sales/orders" back out and goes there.
    if (context.status == AuthStatus::unknown) {
        if (path == QLatin1String("/")) return std::nullopt;
        PendingOrderRouteStore::set(target);
        return QStringLiteral("/");
    }

    if (authenticated) {
        // The remembered page goes before the home screen. It is returned unchecked here, but
        // resolve passes it through global again, so the access rules still apply to it.
        if (path == QLatin1String("/") || path == QLatin1String("/login")) {
            const QString remembered = PendingOrderRouteStore::take().value_or(QString()).trimmed();
            if (!remembered.isEmpty()) return remembered;
            return context.homeRoute(context.user);
        }
        if (hiddenFeature(location, path, context) || !context.routeAllowed(path, context.user)) {
            // A refused page leads to the user's own first screen, not to a desk the rights
            // may not open either.
            const QString fallback = RouteTable::normalizedPath(context.fallbackRoute(context.user));
            // "/sales" is the last resort, for when the fallback is the refused path itself or is
            // refused as well.
            if (fallback == path || !context.routeAllowed(fallback, context.user)) return kSales;
            return fallback;
        }
        return std::nullopt;
    }

    // Without a session only the public pages open, whatever the connection: the grace that
    // keeps a page open while the connection is degraded is for signed-in users, who never get
    // here. The login page shows the degraded notice itself.
    if (RouteTable::isPublicPath(path)) return std::nullopt;
    // Remembered so that signing in leads back to the requested page instead of the home screen.
    if (!target.isEmpty()) PendingOrderRouteStore::set(target);
    return QStringLiteral("/login");
}

std::optional<QString> RouteRedirect::routeLevel(const RouteLocation& location,
                                                 const RedirectContext& context) {
    const QString path = RouteTable::normalizedPath(location.path());
    if (path == QLatin1String("/resetar-senha")) {
        const QString token = location.queryValue(QStringLiteral("token")).value_or(QString()).trimmed();
        QueryItems query;
        // A missing or blank token is left out, so the target opens without the parameter rather
        // than with an empty one.
        if (!token.isEmpty()) query.append({QStringLiteral("token"), token});
        return buildLocation(QStringLiteral("/redefinir-senha"), query);
    }
    if (path == QLatin1String("/pedido"))
        return OrderDeepLink::resolveDeepLinkRoute(location.url()).value_or(QStringLiteral("/caixa"));
    if (path == QLatin1String("/orders")) {
        // The query is carried over in encoded form so that escaped characters keep their meaning:
        // "/orders?q=a%26b" becomes "/sales/orders?q=a%26b", still with a single parameter.
        const QString query = location.url().query(QUrl::FullyEncoded);
        if (query.isEmpty()) return QStringLiteral("/sales/orders");
        return QString(QStringLiteral("/sales/orders?") + query);
    }
    if (path == QLatin1String("/fiscal/nfe")) {
        const bool enabled =
            context.nfeModuleEnabled ? context.nfeModuleEnabled() : Environment::nfeModuleEnabled();
        if (!enabled) return QStringLiteral("/sales/settings");
    }
    return std::nullopt;
}

// Takes "/orders?x=1" from a user who may open it through these steps: global has no objection,
// routeLevel answers "/sales/orders?x=1", and the second pass checks that new location with both
// again and returns it. A location made by routeLevel therefore meets the access rules too. Empty
// input counts as "/".
QString RouteRedirect::resolve(const QString& location, const RedirectContext& context) {
    QString current = location.trimmed();
    if (current.isEmpty()) current = QStringLiteral("/");
    for (int step = 0; step < kRedirectLimit; ++step) {
        const RouteLocation here(current);
        std::optional<QString> next = global(here, context);
        // An answer equal to the current location means stay, and only then do the route's own
        // rules get their turn.
        if (!next || *next == current) next = routeLevel(here, context);
        if (!next || *next == current) return current;
        current = *next;
    }
    // A rule loop; the splash page decides again. The location is not logged: it may carry a
    // password-reset token.
    qDebug() << "[Router] redirect: limite de redirecionamentos atingido";
    return QStringLiteral("/");
}

}  // namespace vk
