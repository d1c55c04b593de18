#pragma once

#include <QDateTime>
#include <QString>

namespace vk::sales {

// A date-time as the server reads ISO 8601 texts: "yyyy-MM-ddTHH:mm:ss.zzz" from the value's
// own fields, with "Z" only for a UTC value (local values carry no zone).
QString isoDateTimeText(const QDateTime& dateTime);

}  // namespace vk::sales
