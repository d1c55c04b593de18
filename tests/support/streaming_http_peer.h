#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace vk::test {

// A device on 127.0.0.1, port 0, that answers every HTTP request with a 200 whose body never
// ends (no length, the connection kept open): an MJPEG stream on a snapshot path, or a clock
// that keeps talking. Endless writes chunk after chunk as fast as the socket takes them (up to
// a cap, so a test that fails ends anyway); Manual sends only what the test drips.
class StreamingHttpPeer : public QObject {
  public:
    enum class Mode { Endless, Manual };

    explicit StreamingHttpPeer(Mode mode, QByteArray contentType = "image/jpeg",
                               qint64 capBytes = 256LL * 1024 * 1024);
    ~StreamingHttpPeer() override;

    quint16 port() const { return m_server.serverPort(); }
    // Requests answered, and the most body bytes written on one connection.
    int requests() const { return m_requests; }
    qint64 mostSentOnOneConnection() const { return m_most; }
    qint64 sentTotal() const { return m_total; }
    // Connections still open.
    int openConnections() const;
    // Connections still open whose request has been read and answered: a request the program
    // sent but that has not reached the peer yet is not counted.
    int answeredOpenConnections() const;
    // Manual: the bytes to every answered connection still open.
    void drip(const QByteArray& bytes = QByteArrayLiteral("x"));

  private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        bool answered = false;
        qint64 sent = 0;
    };
    void pump(Connection& c);
    void write(Connection& c, const QByteArray& bytes);

    QTcpServer m_server;
    Mode m_mode;
    QByteArray m_contentType;
    qint64 m_cap;
    QList<Connection*> m_connections;
    int m_requests = 0;
    qint64 m_most = 0;
    qint64 m_total = 0;
};

}  // namespace vk::test
