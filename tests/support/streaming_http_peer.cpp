/*
 * Runs on Qt's event loop: each accepted socket gets a Connection record, and the first bytes read
 * from it trigger the response headers and four body bytes. From there Endless feeds itself
 * through bytesWritten, while Manual waits for drip. Body bytes go through write, which keeps the
 * totals.
 */
#include "support/streaming_http_peer.h"

#include <QTcpSocket>

namespace vk::test {

StreamingHttpPeer::StreamingHttpPeer(Mode mode, QByteArray contentType, qint64 capBytes)
    : m_mode(mode), m_contentType(std::move(contentType)), m_cap(capBytes) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // The record outlives its socket, which deletes itself on disconnect and leaves the
            // QPointer null, so the lambdas may keep `c` until the destructor.
            auto* c = new Connection;
            c->socket = socket;
            m_connections.append(c);
            connect(socket, &QTcpSocket::readyRead, this, [this, c] {
                if (!c->socket) return;
                c->socket->readAll();
                // One answer per connection: later bytes are read and dropped.
                if (c->answered) return;
                c->answered = true;
                ++m_requests;
                c->socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                                 "\r\nConnection: close\r\n\r\n");
                // A frame's start, as a recorder's stream opens.
                write(*c, QByteArray("\xFF\xD8\xFF\xE0", 4));
                if (m_mode == Mode::Endless) pump(*c);
            });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, c] {
                // The next chunk waits for an empty buffer, so a slow reader holds at most about
                // one chunk in memory here.
                if (m_mode == Mode::Endless && c->socket && c->socket->bytesToWrite() == 0) pump(*c);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

StreamingHttpPeer::~StreamingHttpPeer() {
    for (Connection* c : m_connections) {
        if (c->socket) {
            // Must precede the abort and the delete, or a late signal could reach a lambda holding
            // a freed `c`.
            QObject::disconnect(c->socket, nullptr, this, nullptr);
            c->socket->abort();
        }
        delete c;
    }
}

int StreamingHttpPeer::openConnections() const {
    int open = 0;
    for (const Connection* c : m_connections)
        if (c->socket && c->socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

int StreamingHttpPeer::answeredOpenConnections() const {
    int open = 0;
    for (const Connection* c : m_connections)
        if (c->answered && c->socket && c->socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

void StreamingHttpPeer::drip(const QByteArray& bytes) {
    for (Connection* c : m_connections)
        if (c->answered && c->socket && c->socket->state() == QAbstractSocket::ConnectedState) {
            write(*c, bytes);
            c->socket->flush();
        }
}

void StreamingHttpPeer::write(Connection& c, const QByteArray& bytes) {
    c.socket->write(bytes);
    c.sent += bytes.size();
    m_total += bytes.size();
    m_most = qMax(m_most, c.sent);
}

void StreamingHttpPeer::pump(Connection& c) {
    // The cap is tested before writing, so the last chunk may pass it: with a cap of 100000, sent
    // goes 4, 65540, 131076, then stops.
    if (!c.socket || c.socket->state() != QAbstractSocket::ConnectedState || c.sent >= m_cap) return;
    static const QByteArray chunk(64 * 1024, '\x5A');
    write(c, chunk);
}

}  // namespace vk::test
