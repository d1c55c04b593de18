#pragma once

#include <QDateTime>
#include <QVariant>

#include <optional>

namespace vk {

// The one reading of server date-times (texts, epoch numbers in seconds or milliseconds, or
// date-time values) into local date-times. A "Z" suffix keeps the clock reading as local
// time; an explicit "+hh:mm"/"-hh:mm" offset is converted. Nothing for blank or unreadable
// values and for numbers outside the representable range. Millisecond precision.
std::optional<QDateTime> parseApiDateTime(const QVariant& value);
std::optional<QDateTime> parseApiDateTime(const QString& text);

// The strict ISO-8601 reading used inside: a local date-time for text without a zone, a UTC
// one for text with "Z", "z" or an offset. Out-of-range fields roll over.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace vk
