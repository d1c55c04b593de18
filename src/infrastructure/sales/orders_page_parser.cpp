#include "infrastructure/sales/orders_page_parser.h"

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

// The local days a page's times fall on, each worked out once per page. Turning a local
// wall-clock time into an instant goes through the C library's time-zone code, which checks the
// zone file again on every call; done for every row it cost more than the rest of the page.
class LocalDays {
  public:
    struct Day {
        qint64 midnight = 0;   // the instant of the day's local midnight, as Qt reads it
        bool valid = false;    // that midnight exists (a clock change can skip it)
        bool uniform = false;  // one UTC offset from the first to the last millisecond
    };

    const Day& of(QDate date) {
        const auto it = m_days.constFind(date.toJulianDay());
        if (it != m_days.constEnd()) return *it;
        const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
        const QDateTime end(date, QTime(23, 59, 59, 999), Qt::LocalTime);
        Day day;
        day.midnight = start.toMSecsSinceEpoch();
        day.valid = start.isValid();
        day.uniform = day.valid && end.isValid() && start.date() == date && start.time() == QTime(0, 0) &&
                      end.date() == date && end.time() == QTime(23, 59, 59, 999) &&
                      end.toMSecsSinceEpoch() - day.midnight == 86'399'999;
        return *m_days.insert(date.toJulianDay(), day);
    }

    // The day a "yyyy-MM-dd" text writes, read as the API reader reads it (a day past the end of
    // its month runs on into the next); not valid when no such day is. Each text once a page.
    const Day& ofWritten(int year, int month, int day) {
        const qint64 key = (qint64(year) * 13 + month) * 32 + day;
        Written& slot = m_written[std::size_t(key) % m_written.size()];
        if (slot.key == key) return slot.day;
        const QDate base = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
        slot = Written{key, base.isValid() ? of(base) : Day{}};
        return slot.day;
    }

  private:
    // The texts read last, by their fields: a page's rows fall on a few days.
    struct Written {
        qint64 key = -1;
        Day day;
    };
    QHash<qint64, Day> m_days;
    std::array<Written, 64> m_written;
};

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

// One member of a row in the page's bytes.
struct ScannedMember {
    quint32 keyAt = 0;  // in the body, or in ScannedPage::keys when the key was written with escapes
    quint32 keySize = 0;
    quint32 valueAt = 0;
    quint32 valueSize = 0;
    json::JsonScanner::Kind kind = json::JsonScanner::Kind::null;
    quint8 keyBit = 0;  // the key's bit in its row's key bits
    bool keyUnescaped = false;
    bool escaped = false;  // a text value with escapes
    bool ascii = true;     // a text value of ASCII bytes only
};

bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0);
}

// A page's bytes and where each row's members are in them; the page's rows share it.
struct ScannedPage {
    QByteArray bytes;
    std::vector<ScannedMember> members;  // row after row
    std::string keys;                    // the keys written with escapes, unescaped

    QByteArrayView keyOf(const ScannedMember& m) const {
        if (m.keyUnescaped) return QByteArrayView(keys.data() + m.keyAt, m.keySize);
        return QByteArrayView(bytes.constData() + m.keyAt, m.keySize);
    }
    json::JsonScanner::Value valueOf(const ScannedMember& m) const {
        return {m.valueAt, m.valueSize, m.kind, m.escaped, m.ascii};
    }
};

// The bit of a key, as UTF-8 bytes, in a scanned row's key bits: from its length and three of
// its bytes, so that neither the scan nor a look-up reads the whole key for it.
quint8 scannedKeyBit(QByteArrayView key) {
    const qsizetype n = key.size();
    if (n == 0) return 0;
    const auto byte = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(key[i])); };
    return quint8((unsigned(n) * 7u + byte(0) * 3u + byte(n / 2) * 5u + byte(n - 1)) & 63u);
}

// A member's value in the page's bytes; undefined (no such member) without a page. It answers
// what the row readers ask of a QJsonValue.
struct ScannedValue {
    const ScannedPage* page = nullptr;
    json::JsonScanner::Value value;

    bool isUndefined() const { return !page; }
    bool isString() const { return page && value.kind == json::JsonScanner::Kind::string; }
    QString toString() const {
        return isString() ? json::JsonScanner::decodeString(page->bytes, value) : QString();
    }
};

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

QVariant variantOf(const ScannedValue& v) {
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
            return v.toString();
        case Kind::array:
        case Kind::object:
            return variantOf(decodedContainer(v));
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

// The short texts a page repeats row after row (the operator, the kind, a regular client),
// each decoded once: the rows share one copy instead of allocating their own. Keyed by the
// value's bytes in the page, which outlive the reading.
class SharedTexts {
  public:
    QString of(const ScannedValue& v) {
        if (v.value.size > kLongest) return trimmedText(v);
        const std::string_view bytes(v.page->bytes.constData() + v.value.at, std::size_t(v.value.size));
        const auto it = m_texts.find(bytes);
        if (it != m_texts.end()) return it->second;
        QString text = trimmedText(v);
        if (m_texts.size() < kMostTexts) m_texts.emplace(bytes, text);
        return text;
    }
    QString of(const QJsonValue& v) { return trimmedText(v); }

  private:
    static constexpr qsizetype kLongest = 64;
    static constexpr std::size_t kMostTexts = 1024;
    std::unordered_map<std::string_view, QString> m_texts;
};

// What the rows of one page share while it is read.
struct PageReading {
    LocalDays days;
    SharedTexts texts;
};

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
    QVariantMap row;
    row.insert(QStringLiteral("orderNumber"), m_orderNumber);
    row.insert(QStringLiteral("clientName"), m_clientName);
    row.insert(QStringLiteral("clienteId"), m_clienteId);
    row.insert(QStringLiteral("usuario"), m_usuario);
    row.insert(QStringLiteral("type"), m_type);
    row.insert(QStringLiteral("authenticationCode"), m_authenticationCode);
    row.insert(QStringLiteral("total"), m_total);
    row.insert(QStringLiteral("timestamp"), timestampText());
    for (auto it = m_row.constBegin(); it != m_row.constEnd(); ++it)
        if (!row.contains(it.key())) row.insert(it.key(), orders_page_parser_detail::variantOf(it.value()));
    if (m_scanned) {
        const orders_page_parser_detail::ScannedPage& page = *m_scanned;
        for (quint32 i = m_firstMember; i < m_firstMember + m_memberCount; ++i) {
            const orders_page_parser_detail::ScannedMember& member = page.members[i];
            const QByteArrayView key = page.keyOf(member);
            const QString name = QString::fromUtf8(key.data(), key.size());
            if (!row.contains(name))
                row.insert(name, orders_page_parser_detail::variantOf(
                                     orders_page_parser_detail::ScannedValue{&page, page.valueOf(member)}));
        }
    }
    return row;
}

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
    QList<qint64> numbers(rows.size());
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
void restoreIntegralDecimals(const QByteArray& raw, const ParsedPage& parsed, QList<QVariantMap>& rows,
                             QVariantMap& meta) {
    const std::vector<JsonPath> paths = findIntegralDecimals(raw);
    for (const JsonPath& path : paths) {
        std::size_t at = 0;
        if (parsed.wrapped) {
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
        if (!element || !key || *element < 0 || *element >= parsed.rowOfElement.size()) continue;
        const int r = parsed.rowOfElement[*element];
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

}  // namespace orders_page_parser_detail

OrdersPage buildOrdersPage(const QByteArray& raw, int limit) {
    OrdersPage page;
    QJsonDocument body;
    if (!orders_page_parser_detail::decodePage(raw, body)) return page;
    orders_page_parser_detail::ParsedPage parsed = orders_page_parser_detail::parseOrdersPage(body);
    page.orders.reserve(parsed.rows.size());
    for (const OrdersPageRow& row : parsed.rows) page.orders.append(row.toVariantMap());
    page.meta = orders_page_parser_detail::pageMeta(
        body, std::move(parsed.meta), parsed.rows.isEmpty() ? nullptr : &parsed.rows.last().orderNumber(),
        parsed.rows.size(), limit);
    orders_page_parser_detail::restoreIntegralDecimals(raw, parsed, page.orders, page.meta);
    QList<std::optional<QDateTime>> whenOf = std::move(parsed.dates);
    while (whenOf.size() < page.orders.size()) whenOf.append(std::nullopt);
    orders_page_parser_detail::sortNewestFirst(page.orders, whenOf);
    return page;
}

namespace orders_page_parser_detail {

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
std::optional<OrdersRowPage> scanRowPage(const QByteArray& raw, int limit) {
    using Scanner = json::JsonScanner;
    if (raw.size() >= std::numeric_limits<qint32>::max()) return std::nullopt;
    auto page = std::make_shared<ScannedPage>();
    // The rows keep the bytes; a body that does not own its bytes (fromRawData) is copied.
    page->bytes = raw;
    if (!page->bytes.data_ptr().isMutable()) page->bytes = QByteArray(raw.constData(), raw.size());
    const QByteArrayView bytes(page->bytes);
    Scanner scanner(bytes);
    PageReading reading;
    QList<OrdersPageRow> rows;
    const auto readRows = [&]() {
        if (!scanner.enterArray()) return false;
        while (scanner.nextElement()) {
            if (scanner.peek() != '{') {
                Scanner::Value skipped;  // not an object: no row, as in the general reader
                if (!scanner.readValue(skipped)) return false;
                continue;
            }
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
    OrdersRowPage out;
    out.meta = pageMeta(top, std::move(meta), rows.isEmpty() ? nullptr : &rows.last().orderNumber(),
                        rows.size(), limit);
    out.rows = newestFirst(rows);
    return out;
}

}  // namespace orders_page_parser_detail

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
