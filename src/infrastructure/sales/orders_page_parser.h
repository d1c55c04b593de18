#pragma once

#include "domain/entities/order_summary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QLatin1String>
#include <QVariant>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace vk {

namespace orders_page_parser_detail {
struct PageReading;
struct ScannedPage;
class MapTexts;

// The keys whose values the page reader keeps itself.
enum class OwnKey : quint8 {
    none,
    orderNumber,
    clientName,
    clienteId,
    usuario,
    type,
    authenticationCode,
    total,
    timestamp
};

// Their spellings, for the keys written in the program and for the ones a caller passes.
inline constexpr std::pair<std::string_view, OwnKey> kOwnKeys[] = {
    {"orderNumber", OwnKey::orderNumber},
    {"clientName", OwnKey::clientName},
    {"clienteId", OwnKey::clienteId},
    {"usuario", OwnKey::usuario},
    {"type", OwnKey::type},
    {"authenticationCode", OwnKey::authenticationCode},
    {"total", OwnKey::total},
    {"timestamp", OwnKey::timestamp}};

constexpr OwnKey ownKeyOf(std::string_view key) {
    for (const auto& [name, which] : kOwnKeys)
        if (key == name) return which;
    return OwnKey::none;
}

// The bit of a key in a row's key bits, from its length and three of its letters: the same for
// the UTF-16 units of a decoded key and the UTF-8 bytes of a scanned one when it is ASCII.
constexpr quint64 asciiKeyBit(const char* key, qsizetype n) {
    if (n == 0) return 1;
    const auto byte = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(key[i])); };
    return quint64(1) << ((unsigned(n) * 7u + byte(0) * 3u + byte(n / 2) * 5u + byte(n - 1)) & 63u);
}
}  // namespace orders_page_parser_detail

// A key the readers ask a page row for, written in the program: its length, its bit in a row's
// key bits and whether the page reader keeps its value are worked out when the program is
// built, so that the many spellings a row does not hold cost one bit test each.
class OrdersRowKey {
  public:
    template <std::size_t N>
    consteval OrdersRowKey(const char (&text)[N])  // NOLINT(google-explicit-constructor)
        : m_text(text),
          m_size(qsizetype(N - 1)),
          m_bit(orders_page_parser_detail::asciiKeyBit(text, qsizetype(N - 1))),
          m_own(orders_page_parser_detail::ownKeyOf(std::string_view(text, N - 1))) {
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x80) throw "row keys are ASCII";
    }

    QLatin1String latin1() const { return QLatin1String(m_text, m_size); }
    const char* data() const { return m_text; }
    qsizetype size() const { return m_size; }
    quint64 bit() const { return m_bit; }
    orders_page_parser_detail::OwnKey own() const { return m_own; }

  private:
    const char* m_text;
    qsizetype m_size;
    quint64 m_bit;
    orders_page_parser_detail::OwnKey m_own;
};

// Whether a page's row maps carry the order's item lines (the row's "items" member). Most of a
// page's maps are those lines (a map per line); a screen that reads an order's lines from the
// items batch, never from the page, leaves them out and keeps every other member as it is.
enum class OrderItemLines : quint8 { kept, leftOut };

// Turns the answer of one order-list page into rows (newest first) and paging meta. Pure and
// self-contained, so it runs on a worker thread: it touches no data source, setting or screen.
// limit is the page size asked for (the full-page rule of "has_more" and the "pageSize"
// default). A body that is empty, not JSON or JSON null gives an empty page. With lines
// leftOut, each row is the same map without its "items" member.
OrdersPage buildOrdersPage(const QByteArray& body, int limit, OrderItemLines lines = OrderItemLines::kept);

// One row of a page, read in place: the page reader's own values for "orderNumber",
// "clientName", "clienteId", "usuario", "type", "authenticationCode", "total" and "timestamp",
// the row's JSON values for every other key. value() answers what the same key of
// buildOrdersPage's map holds (whole-number decimals such as 12.0 may read as integers), without
// building a map per row. The row holds either a decoded JSON object or its place in the page's
// bytes, whose other values it turns into Qt values only when they are asked for.
class OrdersPageRow {
  public:
    explicit OrdersPageRow(QJsonObject row);
    // The same, with what the page's other rows already worked out (local days, repeated texts).
    OrdersPageRow(QJsonObject row, orders_page_parser_detail::PageReading& reading);
    // A row as the page's bytes hold it: count members of page from first on.
    OrdersPageRow(std::shared_ptr<const orders_page_parser_detail::ScannedPage> page, quint32 first,
                  quint32 count, orders_page_parser_detail::PageReading& reading);

    // Invalid when the row has no such key.
    QVariant value(QLatin1String key) const;
    QVariant value(const QString& key) const;
    QVariant value(const OrdersRowKey& key) const;
    // The page reader's own text for key ("orderNumber", "clientName", "usuario", "type",
    // "authenticationCode"), which is always there; nullptr for every other key.
    const QString* ownText(const OrdersRowKey& key) const { return ownText(key.own()); }
    // False when the row surely has no such key; true when it may (value() then tells).
    bool mayHold(const OrdersRowKey& key) const {
        return key.own() != orders_page_parser_detail::OwnKey::none || (m_keyBits & key.bit());
    }
    QVariantMap toVariantMap() const;
    // The same, with the keys and short texts the page's other rows already decoded shared;
    // without the "items" member when lines are leftOut.
    QVariantMap toVariantMap(orders_page_parser_detail::MapTexts& texts,
                             OrderItemLines lines = OrderItemLines::kept) const;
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
    template <class Key>
    QVariant scannedValue(const Key& key) const;
    QVariant ownValue(orders_page_parser_detail::OwnKey key) const;
    const QString* ownText(orders_page_parser_detail::OwnKey key) const;
    // The row's own text that reads the same as text, if one does.
    const QString* sameOwnText(QLatin1String text) const;
    template <class Source>
    void readOwnValues(const Source& source, orders_page_parser_detail::PageReading& reading);
    QString timestampText() const;
    // toVariantMap with every member, for a row read through the document (or one the shapes
    // do not take).
    QVariantMap generalVariantMap(orders_page_parser_detail::MapTexts& texts) const;
    // toVariantMap for a row in the page's bytes; nothing for a row of more members than its
    // shape holds, which then takes the general way.
    std::optional<QVariantMap> scannedVariantMap(orders_page_parser_detail::MapTexts& texts,
                                                 OrderItemLines lines) const;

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
    // The server could not be asked for the page: no rows, and no "there are none" either.
    bool unread = false;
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
