#pragma once

// The value readers of the server's credit answers (profile, simulation, events). They differ
// from the shared pt_BR readers on purpose: a text number only has its "," read as ".", so
// "1.234,50" is unreadable here, and an absent value is kept apart from 0 where a field may be
// absent. Include from .cpp files only (it pulls in the JSON library).
#include "core/json/json.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace vk::credit_record_readers {

// The first of keys whose value is present and not null; nullptr when none is. Later keys are
// read only when the earlier ones are absent or null.
const Json* member(const Json& object, std::initializer_list<const char*> keys);
// The value under key when it is an object; otherwise an empty object, so every key inside it
// reads as absent.
const Json& object(const Json& parent, const char* key);

// The value's text form (a text as is, untrimmed; other values as compact JSON); the fallback
// when absent.
QString text(const Json* value, const QString& fallback = {});
std::optional<QString> textOrAbsent(const Json* value);
// A number as is; anything else as text with every "," read as "." and parsed as a plain
// decimal; 0 when that fails or is not finite.
double real(const Json* value);
// Absent stays absent, and so does a text that does not parse.
std::optional<double> realOrAbsent(const Json* value);
// A number truncated toward zero; anything else parsed as an integer text; 0 when that fails.
qint64 whole(const Json* value);
// Absent stays absent, and so does a text that is not an integer.
std::optional<qint64> wholeOrAbsent(const Json* value);
// Only a number, truncated toward zero; anything else is absent.
std::optional<qint64> wholeNumberOnly(const Json* value);
// True only for the boolean true (the text "true" included is false).
bool flag(const Json* value);
// An array gives the text form of each element in order (null as "null"); anything else empty.
QStringList textList(const Json* value);
// The decimal text of the value parsed as an integer: 3 is 3, 3.0 and absent are 0.
qint64 countText(const Json* value);

}  // namespace vk::credit_record_readers
