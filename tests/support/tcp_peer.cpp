/*
 * Plays the remote end of a connection for a test, on a loopback port that the system picks. Each
 * accepted socket passes through onConnection, which wires it by mode; two modes hand it to
 * sendChunks for the reply. All of this runs on Qt's event loop, so a test must keep that loop
 * turning. The connection count and the recorded bytes add up over all clients.
 */
#include "support/tcp_peer.h"

#include <QTcpSocket>

#include <functional>
#include <memory>

namespace vk::test {

TcpPeer::TcpPeer(Mode mode, QList<QByteArray> reply, QObject* parent)
    : QObject(parent), m_mode(mode), m_reply(std::move(reply)) {
    connect(&m_server, &QTcpServer::newConnection, this, &TcpPeer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void TcpPeer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        switch (m_mode) {
            case Mode::CloseAtOnce:
                socket->disconnectFromHost();
                break;
            case Mode::Silent:
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { m_received += socket->readAll(); });
                break;
            case Mode::Stream:
                sendChunks(socket);
                break;
            case Mode::Answer: {
                // One flag per connection, kept outside the handler so that it outlives each call:
                // a request arriving in two pieces is recorded whole but answered once, at the
                // first piece.
                auto answered = std::make_shared<bool>(false);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, answered] {
                    m_received += socket->readAll();
                    if (*answered) return;
                    *answered = true;
                    sendChunks(socket);
                });
                break;
            }
        }
    }
}

// Each chunk is its own write, the next one only after the previous one left the socket.
void TcpPeer::sendChunks(QTcpSocket* socket) {
    // A copy per connection, so a second client gets the reply from its first chunk again.
    auto remaining = std::make_shared<QList<QByteArray>>(m_reply);
    auto sendNext = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = sendNext;
    *sendNext = [this, socket, remaining, self] {
        if (remaining->isEmpty()) {
            if (m_closeAfterReply) socket->disconnectFromHost();
            (void)self;
            return;
        }
        // No flush here: a flush inside the bytesWritten handler would not report again.
        socket->write(remaining->takeFirst());
    };
    // The connection's handler owns the function, which keeps it alive between writes after
    // sendChunks has returned.
    connect(socket, &QTcpSocket::bytesWritten, this, [sendNext] { (*sendNext)(); });
    (*sendNext)();
}

}  // namespace vk::test
