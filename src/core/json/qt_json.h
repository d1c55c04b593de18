#pragma once

// Crossing between the program's JSON values and Qt's JSON types, which are what operations hand
// to screens and take from them (headers never see the JSON library). Include from .cpp files only.
#include "core/json/json.h"

#include <QJsonObject>
#include <QList>

namespace vk::json {

// A fresh Qt copy of a JSON object (an empty object for anything else).
QJsonObject toQJsonObject(const Json& object);
// The JSON-object elements of a list, each copied; other elements skipped. Empty for a non-list.
QList<QJsonObject> objectsOf(const Json& list);
// The object as a JSON value to send.
Json fromQJsonObject(const QJsonObject& object);
Json fromQJsonObjects(const QList<QJsonObject>& objects);

}  // namespace vk::json
