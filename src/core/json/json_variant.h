#pragma once

// Conversion between server JSON and Qt variants, for answers handed across headers as
// QVariantMap. Include from .cpp files only.
#include "core/json/json_readers.h"

#include <QVariant>
#include <QVariantMap>

namespace vk::json {

// toVariant and toVariantMap live with the readers (json_readers.h).
// The way back; other variant types go by their text form.
Json fromVariant(const QVariant& value);

// readNumber for a record handed on as Qt values: a number type as it is (when finite), a text
// in pt_BR or plain form; nothing for null, a boolean or anything unreadable.
std::optional<double> readNumberVariant(const QVariant& value);

}  // namespace vk::json
