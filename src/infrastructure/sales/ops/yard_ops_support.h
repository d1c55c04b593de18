#pragma once

// How the weigher, dispatch, vehicle-ticket and truck operations judge answers and turn server
// refusals into messages. Include from .cpp files only (uses the JSON library).
#include "core/http/http_client.h"
#include "core/json/json_object.h"

#include <QList>

#include <optional>

namespace vk::sales::yard {

// Request options whose receive time-out replaces the client's default.
http::RequestOptions receiveTimeout(int ms);

// The decoded answer when it is a JSON object.
std::optional<Json> answerObject(const http::HttpResponse& response);
// A fresh copy of the answer when the status is the one asked for and the answer is an object.
std::optional<JsonObject> objectWhen(const http::HttpResponse& response, int status);
// The same for 200 or 201.
std::optional<JsonObject> objectWhenOkOrCreated(const http::HttpResponse& response);
// The JSON-object elements of the answer's "items" list, each copied.
QList<JsonObject> itemsOf(const Json& answer);

// The failed request's answer body when it decodes to a JSON object.
std::optional<Json> errorBodyObject(const http::HttpError& error);
// Text form of the member when present and not null.
std::optional<QString> memberText(const Json& object, const char* key);

// Server refusals: each throws ApiError (with the answer's status) when the failed request
// answered a JSON object holding the text, and returns otherwise so the caller rethrows.
// "message", else "error".
void throwMessageOrError(const http::HttpError& error);
// "message" only.
void throwMessage(const http::HttpError& error);
// "error" (then orKey, when given), else the fallback: any JSON-object body gives a message.
void throwErrorOr(const http::HttpError& error, const QString& fallback, const char* orKey = nullptr);

// "SalesLocalDataSource: <operation> failed: <error>" in the debug log.
void logFailure(const char* operation, const std::exception& error);
void logFailure(const char* operation);

}  // namespace vk::sales::yard
