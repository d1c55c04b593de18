#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace vk {

using QueryItems = QList<QPair<QString, QString>>;

// A location the router is asked for ("/sales/orders?numero=12", or a full link such as
// "varkendal://app/pedido?numero=12"), split into its path and decoded query values.
class RouteLocation {
  public:
    RouteLocation() = default;
    explicit RouteLocation(const QString& text);

    const QString& text() const { return m_text; }
    const QUrl& url() const { return m_url; }
    // The path without its query; "/" for an empty one.
    const QString& path() const { return m_path; }
    const QueryItems& query() const { return m_query; }
    bool hasQuery() const { return !m_query.isEmpty(); }
    // The first value of that key, decoded; none when absent.
    std::optional<QString> queryValue(const QString& key) const;

  private:
    QString m_text;
    QUrl m_url;
    QString m_path;
    QueryItems m_query;
};

// "path?k=v&...", each key and value percent-encoded so no value can add a parameter.
QString buildLocation(const QString& path, const QueryItems& query = {});

}  // namespace vk
