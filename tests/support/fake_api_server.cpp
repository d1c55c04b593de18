/*
 * Records each request handed to it, finds the best matching route and writes that handler's
 * FakeResponse to the client. handleRequest drives this: the answer goes out at once, waits in
 * m_pending for releaseHeld, stays open in m_held, or is replaced by a cut connection. The work
 * happens on Qt's event loop, so a test must keep processing events while it waits for an answer.
 * A route has to be registered before its request arrives, or the request gets the default 404.
 */
#include "support/fake_api_server.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vk::test {

namespace {
QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
        case QHttpServerRequest::Method::Get:
            return QStringLiteral("GET");
        case QHttpServerRequest::Method::Put:
            return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete:
            return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Post:
            return QStringLiteral("POST");
        case QHttpServerRequest::Method::Head:
            return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options:
            return QStringLiteral("OPTIONS");
        case QHttpServerRequest::Method::Patch:
            return QStringLiteral("PATCH");
        default:
            return QStringLiteral("OTHER");
    }
}
}  // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// Tells a header sent with an empty value from one not sent, which header() returns alike.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QJsonObject bodyOf(const RecordedRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

FakeApiServer::FakeApiServer() {
    // Port 0 lets the system pick a free port; listen() returns the one chosen.
    m_port = listen(QHostAddress::LocalHost, 0);
}
FakeApiServer::~FakeApiServer() = default;

QString FakeApiServer::baseUrl() const {
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_port);
}

void FakeApiServer::on(const QString& method, const QString& path, Handler handler) {
    // Newest first, because routeFor keeps the first of equally scored routes. The method is
    // upper-cased to match what methodName yields; the path stays case-sensitive.
    m_routes.prepend(Route{method.toUpper(), path, std::move(handler)});  // later registrations win
}

void FakeApiServer::onJson(const QString& method, const QString& path, int status, const QByteArray& body) {
    on(method, path, [status, body](const RecordedRequest&) { return FakeResponse::json(status, body); });
}

void FakeApiServer::enableTls(const QSslConfiguration& configuration) {
    // The TLS setup only applies to listeners made after it: listen again, on a new port.
    sslSetup(configuration);
    // A base URL read before this point names the closed port, so callers must read baseUrl()
    // again.
    for (QTcpServer* s : servers()) s->close();
    m_port = listen(QHostAddress::LocalHost, 0);
    m_tls = true;
}

void FakeApiServer::stop() {
    for (QTcpServer* s : servers()) s->close();
    // Closing a listener leaves accepted connections open, and a kept-alive one could still carry
    // requests.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

QList<RecordedRequest> FakeApiServer::requestsTo(const QString& method, const QString& path) const {
    QList<RecordedRequest> out;
    for (const auto& r : requests)
        if (r.method == method.toUpper() && r.path == path) out << r;
    return out;
}

bool FakeApiServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest rec;
    rec.method = methodName(request.method());
    rec.path = request.url().path();
    // For "/a%2Fb" path holds "/a/b", while this keeps the "%2F", so a test can check how a slash
    // was escaped.
    rec.rawPath = QString::fromLatin1(request.url().path(QUrl::FullyEncoded).toLatin1());
    rec.query = request.query();
    rec.headers = request.headers();
    rec.body = request.body();
    // Stored before routing, so requests that end in a 404, a dropped connection or silence are
    // listed too, and a handler already finds its own request here.
    requests << rec;

    FakeResponse response{404, R"({"message":"not found"})"};
    // A handler may register routes while it runs: it is called from a copy.
    if (const Route* route = routeFor(rec)) {
        // on() changes m_routes, which can move its elements and leave `route` dangling in the
        // middle of the call.
        const Handler handler = route->handler;
        response = handler(rec);
    }
    if (response.dropConnection) {
        // Later, so the server finishes its own handling of the socket first.
        QPointer<QTcpSocket> peer(socket);
        // With the socket as context the timer is discarded if the socket is destroyed first.
        QTimer::singleShot(0, socket, [peer] {
            if (peer) peer->abort();
        });
        return true;
    }
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (response.neverAnswer) {
        // Keeping the responder leaves the exchange open, so the client waits until its own limit
        // ends it.
        m_held.push_back(responder);
        return true;
    }
    if (response.held) {
        // Entries stay in m_pending after they are sent, so an index taken from heldCount()
        // remains valid.
        m_pending.push_back(Pending{responder, response, QPointer<QTcpSocket>(socket)});
        return true;
    }
    answer(*responder, response);
    return true;
}

// The most specific route wins: an exact path over any wildcard, a longer wildcard prefix over a
// shorter one, a named method over "*"; among equals the latest registration.
const FakeApiServer::Route* FakeApiServer::routeFor(const RecordedRequest& request) const {
    const Route* best = nullptr;
    // Below the lowest real score: path "*" with method "*" scores 0 and must still be chosen.
    qsizetype bestScore = -1;
    for (const Route& route : m_routes) {  // latest registration first
        if (route.method != request.method && route.method != QLatin1String("*")) continue;
        const bool prefix = route.path.endsWith(QLatin1Char('*'));
        const QString stem = prefix ? route.path.chopped(1) : route.path;
        if (prefix ? !request.path.startsWith(stem) : request.path != route.path) continue;
        // Exact paths rank above every wildcard; then the prefix's length; the method breaks ties.
        const qsizetype score =
            (prefix ? stem.size() : (qsizetype(1) << 40)) * 2 + (route.method == QLatin1String("*") ? 0 : 1);
        if (score > bestScore) {
            best = &route;
            bestScore = score;
        }
    }
    return best;
}

void FakeApiServer::answer(QHttpServerResponder& responder, const FakeResponse& response) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    // The length tells a client on a kept-alive connection where the body ends. Status line,
    // headers and body must be written in this order.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    for (const auto& [k, v] : response.headers) responder.writeHeader(k, v);
    responder.writeBody(response.body);
}

void FakeApiServer::releaseHeld(int index) {
    if (index < 0 || index >= heldCount()) return;
    Pending& p = m_pending[static_cast<std::size_t>(index)];
    if (p.sent) return;
    // Marked even when the client has gone, so each kept answer is released at most once.
    p.sent = true;
    if (!p.socket || p.socket->state() != QAbstractSocket::ConnectedState) return;
    answer(*p.responder, p.response);
}

int FakeApiServer::openHeldCount() const {
    int open = 0;
    for (const Pending& p : m_pending)
        if (!p.sent && p.socket && p.socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

void FakeApiServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace vk::test
