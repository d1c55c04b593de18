#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vk {

// The product's order links and the text of a receipt's authentication QR. An order link is
//   https://<web host>/pedido?...      (the web host is a setting, see webHost())
//   varkendal://app/pedido?...
//   varkendal://pedido/<number> or varkendal://pedido?...
// carrying the order number ("id", "order", "orderNumber" or "pedido") and, when the order has
// one, its authentication code ("authCode", "authenticationCode", "auth_code", "codigo",
// "codigoAutenticacao", "codigo_autenticacao" or "code"); the first non-blank value wins.
// Scheme, host and path compare in lower case; any other scheme is not an order link.
class OrderDeepLink {
  public:
    OrderDeepLink() = delete;

    // The config.json key of the web host of web links, and the host used when it is unset.
    static const QString kWebHostConfigKey;
    static QString defaultWebHost();
    // The host in force: the configured one (trimmed, lower case) once the configuration file
    // is loaded, else defaultWebHost().
    static QString webHost();

    // One of the three forms, with an order number.
    static bool isOrderDeepLink(const QUrl& uri);
    // The same for a text, read strictly as an address (how a link arrives from outside).
    static bool isOrderLinkText(const QString& text);
    // The query's order number, else the second path segment after "pedido", else (on the
    // short app link) the first path segment.
    static std::optional<QString> extractOrderNumber(const QUrl& uri);
    // The query's authentication code, on any address.
    static std::optional<QString> extractAuthCode(const QUrl& uri);
    // "/caixa?authCode=<code, else the order number>" for an order link; none otherwise.
    static std::optional<QString> resolveDeepLinkRoute(const QUrl& uri);
    // What a receipt's authentication QR holds: the order's PIX transaction id (the digits of
    // the order number, or of an all-digit code when the number has none) with the cached
    // tenant; the digits alone when no id can be made; the code (or the number) when there
    // are no digits at all.
    static QString buildAuthQrPayload(const QString& authCode, const QString& orderNumber);
};

}  // namespace vk
