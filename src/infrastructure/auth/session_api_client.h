#pragma once

#include "core/http/http_client.h"
#include "core/json/json.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vk {

// The HTTP client of the administration APIs that carry only the session (profiles, users),
// pinned as every client of the program's server: the pin's own step, the write confirmation
// gate, then `leading` in order, then the step that adds the bearer token, the machine id
// (resolved once, tried again while unresolved) and the tenant code, and last the user-facing
// wording of failures.
std::unique_ptr<http::HttpClient> makeSessionApiClient(
    const QString& baseUrl, int connectTimeoutMs, int receiveTimeoutMs,
    std::vector<std::shared_ptr<http::Interceptor>> leading);

// A request of `method` on `path` carrying `body` as JSON (none: no body).
http::RequestOptions sessionApiRequest(const QString& method, const QString& path, const Json* body);

// The answer body as an object; anything else reads as an empty one.
Json sessionApiAnswer(const QByteArray& bytes);

}  // namespace vk
