#pragma once

#include "domain/entities/order_summary.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QLatin1String>
#include <QVariant>

#include <memory>
#include <optional>

namespace vk {

namespace orders_page_parser_detail {
class LocalDays;
struct ScannedPage;
}  // namespace orders_page_parser_detail

// Turns the answer of one order-list page into rows (newest first) and paging meta. Pure and
// self-contained, so it runs on a worker thread: it touches no data source, setting or screen.
// limit is the page size asked for (the full-page rule of "has_more" and the "pageSize"
// default). A body that is empty, not JSON or JSON null gives an empty page.
OrdersPage buildOrdersPage(const QByteArray& body, int limit);

// One row of a page, read in place: the page reader's own values for "orderNumber",
// "clientName", "clienteId", "usuario", "type", "authenticationCode", "total" and "timestamp",
// the row's JSON values for every other key. value() answers what the same key of
// buildOrdersPage's map holds (whole-number decimals such as 12.0 may read as integers), without
// building a map per row. The row holds either a decoded JSON object or its place in the page's
// bytes, whose other values it turns into Qt values only when they are asked for.
class OrdersPageRow {
  public:
    explicit OrdersPageRow(QJsonObject row);
    // The same, with the local days already worked out for the page this row is part of.
    OrdersPageRow(QJsonObject row, orders_page_parser_detail::LocalDays& days);
    // A row as the page's bytes hold it: count members of page from first on.
    OrdersPageRow(std::shared_ptr<const orders_page_parser_detail::ScannedPage> page, quint32 first,
                  quint32 count, orders_page_parser_detail::LocalDays& days);

    // Invalid when the row has no such key.
    QVariant value(QLatin1String key) const;
    QVariant value(const QString& key) const;
    QVariantMap toVariantMap() const;
    const QString& orderNumber() const { return m_orderNumber; }
    // The date-time the row is ordered by (local time), when its time is readable.
    const std::optional<QDateTime>& when() const { return m_when; }
    // when() as milliseconds since the epoch, for ordering without converting again.
    std::optional<qint64> whenMSecs() const {
        return m_when ? std::optional<qint64>(m_whenMSecs) : std::nullopt;
    }

  private:
    template <class Key>
    QVariant lookup(Key key) const;
    template <class Key>
    QVariant scannedLookup(Key key) const;
    template <class Source>
    void readOwnValues(const Source& source, orders_page_parser_detail::LocalDays& days);
    QString timestampText() const;

    QJsonObject m_row;
    std::shared_ptr<const orders_page_parser_detail::ScannedPage> m_scanned;
    quint32 m_firstMember = 0;
    quint32 m_memberCount = 0;
    QString m_orderNumber;
    QString m_clientName;
    QVariant m_clienteId;
    QString m_usuario;
    QString m_type;
    QString m_authenticationCode;
    double m_total = 0.0;
    QString m_timestamp;  // the row's own text, when it is not a readable time
    std::optional<QDateTime> m_when;
    qint64 m_whenMSecs = 0;
    // One bit per key the row holds (a key's length and end letters pick the bit; for a row in
    // the page's bytes, a hash of the key's UTF-8 bytes), so that the many spellings a reader
    // tries and the row does not hold are answered without a search.
    quint64 m_keyBits = 0;
};

struct OrdersRowPage {
    QList<OrdersPageRow> rows;  // newest first, as buildOrdersPage orders them
    QVariantMap meta;           // as buildOrdersPage gives it
};

// The same page as buildOrdersPage, with the rows read in place: in one pass when
// readOrdersRowPageInOnePass takes the body, else through readOrdersRowPageViaDocument.
OrdersRowPage readOrdersRowPage(const QByteArray& body, int limit);
// The page read straight from its bytes in one pass, building no document. Nothing for a body
// it leaves to the general reader: not a list of rows or an object with one "data" list,
// malformed or what Qt's document reads more leniently than strict JSON, nested deeper than
// the one-pass reader goes, a key written twice in a row.
std::optional<OrdersRowPage> readOrdersRowPageInOnePass(const QByteArray& body, int limit);
// The same through Qt's JSON document: the general reader, for bodies the one-pass reader does
// not take (malformed or unusual ones).
OrdersRowPage readOrdersRowPageViaDocument(const QByteArray& body, int limit);

}  // namespace vk
