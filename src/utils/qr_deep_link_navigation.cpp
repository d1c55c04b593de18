#include "utils/qr_deep_link_navigation.h"

#include "core/routing/route_location.h"
#include "utils/order_deep_link.h"
#include "utils/pix_txid.h"

#include <QUrl>
#include <QUrlQuery>

namespace vk {

namespace qr_deep_link_navigation_detail {

bool isAllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool isBareCode(const QString& upper) {
    if (upper.size() < 4) return false;
    for (const QChar c : upper) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!ok) return false;
    }
    return true;
}

std::optional<QString> codeFromAddress(const QString& text) {
    const QUrl uri(text, QUrl::StrictMode);
    if (!uri.isValid()) return std::nullopt;
    if (uri.scheme().isEmpty() && uri.host().isEmpty() && !uri.hasQuery()) return std::nullopt;
    const bool hasParameters = uri.hasQuery() && !QUrlQuery(uri).queryItems().isEmpty();
    if (!OrderDeepLink::isOrderDeepLink(uri) && !hasParameters) return std::nullopt;
    if (std::optional<QString> code = OrderDeepLink::extractAuthCode(uri)) return code;
    return OrderDeepLink::extractOrderNumber(uri);
}

}  // namespace qr_deep_link_navigation_detail

std::optional<QString> resolvePaymentAuthCodeFromQr(const QString& text) {
    using namespace qr_deep_link_navigation_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const std::optional<VarkendalPixTxid> own = tryParseVarkendalPixFromQr(trimmed))
        return own->orderNumber;
    // Another payee's PIX charge is never taken for an order.
    if (looksLikePixEmvPayload(trimmed)) return std::nullopt;
    if (std::optional<QString> fromAddress = codeFromAddress(trimmed)) return fromAddress;
    if (isAllDigits(trimmed)) return trimmed;
    const QString upper = trimmed.toUpper();
    if (isBareCode(upper)) return upper;
    return std::nullopt;
}

std::optional<QString> resolveQrCodeToAppRoute(const QString& text) {
    const std::optional<QString> code = resolvePaymentAuthCodeFromQr(text);
    if (!code || code->isEmpty()) return std::nullopt;
    if (const std::optional<VarkendalPixTxid> own = tryParseVarkendalPixFromQr(text.trimmed())) {
        return buildLocation(QStringLiteral("/caixa"),
                             QueryItems{{QStringLiteral("authCode"), own->orderNumber},
                                        {QStringLiteral("pixTenant"), QString::number(own->tenantCode)}});
    }
    return buildLocation(QStringLiteral("/caixa"), QueryItems{{QStringLiteral("authCode"), *code}});
}

}  // namespace vk
