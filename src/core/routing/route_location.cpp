/*
 * Splits a location into its path and decoded query items, and joins a path and items back into
 * one text.
 */
#include "core/routing/route_location.h"

#include <QUrlQuery>

namespace vk {

RouteLocation::RouteLocation(const QString& text) : m_text(text) {
    m_url = QUrl(text.trimmed(), QUrl::TolerantMode);
    m_path = m_url.path(QUrl::FullyDecoded);
    if (m_path.isEmpty()) m_path = QStringLiteral("/");
    const QUrlQuery query(m_url);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) m_query.append(item);
}

std::optional<QString> RouteLocation::queryValue(const QString& key) const {
    for (const auto& item : m_query)
        if (item.first == key) return item.second;
    return std::nullopt;
}

QString buildLocation(const QString& path, const QueryItems& query) {
    QString out = path;
    for (int i = 0; i < query.size(); ++i) {
        // The first item brings the "?", so the path must not carry a query already.
        out += i == 0 ? QLatin1Char('?') : QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(query.at(i).first));
        out += QLatin1Char('=');
        // A value "a&b=c" becomes "a%26b%3Dc" and stays one value.
        out += QString::fromLatin1(QUrl::toPercentEncoding(query.at(i).second));
    }
    return out;
}

}  // namespace vk
