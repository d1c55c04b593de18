// The order page reader's rows: the readers of single values and of the rows' times, a row's
// members read through Qt's document or straight from the page's bytes, and the row's own
// values and look-ups. The page as a whole is read in orders_page_parser_page.cpp.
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
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk {

namespace orders_page_parser_detail {

// --- Page readers -----------------------------------------------------------------------------

QString asString(const Json& value) {
    if (value.is_null()) return {};
    return json::textForm(value).trimmed();
}

qint64 asInt(const Json& value) {
    if (value.is_null()) return 0;
    // The shared reader's range guard: a double past the 64-bit range ("page": 1e300) reads as 0.
    if (value.is_number()) return json::parseInt(value);
    return json::parseIntText(json::textForm(value));
}

// Numbers as they are; texts through the shared reader, so "1.234,56" is 1234.56 and
// "12.5" is 12.5.
double asDouble(const Json& value) {
    if (value.is_null()) return 0.0;
    if (value.is_number()) return value.get<double>();
    return json::parseDoubleText(json::textForm(value));
}

// The day-first and year-first forms the server's older rows use, read leniently: any
// separators between the fields, nothing left over.
std::optional<QDateTime> lenientDateTime(const QString& text) {
    // Covers "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd" and their "dd/MM/yyyy"
    // twins in one pass (exact forms included); a page has hundreds of rows to read.
    static const QRegularExpression fields(
        QStringLiteral("^\\s*(\\d{1,4})\\D*?(\\d{1,2})\\D*?(\\d{1,4})(?:\\D+(\\d{1,2})\\D*?(\\d{1,2})(?:\\D*?"
                       "(\\d{1,2}))?)?\\s*$"));
    const auto m = fields.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int day = m.captured(3).toInt();
    if (m.captured(1).size() != 4) {
        if (m.captured(3).size() != 4) return std::nullopt;
        std::swap(year, day);
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(date, time);
}

std::optional<QDateTime> asDateTime(const Json& value) {
    if (const auto parsed = json::parseDateTime(value)) return parsed;
    if (value.is_null()) return std::nullopt;
    const QString text = json::textForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return lenientDateTime(text);
}

// The page is read with Qt's JSON document: a page holds thousands of small values, and that
// parser allocates far less per value than building the general JSON tree and then converting
// it. Scalars and the small meta object are turned into Json to reuse the shared readers.
Json toJson(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double: {
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong) return number.toLongLong();
            return value.toDouble();
        }
        case QJsonValue::String:
            return json::fromQString(value.toString());
        case QJsonValue::Array: {
            Json array = Json::array();
            for (const QJsonValue& element : value.toArray()) array.push_back(toJson(element));
            return array;
        }
        case QJsonValue::Object: {
            Json object = Json::object();
            const QJsonObject source = value.toObject();
            for (auto it = source.constBegin(); it != source.constEnd(); ++it)
                object[toStd(it.key())] = toJson(it.value());
            return object;
        }
        default:
            return nullptr;
    }
}

// The same values json::toVariant gives for the same JSON text, once buildOrdersPage has put
// back the decimals Qt's parser read as integers ("12.0" stays a double, 12 an integer).
QVariant variantOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double:
            return value.toVariant();  // qlonglong for integers, double otherwise
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Array: {
            const QJsonArray source = value.toArray();
            QVariantList list;
            list.reserve(source.size());
            for (const QJsonValue& element : source) list.append(variantOf(element));
            return list;
        }
        case QJsonValue::Object: {
            const QJsonObject source = value.toObject();
            QVariantMap map;
            for (auto it = source.constBegin(); it != source.constEnd(); ++it)
                map.insert(it.key(), variantOf(it.value()));
            return map;
        }
        default:
            return {};
    }
}

// The first of keys that is there and not null; undefined when none is.
QJsonValue present(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = object.constFind(QLatin1String(key));
        if (it != object.constEnd() && !it->isNull()) return *it;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// The bit of a key in a row's key bits: the same for a key read as QString, QStringView or
// QLatin1String of the same text.
template <class Key>
quint64 keyBit(const Key& key) {
    const qsizetype n = key.size();
    if (n == 0) return 1;
    const unsigned first = key.front().unicode();
    const unsigned last = key.back().unicode();
    const unsigned middle = key.at(n / 2).unicode();
    return quint64(1) << ((unsigned(n) * 7u + first * 3u + middle * 5u + last) & 63u);
}

quint64 keyBitsOf(const QJsonObject& row) {
    quint64 bits = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) bits |= keyBit(it.key());
    return bits;
}

// present() for a row whose key bits are known: a spelling whose bit is clear is not there.
QJsonValue present(const QJsonObject& object, quint64 bits, std::initializer_list<OrdersRowKey> keys) {
    for (const OrdersRowKey& key : keys) {
        if (!(bits & key.bit())) continue;
        const auto it = object.constFind(key.latin1());
        if (it != object.constEnd() && !it->isNull()) return *it;
    }
    return QJsonValue(QJsonValue::Undefined);
}

const Json* present(const Json& object, std::initializer_list<const char*> keys) {
    return json::firstPresent(object, keys);
}

}  // namespace orders_page_parser_detail

namespace orders_page_parser_detail {

// The times are read from the decoded text or, for a plain ASCII text in the page's bytes,
// from those bytes.
char16_t unitAt(QStringView text, qsizetype i) {
    return text[i].unicode();
}

char16_t unitAt(QLatin1String text, qsizetype i) {
    return char16_t(static_cast<unsigned char>(text.data()[i]));
}

// The number written by the n ASCII digits at text[at], or -1.
template <class View>
int digitsAt(View text, qsizetype at, int n) {
    if (at + n > text.size()) return -1;
    int value = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

struct Instant {
    QDateTime local;
    qint64 msecs = 0;
};

// The API's "yyyy-MM-ddTHH:mm:ss.fff" (a blank for the T; minutes, seconds and fraction
// optional; a trailing "Z" marks the server's local clock), read as the shared API reader reads
// it: the day's local midnight plus the time of day. Nullopt for every other shape, which then
// takes the general reader.
template <class View>
std::optional<Instant> isoLocal(View text, LocalDays& days) {
    if (text.endsWith(QChar(u'Z'))) text.chop(1);
    if (text.size() < 10 || unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-') return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    qint64 ms = 0;
    if (text.size() > 10) {
        if (unitAt(text, 10) != u'T' && unitAt(text, 10) != u' ') return std::nullopt;
        const int hour = digitsAt(text, 11, 2);
        if (hour < 0) return std::nullopt;
        ms = qint64(hour) * 3'600'000;
        qsizetype at = 13;
        for (const qint64 unit : {qint64(60'000), qint64(1000)}) {
            if (at == text.size()) break;
            const int part = unitAt(text, at) == u':' ? digitsAt(text, at + 1, 2) : -1;
            if (part < 0) return std::nullopt;
            ms += part * unit;
            at += 3;
        }
        if (at < text.size()) {
            // A fraction needs the seconds before it, and its first three digits count.
            if (at != 19 || (unitAt(text, at) != u'.' && unitAt(text, at) != u',') || at + 1 == text.size())
                return std::nullopt;
            int fraction = 0;
            int place = 0;
            for (qsizetype i = at + 1; i < text.size(); ++i, ++place) {
                const char16_t c = unitAt(text, i);
                if (c < u'0' || c > u'9') return std::nullopt;
                if (place < 3) fraction = fraction * 10 + (c - u'0');
            }
            for (; place < 3; ++place) fraction *= 10;
            ms += fraction;
        }
    }
    const LocalDays::Day& local = days.ofWritten(year, month, day);
    if (!local.valid) return std::nullopt;
    const qint64 msecs = local.midnight + ms;
    return Instant{QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime), msecs};
}

// The older rows' "dd/MM/yyyy HH:mm:ss" (time, or its seconds, optional) as local wall-clock
// time, on days with one UTC offset throughout. Nullopt for anything else.
template <class View>
std::optional<Instant> dayFirstLocal(View text, LocalDays& days) {
    if (text.size() < 10 || unitAt(text, 2) != u'/' || unitAt(text, 5) != u'/') return std::nullopt;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    const QDate date(year, month, day);
    if (day < 0 || month < 0 || year < 1000 || !date.isValid()) return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.size() > 10) {
        if (unitAt(text, 10) != u' ' || (text.size() != 16 && text.size() != 19) || unitAt(text, 13) != u':')
            return std::nullopt;
        hour = digitsAt(text, 11, 2);
        minute = digitsAt(text, 14, 2);
        if (text.size() == 19) second = unitAt(text, 16) == u':' ? digitsAt(text, 17, 2) : -1;
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return std::nullopt;
    }
    const LocalDays::Day& local = days.of(date);
    if (!local.uniform) return std::nullopt;
    const qint64 msecs = local.midnight + qint64(hour) * 3'600'000 + minute * 60'000 + second * 1000;
    return Instant{QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime), msecs};
}

// --- Rows read straight from the page's bytes ------------------------------------------------

// A list or object value, decoded by Qt's document: rows seldom keep one, and the document's
// reading of it (duplicate keys included) is then the one the general reader gives.
QJsonValue decodedContainer(const ScannedValue& v) {
    const QByteArray text = QByteArray::fromRawData(v.page->bytes.constData() + v.value.at, v.value.size);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

Json toJson(const ScannedValue& v) {
    using Kind = json::JsonScanner::Kind;
    if (v.isUndefined()) return nullptr;
    switch (v.value.kind) {
        case Kind::falseValue:
            return false;
        case Kind::trueValue:
            return true;
        case Kind::number: {
            const QVariant number = json::JsonScanner::numberValue(v.page->bytes, v.value);
            if (number.typeId() == QMetaType::LongLong) return number.toLongLong();
            return number.toDouble();
        }
        case Kind::string:
            return json::fromQString(v.toString());
        case Kind::array:
        case Kind::object:
            return toJson(decodedContainer(v));
        case Kind::null:
            break;
    }
    return nullptr;
}

// What asDouble reads from a text value; a short ASCII text is read in place.
double doubleOfText(const QJsonValue& v) {
    return json::parseDoubleText(v.toString());
}

double doubleOfText(const ScannedValue& v) {
    constexpr qsizetype kInPlace = 64;
    if (v.value.escaped || !v.value.ascii || v.value.size > kInPlace)
        return json::parseDoubleText(v.toString());
    char16_t units[kInPlace];
    const char* bytes = v.page->bytes.constData() + v.value.at;
    for (qsizetype i = 0; i < v.value.size; ++i) units[i] = char16_t(static_cast<unsigned char>(bytes[i]));
    return json::parseDoubleText(QStringView(units, v.value.size));
}

// What asDouble reads from a value that is not a text.
double doubleOf(const QJsonValue& v) {
    return asDouble(toJson(v));
}

double doubleOf(const ScannedValue& v) {
    if (v.value.kind == json::JsonScanner::Kind::number)
        return json::JsonScanner::numberValue(v.page->bytes, v.value).toDouble();
    return asDouble(toJson(v));
}

const std::vector<quint8>* MapTexts::shapeOrder(const QString* keys, std::size_t count, bool shared,
                                                bool firstOnly) {
    if (count > 255) return nullptr;
    const auto sameShape = [&](const Shape& shape) {
        if (shape.firstOnly != firstOnly || shape.keys.size() != count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (shape.keys[i] != keys[i].constData()) return false;
        return true;
    };
    const auto answer = [](const Shape& shape) { return shape.twice ? nullptr : &shape.order; };
    if (shared) {
        if (m_lastShape < m_shapes.size() && sameShape(m_shapes[m_lastShape]))
            return answer(m_shapes[m_lastShape]);
        for (std::size_t s = 0; s < m_shapes.size(); ++s)
            if (sameShape(m_shapes[s])) {
                m_lastShape = s;
                return answer(m_shapes[s]);
            }
    }
    Shape shape;
    shape.firstOnly = firstOnly;
    std::vector<quint8> sorted(count);
    for (std::size_t i = 0; i < count; ++i) sorted[i] = quint8(i);
    // Stable: of keys that read the same, the first written comes first.
    std::stable_sort(sorted.begin(), sorted.end(), [&](quint8 a, quint8 b) { return keys[a] < keys[b]; });
    shape.order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && keys[sorted[i - 1]] == keys[sorted[i]]) {
            shape.twice = true;
            continue;
        }
        shape.order.push_back(sorted[i]);
    }
    if (firstOnly) shape.twice = false;
    // Kept only for keys that stay the page's own: another text could later take the same place.
    if (!shared || m_shapes.size() >= kMostShapes) {
        m_unshared = std::move(shape);
        return answer(m_unshared);
    }
    shape.keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) shape.keys.push_back(keys[i].constData());
    m_shapes.push_back(std::move(shape));
    m_lastShape = m_shapes.size() - 1;
    return answer(m_shapes.back());
}

// The map of members in the order their keys go (the map's order): each put at the end, moved
// and not copied, so that no member searches for its place.
QVariantMap mapInOrder(QString* keys, QVariant* values, const std::vector<quint8>& order) {
    std::map<QString, QVariant> map;
    for (const quint8 i : order) map.emplace_hint(map.end(), std::move(keys[i]), std::move(values[i]));
    return QVariantMap(std::move(map));
}

// A value in bytes read into the Qt value variantOf gives for the document's reading of it,
// lists and objects included, building no document. False for what the document reads
// otherwise: an object that writes a key twice (the document keeps one of them), or a fault.
bool readVariant(json::JsonScanner& scanner, QByteArrayView bytes, QVariant& out, MapTexts* texts) {
    using Scanner = json::JsonScanner;
    const char next = scanner.peek();
    if (next == '[') {
        if (!scanner.enterArray()) return false;
        // The elements first, then the list at its size: growing it element by element takes
        // and gives back a block at each step, for every row's item lines.
        QVarLengthArray<QVariant, 16> elements;
        while (scanner.nextElement()) {
            elements.append(QVariant());
            if (!readVariant(scanner, bytes, elements.back(), texts)) return false;
        }
        if (scanner.failed()) return false;
        QVariantList list;
        list.reserve(elements.size());
        for (QVariant& element : elements) list.append(std::move(element));
        out = std::move(list);
        return true;
    }
    if (next == '{') {
        if (!scanner.enterObject()) return false;
        if (texts) {
            // The members first, then the map in its keys' order, found once for the shape.
            QVarLengthArray<QString, 16> names;
            QVarLengthArray<QVariant, 16> values;
            bool shared = true;
            Scanner::Value key;
            while (scanner.nextMember(key)) {
                bool own = false;
                names.append(key.escaped ? Scanner::decodeString(bytes, key)
                                         : texts->key(bytes.sliced(key.at, key.size), &own));
                shared = shared && own;
                values.append(QVariant());
                if (!readVariant(scanner, bytes, values.back(), texts)) return false;
            }
            if (scanner.failed()) return false;
            const std::vector<quint8>* order =
                texts->orderOf(names.data(), std::size_t(names.size()), shared);
            if (!order) return false;  // a key twice, or more keys than a shape holds
            out = mapInOrder(names.data(), values.data(), *order);
            return true;
        }
        QVariantMap map;
        Scanner::Value key;
        while (scanner.nextMember(key)) {
            QString name = key.escaped ? Scanner::decodeString(bytes, key)
                                       : QString::fromUtf8(bytes.data() + key.at, key.size);
            QVariant value;
            if (!readVariant(scanner, bytes, value, texts)) return false;
            const auto at = map.lowerBound(name);
            if (at != map.end() && at.key() == name) return false;
            map.insert(at, std::move(name), std::move(value));
        }
        if (scanner.failed()) return false;
        out = std::move(map);
        return true;
    }
    Scanner::Value value;
    if (!scanner.readValue(value)) return false;
    switch (value.kind) {
        case Scanner::Kind::falseValue:
            out = false;
            return true;
        case Scanner::Kind::trueValue:
            out = true;
            return true;
        case Scanner::Kind::number:
            out = Scanner::numberValue(bytes, value);
            return true;
        case Scanner::Kind::string:
            out = texts ? texts->text(bytes, value) : Scanner::decodeString(bytes, value);
            return true;
        case Scanner::Kind::null:
            out = QVariant();
            return true;
        default:
            return false;
    }
}

// A list or object value of a row: read straight from the page's bytes (rows carry their item
// lines, a few small objects each), or through Qt's document when those bytes read otherwise.
QVariant containerVariant(const ScannedValue& v, MapTexts* texts) {
    const QByteArrayView bytes(v.page->bytes.constData() + v.value.at, v.value.size);
    json::JsonScanner scanner(bytes);
    QVariant out;
    if (readVariant(scanner, bytes, out, texts) && scanner.finish()) return out;
    return variantOf(decodedContainer(v));
}

QVariant variantOf(const ScannedValue& v, MapTexts* texts = nullptr) {
    using Kind = json::JsonScanner::Kind;
    if (v.isUndefined()) return {};
    switch (v.value.kind) {
        case Kind::falseValue:
            return false;
        case Kind::trueValue:
            return true;
        case Kind::number:
            return json::JsonScanner::numberValue(v.page->bytes, v.value);
        case Kind::string:
            return texts ? texts->text(v.page->bytes, v.value) : v.toString();
        case Kind::array:
        case Kind::object:
            return containerVariant(v, texts);
        case Kind::null:
            break;
    }
    return {};
}

// A text value trimmed, as the row keeps it.
QString trimmedText(const QJsonValue& v) {
    return v.toString().trimmed();
}

QString trimmedText(const ScannedValue& v) {
    if (v.value.escaped || !v.value.ascii) return v.toString().trimmed();
    return QString(QLatin1String(v.page->bytes.constData() + v.value.at, v.value.size).trimmed());
}

// A text time in the forms the rows mostly use, read without the general readers.
template <class View>
std::optional<Instant> commonTime(View trimmed, LocalDays& days) {
    auto fast = isoLocal(trimmed, days);
    if (!fast) fast = dayFirstLocal(trimmed, days);
    return fast;
}

std::optional<Instant> commonTime(const QJsonValue& v, LocalDays& days) {
    const QString raw = v.toString();
    return commonTime(QStringView(raw).trimmed(), days);
}

std::optional<Instant> commonTime(const ScannedValue& v, LocalDays& days) {
    if (v.value.escaped || !v.value.ascii) {
        const QString raw = v.toString();
        return commonTime(QStringView(raw).trimmed(), days);
    }
    return commonTime(QLatin1String(v.page->bytes.constData() + v.value.at, v.value.size).trimmed(), days);
}

// The members of a row read through Qt's document.
struct DocumentRow {
    const QJsonObject& object;
    quint64 bits;

    QJsonValue present(std::initializer_list<OrdersRowKey> keys) const {
        return orders_page_parser_detail::present(object, bits, keys);
    }
};

// The members of a row in the page's bytes.
struct ScannedRow {
    const ScannedPage& page;
    const ScannedMember* begin;
    const ScannedMember* end;
    quint64 bits;

    const ScannedMember* find(QByteArrayView key) const {
        if (!(bits & (quint64(1) << scannedKeyBit(key)))) return nullptr;
        return findAmong(key);
    }
    const ScannedMember* find(const OrdersRowKey& key) const {
        if (!(bits & key.bit())) return nullptr;
        return findAmong(QByteArrayView(key.data(), key.size()));
    }
    const ScannedMember* findAmong(QByteArrayView key) const {
        for (const ScannedMember* m = begin; m != end; ++m)
            if (sameBytes(page.keyOf(*m), key)) return m;
        return nullptr;
    }
    // The first of keys that is there and not null; undefined when none is.
    ScannedValue present(std::initializer_list<OrdersRowKey> keys) const {
        for (const OrdersRowKey& key : keys) {
            const ScannedMember* m = find(key);
            if (m && m->kind != json::JsonScanner::Kind::null) return ScannedValue{&page, page.valueOf(*m)};
        }
        return {};
    }
};

ScannedRow scannedRow(const ScannedPage& page, quint32 first, quint32 count, quint64 bits) {
    const ScannedMember* begin = page.members.data() + first;
    return ScannedRow{page, begin, begin + count, bits};
}

// Room for a key asked for, as UTF-8 bytes: most keys are short ASCII spellings, copied into
// the room on the stack; others are converted.
struct Utf8Key {
    char ascii[64];
    QByteArray converted;
};

// The key as UTF-8 bytes; nothing for a key no row can hold (not valid UTF-16).
std::optional<QByteArrayView> utf8Key(QLatin1String key, Utf8Key& room) {
    for (const char c : key)
        if (static_cast<unsigned char>(c) >= 0x80) {
            room.converted = QString(key).toUtf8();
            return QByteArrayView(room.converted);
        }
    return QByteArrayView(key.data(), key.size());
}

std::optional<QByteArrayView> utf8Key(QStringView key, Utf8Key& room) {
    bool ascii = true;
    for (const QChar c : key) ascii = ascii && c.unicode() < 0x80;
    if (ascii && key.size() <= qsizetype(sizeof room.ascii)) {
        for (qsizetype i = 0; i < key.size(); ++i) room.ascii[i] = char(key[i].unicode());
        return QByteArrayView(room.ascii, key.size());
    }
    if (!key.isValidUtf16()) return std::nullopt;
    room.converted = key.toUtf8();
    return QByteArrayView(room.converted);
}

}  // namespace orders_page_parser_detail

// The values the page reader gives its own keys; every other key keeps the row's value. The
// same reading for a decoded row and for one in the page's bytes.
template <class Source>
void OrdersPageRow::readOwnValues(const Source& source, orders_page_parser_detail::PageReading& reading) {
    namespace detail = orders_page_parser_detail;
    detail::LocalDays& days = reading.days;
    // A text that many rows repeat (shared) is decoded once a page.
    const auto text = [&](std::initializer_list<OrdersRowKey> keys, bool shared = false) {
        const auto v = source.present(keys);
        if (v.isString()) return shared ? reading.texts.of(v) : detail::trimmedText(v);
        return v.isUndefined() ? QString() : detail::asString(detail::toJson(v));
    };
    m_orderNumber = text({"orderNumber", "numero_pedido"});
    m_clientName = text({"clientName", "nome_cliente"}, true);
    m_clienteId = detail::variantOf(source.present({"clienteId", "cliente_id"}));
    m_usuario = text({"usuario"}, true);
    m_type = text({"type", "tipo"}, true);
    m_authenticationCode = text({"authenticationCode", "authCode", "codigo_autenticacao"});
    const auto total = source.present({"total"});
    if (total.isString())
        m_total = detail::doubleOfText(total);  // what asDouble does with a text
    else if (!total.isUndefined())
        m_total = detail::doubleOf(total);
    const auto whenValue = source.present({"timestamp", "data_hora"});
    if (whenValue.isUndefined()) return;
    if (whenValue.isString()) {
        if (auto fast = detail::commonTime(whenValue, days)) {
            m_when = std::move(fast->local);
            m_whenMSecs = fast->msecs;
            return;
        }
    }
    const Json when = detail::toJson(whenValue);
    if (const auto dt = detail::asDateTime(when)) {
        m_when = dt->toLocalTime();
        m_whenMSecs = m_when->toMSecsSinceEpoch();
    } else {
        m_timestamp = detail::asString(when);
    }
}

OrdersPageRow::OrdersPageRow(QJsonObject row)
    : OrdersPageRow(std::move(row), *std::make_unique<orders_page_parser_detail::PageReading>()) {}

OrdersPageRow::OrdersPageRow(QJsonObject row, orders_page_parser_detail::PageReading& reading)
    : m_row(std::move(row)), m_keyBits(orders_page_parser_detail::keyBitsOf(m_row)) {
    readOwnValues(orders_page_parser_detail::DocumentRow{m_row, m_keyBits}, reading);
}

OrdersPageRow::OrdersPageRow(std::shared_ptr<const orders_page_parser_detail::ScannedPage> page,
                             quint32 first, quint32 count, orders_page_parser_detail::PageReading& reading)
    : m_scanned(std::move(page)), m_firstMember(first), m_memberCount(count) {
    const orders_page_parser_detail::ScannedMember* members = m_scanned->members.data() + first;
    for (quint32 i = 0; i < count; ++i) m_keyBits |= quint64(1) << members[i].keyBit;
    readOwnValues(orders_page_parser_detail::scannedRow(*m_scanned, first, count, m_keyBits), reading);
}

QString OrdersPageRow::timestampText() const {
    return m_when ? json::formatIsoDateTime(*m_when) : m_timestamp;
}

namespace orders_page_parser_detail {
// The same for a key given as text (a QLatin1String or a QStringView): the length rules out
// all but one or two spellings before any letter is compared.
template <class Key>
OwnKey ownKeyOf(Key key) {
    for (const auto& [name, which] : kOwnKeys)
        if (key.size() == qsizetype(name.size()) && key == QLatin1String(name.data(), qsizetype(name.size())))
            return which;
    return OwnKey::none;
}
}  // namespace orders_page_parser_detail

QVariant OrdersPageRow::ownValue(orders_page_parser_detail::OwnKey key) const {
    using orders_page_parser_detail::OwnKey;
    if (const QString* text = ownText(key)) return *text;
    switch (key) {
        case OwnKey::clienteId:
            return m_clienteId;
        case OwnKey::total:
            return m_total;
        case OwnKey::timestamp:
            return timestampText();
        default:
            return {};
    }
}

template <class Key>
QVariant OrdersPageRow::lookup(Key key) const {
    const orders_page_parser_detail::OwnKey own = orders_page_parser_detail::ownKeyOf(key);
    if (own != orders_page_parser_detail::OwnKey::none) return ownValue(own);
    if (m_scanned) return scannedLookup(key);
    if (!(m_keyBits & orders_page_parser_detail::keyBit(key))) return {};
    const auto it = m_row.constFind(key);
    return it == m_row.constEnd() ? QVariant() : orders_page_parser_detail::variantOf(*it);
}

// The value of the member key names in the page's bytes (UTF-8 bytes or a key written in the
// program); invalid when the row has no such member.
template <class Key>
QVariant OrdersPageRow::scannedValue(const Key& key) const {
    const orders_page_parser_detail::ScannedPage& page = *m_scanned;
    const orders_page_parser_detail::ScannedMember* member =
        orders_page_parser_detail::scannedRow(page, m_firstMember, m_memberCount, m_keyBits).find(key);
    if (!member) return {};
    return orders_page_parser_detail::variantOf(
        orders_page_parser_detail::ScannedValue{&page, page.valueOf(*member)});
}

template <class Key>
QVariant OrdersPageRow::scannedLookup(Key key) const {
    orders_page_parser_detail::Utf8Key room;
    const std::optional<QByteArrayView> utf8 = orders_page_parser_detail::utf8Key(key, room);
    if (!utf8) return {};
    return scannedValue(*utf8);
}

const QString* OrdersPageRow::ownText(orders_page_parser_detail::OwnKey key) const {
    using orders_page_parser_detail::OwnKey;
    switch (key) {
        case OwnKey::orderNumber:
            return &m_orderNumber;
        case OwnKey::clientName:
            return &m_clientName;
        case OwnKey::usuario:
            return &m_usuario;
        case OwnKey::type:
            return &m_type;
        case OwnKey::authenticationCode:
            return &m_authenticationCode;
        default:
            return nullptr;
    }
}

const QString* OrdersPageRow::sameOwnText(QLatin1String text) const {
    for (const QString* own : {&m_orderNumber, &m_clientName, &m_authenticationCode, &m_type, &m_usuario})
        if (own->size() == text.size() && *own == text) return own;
    return nullptr;
}

QVariant OrdersPageRow::value(const OrdersRowKey& key) const {
    if (key.own() != orders_page_parser_detail::OwnKey::none) return ownValue(key.own());
    if (!(m_keyBits & key.bit())) return {};
    if (m_scanned) return scannedValue(key);
    const auto it = m_row.constFind(key.latin1());
    return it == m_row.constEnd() ? QVariant() : orders_page_parser_detail::variantOf(*it);
}

QVariant OrdersPageRow::value(QLatin1String key) const {
    return lookup(key);
}

QVariant OrdersPageRow::value(const QString& key) const {
    return lookup(QStringView(key));
}

QVariantMap OrdersPageRow::toVariantMap() const {
    orders_page_parser_detail::MapTexts texts;
    return toVariantMap(texts);
}

QVariantMap OrdersPageRow::toVariantMap(orders_page_parser_detail::MapTexts& texts,
                                        OrderItemLines lines) const {
    if (m_scanned)
        if (std::optional<QVariantMap> row = scannedVariantMap(texts, lines)) return std::move(*row);
    QVariantMap row = generalVariantMap(texts);
    if (lines == OrderItemLines::leftOut) row.remove(orders_page_parser_detail::itemLinesKey());
    return row;
}

QVariantMap OrdersPageRow::generalVariantMap(orders_page_parser_detail::MapTexts& texts) const {
    QVariantMap row;
    // The reader's own keys in the map's order, each put at the end: no search for its place.
    row.insert(row.cend(), QStringLiteral("authenticationCode"), m_authenticationCode);
    row.insert(row.cend(), QStringLiteral("clientName"), m_clientName);
    row.insert(row.cend(), QStringLiteral("clienteId"), m_clienteId);
    row.insert(row.cend(), QStringLiteral("orderNumber"), m_orderNumber);
    row.insert(row.cend(), QStringLiteral("timestamp"), timestampText());
    row.insert(row.cend(), QStringLiteral("total"), m_total);
    row.insert(row.cend(), QStringLiteral("type"), m_type);
    row.insert(row.cend(), QStringLiteral("usuario"), m_usuario);
    for (auto it = m_row.constBegin(); it != m_row.constEnd(); ++it)
        if (!row.contains(it.key())) row.insert(it.key(), orders_page_parser_detail::variantOf(it.value()));
    if (m_scanned) {
        const orders_page_parser_detail::ScannedPage& page = *m_scanned;
        for (quint32 i = m_firstMember; i < m_firstMember + m_memberCount; ++i) {
            const orders_page_parser_detail::ScannedMember& member = page.members[i];
            const QString name = texts.key(page.keyOf(member));
            const auto at = row.lowerBound(name);
            if (at != row.end() && at.key() == name) continue;
            const orders_page_parser_detail::ScannedValue value{&page, page.valueOf(member)};
            // A text the row keeps as its own value (the order number under its other spelling)
            // is that same text.
            const QString* own =
                value.isString() && !member.escaped && member.ascii
                    ? sameOwnText(QLatin1String(page.bytes.constData() + member.valueAt, member.valueSize))
                    : nullptr;
            row.insert(at, name, own ? QVariant(*own) : orders_page_parser_detail::variantOf(value, &texts));
        }
    }
    return row;
}

// The reader's own keys and the row's other members, each key once (the reader's value where
// both have it), in the map's order found once for the row's shape.
std::optional<QVariantMap> OrdersPageRow::scannedVariantMap(orders_page_parser_detail::MapTexts& texts,
                                                            OrderItemLines lines) const {
    namespace detail = orders_page_parser_detail;
    static constexpr qsizetype kOwn = 8;
    const detail::ScannedPage& page = *m_scanned;
    QVarLengthArray<QString, 32> names;
    QVarLengthArray<QVariant, 32> values;
    names.reserve(kOwn + m_memberCount);
    values.reserve(kOwn + m_memberCount);
    names << QStringLiteral("authenticationCode") << QStringLiteral("clientName")
          << QStringLiteral("clienteId") << QStringLiteral("orderNumber") << QStringLiteral("timestamp")
          << QStringLiteral("total") << QStringLiteral("type") << QStringLiteral("usuario");
    values << QVariant(m_authenticationCode) << QVariant(m_clientName) << m_clienteId
           << QVariant(m_orderNumber) << QVariant(timestampText()) << QVariant(m_total) << QVariant(m_type)
           << QVariant(m_usuario);
    bool shared = true;
    for (quint32 i = m_firstMember; i < m_firstMember + m_memberCount; ++i) {
        bool own = false;
        names.append(texts.key(page.keyOf(page.members[i]), &own));
        shared = shared && own;
    }
    // The own keys are the same texts in every row; the row's keys are the page's own or not.
    const std::vector<quint8>* shape = texts.rowOrderOf(names.data(), std::size_t(names.size()), shared);
    if (!shape) return std::nullopt;
    // A copy: reading the members' lists finds their own shapes, which may move the row's.
    std::vector<quint8> order = *shape;
    // The item lines left out are neither read nor put in the map (a key is there once).
    if (lines == OrderItemLines::leftOut)
        std::erase_if(order, [&](quint8 at) { return at >= kOwn && names[at] == detail::itemLinesKey(); });
    values.resize(names.size());
    for (const quint8 at : order) {
        if (at < kOwn) continue;
        const detail::ScannedMember& member = page.members[m_firstMember + at - kOwn];
        const detail::ScannedValue value{&page, page.valueOf(member)};
        // A text the row keeps as its own value (the order number under its other spelling)
        // is that same text.
        const QString* own =
            value.isString() && !member.escaped && member.ascii
                ? sameOwnText(QLatin1String(page.bytes.constData() + member.valueAt, member.valueSize))
                : nullptr;
        values[at] = own ? QVariant(*own) : detail::variantOf(value, &texts);
    }
    return detail::mapInOrder(names.data(), values.data(), order);
}

}  // namespace vk
