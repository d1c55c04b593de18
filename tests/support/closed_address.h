#pragma once

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

namespace vk::test {

// A loopback port where nothing listens: a connection there is refused at once. The port stays
// bound on 127.0.0.1 (not listening, not shared) until the application object goes, so on a
// loaded machine no other test's server can take it meanwhile and answer in its place.
inline quint16 closedLoopbackPort() {
    auto* held = new QTcpSocket(QCoreApplication::instance());
    for (int attempt = 0; attempt < 50; ++attempt)
        if (held->bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress))
            return held->localPort();
    return 0;
}

// "http://127.0.0.1:<port>" at such a port: every request there fails to connect.
inline QString closedAddress() {
    return QStringLiteral("http://127.0.0.1:") + QString::number(closedLoopbackPort());
}

}  // namespace vk::test
