#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace vk::test {

// A TCP device on 127.0.0.1, port 0, standing in for a scale (or any line-speaking peer).
class TcpPeer : public QObject {
    Q_OBJECT
  public:
    enum class Mode {
        Answer,       // after the first bytes it receives, sends the chunks of `reply`
        Stream,       // sends the chunks of `reply` as soon as a client connects
        Silent,       // accepts and never sends
        CloseAtOnce,  // accepts and hangs up
    };

    explicit TcpPeer(Mode mode, QList<QByteArray> reply = {}, QObject* parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    QByteArray received() const { return m_received; }
    // Hang up after the last reply chunk has been written.
    void setCloseAfterReply(bool close) { m_closeAfterReply = close; }

  private:
    void onConnection();
    void sendChunks(QTcpSocket* socket);

    QTcpServer m_server;
    Mode m_mode;
    QList<QByteArray> m_reply;
    bool m_closeAfterReply = false;
    int m_connections = 0;
    QByteArray m_received;
};

}  // namespace vk::test
