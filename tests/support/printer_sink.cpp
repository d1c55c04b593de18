/*
 * Listens on a loopback port the system picks and gathers the bytes of its connections into one
 * shared buffer. All of it runs from socket signals, so the counters move only while the event
 * loop turns, which the two waits see to. A sender that closes is counted and answered with a
 * close.
 */
#include "support/printer_sink.h"

#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

namespace vk::test {

PrinterSink::PrinterSink(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &PrinterSink::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void PrinterSink::stopReading() {
    m_reads = false;
    // Connections accepted from here on inherit the small window.
    const int size = 4096;
    ::setsockopt(static_cast<int>(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void PrinterSink::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        if (!m_reads) {
            // With one byte buffered Qt stops taking data from the system, so the receive window
            // fills and the sender's writes stall.
            socket->setReadBufferSize(1);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray chunk = socket->readAll();
            if (chunk.isEmpty()) return;
            m_chunks.append(chunk);
            m_received += chunk;
            // The limit counts the bytes of all connections together and is checked after a whole
            // chunk: with a limit of 100, two chunks of 60 bytes bring the reset at 120.
            if (m_hangUpAfter >= 0 && m_received.size() >= m_hangUpAfter) {
                // Disarmed, so that later connections are read as usual.
                m_hangUpAfter = -1;
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QTcpSocket::readChannelFinished, this, [this, socket] {
            m_received += socket->readAll();
            ++m_closedBySender;
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool PrinterSink::waitForReceived(qint64 bytes, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_received.size() >= bytes; }, timeoutMs);
}

bool PrinterSink::waitForClosedBySender(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_closedBySender >= count; }, timeoutMs);
}

}  // namespace vk::test
