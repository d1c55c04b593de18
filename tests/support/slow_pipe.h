#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <thread>

namespace vk::test {

// A named pipe standing in for a file on a slow share: whoever opens it for reading waits until
// the test releases its content, which a thread of the test then writes and closes; whoever
// opens it for writing waits until the test drains it, which a thread of the test then reads to
// its end. A pipe never released is closed empty when this goes, so no reader is left waiting.
class SlowPipe {
  public:
    SlowPipe();
    ~SlowPipe();
    SlowPipe(const SlowPipe&) = delete;
    SlowPipe& operator=(const SlowPipe&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // Starts the writer: the bytes go through the pipe, then it is closed.
    void release(QByteArray bytes);
    // Starts the reader: everything written into the pipe until its writer closes it.
    void drain();
    // What the drained pipe received, once its writer closed it (waits for the reader).
    QByteArray received();

  private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_valid = false;
    std::thread m_writer;
    std::thread m_reader;
    QByteArray m_received;
};

// The event loop's answer: a zero timer queued now has fired, while whatever the test started
// still waits. Runs the event loop until then.
bool eventLoopAnswers();

}  // namespace vk::test
