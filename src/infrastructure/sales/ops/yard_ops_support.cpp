/*
 * Judges answers and failures for the operations built on it. A success passes a status test and
 * then answerObject. A failure goes through errorBodyObject and memberText to one of the throwing
 * helpers, which return quietly when they have no text to give. Callers must therefore rethrow or
 * handle the failure themselves after calling one.
 */
#include "infrastructure/sales/ops/yard_ops_support.h"

#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

namespace vk::sales::yard {

http::RequestOptions receiveTimeout(int ms) {
    http::RequestOptions options;
    options.receiveTimeoutMs = ms;
    return options;
}

std::optional<Json> answerObject(const http::HttpResponse& response) {
    Json value = parseJson(response.body);
    if (!value.is_object()) return std::nullopt;
    return value;
}

std::optional<JsonObject> objectWhen(const http::HttpResponse& response, int status) {
    // The status is tested before the body is decoded, so the body of an answer with another
    // status is never parsed.
    if (response.statusCode != status) return std::nullopt;
    const auto object = answerObject(response);
    if (!object) return std::nullopt;
    return JsonObject(*object);
}

std::optional<JsonObject> objectWhenOkOrCreated(const http::HttpResponse& response) {
    if (response.statusCode != 200 && response.statusCode != 201) return std::nullopt;
    const auto object = answerObject(response);
    if (!object) return std::nullopt;
    return JsonObject(*object);
}

QList<JsonObject> itemsOf(const Json& answer) {
    if (!answer.is_object()) return {};
    const auto it = answer.find("items");
    if (it == answer.end()) return {};
    return objectList(*it);
}

std::optional<Json> errorBodyObject(const http::HttpError& error) {
    // A request that failed without an answer has no response to read.
    if (!error.response()) return std::nullopt;
    Json body = parseJson(error.response()->body);
    if (!body.is_object()) return std::nullopt;
    return body;
}

std::optional<QString> memberText(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    // A null member counts as missing, which lets callers move on to their next key; an empty text
    // counts as present and stops the search.
    if (it == object.end() || it->is_null()) return std::nullopt;
    return json::textForm(*it);
}

void throwMessageOrError(const http::HttpError& error) {
    const auto body = errorBodyObject(error);
    if (!body) return;
    auto text = memberText(*body, "message");
    if (!text) text = memberText(*body, "error");
    if (text) throw ApiError(*text, error.statusCode());
}

void throwMessage(const http::HttpError& error) {
    const auto body = errorBodyObject(error);
    if (!body) return;
    if (const auto text = memberText(*body, "message")) throw ApiError(*text, error.statusCode());
}

void throwErrorOr(const http::HttpError& error, const QString& fallback, const char* orKey) {
    const auto body = errorBodyObject(error);
    if (!body) return;
    auto text = memberText(*body, "error");
    // With orKey null the search ends at "error", and {"detail":"x"} then gives the fallback.
    if (!text && orKey) text = memberText(*body, orKey);
    throw ApiError(text.value_or(fallback), error.statusCode());
}

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

void logFailure(const char* operation) {
    qDebug().noquote()
        << QStringLiteral("SalesLocalDataSource: %1 failed: unknown error").arg(QLatin1String(operation));
}

}  // namespace vk::sales::yard
