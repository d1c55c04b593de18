#include "core/http/http_client.h"

#include <QNetworkAccessManager>

namespace vk::http {

QCoro::Task<void> Interceptor::onRequest(RequestOptions&, HttpClient&) {
    co_return;
}
QCoro::Task<void> Interceptor::onResponse(HttpResponse&, HttpClient&) {
    co_return;
}
QCoro::Task<std::optional<HttpResponse>> Interceptor::onError(HttpError&, HttpClient&) {
    co_return std::nullopt;
}

HttpClient::HttpClient(ClientOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_nam(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() = default;

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QList<QPair<QString, QString>> query,
                                          RequestOptions options) {
    options.method = QStringLiteral("GET");
    options.path = path;
    options.query = query;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, Body body, RequestOptions options) {
    options.method = QStringLiteral("POST");
    options.path = path;
    options.body = body;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, Body body, RequestOptions options) {
    options.method = QStringLiteral("PUT");
    options.path = path;
    options.body = body;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, Body body, RequestOptions options) {
    options.method = QStringLiteral("PATCH");
    options.path = path;
    options.body = body;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::del(QString path, Body body, RequestOptions options) {
    options.method = QStringLiteral("DELETE");
    options.path = path;
    options.body = body;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions options) {
    // Filled in with the network layer; until then every request fails as unknown.
    options.baseUrl = m_options.baseUrl;
    co_return co_await send(options);
}

QCoro::Task<HttpResponse> HttpClient::send(const RequestOptions& options) {
    throw HttpError(HttpErrorKind::unknown, options, QStringLiteral("not implemented"));
    co_return HttpResponse{};
}

}  // namespace vk::http
