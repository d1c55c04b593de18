/*
 * Recognises order links, reads the order number and authentication code out of them and turns
 * them into an in-app route; it also composes the text of a receipt's QR. A link has to pass the
 * test of scheme, host and path and also yield a number before it is routed. The route then
 * prefers the code to the number. For web links the accepted host comes from the cached
 * configuration.
 */
#include "utils/order_deep_link.h"

#include "core/config/local_app_config_store.h"
#include "core/formatting/ascii_digits.h"
#include "core/product_identity.h"
#include "core/routing/route_location.h"
#include "utils/pix_txid.h"

#include <QStringList>
#include <QUrlQuery>

#include <initializer_list>

namespace vk {

namespace order_deep_link_detail {

// The order of keys decides, not the order in the address: with "id" listed before "order",
// "?order=7&id=5" gives 5. A blank value is passed over, so "?id=&order=7" gives 7.
std::optional<QString> firstQueryValue(const QUrl& uri, std::initializer_list<const char*> keys) {
    if (!uri.hasQuery()) return std::nullopt;
    const QUrlQuery query(uri);
    for (const char* key : keys) {
        const QString name = QString::fromLatin1(key);
        if (!query.hasQueryItem(name)) continue;
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

// Decoded path segments, as written: "/a//b/" gives a, "", b, "".
QStringList pathSegments(const QUrl& uri) {
    QString path = uri.path(QUrl::FullyDecoded);
    if (path.isEmpty()) return {};
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    if (path.isEmpty()) return {};
    return path.split(QLatin1Char('/'));
}

// Tests the form only, not whether a number is present. The https path must be exactly "/pedido",
// so a web link has to carry its number in the query; with the host "pedido" the path is left free
// because it may hold the number.
bool hasOrderLinkForm(const QUrl& uri) {
    const QString scheme = uri.scheme().toLower();
    const QString host = uri.host().toLower();
    const QString path = uri.path().toLower();
    if (scheme == QLatin1String("https"))
        return !host.isEmpty() && host == OrderDeepLink::webHost() && path == QLatin1String("/pedido");
    if (scheme == QLatin1String("varkendal")) {
        if (host == QLatin1String("app")) return path == QLatin1String("/pedido");
        return host == QLatin1String("pedido");
    }
    return false;
}

}  // namespace order_deep_link_detail

const QString OrderDeepLink::kWebHostConfigKey = QStringLiteral("order_link_web_host");

QString OrderDeepLink::defaultWebHost() {
    return product::webDomain();
}

QString OrderDeepLink::webHost() {
    const QString configured =
        LocalAppConfigStore::cachedString(kWebHostConfigKey).value_or(QString()).trimmed();
    // Lower case is needed because hasOrderLinkForm lowers the link's host before comparing the
    // two.
    return configured.isEmpty() ? defaultWebHost() : configured.toLower();
}

bool OrderDeepLink::isOrderDeepLink(const QUrl& uri) {
    return order_deep_link_detail::hasOrderLinkForm(uri) && extractOrderNumber(uri).has_value();
}

bool OrderDeepLink::isOrderLinkText(const QString& text) {
    // Strict parsing leaves a malformed text as an invalid, empty address, which then fails the
    // form test.
    return isOrderDeepLink(QUrl(text, QUrl::StrictMode));
}

std::optional<QString> OrderDeepLink::extractOrderNumber(const QUrl& uri) {
    using namespace order_deep_link_detail;
    if (std::optional<QString> fromQuery = firstQueryValue(uri, {"id", "order", "orderNumber", "pedido"}))
        return fromQuery;
    const QStringList segments = pathSegments(uri);
    if (segments.size() >= 2 && segments.at(0).toLower() == QLatin1String("pedido")) {
        const QString second = segments.at(1).trimmed();
        if (!second.isEmpty()) return second;
    }
    if (uri.scheme().toLower() == QLatin1String("varkendal") &&
        uri.host().toLower() == QLatin1String("pedido") && !segments.isEmpty()) {
        const QString first = segments.at(0).trimmed();
        if (!first.isEmpty()) return first;
    }
    return std::nullopt;
}

std::optional<QString> OrderDeepLink::extractAuthCode(const QUrl& uri) {
    return order_deep_link_detail::firstQueryValue(
        uri, {"authCode", "authenticationCode", "auth_code", "codigo", "codigoAutenticacao",
              "codigo_autenticacao", "code"});
}

std::optional<QString> OrderDeepLink::resolveDeepLinkRoute(const QUrl& uri) {
    if (!isOrderDeepLink(uri)) return std::nullopt;
    std::optional<QString> code = extractAuthCode(uri);
    if (!code) code = extractOrderNumber(uri);
    if (!code) return std::nullopt;
    return buildLocation(QStringLiteral("/caixa"), QueryItems{{QStringLiteral("authCode"), *code}});
}

QString OrderDeepLink::buildAuthQrPayload(const QString& authCode, const QString& orderNumber) {
    const QString number = orderNumber.trimmed();
    const QString trimmedCode = authCode.trimmed();
    const QString code = trimmedCode.isEmpty() ? number : trimmedCode;
    QString digits = asciiDigits(number);
    // The code stands in only when it consists of nothing but digits: number "ABC" with code "123"
    // gives "123", while code "12-3" leaves digits empty and is returned as text below.
    if (digits.isEmpty() && !code.isEmpty() && asciiDigits(code) == code) digits = code;
    if (digits.isEmpty()) return code.isEmpty() ? number : code;
    return composeVarkendalPixTxid(digits).value_or(digits);
}

}  // namespace vk
