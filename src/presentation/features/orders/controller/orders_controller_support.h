#pragma once

#include <QString>
#include <QVariant>

#include <exception>

namespace vk::orders_detail {

// A key counts as absent when it is missing or holds null.
inline bool isAbsent(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The two debug lines of a failure the list swallows: the prefix with the error, then where
// it came from (C++ exceptions carry no stack, so the exception's kind stands in).
void logFailure(const QString& prefix, std::exception_ptr error);

}  // namespace vk::orders_detail
