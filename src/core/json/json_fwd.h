#pragma once

// The name of the program's JSON type without the library itself: enough for a header that
// only passes a value by reference. Code that reads or builds JSON includes core/json/json.h.
#include <nlohmann/json_fwd.hpp>

namespace vk {
using Json = nlohmann::ordered_json;
}  // namespace vk
