#pragma once

#include "core/http/http_error.h"
#include "core/http/http_types.h"

#include <QObject>
#include <QSslCertificate>

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace vk::http {

class HttpClient;

// Request, response and error steps, run in the order the interceptors were added.
class Interceptor {
  public:
    virtual ~Interceptor() = default;
    // May change the request. Throwing refuses it: the request is not sent, the error steps do
    // not run, and the caller gets an HttpError (kind unknown, the failure as cause and
    // message) — or the HttpError thrown, unchanged.
    virtual QCoro::Task<void> onRequest(RequestOptions& options, HttpClient& client);
    virtual QCoro::Task<void> onResponse(HttpResponse& response, HttpClient& client);
    // May change the error, or answer a response to resolve the request with it (later error
    // steps then do not run).
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error, HttpClient& client);
};

struct ClientOptions {
    QString baseUrl;
    int connectTimeoutMs = 30000;
    int sendTimeoutMs = 0;  // 0: no limit
    int receiveTimeoutMs = 60000;
    // Defaults of the request options of the same names (0: no limit).
    int totalTimeoutMs = 0;
    qint64 maxBodyBytes = 0;
    // Called only when the platform's chain validation failed: true accepts the connection.
    std::function<bool(const QSslCertificate& certificate, const QString& host)> badCertificateCallback;
    // Run for every answer that carries a certificate: false fails it as bad certificate.
    std::function<bool(const QSslCertificate& certificate, const QString& host)> validateCertificate;
    // Extra CA certificates to trust (tests; self-hosted servers).
    QList<QSslCertificate> extraCaCertificates;
};

// The one HTTP client of the program, over QNetworkAccessManager. Statuses 200-299 are
// success; any other status fails with kind badResponse carrying the answer.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    explicit HttpClient(ClientOptions options, QObject* parent = nullptr);
    ~HttpClient() override;

    const ClientOptions& options() const { return m_options; }
    ClientOptions& options() { return m_options; }
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);

    // Runs the whole chain: request steps, the network, then response or error steps.
    // Throws HttpError.
    QCoro::Task<HttpResponse> fetch(RequestOptions options);

    QCoro::Task<HttpResponse> get(QString path, QList<QPair<QString, QString>> query = {},
                                  RequestOptions options = {});
    QCoro::Task<HttpResponse> post(QString path, Body body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> put(QString path, Body body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> patch(QString path, Body body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> del(QString path, Body body = {}, RequestOptions options = {});

  private:
    QCoro::Task<HttpResponse> fetchWith(QString method, QString path, Body body, RequestOptions options);
    QCoro::Task<HttpResponse> send(const RequestOptions& options);

    ClientOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    QNetworkAccessManager* m_nam = nullptr;
};

}  // namespace vk::http
