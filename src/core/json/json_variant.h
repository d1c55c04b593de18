#pragma once

// Conversion between server JSON and Qt variants, for answers handed across headers as
// QVariantMap. Include from .cpp files only.
#include "core/json/json.h"

#include <QVariant>
#include <QVariantMap>

namespace vk::json {

// null → a null QVariant, booleans → bool, integers → qlonglong (qulonglong past its range),
// reals → double (so 12 and 12.0 stay apart), texts → QString, lists → QVariantList,
// objects → QVariantMap.
QVariant toVariant(const Json& value);
// An object as a map; anything else gives an empty map.
QVariantMap toVariantMap(const Json& value);
// The way back; other variant types go by their text form.
Json fromVariant(const QVariant& value);

}  // namespace vk::json
