#pragma once

#include "core/http/http_types.h"

#include <QUrl>

namespace vk::http {

// Whether the request's full address has the scheme, host and port of its base address: only
// such a request may carry the company server's credentials.
inline bool goesToBaseAddress(const RequestOptions& options) {
    const QUrl target = options.uri();
    const QUrl base(options.baseUrl);
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return target.scheme() == base.scheme() && target.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
           port(target) == port(base);
}

}  // namespace vk::http
