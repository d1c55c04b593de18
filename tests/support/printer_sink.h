#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace vk::test {

// A network receipt printer on 127.0.0.1, port 0: it takes whatever arrives, keeps every read
// as one chunk, and closes its side once the sender has closed (as a printer on port 9100
// does). It can also hang up after some bytes, like a printer switched off mid-receipt.
class PrinterSink : public QObject {
    Q_OBJECT
  public:
    explicit PrinterSink(QObject* parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QByteArray received() const { return m_received; }
    QList<QByteArray> chunks() const { return m_chunks; }
    int connections() const { return m_connections; }
    // Senders that closed their side after sending.
    int closedBySender() const { return m_closedBySender; }
    // Hang up (reset) once this many bytes came in.
    void setHangUpAfter(qint64 bytes) { m_hangUpAfter = bytes; }
    // From the next connection on, take the connection and never read from it, with a small
    // receive window: a printer out of paper or hung, whose buffer stays full.
    void stopReading();

    // Spins the event loop until the condition holds or timeoutMs passed; for peers that run
    // outside this process (a print scheduler), whose pace no fake clock drives.
    bool waitForReceived(qint64 bytes, int timeoutMs = 20000);
    bool waitForClosedBySender(int count, int timeoutMs = 20000);

  private:
    void onConnection();

    QTcpServer m_server;
    QByteArray m_received;
    QList<QByteArray> m_chunks;
    int m_connections = 0;
    int m_closedBySender = 0;
    qint64 m_hangUpAfter = -1;
    bool m_reads = true;
};

}  // namespace vk::test
