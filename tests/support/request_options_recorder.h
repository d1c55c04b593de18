#pragma once

#include "core/http/http_client.h"

#include <QList>

#include <memory>

namespace vk::test {

// An interceptor that keeps a copy of every request's options as they leave the chain
// (time-outs, extras such as "skipWriteConfirm"). Add it to a client last.
class RequestOptionsRecorder : public http::Interceptor {
  public:
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override {
        seen.append(options);
        co_return;
    }
    QList<http::RequestOptions> seen;
};

inline std::shared_ptr<RequestOptionsRecorder> recordOptions(http::HttpClient& client) {
    auto recorder = std::make_shared<RequestOptionsRecorder>();
    client.addInterceptor(recorder);
    return recorder;
}

}  // namespace vk::test
