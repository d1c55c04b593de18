#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vk::test {

// A private CUPS scheduler for one test: "cupsd -f" with its own configuration, spool and logs
// in a temporary folder, listening on 127.0.0.1, with one raw queue whose device is
// socket://127.0.0.1:<sinkPort> (a PrinterSink). Nothing of the machine's own printing is
// touched. Stops the scheduler when destroyed.
class CupsFixture {
  public:
    explicit CupsFixture(quint16 sinkPort, QString queue = QStringLiteral("vk_receipts"));
    ~CupsFixture();
    CupsFixture(const CupsFixture&) = delete;
    CupsFixture& operator=(const CupsFixture&) = delete;

    // Starts the scheduler and waits until it answers; false with the reason when it cannot run
    // here (no cupsd installed, no socket backend, the port taken).
    bool start(QString* reason = nullptr);

    // "127.0.0.1:<port>" of the scheduler.
    QString server() const;
    QString queue() const { return m_queue; }
    // The scheduler's error log, for a failing test's message.
    QString errorLog() const;

  private:
    void stop();

    quint16 m_sinkPort;
    QString m_queue;
    quint16 m_port = 0;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
};

}  // namespace vk::test
