// The order page reader's pages: the page's meta normalised, the page read through Qt's document
// (rows newest first, whole-number decimals put back), and the one-pass reader that scans the
// rows straight from the page's bytes, with the document's reading as its fallback.
#include "infrastructure/sales/orders_page_parser.h"
#include "infrastructure/sales/orders_page_parser_internal.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/json/json_scanner.h"
#include "core/time/api_date_time.h"
#include "infrastructure/sales/integral_decimals.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk {

namespace orders_page_parser_detail {

void normaliseMeta(Json& meta) {
    const auto toInt = [&](const char* key, std::initializer_list<const char*> from) {
        const Json* v = present(meta, from);
        meta[key] = v ? asInt(*v) : 0;
    };
    toInt("page", {"page"});
    toInt("pageSize", {"pageSize"});
    if (const Json* total = present(meta, {"total", "totalCount", "total_count"})) {
        const qint64 n = asInt(*total);
        meta["total"] = n;
    } else {
        meta.erase("total");
    }
    toInt("totalPages", {"totalPages", "total_pages"});
    const std::pair<const char*, const char*> decimals[] = {{"totalValor", "total_valor"},
                                                            {"totalQuantidade", "total_quantidade"},
                                                            {"totalSales", "total_sales"},
                                                            {"totalPurchases", "total_purchases"}};
    for (const auto& [camel, snake] : decimals) {
        const auto it = meta.find(camel);
        const Json* v = it != meta.end() ? &*it : nullptr;
        if (!v) {
            const auto twin = meta.find(snake);
            if (twin != meta.end()) v = &*twin;
        }
        meta[camel] = v ? asDouble(*v) : 0.0;
    }
}

// The rows in the server's order, each with its date-time (what its "timestamp" reads back as,
// for the ordering), and the normalised top-level keys as meta.
struct ParsedPage {
    QList<OrdersPageRow> rows;
    QList<int> rowOfElement;  // for each element of the list: its row, or -1 (not an object)
    bool wrapped = false;     // the list was under "data"
    QList<std::optional<QDateTime>> dates;
    Json meta = Json::object();
};

// The same as the one-pass reader reads it: the rows in the server's order and the page's meta
// as the readers give it.
struct ScannedRows {
    QList<OrdersPageRow> rows;
    QList<int> rowOfElement;  // for each element of the list: its row, or -1 (not an object)
    bool wrapped = false;     // the list was under "data"
    QVariantMap meta;
    // A number may write a whole value as a decimal ("12.0"): only then is there anything to
    // put back after the maps are built.
    bool wholeDecimals = true;
};

// The answer's top-level keys but its list, normalised.
Json topLevelMeta(const QJsonObject& top) {
    Json meta = Json::object();
    for (auto it = top.constBegin(); it != top.constEnd(); ++it)
        if (it.key() != QLatin1String("data")) meta[toStd(it.key())] = toJson(it.value());
    try {
        if (!meta.empty()) normaliseMeta(meta);
    } catch (const std::exception&) {
        // The rows stand with the meta as it was read.
    }
    return meta;
}

ParsedPage parseOrdersPage(const QJsonDocument& body) {
    ParsedPage out;
    QJsonArray list;
    if (body.isObject()) {
        const QJsonObject top = body.object();
        if (!top.contains(QLatin1String("data"))) return out;
        out.meta = topLevelMeta(top);
        list = top.value(QLatin1String("data")).toArray();
        out.wrapped = true;
    } else {
        list = body.array();
    }
    PageReading reading;
    out.rows.reserve(list.size());
    out.dates.reserve(list.size());
    out.rowOfElement.reserve(list.size());
    for (const QJsonValue& element : list) {
        if (!element.isObject()) {
            out.rowOfElement.append(-1);
            continue;
        }
        out.rowOfElement.append(static_cast<int>(out.rows.size()));
        out.rows.append(OrdersPageRow(element.toObject(), reading));
        out.dates.append(out.rows.last().when());
    }
    return out;
}

qint64 metaInt(const Json& value, qint64 fallback) {
    if (value.is_number_integer()) return value.get<qint64>();
    bool ok = false;
    const qint64 n = json::textForm(value).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// Newest first; undated rows after dated ones, by order number, greater first.
void sortNewestFirst(QList<QVariantMap>& rows, const QList<std::optional<QDateTime>>& whenOf) {
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    // The order numbers only order undated rows among themselves.
    const bool undated = std::any_of(whenOf.begin(), whenOf.begin() + rows.size(),
                                     [](const std::optional<QDateTime>& when) { return !when; });
    QList<qint64> numbers(undated ? rows.size() : 0);
    if (undated)
        for (int i = 0; i < rows.size(); ++i)
            numbers[i] = json::parseIntText(rows[i].value(QStringLiteral("orderNumber")).toString());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ta = whenOf[a];
        const auto& tb = whenOf[b];
        if (ta && tb) return *ta > *tb;
        if (ta || tb) return ta.has_value();
        return numbers[a] > numbers[b];
    });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

// Puts back as doubles the whole numbers the body wrote as decimals ("peso": 12.0), in the
// rows' unchanged values and in the meta's.
void restoreIntegralDecimals(const QByteArray& raw, bool wrapped, const QList<int>& rowOfElement,
                             QList<QVariantMap>& rows, QVariantMap& meta) {
    const std::vector<JsonPath> paths = findIntegralDecimals(raw);
    for (const JsonPath& path : paths) {
        std::size_t at = 0;
        if (wrapped) {
            const QString* top = std::get_if<QString>(&path[0]);
            if (!top) continue;
            if (*top != QLatin1String("data")) {
                // A top-level key of the answer, kept in the meta; the keys the meta
                // normalises already have their own types.
                static const QStringList normalised = {
                    QStringLiteral("page"),       QStringLiteral("pageSize"),
                    QStringLiteral("total"),      QStringLiteral("totalPages"),
                    QStringLiteral("totalValor"), QStringLiteral("totalQuantidade"),
                    QStringLiteral("totalSales"), QStringLiteral("totalPurchases")};
                if (normalised.contains(*top)) continue;
                QVariant whole = meta;
                makeDoubleAt(whole, path);
                meta = whole.toMap();
                if (*top == QLatin1String("meta") && path.size() == 2) {
                    QVariant own = meta;
                    makeDoubleAt(own, JsonPath(path.begin() + 1, path.end()));
                    meta = own.toMap();
                }
                continue;
            }
            at = 1;
        }
        if (path.size() < at + 2) continue;
        const int* element = std::get_if<int>(&path[at]);
        const QString* key = std::get_if<QString>(&path[at + 1]);
        if (!element || !key || *element < 0 || *element >= rowOfElement.size()) continue;
        const int r = rowOfElement[*element];
        if (r < 0 || r >= rows.size()) continue;
        QVariantMap& row = rows[r];
        const auto it = row.find(*key);
        if (it != row.end()) makeDoubleAt(*it, path, at + 2);
        const bool clientId = *key == QLatin1String("clienteId") || *key == QLatin1String("cliente_id");
        if (clientId && path.size() == at + 2 && it != row.end()) {
            QVariant& copy = row[QStringLiteral("clienteId")];
            if (copy.typeId() == QMetaType::LongLong && copy.toLongLong() == it->toDouble())
                copy = it->toDouble();
        }
    }
}

// Decodes the body; false when it gives the empty page (too deep, null or not JSON at all).
bool decodePage(const QByteArray& raw, QJsonDocument& body) {
    // The same depth limit as every other answer: deeper nesting is unreadable, the empty page.
    if (json::jsonNestingExceeds(raw)) return false;
    QJsonParseError error;
    body = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError || body.isNull()) {
        // Qt's document takes only objects and lists. A bare value (a text, a number) is still
        // an answer: no rows and no meta, the defaults below apply. Null or no JSON at all
        // gives the empty page.
        const Json bare = parseJson(raw);
        if (bare.is_discarded() || bare.is_null() || bare.is_object() || bare.is_array()) return false;
    }
    return true;
}

// The paging meta: the answer's own top-level keys normalised, "has_more", "last_id" and
// "last_ts" from its "meta" object, then the defaults from the rows (the last in the server's
// order) and the page size asked for.
QVariantMap pageMeta(const QJsonDocument& body, Json meta, const QString* lastOrderNumber, qsizetype rows,
                     int limit) {
    QVariantMap out;
    try {
        if (body.isObject()) {
            const QJsonValue own = body.object().value(QLatin1String("meta"));
            if (own.isObject()) {
                const Json ownMeta = toJson(own);
                for (const char* key : {"has_more", "last_id", "last_ts"})
                    if (ownMeta.contains(key)) meta[key] = ownMeta[key];
            }
        }
        const Json fallbackSize = limit;
        meta["pageSize"] = metaInt(meta.contains("pageSize") ? meta["pageSize"] : fallbackSize, limit);
        meta["total"] = metaInt(meta.contains("total") ? meta["total"] : Json(0), 0);
        const Json valor = meta.contains("totalValor") ? meta["totalValor"] : Json(0);
        meta["totalValor"] =
            valor.is_number() ? valor.get<double>() : json::parseDoubleText(json::textForm(valor));
        out = json::toVariantMap(meta);
        if (!out.contains(QStringLiteral("last_id")) && lastOrderNumber)
            out.insert(QStringLiteral("last_id"), *lastOrderNumber);
        if (!out.contains(QStringLiteral("has_more"))) out.insert(QStringLiteral("has_more"), rows >= limit);
    } catch (const std::exception&) {
        // Keep what was read; the rows still get their order.
    }
    return out;
}

// The same order as the map reader: newest first; undated rows after dated ones, by order
// number, greater first. Whole-number decimals need no putting back here: every value the
// list reads from a row means the same as 12 or as 12.0.
QList<OrdersPageRow> newestFirst(QList<OrdersPageRow>& rows) {
    // Each row's instant is worked out once: comparing local date-times converts both every time.
    const qsizetype count = rows.size();
    QList<std::optional<qint64>> instants(count);
    bool undated = false;
    for (qsizetype i = 0; i < count; ++i) {
        instants[i] = rows[i].whenMSecs();
        undated = undated || !instants[i];
    }
    // The order numbers only order undated rows among themselves.
    QList<qint64> numbers(undated ? count : 0);
    if (undated)
        for (qsizetype i = 0; i < count; ++i) numbers[i] = json::parseIntText(rows[i].orderNumber());
    QList<qsizetype> order(count);
    for (qsizetype i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto& ta = instants[a];
        const auto& tb = instants[b];
        if (ta && tb) return *ta > *tb;
        if (ta || tb) return ta.has_value();
        return numbers[a] > numbers[b];
    });
    // Put in place, cycle by cycle: a second list of a thousand rows would be one more large
    // block to take and give back for every page.
    for (qsizetype start = 0; start < count; ++start) {
        if (order[start] < 0) continue;
        qsizetype to = start;
        OrdersPageRow moving = std::move(rows[start]);
        for (;;) {
            const qsizetype from = order[to];
            order[to] = -1;
            if (from == start) break;
            rows[to] = std::move(rows[from]);
            to = from;
        }
        rows[to] = std::move(moving);
    }
    return std::move(rows);
}

// Reads one row object into page's members; false for a row the one-pass reader leaves to the
// general one (a key twice: Qt's document keeps the last) or a fault.
bool scanRow(json::JsonScanner& scanner, ScannedPage& page, quint32& first, quint32& count) {
    if (!scanner.enterObject()) return false;
    first = quint32(page.members.size());
    quint64 bits = 0;
    json::JsonScanner::Value key;
    json::JsonScanner::Value value;
    while (scanner.nextMember(key)) {
        if (!scanner.readValue(value)) return false;
        ScannedMember member;
        if (key.escaped) {
            member.keyUnescaped = true;
            member.keyAt = quint32(page.keys.size());
            json::JsonScanner::appendDecodedUtf8(page.bytes, key, page.keys);
            member.keySize = quint32(page.keys.size() - member.keyAt);
        } else {
            member.keyAt = quint32(key.at);
            member.keySize = quint32(key.size);
        }
        member.valueAt = quint32(value.at);
        member.valueSize = quint32(value.size);
        member.kind = value.kind;
        member.escaped = value.escaped;
        member.ascii = value.ascii;
        const QByteArrayView name = page.keyOf(member);
        member.keyBit = scannedKeyBit(name);
        const quint64 bit = quint64(1) << member.keyBit;
        if (bits & bit) {
            for (std::size_t i = first; i < page.members.size(); ++i)
                if (sameBytes(page.keyOf(page.members[i]), name)) return false;
        }
        bits |= bit;
        page.members.push_back(member);
    }
    if (scanner.failed()) return false;
    count = quint32(page.members.size() - first);
    return true;
}

// Room for the rows a page of this size holds when they are like its first one, with a little
// to spare, and never more than the rows asked for: growing a list of a thousand rows by
// doubling takes and gives back a large block at every step, and so does the members' list.
void reserveLike(ScannedPage& page, QList<OrdersPageRow>& rows, qsizetype firstRowBytes, qsizetype bytesLeft,
                 int limit) {
    if (firstRowBytes <= 0 || limit <= 0) return;
    const qsizetype estimate = bytesLeft / firstRowBytes;
    const qsizetype room = std::min<qsizetype>(estimate + estimate / 8 + 4, limit);
    rows.reserve(room);
    page.members.reserve(std::size_t(room * qsizetype(page.members.size())));
}

// The page read in one pass over its bytes, with no document built: a list of rows, or an
// object with one "data" list and the meta keys. Nothing for any other body (malformed, deeper
// than the scanner goes, a key written twice, "data" not a list, ...): the general reader then
// reads it, and its answer for such bodies stays what it always was.
std::optional<ScannedRows> scanRows(const QByteArray& raw, int limit) {
    using Scanner = json::JsonScanner;
    if (raw.size() >= std::numeric_limits<qint32>::max()) return std::nullopt;
    auto page = std::make_shared<ScannedPage>();
    // The rows keep the bytes; a body that does not own its bytes (fromRawData) is copied.
    page->bytes = raw;
    if (!page->bytes.data_ptr().isMutable()) page->bytes = QByteArray(raw.constData(), raw.size());
    const QByteArrayView bytes(page->bytes);
    Scanner scanner(bytes);
    PageReading reading;
    ScannedRows out;
    QList<OrdersPageRow>& rows = out.rows;
    const auto readRows = [&]() {
        if (!scanner.enterArray()) return false;
        while (scanner.nextElement()) {
            if (scanner.peek() != '{') {
                Scanner::Value skipped;  // not an object: no row, as in the general reader
                if (!scanner.readValue(skipped)) return false;
                out.rowOfElement.append(-1);
                continue;
            }
            out.rowOfElement.append(int(rows.size()));
            const qsizetype rowAt = scanner.position();
            quint32 first = 0;
            quint32 count = 0;
            if (!scanRow(scanner, *page, first, count)) return false;
            if (rows.isEmpty())
                reserveLike(*page, rows, scanner.position() - rowAt, bytes.size() - rowAt, limit);
            rows.append(OrdersPageRow(page, first, count, reading));
        }
        return !scanner.failed();
    };
    bool wrapped = false;
    QByteArray metaMembers;  // the top-level members but the list, as written
    const char start = scanner.peek();
    if (start == '[') {
        if (!readRows()) return std::nullopt;
    } else if (start == '{') {
        scanner.enterObject();
        Scanner::Value key;
        Scanner::Value value;
        while (scanner.nextMember(key)) {
            if (key.escaped) return std::nullopt;  // it might spell "data"
            if (sameBytes(bytes.sliced(key.at, key.size), QByteArrayView("data"))) {
                if (wrapped || scanner.peek() != '[' || !readRows()) return std::nullopt;
                wrapped = true;
                continue;
            }
            const qsizetype from = key.at - 1;  // the key's opening quote
            if (!scanner.readValue(value)) return std::nullopt;
            metaMembers += ',';
            metaMembers += bytes.sliced(from, scanner.position() - from);
        }
        if (scanner.failed() || !wrapped) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!scanner.finish()) return std::nullopt;

    // The meta keys are few and small: the answer without its list goes through the same
    // readers as in the general path.
    QJsonDocument top;
    Json meta = Json::object();
    if (wrapped) {
        QJsonParseError error;
        top = QJsonDocument::fromJson("{\"data\": []" + metaMembers + '}', &error);
        if (error.error != QJsonParseError::NoError || !top.isObject()) return std::nullopt;
        meta = topLevelMeta(top.object());
    }
    out.meta = pageMeta(top, std::move(meta), rows.isEmpty() ? nullptr : &rows.last().orderNumber(),
                        rows.size(), limit);
    out.wrapped = wrapped;
    out.wholeDecimals = scanner.sawWholeDecimal();
    return out;
}

std::optional<OrdersRowPage> scanRowPage(const QByteArray& raw, int limit) {
    std::optional<ScannedRows> scanned = scanRows(raw, limit);
    if (!scanned) return std::nullopt;
    OrdersRowPage out;
    out.meta = std::move(scanned->meta);
    out.rows = newestFirst(scanned->rows);
    return out;
}

}  // namespace orders_page_parser_detail

OrdersPage buildOrdersPage(const QByteArray& raw, int limit, OrderItemLines lines) {
    namespace detail = orders_page_parser_detail;
    OrdersPage page;
    QList<std::optional<QDateTime>> whenOf;
    // A well-formed page is read in one pass over its bytes, building no document: the document
    // of a thousand rows and their item lines cost more than the maps the rows are given.
    if (std::optional<detail::ScannedRows> scanned = detail::scanRows(raw, limit)) {
        page.orders.reserve(scanned->rows.size());
        whenOf.reserve(scanned->rows.size());
        detail::MapTexts texts;
        for (const OrdersPageRow& row : scanned->rows) {
            page.orders.append(row.toVariantMap(texts, lines));
            whenOf.append(row.when());
        }
        page.meta = std::move(scanned->meta);
        if (scanned->wholeDecimals)
            detail::restoreIntegralDecimals(raw, scanned->wrapped, scanned->rowOfElement, page.orders,
                                            page.meta);
    } else {
        QJsonDocument body;
        if (!detail::decodePage(raw, body)) return page;
        detail::ParsedPage parsed = detail::parseOrdersPage(body);
        page.orders.reserve(parsed.rows.size());
        detail::MapTexts texts;
        for (const OrdersPageRow& row : parsed.rows) page.orders.append(row.toVariantMap(texts, lines));
        page.meta = detail::pageMeta(body, std::move(parsed.meta),
                                     parsed.rows.isEmpty() ? nullptr : &parsed.rows.last().orderNumber(),
                                     parsed.rows.size(), limit);
        detail::restoreIntegralDecimals(raw, parsed.wrapped, parsed.rowOfElement, page.orders, page.meta);
        whenOf = std::move(parsed.dates);
    }
    while (whenOf.size() < page.orders.size()) whenOf.append(std::nullopt);
    detail::sortNewestFirst(page.orders, whenOf);
    return page;
}

OrdersRowPage readOrdersRowPage(const QByteArray& raw, int limit) {
    if (auto page = orders_page_parser_detail::scanRowPage(raw, limit)) return std::move(*page);
    return readOrdersRowPageViaDocument(raw, limit);
}

std::optional<OrdersRowPage> readOrdersRowPageInOnePass(const QByteArray& raw, int limit) {
    return orders_page_parser_detail::scanRowPage(raw, limit);
}

OrdersRowPage readOrdersRowPageViaDocument(const QByteArray& raw, int limit) {
    OrdersRowPage page;
    QJsonDocument body;
    if (!orders_page_parser_detail::decodePage(raw, body)) return page;
    orders_page_parser_detail::ParsedPage parsed = orders_page_parser_detail::parseOrdersPage(body);
    page.meta = orders_page_parser_detail::pageMeta(
        body, std::move(parsed.meta), parsed.rows.isEmpty() ? nullptr : &parsed.rows.last().orderNumber(),
        parsed.rows.size(), limit);
    page.rows = orders_page_parser_detail::newestFirst(parsed.rows);
    return page;
}

}  // namespace vk
