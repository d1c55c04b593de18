#pragma once

// Helpers shared by the operation families; include from .cpp files only (uses the JSON library).
#include "core/http/http_client.h"
#include "core/json/json_readers.h"

namespace vk::sales {

// A JSON body encoded once: the bytes sent are the bytes signed.
inline http::Body jsonBody(const Json& payload) {
    return http::Body::jsonBytes(dumpJson(payload));
}

// The answer body as JSON (a discarded value when it is not JSON).
inline Json bodyJson(const http::HttpResponse& response) {
    return parseJson(response.body);
}

}  // namespace vk::sales
