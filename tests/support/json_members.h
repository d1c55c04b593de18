#pragma once

// Reading members of the JSON objects operations return, in tests.
#include "core/json/json_object.h"
#include "core/json/json_readers.h"

namespace vk::test {

inline QString str(const JsonObject& object, const char* key) {
    return json::stringOf(object.json(), {key});
}
inline qint64 num(const JsonObject& object, const char* key) {
    return json::intOf(object.json(), {key});
}
// A member object (an empty one when missing).
inline JsonObject member(const JsonObject& object, const char* key) {
    return JsonObject(object.json().value(key, Json::object()));
}

}  // namespace vk::test
