/*
 * Converts single JSON values to Qt and C++ types, and back to text where a request needs it. The
 * value readers (parseInt, readNumber, parseBool and the like) judge one value by its kind; the
 * readers ending in Of first find the member with firstPresent and use their fallback when it is
 * absent or null. Decimal texts try plainDecimal, a fast reader for simple forms, before Qt's own
 * conversion. The optional-returning number readers report unreadable text as nothing, while
 * parseDouble and parseDoubleText turn it into 0.
 */
#include "core/json/json_readers.h"

#include "core/formatting/typed_number.h"
#include "core/time/api_date_time.h"

#include <QUrl>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vk::json {

QString textForm(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    // Whole numbers and booleans as the serializer writes them, without starting it.
    if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
    // Unsigned values must be taken by the branch above, because is_number_integer() holds for
    // them too: 18446744073709551615 read as qint64 would print as -1.
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Reals, lists and objects end here. A real keeps its point, so 12.0 gives "12.0" and not
    // "12".
    return QString::fromUtf8(dumpJson(value));
}

QString stringValue(const Json& value) {
    return textForm(value).trimmed();
}

// The kind decides the path: integers are range-checked, reals truncated (-12.9 gives -12), texts
// left to parseIntText. Booleans, null, lists and objects give 0.
qint64 parseInt(const Json& value) {
    if (value.is_number_unsigned()) {
        // Above the signed range the cast would wrap to a negative number.
        const quint64 v = value.get<quint64>();
        return v <= static_cast<quint64>(std::numeric_limits<qint64>::max()) ? static_cast<qint64>(v) : 0;
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Casting a real outside the qint64 range is undefined, and so is casting NaN. The bound
        // sits a little under 2^63 (about 9.223e18), so reals between the two give 0 as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return 0;
        return static_cast<qint64>(std::trunc(d));
    }
    if (value.is_string()) return parseIntText(toQString(value.get<std::string>()));
    return 0;
}

// Reads sign, optional 0x prefix and digits separately, then joins them: "-0x1F" becomes negative,
// base 16, magnitude 31, hence -31. Any other character makes the whole text 0, so "12.5" gives 0,
// not 12.
qint64 parseIntText(const QString& raw) {
    QString t = raw.trimmed();
    bool negative = false;
    // A view into t, which must stay alive and unchanged while digits is in use.
    QStringView digits(t);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Digits only from here: Qt would also take blanks or a second sign.
    if (digits.isEmpty()) return 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool hex = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        const bool ok = decimal || (base == 16 && hex);
        if (!ok) return 0;
    }
    bool ok = false;
    // Read unsigned so that the magnitude of the lowest qint64, one more than the highest positive
    // value, still fits. Overflow of 64 bits clears ok and gives 0.
    const quint64 magnitude = digits.toULongLong(&ok, base);
    if (!ok) return 0;
    constexpr quint64 maxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (!negative) return magnitude <= maxPositive ? static_cast<qint64>(magnitude) : 0;
    if (magnitude > maxPositive + 1) return 0;
    // The lowest value is returned directly: 9223372036854775808 has no positive qint64 form that
    // could be negated.
    return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                        : -static_cast<qint64>(magnitude);
}

// Just positive numbers count as a value: 15 and "15" give 15, while 0, -3 and unreadable text
// give nothing.
std::optional<qint64> parseNullableInt(const Json& value) {
    if (value.is_null()) return std::nullopt;
    const qint64 v = parseInt(value);
    if (v > 0) return v;
    return std::nullopt;
}

namespace json_readers_detail {

// ASCII digits alone; QChar::isDigit() would also accept the digits of other scripts.
bool asciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "1.500", "-12.345.678": one to three digits, not led by a zero, then groups of a dot and three
// digits. Read by hand: this runs for every decimal text of every page.
bool groupsThousands(QStringView t) {
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    // The leading zero is what keeps "0.500" a decimal: it gives 0.5, whereas "1.500" is taken as
    // 1500.
    if (i >= t.size() || t[i] < u'1' || t[i] > u'9') return false;
    const qsizetype lead = i;
    while (i < t.size() && asciiDigit(t[i]) && i - lead < 3) ++i;
    if (i == t.size()) return false;  // at least one group
    while (i < t.size()) {
        // A group takes four places, the dot and three digits. In "12.345" the lead ends at 2 and
        // 2 + 4 fits the size of 6; in "1234.567" the lead stops after three digits and the 4
        // found here is no dot.
        if (t[i] != u'.' || i + 4 > t.size()) return false;
        for (qsizetype k = 1; k <= 3; ++k)
            if (!asciiDigit(t[i + k])) return false;
        i += 4;
    }
    return true;
}

inline char16_t unitOf(QChar c) {
    return c.unicode();
}
// Goes through unsigned char so that a byte such as 0xC3 becomes 0x00C3 and is not sign-extended
// where char is signed.
inline char16_t unitOf(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

// A plain decimal ("12", "-0.500", "1234.56"; with commaPoint also "12,5"), read without the
// locale-aware reader; nothing for any other form, which that reader then takes. Both give the
// correctly rounded double. Text is a QStringView or the UTF-8 bytes of a std::string_view
// (a byte outside ASCII is no digit, so such a text is left to the other reader).
template <class Text>
std::optional<double> plainDecimal(Text t, bool commaPoint = false) {
    // Longer texts go to the caller's general reader. The limit also bounds the buffer below,
    // which is filled at the same index as the text.
    constexpr std::size_t kMaxPlain = 40;
    const std::size_t size = std::size_t(t.size());
    if (size == 0 || size > kMaxPlain) return std::nullopt;
    char ascii[kMaxPlain];
    std::size_t i = 0;
    // A plus is refused here, since from_chars does not accept one; "+5" is left to the general
    // reader.
    if (unitOf(t[0]) == u'-') ascii[i++] = '-';
    const std::size_t digitsFrom = i;
    // One separator at most, with something on both sides: i > digitsFrom turns away ".5" and i +
    // 1 < size turns away "5.".
    bool dot = false;
    for (; i < size; ++i) {
        const char16_t c = unitOf(t[i]);
        if (c >= u'0' && c <= u'9') {
            ascii[i] = char(c);
        } else if ((c == u'.' || (commaPoint && c == u',')) && !dot && i > digitsFrom && i + 1 < size) {
            dot = true;
            ascii[i] = '.';
        } else {
            return std::nullopt;
        }
    }
    // Reached by a lone "-", which has a sign but no digits.
    if (i == digitsFrom) return std::nullopt;
    double v = 0.0;
    // from_chars ignores the locale and needs no terminating zero, so the buffer is passed with
    // its exact end. A comma was already stored as a point.
    const auto [end, error] = std::from_chars(ascii, ascii + i, v);
    if (error != std::errc() || end != ascii + i) return std::nullopt;
    return v;
}

}  // namespace json_readers_detail

// Applies the pt_BR rules, then converts: "1.234,56" gives 1234.56, "1.500" gives 1500, "12.5"
// gives 12.5 and "1.5.2" gives 152. Blank, unreadable or non-finite text gives nothing, which lets
// callers tell it from a real 0.
std::optional<double> readNumberText(QStringView raw) {
    namespace d = json_readers_detail;
    const QStringView trimmed = raw.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Without a comma or a second dot, and not in thousands groups, the text stays as it is and
    // goes straight to the plain reader, without a copy.
    if (!trimmed.contains(u',') && trimmed.count(u'.') <= 1 && !d::groupsThousands(trimmed))
        if (const std::optional<double> plain = d::plainDecimal(trimmed))
            return std::isfinite(*plain) ? plain : std::nullopt;
    QString t = trimmed.toString();
    if (t.contains(QLatin1Char(','))) {
        // The dots must go before the comma becomes one; in the other order the decimal point
        // would be removed too and "1.234,56" would read as 123456.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (t.contains(QLatin1Char('.'))) {
        // Dots that form thousands groups ("1.500", "12.345.678") are grouping; a single other
        // dot ("12.5", "0.500") is the decimal point; several dots that form no groups are
        // dropped, as pt_BR grouping would be.
        if (d::groupsThousands(t) || t.count(QLatin1Char('.')) > 1) t.remove(QLatin1Char('.'));
    }
    const QString number = t.trimmed();
    if (const std::optional<double> plain = d::plainDecimal(QStringView(number)))
        return std::isfinite(*plain) ? plain : std::nullopt;
    // Takes the forms plainDecimal refuses, such as "+5" or "1e3". Two commas, as in "1,2,3", have
    // become two points by now and fail here.
    bool ok = false;
    const double v = number.toDouble(&ok);
    // Qt also reads "inf" and "nan" as numbers; the finite check keeps them out of later sums.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> readNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        // JSON text cannot spell NaN or infinity, but a tree built in code can hold them.
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.is_string()) return readNumberText(toQString(value.get_ref<const std::string&>()));
    return std::nullopt;
}

// A dot is the decimal point here, never grouping: "1.500" gives 1.5, where readNumberText gives
// 1500. A text with a comma gives nothing.
std::optional<double> readPointDecimal(QStringView raw) {
    const QStringView t = raw.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (const std::optional<double> plain = json_readers_detail::plainDecimal(t))
        return std::isfinite(*plain) ? plain : std::nullopt;
    // Signs, exponents and the like; Qt's own reading is in the C locale, without grouping.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Keeps clear of the thousands rule, which would turn "-23.550" into -23550. A single comma
// without a dot is the decimal mark, so "-23,55" gives -23.55; a mix such as "1.234,5" stays as it
// is and is refused.
std::optional<double> readCoordinate(QStringView raw) {
    const QStringView t = raw.trimmed();
    if (t.count(u',') == 1 && !t.contains(u'.')) {
        QString point = t.toString();
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        return readPointDecimal(point);
    }
    return readPointDecimal(t);
}

// Unreadable text and a true zero look the same in the result; use readNumberText where the
// difference matters.
double parseDoubleText(const QString& raw) {
    return readNumberText(raw).value_or(0.0);
}

double parseDoubleText(QStringView raw) {
    return readNumberText(raw).value_or(0.0);
}

std::optional<double> parseTypedDecimal(const QString& text) {
    return num::readTyped(text);
}

std::optional<double> parseTypedDecimalUtf8(std::string_view utf8) {
    return num::readTypedUtf8(utf8);
}

double parseDouble(const Json& value) {
    return readNumber(value).value_or(0.0);
}

// Strict, unlike parseBool: the number 1 and the text "true" are not true here.
bool isTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// Any non-zero number is true, -1 and 0.5 included. Texts are compared trimmed and in lower case;
// an unknown word, null, a list or an object gives the fallback.
bool parseBool(const Json& value, bool fallback) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const QString t = toQString(value.get<std::string>()).trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("sim") ||
            t == QLatin1String("s") || t == QLatin1String("yes"))
            return true;
        // The accented word needs a UTF-16 literal: QLatin1String would take its UTF-8 bytes as
        // separate characters and never match.
        if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("nao") ||
            t == QStringLiteral("não") || t == QLatin1String("n") || t == QLatin1String("no"))
            return false;
    }
    return fallback;
}

// Returns a pointer into object, valid while that tree lives unchanged; nullptr when object is of
// another kind or no key has a value.
const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys) {
    if (!object.is_object()) return nullptr;
    // The members in the server's order, compared by length first: find() measures the key
    // again against every member, and a record is read member by member many times over.
    const auto& members = object.get_ref<const Json::object_t&>();
    // The order of keys decides, not that of the members. A null ends the search for that spelling
    // and the next is tried: for {"id":null,"ID":7}, the keys "id" and "ID" lead to 7.
    for (const char* key : keys) {
        const std::string_view name(key);
        for (const auto& member : members) {
            if (member.first.size() != name.size() || std::string_view(member.first) != name) continue;
            if (!member.second.is_null()) return &member.second;
            break;
        }
    }
    return nullptr;
}

// A list or object member comes back as its JSON text, whereas JsonObject::text gives the fallback
// for it.
QString stringOf(const Json& object, std::initializer_list<const char*> keys, const QString& fallback) {
    const Json* v = firstPresent(object, keys);
    return v ? stringValue(*v) : fallback;
}

// The fallback covers an absent or null member; a present but unreadable one gives 0.
qint64 intOf(const Json& object, std::initializer_list<const char*> keys, qint64 fallback) {
    const Json* v = firstPresent(object, keys);
    return v ? parseInt(*v) : fallback;
}

std::optional<qint64> nullableIntOf(const Json& object, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(object, keys);
    return v ? parseNullableInt(*v) : std::nullopt;
}

double doubleOf(const Json& object, std::initializer_list<const char*> keys, double fallback) {
    const Json* v = firstPresent(object, keys);
    return v ? parseDouble(*v) : fallback;
}

// A blank text gives nothing, but other unreadable values, a list or "abc" for instance, give a
// present 0.
std::optional<double> nullableDoubleOf(const Json& object, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(object, keys);
    if (!v) return std::nullopt;
    if (v->is_string() && toQString(v->get<std::string>()).trimmed().isEmpty()) return std::nullopt;
    return parseDouble(*v);
}

// The fallback serves twice: for a missing member and, inside parseBool, for a value that is
// neither true nor false.
bool boolOf(const Json& object, std::initializer_list<const char*> keys, bool fallback) {
    const Json* v = firstPresent(object, keys);
    return v ? parseBool(*v, fallback) : fallback;
}

// Passes the kind on to parseApiDateTime: integers as qlonglong, reals as double, and the
// remaining kinds in their text form.
std::optional<QDateTime> parseDateTime(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer())
        return parseApiDateTime(QVariant::fromValue<qlonglong>(value.get<qint64>()));
    if (value.is_number()) return parseApiDateTime(QVariant(value.get<double>()));
    return parseApiDateTime(textForm(value));
}

std::optional<QDateTime> dateTimeOf(const Json& object, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(object, keys);
    return v ? parseDateTime(*v) : std::nullopt;
}

// A body that is itself a list is returned whatever the keys. Otherwise the first key holding a
// list wins, and other kinds are passed over: {"data":{},"itens":[1]} with "data" and "itens"
// gives [1]. firstPresent would stop at "data". The result is a copy, empty when no list is found.
Json listIn(const Json& body, std::initializer_list<const char*> keys) {
    if (body.is_array()) return body;
    if (body.is_object()) {
        for (const char* key : keys) {
            const auto it = body.find(key);
            if (it != body.end() && it->is_array()) return *it;
        }
    }
    return Json::array();
}

// Writes the date and time as dt holds them, without converting the zone; an invalid dt gives an
// empty text.
QString formatSqlDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString formatSqlDate(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd"));
}
QString formatSqlDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
// Writes milliseconds, and a Z when dt is in UTC. Other zones get no offset, so the text alone
// does not tell which zone it was.
QString formatIsoDateTime(const QDateTime& dt) {
    const QDate date = dt.date();
    const QTime time = dt.time();
    const bool utc = dt.timeSpec() == Qt::UTC;
    if (date.isValid() && time.isValid() && date.year() >= 1000 && date.year() <= 9999) {
        // The four-digit years written directly, as the format below writes them: the locale's
        // formatter costs more than the rest of a row when a page of a thousand rows is read.
        char16_t text[24];
        // The next free place in text. The form takes 23 units, and the Z fills the 24th, so a
        // longer form needs a larger buffer.
        qsizetype n = 0;
        // Fills its places from the right, padding with zeros: put(7, 2) writes the 7, then a 0
        // before it, giving "07". Digits beyond the given width would be lost.
        const auto put = [&](int value, int digits) {
            for (int i = digits - 1; i >= 0; --i) {
                text[n + i] = char16_t(u'0' + value % 10);
                value /= 10;
            }
            n += digits;
        };
        put(date.year(), 4);
        text[n++] = u'-';
        put(date.month(), 2);
        text[n++] = u'-';
        put(date.day(), 2);
        text[n++] = u'T';
        put(time.hour(), 2);
        text[n++] = u':';
        put(time.minute(), 2);
        text[n++] = u':';
        put(time.second(), 2);
        text[n++] = u'.';
        put(time.msec(), 3);
        if (utc) text[n++] = u'Z';
        // The length is passed because text has no terminator; QString copies the units, so the
        // local buffer may go.
        return QString(reinterpret_cast<const QChar*>(text), n);
    }
    const QString text = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return utc ? text + QLatin1Char('Z') : text;
}

Json fromQString(const QString& s) {
    return Json(s.toStdString());
}

QVariant toVariant(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return QVariant::fromValue<qlonglong>(value.get<qint64>());
    if (value.is_number_unsigned()) {
        const quint64 v = value.get<quint64>();
        if (v <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue<qlonglong>(static_cast<qint64>(v));
        return QVariant::fromValue<qulonglong>(v);
    }
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    if (value.is_array()) {
        // Null elements are kept as invalid QVariants, so positions hold: [1,null,3] gives three
        // entries.
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const Json& element : value) list.append(toVariant(element));
        return list;
    }
    if (value.is_object()) return toVariantMap(value);
    return {};
}

// Calls toVariant for the members, which comes back here for nested objects. QVariantMap sorts by
// key, so the order of the JSON members is lost.
QVariantMap toVariantMap(const Json& value) {
    QVariantMap map;
    if (!value.is_object()) return map;
    for (auto it = value.begin(); it != value.end(); ++it)
        map.insert(toQString(it.key()), toVariant(it.value()));
    return map;
}

// Encodes the slash as well, so the text stays one segment: "a/b c" becomes "a%2Fb%20c". The
// encoded bytes are plain ASCII, which fromLatin1 carries over unchanged.
QString pathSegment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace vk::json
