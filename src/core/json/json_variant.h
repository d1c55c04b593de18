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

}  // namespace vk::json
