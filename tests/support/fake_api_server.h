#pragma once

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

namespace vk::test {

struct RecordedRequest {
    QString method;   // "GET", "POST", ...
    QString path;     // decoded path, without the query
    QString rawPath;  // the path exactly as sent (percent-encoding kept)
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // First header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// The request's JSON body as an object (empty when it is not one).
QJsonObject bodyOf(const RecordedRequest& request);

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Accept the request and never answer (for receive time-outs).
    bool neverAnswer = false;
    // Close the connection after reading the request, without an answer (a dropped answer).
    bool dropConnection = false;
    // Keep this answer until the test releases it (releaseHeld), so answers can arrive in
    // any order.
    bool held = false;

    static FakeResponse json(int status, const QByteArray& body) { return FakeResponse{status, body}; }
    // JSON when the body looks like an object or a list, plain text otherwise (an HTML error
    // page, a bare message).
    static FakeResponse guessed(int status, const QByteArray& body) {
        const bool json = body.startsWith('{') || body.startsWith('[');
        return FakeResponse{status, body, json ? QByteArray("application/json") : QByteArray("text/plain")};
    }
};

// An HTTP server on 127.0.0.1 with a free port. Tests register answers by method and path and
// read back every request it received. Unregistered paths answer 404.
class FakeApiServer : public QAbstractHttpServer {
  public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    FakeApiServer();
    ~FakeApiServer() override;

    // "http://127.0.0.1:<port>" (or https once TLS is set up).
    QString baseUrl() const;
    quint16 port() const { return m_port; }

    // path may end with "*" to match every path with that prefix. The most specific route
    // answers: an exact path before any wildcard, the longest wildcard prefix, a named method
    // before "*"; among equal ones the latest registration.
    void on(const QString& method, const QString& path, Handler handler);
    void onJson(const QString& method, const QString& path, int status, const QByteArray& body);

    // The server as stopped: nothing listens on its port any more and the connections open to it
    // are cut, so every request from now on fails to connect.
    void stop();

    // Serve HTTPS from now on (the port changes).
    void enableTls(const QSslConfiguration& configuration);

    QList<RecordedRequest> requests;
    // Requests to method and path, in order.
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    void clear() { requests.clear(); }

    // Answers kept back by FakeResponse::held, in the order their requests came.
    int heldCount() const { return static_cast<int>(m_pending.size()); }
    // Sends the held answer number `index` (as counted by heldCount when it was kept).
    void releaseHeld(int index);
    // The kept answers not sent yet whose client still waits for them.
    int openHeldCount() const;

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    struct Pending {
        std::shared_ptr<QHttpServerResponder> responder;
        FakeResponse response;
        // The client's connection: a client may give up on a kept answer (a closed screen
        // cancels its requests), and then there is nobody left to answer.
        QPointer<QTcpSocket> socket;
        bool sent = false;
    };
    std::vector<Pending> m_pending;
    static void answer(QHttpServerResponder& responder, const FakeResponse& response);

    struct Route {
        QString method;
        QString path;
        Handler handler;
    };
    QList<Route> m_routes;
    const Route* routeFor(const RecordedRequest& request) const;
    quint16 m_port = 0;
    bool m_tls = false;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
};

}  // namespace vk::test
