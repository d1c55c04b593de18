/*
 * Reads the cash desk's parameters from a route's query and builds a key from some of them. Blank
 * or unreadable values become unset, except pixTenant, which keeps an unreadable value apart from
 * an absent one.
 */
#include "presentation/features/caixa/utils/caixa_route_params.h"

namespace vk {

namespace {
std::optional<QString> trimmedOrNone(const std::optional<QString>& value) {
    const QString trimmed = value.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}
std::optional<int> intOrNone(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}
// Absent or blank gives nothing, while "abc", "0" or "-2" gives kUnreadablePixTenant, so the
// caller can tell a bad tenant from none.
std::optional<int> tenantOrUnreadable(const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) return std::nullopt;
    const std::optional<int> number = intOrNone(value);
    if (!number || *number < 1) return CaixaRouteParams::kUnreadablePixTenant;
    return number;
}
}  // namespace

CaixaRouteParams CaixaRouteParams::fromLocation(const RouteLocation& location) {
    CaixaRouteParams params;
    params.authCode = trimmedOrNone(location.queryValue(QStringLiteral("authCode")));
    params.tab = trimmedOrNone(location.queryValue(QStringLiteral("tab")));
    params.paymentId = intOrNone(location.queryValue(QStringLiteral("paymentId")));
    params.pixTenant = tenantOrUnreadable(location.queryValue(QStringLiteral("pixTenant")));
    params.scan = location.queryValue(QStringLiteral("_scan")).value_or(QString());
    return params;
}

// Code "A1", payment 12 and scan "7" give "caixa-A1-12-7". A missing payment reads as 0, and a
// change of tab or pixTenant alone leaves the key the same.
QString CaixaRouteParams::identityKey() const {
    return QString(QStringLiteral("caixa-") + authCode.value_or(QString()) + QLatin1Char('-') +
                   QString::number(paymentId.value_or(0)) + QLatin1Char('-') + scan);
}

}  // namespace vk
