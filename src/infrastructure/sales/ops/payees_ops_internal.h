#pragma once

// Small helpers of the payee operation files. Include from .cpp files only.
#include "core/http/http_client.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace vk::payees {

inline http::RequestOptions request(const QString& method, const QString& path) {
    http::RequestOptions options;
    options.method = method;
    options.path = path;
    return options;
}

// The answer, or the request error kept to be read once the request is over (the operations
// look into the refusal's body, and a catch handler cannot wait).
struct FetchOutcome {
    http::HttpResponse response;
    std::optional<http::HttpError> failure;
};
inline QCoro::Task<FetchOutcome> fetchKeepingFailure(http::HttpClient* client, http::RequestOptions options) {
    FetchOutcome out;
    try {
        out.response = co_await client->fetch(std::move(options));
    } catch (const http::HttpError& e) {
        out.failure = e;
    }
    co_return out;
}

// The answer's "data" when the body is a JSON object whose "data" is one.
inline std::optional<JsonObject> dataObjectOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find("data");
    if (it == body.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}
inline std::optional<JsonObject> dataObjectOf(const http::HttpResponse& response) {
    return dataObjectOf(sales::bodyJson(response));
}

// The decoded body of a refused request (a discarded value when there was no answer).
inline Json errorBody(const http::HttpError& error) {
    return error.response() ? sales::bodyJson(*error.response()) : Json(Json::value_t::discarded);
}

// The member's text form, untrimmed; empty when it is absent or null.
inline QString rawText(const Json& object, const char* key) {
    const Json* value = json::firstPresent(object, {key});
    return value ? json::textForm(*value) : QString();
}

// The member's text form, untrimmed, when it is present and not null; blank counts as absent,
// so a message is never shown empty.
inline std::optional<QString> messageText(const Json& object, const char* key) {
    const Json* value = json::firstPresent(object, {key});
    if (!value) return std::nullopt;
    const QString text = json::textForm(*value);
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

inline QString errorText(const std::exception& error) {
    if (const auto* httpError = dynamic_cast<const http::HttpError*>(&error)) return httpError->message();
    return QString::fromUtf8(error.what());
}

inline void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: ") + QLatin1String(operation) +
                              QStringLiteral(" failed: ") + errorText(error);
}

}  // namespace vk::payees
