#pragma once

// A JSON value handed through a header that must stay free of the JSON library: such headers
// forward-declare `struct JsonObject;` and only .cpp files include this one.
#include "core/json/json.h"

#include <utility>

namespace vk {

struct JsonObject {
    Json value = Json::object();

    JsonObject() = default;
    explicit JsonObject(Json v) : value(std::move(v)) {}

    bool operator==(const JsonObject& other) const { return value == other.value; }
};

}  // namespace vk
