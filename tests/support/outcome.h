#pragma once

#include "core/http/http_error.h"
#include "domain/errors/api_error.h"
#include "domain/errors/read_result.h"
#include "support/async.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk::test {

// How an operation ended, as one comparable text for data-driven tables:
// "value", "null", "true", "false", "list:N", "failed:<status>", "api:<message>" or "http:<status>".
inline QString describeResult(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
template <typename T>
QString describeResult(const std::optional<T>& value) {
    return value ? QStringLiteral("value") : QStringLiteral("null");
}
template <typename T>
QString describeResult(const QList<T>& value) {
    return QStringLiteral("list:") + QString::number(value.size());
}

// A read that carries its outcome: "failed:<status>" when it could not be made, else its value
// described as above.
template <typename T>
QString describeResult(const ReadResult<T>& value) {
    if (!value) return QStringLiteral("failed:") + QString::number(value.failure().statusCode);
    return describeResult(value.value());
}

template <typename T>
QString outcomeOf(QCoro::Task<T>&& task) {
    try {
        return describeResult(await(std::move(task)));
    } catch (const ApiError& e) {
        return QStringLiteral("api:") + e.message();
    } catch (const http::HttpError& e) {
        return QStringLiteral("http:") + QString::number(e.statusCode());
    }
}

}  // namespace vk::test
