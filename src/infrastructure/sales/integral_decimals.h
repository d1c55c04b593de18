#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <variant>
#include <vector>

namespace vk {

// Where a JSON text writes a number with a fraction or an exponent whose value is whole
// ("12.0", "1e2"). Qt's JSON document reads those as integers; the general reader keeps them
// as decimals, and so must any reader that stands in for it.
using JsonPathStep = std::variant<int, QString>;  // a list index or an object key
using JsonPath = std::vector<JsonPathStep>;

// Every such number's path, in document order. Cheap when there is none: one scan of the
// bytes rules most bodies out before any tokenising.
std::vector<JsonPath> findIntegralDecimals(const QByteArray& json);

// Turns the integer at `path` (from step `from` on) inside `value` into the same number as a
// double; anything else is left alone.
void makeDoubleAt(QVariant& value, const JsonPath& path, std::size_t from = 0);

}  // namespace vk
