/*
 * Holds the header list, the one-shot cancel signal and the address building behind an HTTP
 * request. Header lookups share one front-to-back search that ignores case, so with repeated names
 * the first entry wins. The address is worked out again from the options on each call, so a later
 * change to the path, base or query shows in the next result.
 */
#include "core/http/http_types.h"

#include <QUrlQuery>

namespace vk::http {

void Headers::set(const QByteArray& name, const QByteArray& value) {
    for (auto& entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Overwriting in place keeps the header's position in the list; a name not yet present
            // goes to the end.
            entry.second = value;
            // Drop later duplicates so the header has one value.
            for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
                if (&m_entries[i] != &entry && m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
                    m_entries.removeAt(i);
            return;
        }
    }
    m_entries.append({name, value});
}

void Headers::remove(const QByteArray& name) {
    m_entries.removeIf([&](const auto& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool Headers::contains(const QByteArray& name) const {
    return value(name).has_value();
}

std::optional<QByteArray> Headers::value(const QByteArray& name) const {
    for (const auto& e : m_entries)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) return e.second;
    return std::nullopt;
}

QByteArray Headers::valueOr(const QByteArray& name, const QByteArray& fallback) const {
    return value(name).value_or(fallback);
}

void CancelToken::cancel(const QString& reason) {
    if (m_cancelled) return;
    m_cancelled = true;
    m_reason = reason;
    // The flag and reason are set before this call, so the callback can read both; moving it out
    // first means it is released once it has run.
    if (auto fn = std::move(m_onCancel)) fn();
}

QUrl RequestOptions::uri() const {
    QString address = path;
    if (!path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        QString base = baseUrl;
        if (base.endsWith(QLatin1Char('/'))) base.chop(1);
        address =
            base + (path.isEmpty() || path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    }
    QUrl url(address, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        // Starts from a query already in the path, so "/a?x=1" with y=2 added ends as
        // "/a?x=1&y=2".
        QUrlQuery q(url);
        for (const auto& [k, v] : query) {
            // Encode fully so "&", "=", "+" and "#" in a value can never split or end the query.
            // A null value would be sent as a bare "k" without "="; an empty one is "k=".
            QString value = QString::fromLatin1(QUrl::toPercentEncoding(v));
            if (value.isNull()) value = QLatin1String("");
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(k)), value);
        }
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

}  // namespace vk::http
