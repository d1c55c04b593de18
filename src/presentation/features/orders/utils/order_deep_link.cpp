/*
 * Decides whether an address is an order link and builds the cash desk route from it. The place
 * (scheme, host and path) is checked first, and only then is the query read for a code or a
 * number.
 */
#include "presentation/features/orders/utils/order_deep_link.h"

#include "core/build_config.h"
#include "core/routing/route_location.h"

#include <QUrlQuery>

namespace vk {

namespace {

// Keys are tried in the order given and blank values are passed over: "numero=&pedido=12" yields
// "12".
QString firstValue(const QUrlQuery& query, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString value = query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
        if (!value.isEmpty()) return value;
    }
    return QString();
}

QString orderNumberOf(const QUrl& uri) {
    return firstValue(QUrlQuery(uri), {"numero", "pedido", "id"});
}

QString authCodeOf(const QUrl& uri) {
    return firstValue(QUrlQuery(uri), {"authCode", "codigo"});
}

bool isProductWebHost(const QString& host) {
    const QString domain = QString::fromLatin1(build::kPinnedDomain).toLower();
    const QString h = host.toLower();
    // The dot put before the domain lets subdomains in but not a longer name that merely ends in
    // the same letters. With no domain configured, no web host matches.
    return !domain.isEmpty() && (h == domain || h.endsWith(QString(QLatin1Char('.') + domain)));
}

bool isOrderLocation(const QUrl& uri) {
    const QString scheme = uri.scheme().toLower();
    const QString host = uri.host().toLower();
    QString path = uri.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    if (scheme == QLatin1String("https")) return isProductWebHost(host) && path == QLatin1String("/pedido");
    if (scheme == QLatin1String("varkendal")) {
        if (host == QLatin1String("pedido")) return true;
        return host == QLatin1String("app") && path == QLatin1String("/pedido");
    }
    return false;
}

}  // namespace

bool OrderDeepLink::isOrderDeepLink(const QUrl& uri) {
    return isOrderLocation(uri) && !orderNumberOf(uri).isEmpty();
}

std::optional<QString> OrderDeepLink::resolveDeepLinkRoute(const QUrl& uri) {
    if (!isOrderLocation(uri)) return std::nullopt;
    QString code = authCodeOf(uri);
    // The authentication code wins over the number, and either one is enough for a route, whereas
    // isOrderDeepLink asks for a number.
    if (code.isEmpty()) code = orderNumberOf(uri);
    if (code.isEmpty()) return std::nullopt;
    const QueryItems query{{QStringLiteral("authCode"), code}};
    return buildLocation(QStringLiteral("/caixa"), query);
}

}  // namespace vk
