#pragma once

// Tolerant readers of server JSON, shared by every data source. Include from .cpp files only.
#include "core/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vk::json {

// An integer unchanged (0 beyond the signed 64-bit range); a real truncated toward zero; a text trimmed and
// read as an integer literal (decimal with an optional sign, or hexadecimal after "0x"; 0 when it is not one,
// or beyond 64 bits); anything else 0.
qint64 parseInt(const Json& value);
// The same reading for a text.
qint64 parseIntText(const QString& text);
// Nothing for null; else parseInt, kept only when above 0.
std::optional<qint64> parseNullableInt(const Json& value);
// The one reading of a number the server sends. A number as it is (when finite); a text trimmed
// and read in pt_BR or plain form: with a comma every "." is grouping and the comma the decimal
// point ("1.234,56" is 1234.56, "12,5" is 12.5); without one, dots that form thousands groups
// are grouping ("1.500" is 1500), a single other dot is the decimal point ("1500.5" is 1500.5,
// "0.500" is 0.5) and several such dots are dropped ("1.2.3" is 123). Nothing for null, a
// boolean, a list or an object, an empty text, an unreadable one ("abc") or one not finite.
std::optional<double> readNumber(const Json& value);
// The same reading for a text.
std::optional<double> readNumberText(QStringView text);
// A decimal in the point notation only, for numbers whose senders never group: coordinates of
// the public map services ("-23.550" is -23.55, not a grouped -23550) and settings the program
// writes itself. Trimmed; a comma or grouping is unreadable, and so is a text not finite.
std::optional<double> readPointDecimal(QStringView text);
// A coordinate some senders write with a decimal comma: one mark, a point or a comma, and never
// grouping ("-23.550" and "-23,550" are both -23.55); anything else as readPointDecimal.
std::optional<double> readCoordinate(QStringView text);
// readNumber, 0 when it gives nothing.
double parseDouble(const Json& value);
// readNumberText, 0 when it gives nothing.
double parseDoubleText(const QString& text);
// The same for text in place: a plain decimal ("15.75", "-3") is read without a copy of it.
double parseDoubleText(QStringView text);
// A decimal as a person types it into a field: num::readTyped (core/formatting/typed_number.h),
// named here for the callers that read typed text beside server JSON. None when unreadable.
std::optional<double> parseTypedDecimal(const QString& text);
// The same reading for a JSON text's UTF-8 bytes.
std::optional<double> parseTypedDecimalUtf8(std::string_view utf8);
// Empty for null, else the value's text form, trimmed (numbers as written: 12 and 12.0 differ).
QString stringValue(const Json& value);
// Text form without trimming (strings unquoted, other values as compact JSON).
QString textForm(const Json& value);
// True only for the boolean true.
bool isTrue(const Json& value);
// Lenient boolean: true, 1, "true", "1", "sim", "s", "yes" (any case).
bool parseBool(const Json& value, bool fallback = false);

// The first member among keys that is present and not null, or nullptr.
const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys);
// Convenience: the reader applied to the first present member, or the fallback.
QString stringOf(const Json& object, std::initializer_list<const char*> keys, const QString& fallback = {});
qint64 intOf(const Json& object, std::initializer_list<const char*> keys, qint64 fallback = 0);
std::optional<qint64> nullableIntOf(const Json& object, std::initializer_list<const char*> keys);
double doubleOf(const Json& object, std::initializer_list<const char*> keys, double fallback = 0.0);
std::optional<double> nullableDoubleOf(const Json& object, std::initializer_list<const char*> keys);
bool boolOf(const Json& object, std::initializer_list<const char*> keys, bool fallback = false);
// Through parseApiDateTime.
std::optional<QDateTime> dateTimeOf(const Json& object, std::initializer_list<const char*> keys);
std::optional<QDateTime> parseDateTime(const Json& value);

// The list inside an answer: the body itself when it is a list, else the first of keys that
// holds a list; an empty list otherwise.
Json listIn(const Json& body,
            std::initializer_list<const char*> keys = {"data", "items", "itens", "results"});

// "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" from the value's own fields (no zone conversion).
QString formatSqlDateTime(const QDateTime& dt);
QString formatSqlDate(const QDateTime& dt);
QString formatSqlDate(const QDate& d);
// ISO 8601 from the value's own fields with milliseconds: no suffix for a local time, "Z" for
// a UTC one.
QString formatIsoDateTime(const QDateTime& dt);

Json fromQString(const QString& s);
// A deep copy as Qt values, for records handed to screens: null is an invalid QVariant,
// integers qlonglong (12 stays apart from 12.0, a double), texts QString, lists QVariantList,
// objects QVariantMap.
QVariant toVariant(const Json& value);
// An object as a QVariantMap; anything else gives an empty map.
QVariantMap toVariantMap(const Json& value);
// Encodes one outside text (an order number, a code, a plate) as a single path segment.
QString pathSegment(const QString& text);

}  // namespace vk::json
