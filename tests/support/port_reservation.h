#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace vk::test {

// Holds a loopback address's port bound but not listening, without sharing it: a connection
// there is refused at once, and no other process of a loaded machine (another test's fake
// server, another run of the same test) can listen on it, on that address or on every address,
// while the reservation lives.
class PortReservation {
  public:
    explicit PortReservation(quint16 port,
                             const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
        m_held = m_socket.bind(address, port, QAbstractSocket::DontShareAddress);
    }
    bool held() const { return m_held; }
    quint16 port() const { return m_socket.localPort(); }

  private:
    QTcpSocket m_socket;
    bool m_held = false;
};

// A port nothing listens on at 127.0.0.1, kept so for as long as the reservation lives.
inline std::unique_ptr<PortReservation> reservedFreePort() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto reservation = std::make_unique<PortReservation>(0);
        if (reservation->held()) return reservation;
    }
    return nullptr;
}

// Makes the server listen on the address at a free port that is also held on 127.0.0.1, where
// other tests' servers listen, so that a search of the loopback /24 finds this server only.
// Answers the reservation, or none (and the server closed) when no such port came up.
inline std::unique_ptr<PortReservation> listenAloneOnLoopback(QTcpServer& server,
                                                              const QHostAddress& address) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        server.close();
        if (!server.listen(address, 0)) continue;
        auto reservation = std::make_unique<PortReservation>(server.serverPort());
        if (reservation->held()) return reservation;
    }
    server.close();
    return nullptr;
}

}  // namespace vk::test
