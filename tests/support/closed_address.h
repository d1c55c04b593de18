#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

namespace vk::test {

// "http://127.0.0.1:<port>" where nothing listens: every request there fails to connect.
inline QString closedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

// A loopback port where nothing listens: a connection there is refused at once.
inline quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace vk::test
