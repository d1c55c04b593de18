#include "support/printer_sink.h"

#include <QTcpSocket>
#include <QTest>

namespace vk::test {

PrinterSink::PrinterSink(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &PrinterSink::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void PrinterSink::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray chunk = socket->readAll();
            if (chunk.isEmpty()) return;
            m_chunks.append(chunk);
            m_received += chunk;
            if (m_hangUpAfter >= 0 && m_received.size() >= m_hangUpAfter) {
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
